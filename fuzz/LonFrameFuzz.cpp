// Arbitrary datagrams as they could arrive on port 2541: the frame decoder never trusts a
// length, whatever it decodes encodes back to the same frame, and a simulated node and the
// client's answer parsers take any decoded frame without harm.
#include "host/lon/LonMessages.h"
#include "host/lon/LsUdpFrame.h"
#include "host/simulator/SimulatedLonNode.h"

#include <cstdlib>

namespace {

using namespace lon;

SimulatedLonNode& ConfiguredNode()
{
    static SimulatedLonNode node = [] {
        SimulatedLonNode configured(NeuronId{{0x05, 0x33, 0, 1, 10, 0}}, Ipv4{{127, 0, 1, 10}});
        configured.Restore(SimulatedLonNode::Config{LonAddress{Domain::Loopback(), 1, 10}, true, std::nullopt});
        return configured;
    }();
    return node;
}

void ParseAsAnswer(ByteView apdu)
{
    (void)ParseQueryIdResponse(apdu);
    (void)ParseServicePin(apdu);
    (void)ParseNvFetchResponse(apdu, apdu.size() > 1 ? apdu[1] : 0);
    (void)ParseQueryNvConfigResponse(apdu);
    (void)ParseQueryStatusResponse(apdu);
    (void)ParseNvUpdate(apdu);
    (void)ParseIndexRequest(apdu);
    (void)ParseUpdateDomainRequest(apdu);
    (void)ParseSetNodeModeRequest(apdu);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const ByteView datagram(data, size);
    std::optional<LsUdpFrame> frame = LsUdpFrame::Decode(datagram);
    if (!frame)
        return 0;
    std::optional<LsUdpFrame> again = LsUdpFrame::Decode(frame->Encode());
    if (!again || !(*again == *frame))
        std::abort();
    ParseAsAnswer(frame->apdu);
    static Milliseconds now{0};
    now += Milliseconds{1};
    if (auto answer = ConfiguredNode().Handle(*frame, Ipv4{{127, 0, 1, 1}}, size % 2 == 0, now)) {
        if (!LsUdpFrame::Decode(*answer))
            std::abort();
    }
    return 0;
}
