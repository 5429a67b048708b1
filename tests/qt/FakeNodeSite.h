#pragma once
// A client site for tests: hands out the node read and write interfaces as told, over a node
// kept in memory. An NV never written reads as two zero bytes.
#include "interfaces/NodeInterfaces.h"

#include <map>
#include <string>
#include <vector>

class FakeNodeSite final : public IOleClientSite, public INodeRead, public INodeWrite {
public:
    FakeNodeSite(bool offersRead, bool offersWrite);

    std::string name = "Room 12";
    std::map<LONG, std::vector<BYTE>> values;

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override { return --m_references; }
    HRESULT SaveObject() override { return S_OK; }
    HRESULT ShowObject() override { return S_OK; }
    HRESULT Reserved3() override { return E_NOTIMPL; }
    HRESULT Reserved4() override { return E_NOTIMPL; }
    HRESULT Reserved5() override { return E_NOTIMPL; }
    HRESULT Reserved6() override { return E_NOTIMPL; }
    LONG Reserved7() override { return 1; }
    LONG Reserved8() override { return 1; }
    LONG ReadNV(LONG nvIndex, BYTE* buffer, LONG bufferLength) override;
    LONG ReadNodeName(BYTE* buffer, LONG bufferLength) override;
    LONG WriteNV(LONG nvIndex, const BYTE* buffer, LONG count) override;

private:
    bool m_offersRead;
    bool m_offersWrite;
    ULONG m_references = 1;
};
