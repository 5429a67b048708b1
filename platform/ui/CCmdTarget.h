#pragma once
// Message maps: each class lists the messages it handles; a message goes to the first entry
// that matches, searching from the most derived class towards its bases.
#include "platform/ui/UiDefs.h"

class CCmdTarget;

struct AFX_MSG {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

struct AFX_MSGMAP_ENTRY {
    UINT message;
    WORD notifyCode; // WM_COMMAND: the notification (BN_CLICKED)
    int id;          // WM_COMMAND: the control id; verbs: the verb name's string id
    void (*handler)(CCmdTarget& target, const AFX_MSG& msg);
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*baseMap)();
    const AFX_MSGMAP_ENTRY* entries; // ends with an entry whose handler is null
};

class CCmdTarget {
public:
    virtual ~CCmdTarget() = default;
    virtual const AFX_MSGMAP* GetMessageMap() const { return GetThisMessageMap(); }
    static const AFX_MSGMAP* GetThisMessageMap();

    // Finds the handler for a message in this object's maps and runs it; false when none.
    bool DispatchMessage(const AFX_MSG& msg);
};

#define DECLARE_MESSAGE_MAP()                                                                                          \
public:                                                                                                                \
    const AFX_MSGMAP* GetMessageMap() const override;                                                                  \
    static const AFX_MSGMAP* GetThisMessageMap();

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                                         \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); }                                  \
    const AFX_MSGMAP* theClass::GetThisMessageMap()                                                                    \
    {                                                                                                                  \
        using ThisClass = theClass;                                                                                    \
        using TheBaseClass = baseClass;                                                                                \
        static const AFX_MSGMAP_ENTRY entries[] = {
#define END_MESSAGE_MAP()                                                                                              \
    {                                                                                                                  \
        0, 0, 0, nullptr                                                                                               \
    }                                                                                                                  \
    }                                                                                                                  \
    ;                                                                                                                  \
    static const AFX_MSGMAP map{&TheBaseClass::GetThisMessageMap, entries};                                            \
    return &map;                                                                                                       \
    }

#define ON_WM_SHOWWINDOW()                                                                                             \
    {WM_SHOWWINDOW, 0, 0, [](CCmdTarget& t, const AFX_MSG& m) {                                                        \
         static_cast<ThisClass&>(t).OnShowWindow(m.wParam != 0, static_cast<UINT>(m.lParam));                          \
     }},

#define ON_WM_TIMER()                                                                                                  \
    {WM_TIMER, 0, 0, [](CCmdTarget& t, const AFX_MSG& m) { static_cast<ThisClass&>(t).OnTimer(m.wParam); }},

#define ON_BN_CLICKED(controlId, memberFn)                                                                             \
    {WM_COMMAND, BN_CLICKED, controlId,                                                                                \
     [](CCmdTarget& t, const AFX_MSG&) { (static_cast<ThisClass&>(t).*memberFn)(); }},
