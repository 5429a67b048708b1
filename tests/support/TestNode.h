#pragma once
// The node double of the tests, benchmarks, soak and fuzz runs. It serves NV values by index
// (an NV never set reads as two zero bytes) and a name, or passes the calls on to another node
// standing behind it (the simulated room controller). Reads and writes fail per NV on request,
// or per call as a hook decides (random faults, a fuzzer's bytes); every call goes into the
// log it records into.
#include "host/node/Node.h"
#include "tests/support/SheetLog.h"

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>

enum class NodeCallKind { Read, Write, Name };

struct NodeCall {
    NodeCallKind kind;
    LONG nv;                    // -1 for a name read
    LONG length;                // the buffer length of a read, the count of a write
    std::span<const BYTE> data; // the bytes of a write
};

// A hook's answer to one call: a non-zero rc fails it; otherwise a read copies bytes (at most
// the buffer's length) and reports copied (the number of bytes unless told), and a write is
// taken without storing anything.
struct NodeAnswer {
    LONG rc = 0;
    Bytes bytes{};
    std::optional<LONG> copied{};
};

class TestNode final : public Node {
public:
    // What a failing NV returns.
    static constexpr LONG kFailure = 1;
    // Decides a call before the values do; no answer lets the values answer.
    using Hook = std::function<std::optional<NodeAnswer>(const NodeCall& call)>;

    TestNode() = default;
    explicit TestNode(Node& behind) : m_behind(&behind) {}

    // The values held here; a node behind keeps its own.
    void Set(LONG nv, Bytes value) { m_values[nv] = std::move(value); }
    // hex: "01F4" for {0x01, 0xF4}.
    void Set(LONG nv, std::string_view hex);
    void Set(LONG nv, const char* hex) { Set(nv, std::string_view(hex)); }
    Bytes Value(LONG nv) const;
    void SetName(std::string name) { m_name = std::move(name); }

    void FailReads(LONG nv, bool failing = true);
    void FailWrites(LONG nv, bool failing = true);
    void SetHook(Hook hook) { m_hook = std::move(hook); }
    void RecordInto(SheetLog* log) { m_log = log; }

    LONG Read(LONG nv, BYTE* buffer, LONG length, LONG& copied) override;
    LONG Write(LONG nv, const BYTE* data, LONG count) override;
    LONG ReadName(BYTE* buffer, LONG length, LONG& copied) override;

private:
    LONG Answer(const NodeCall& call, BYTE* buffer, LONG& copied);
    LONG ReadValue(LONG nv, BYTE* buffer, LONG length, LONG& copied);
    LONG ReadOwnName(BYTE* buffer, LONG length, LONG& copied);
    LONG WriteValue(LONG nv, const BYTE* data, LONG count);
    void Record(SheetEvent event);

    Node* m_behind = nullptr;
    std::map<LONG, Bytes> m_values;
    std::string m_name = "ROOM";
    std::set<LONG> m_failingReads;
    std::set<LONG> m_failingWrites;
    Hook m_hook;
    SheetLog* m_log = nullptr;
};
