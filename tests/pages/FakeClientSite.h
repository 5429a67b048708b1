#pragma once
// The control's client site in page tests: hands out the fake node's interfaces, each only
// when offered.
#include "tests/pages/FakeNode.h"

class FakeClientSite : public IOleClientSite {
public:
    explicit FakeClientSite(FakeNode& node) : m_node(node) {}

    void Offer(bool read, bool write)
    {
        m_offerRead = read;
        m_offerWrite = write;
    }

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return static_cast<ULONG>(++m_references); }
    ULONG Release() override { return static_cast<ULONG>(--m_references); }
    HRESULT SaveObject() override { return S_OK; }
    HRESULT ShowObject() override { return S_OK; }

private:
    FakeNode& m_node;
    bool m_offerRead = true;
    bool m_offerWrite = true;
    int m_references = 0;
};
