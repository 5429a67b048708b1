#pragma once
// A node for page tests: serves NV values by index, fails reads on request, and records every
// call in a shared event log ("read NV LENGTH", "write NV HEXBYTES").
#include "interfaces/NodeInterfaces.h"

#include <map>
#include <set>
#include <string>
#include <vector>

using Bytes = std::vector<BYTE>;
using EventLog = std::vector<std::string>;

std::string HexOf(const BYTE* bytes, std::size_t count);
Bytes BytesOfHex(const std::string& hex);

class FakeNode : public INodeRead, public INodeWrite {
public:
    explicit FakeNode(EventLog& log) : m_log(log) {}

    // An NV that was never set reads as two zero bytes.
    void Set(LONG nv, const std::string& hex) { m_values[nv] = BytesOfHex(hex); }
    Bytes Value(LONG nv) const;
    void FailReads(LONG nv) { m_failing.insert(nv); }
    void HealReads(LONG nv) { m_failing.erase(nv); }
    // References held by others: AddRef minus Release.
    int References() const { return m_references; }

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return static_cast<ULONG>(++m_references); }
    ULONG Release() override { return static_cast<ULONG>(--m_references); }

    HRESULT Reserved3() override { return E_NOTIMPL; }
    HRESULT Reserved4() override { return E_NOTIMPL; }
    HRESULT Reserved5() override { return E_NOTIMPL; }
    HRESULT Reserved6() override { return E_NOTIMPL; }
    LONG Reserved7() override { return 1; }
    LONG Reserved8() override { return 1; }

    LONG ReadNV(LONG nvIndex, BYTE* buffer, LONG bufferLength) override;
    LONG WriteNV(LONG nvIndex, const BYTE* buffer, LONG count) override;
    LONG ReadNodeName(BYTE* buffer, LONG bufferLength) override;

private:
    EventLog& m_log;
    std::map<LONG, Bytes> m_values;
    std::set<LONG> m_failing;
    int m_references = 0;
};
