// Authentication as an attacker would try it: arbitrary challenge, key and APDU bytes for the
// reply computation, then arbitrary datagrams (authenticated updates, challenges, replies) to
// a node whose NVs all take only authenticated updates. The input is the 14 bytes of a
// challenge and a key, then datagrams, each preceded by its length in one byte. Nothing may
// crash, every answer must decode, and the reply must not depend on anything but its inputs.
#include "host/lon/AuthKey.h"
#include "host/lon/LsUdpFrame.h"
#include "host/simulator/SimulatedLonNode.h"

#include <algorithm>
#include <cstdlib>
#include <set>

namespace {

using namespace lon;

constexpr std::size_t kHeader = 8 + 6;

SimulatedLonNode& AuthenticatingNode()
{
    static SimulatedLonNode node = [] {
        SimulatedLonNode configured(NeuronId{{0x05, 0x33, 0, 1, 10, 0}}, Ipv4{{127, 0, 1, 10}});
        configured.Restore(SimulatedLonNode::Config{LonAddress{Domain::Loopback(), 1, 10}, true,
                                                    AuthKey{{0x01, 0x02, 0x03, 0x04, 0x05, 0xA6}}});
        std::set<int> all;
        for (int nv = 0; nv < SimulatedNode::kNvCount; ++nv)
            all.insert(nv);
        configured.SetAuthenticatedNvs(all);
        return configured;
    }();
    return node;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < kHeader)
        return 0;
    Challenge challenge{};
    AuthKey key;
    std::copy_n(data, challenge.size(), challenge.begin());
    std::copy_n(data + challenge.size(), key.bytes.size(), key.bytes.begin());
    const ByteView rest(data + kHeader, size - kHeader);
    if (ChallengeReply(challenge, rest, key) != ChallengeReply(challenge, rest, key))
        std::abort();

    static Milliseconds now{0};
    for (std::size_t at = kHeader; at < size;) {
        const std::size_t length = std::min<std::size_t>(data[at], size - at - 1);
        const ByteView datagram(data + at + 1, length);
        at += 1 + length;
        now += Milliseconds{1};
        const std::optional<LsUdpFrame> frame = LsUdpFrame::Decode(datagram);
        if (!frame)
            continue;
        if (auto answer = AuthenticatingNode().Handle(*frame, Ipv4{{127, 0, 1, 1}}, false, now)) {
            if (!LsUdpFrame::Decode(*answer))
                std::abort();
        }
    }
    return 0;
}
