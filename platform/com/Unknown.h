#pragma once
// The COM interfaces the host and the plug-in exchange.
#include "platform/com/Guid.h"

struct IUnknown {
    virtual HRESULT QueryInterface(REFIID iid, void** object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~IUnknown() = default;
};

struct IClassFactory : IUnknown {
    virtual HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) = 0;
    virtual HRESULT LockServer(BOOL lock) = 0;

protected:
    ~IClassFactory() = default;
};

struct IOleObject;

// Only what a control asks of its container.
struct IOleClientSite : IUnknown {
    virtual HRESULT SaveObject() = 0;
    virtual HRESULT ShowObject() = 0;

protected:
    ~IOleClientSite() = default;
};

// Late-bound calls by dispatch id; arguments are not needed by any method we expose.
struct IDispatch : IUnknown {
    virtual HRESULT GetIDsOfNames(const char* name, DISPID* dispid) = 0;
    virtual HRESULT Invoke(DISPID dispid) = 0;

protected:
    ~IDispatch() = default;
};

constexpr LONG OLEIVERB_PRIMARY = 0;
constexpr LONG OLEIVERB_SHOW = -1;
constexpr LONG OLEIVERB_PROPERTIES = -7;

// The object side of an embedded control, as the host uses it.
struct IOleObject : IUnknown {
    virtual HRESULT SetClientSite(IOleClientSite* site) = 0;
    virtual HRESULT GetClientSite(IOleClientSite** site) = 0;
    virtual HRESULT DoVerb(LONG verb) = 0;
    virtual HRESULT GetMiscStatus(DWORD* status) = 0;
    virtual HRESULT Close() = 0;

protected:
    ~IOleObject() = default;
};

extern const IID IID_IUnknown;
extern const IID IID_IClassFactory;
extern const IID IID_IOleClientSite;
extern const IID IID_IDispatch;
extern const IID IID_IOleObject;
