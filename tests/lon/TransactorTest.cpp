// The sender's side of transactions, on a fake transport and a fake clock: no sockets, no
// real time.
#include "host/lon/Transactor.h"
#include "tests/lon/support/FakeTransport.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

using namespace lon;

const Ipv4 kHost{{127, 0, 1, 1}};
const Ipv4 kNode{{127, 0, 1, 10}};
const Ipv4 kOther{{127, 0, 1, 11}};

class EventLog final : public LonObserver {
public:
    void OnLonEvent(const LonEvent& event) override { kinds.push_back(KindName(event.kind)); }
    std::vector<std::string> kinds;
};

LsUdpFrame ToNode(std::uint8_t subnet = 1, std::uint8_t node = 10, Bytes apdu = {0x73, 0x01})
{
    LsUdpFrame frame;
    frame.addressFormat = AddressFormat::SubnetNode;
    frame.subnet = subnet;
    frame.node = node;
    frame.apdu = std::move(apdu);
    return frame;
}

Bytes Answer(const Bytes& request, Bytes apdu, PduFormat format = PduFormat::Spdu, std::uint8_t type = 2)
{
    LsUdpFrame sent = LsUdpFrame::Decode(request).value();
    LsUdpFrame reply;
    reply.addressFormat = AddressFormat::SubnetNode;
    reply.pduFormat = format;
    reply.pduType = type;
    reply.transactionId = sent.transactionId;
    reply.apdu = std::move(apdu);
    return reply.Encode();
}

std::uint16_t IdOf(const Bytes& datagram) { return LsUdpFrame::Decode(datagram).value().transactionId; }

class TransactorTest : public testing::Test {
protected:
    FakeClock clock;
    FakeTransport transport{clock, kHost};
    EventLog events;
    Transactor transactor{transport, clock, TransactionSettings{Milliseconds{64}, 3}};

    void SetUp() override { transactor.SetObserver(&events); }

    // Answers the sends whose number (from 1) is in `answered`, after delay.
    void AnswerSends(std::set<int> answered, Bytes apdu, Milliseconds delay = Milliseconds{0})
    {
        transport.SetResponder([this, answered, apdu, delay](const FakeTransport::Sent& sent) {
            if (answered.count(static_cast<int>(transport.SentDatagrams().size())))
                transport.Deliver(kNode, Answer(sent.bytes, apdu), delay);
        });
    }
};

TEST_F(TransactorTest, AnsweredAtOnce)
{
    AnswerSends({1}, {0x33, 0x01, 0x12, 0x34});
    auto response = transactor.Request(kNode, ToNode());
    ASSERT_TRUE(response);
    EXPECT_EQ(response->apdu, (Bytes{0x33, 0x01, 0x12, 0x34}));
    EXPECT_EQ(transport.SentDatagrams().size(), 1u);
    EXPECT_EQ(events.kinds, (std::vector<std::string>{"transaction", "completed"}));
}

TEST_F(TransactorTest, RetriesWithTheSameIdThenSucceeds)
{
    AnswerSends({3}, {0x33, 0x01, 0x07});
    const Milliseconds start = clock.Now();
    auto response = transactor.Request(kNode, ToNode());
    ASSERT_TRUE(response);
    const auto& sent = transport.SentDatagrams();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[1].bytes, sent[0].bytes);
    EXPECT_EQ(sent[2].bytes, sent[0].bytes);
    EXPECT_EQ(sent[1].at - sent[0].at, Milliseconds{64});
    EXPECT_EQ(clock.Now() - start, Milliseconds{128});
    EXPECT_EQ(events.kinds, (std::vector<std::string>{"transaction", "retry", "retry", "completed"}));
}

TEST_F(TransactorTest, TimesOutAfterTheLastRetry)
{
    const Milliseconds start = clock.Now();
    EXPECT_FALSE(transactor.Request(kNode, ToNode()));
    EXPECT_EQ(transport.SentDatagrams().size(), 4u);
    EXPECT_EQ(clock.Now() - start, TransactionSettings{}.Timeout());
    EXPECT_EQ(events.kinds.back(), "timeout");
    EXPECT_FALSE(transactor.LastSendFailed());
}

TEST_F(TransactorTest, RetryCountAndTimerAreSettings)
{
    transactor.SetSettings(TransactionSettings{Milliseconds{24}, 1});
    const Milliseconds start = clock.Now();
    EXPECT_FALSE(transactor.Request(kNode, ToNode()));
    EXPECT_EQ(transport.SentDatagrams().size(), 2u);
    EXPECT_EQ(clock.Now() - start, Milliseconds{48});
}

// The node answers the first request twice (its answer to our retry crossed with the first);
// the spare copy arrives while the next transaction waits, and must not be taken for its answer.
TEST_F(TransactorTest, DuplicateAnswerIsIgnoredByTheNextTransaction)
{
    transport.SetResponder([this](const FakeTransport::Sent& sent) {
        const Bytes apdu = IdOf(sent.bytes) == 1 ? Bytes{0x33, 0x01, 0xAA} : Bytes{0x33, 0x01, 0xBB};
        if (transport.SentDatagrams().size() == 1) {
            transport.Deliver(kNode, Answer(sent.bytes, apdu));
            transport.Deliver(kNode, Answer(sent.bytes, apdu), Milliseconds{1});
        } else {
            transport.Deliver(kNode, Answer(sent.bytes, apdu), Milliseconds{5});
        }
    });
    ASSERT_EQ(transactor.Request(kNode, ToNode())->apdu, (Bytes{0x33, 0x01, 0xAA}));
    auto second = transactor.Request(kNode, ToNode());
    ASSERT_TRUE(second);
    EXPECT_EQ(second->apdu, (Bytes{0x33, 0x01, 0xBB}));
    EXPECT_EQ(transactor.Dropped(), 1u);
}

// The first transaction gave up; its answer comes in during the second one.
TEST_F(TransactorTest, LateAnswerToAnOldIdIsIgnored)
{
    transport.SetResponder([this](const FakeTransport::Sent& sent) {
        if (IdOf(sent.bytes) == 1 && transport.SentDatagrams().size() == 4)
            transport.Deliver(kNode, Answer(sent.bytes, {0x33, 0x01, 0xAA}), Milliseconds{70});
        if (IdOf(sent.bytes) == 2)
            transport.Deliver(kNode, Answer(sent.bytes, {0x33, 0x01, 0xBB}), Milliseconds{20});
    });
    EXPECT_FALSE(transactor.Request(kNode, ToNode()));
    auto second = transactor.Request(kNode, ToNode());
    ASSERT_TRUE(second);
    EXPECT_EQ(second->apdu, (Bytes{0x33, 0x01, 0xBB}));
}

TEST_F(TransactorTest, AnswersFromAnotherNodeDoNotCount)
{
    transport.SetResponder([this](const FakeTransport::Sent& sent) {
        transport.Deliver(kOther, Answer(sent.bytes, {0x33, 0x01, 0xEE}));
        transport.Deliver(kNode, Answer(sent.bytes, {0x33, 0x01, 0x01}), Milliseconds{3});
    });
    EXPECT_EQ(transactor.Request(kNode, ToNode())->apdu, (Bytes{0x33, 0x01, 0x01}));
}

// A node that is not at its derived address answers from elsewhere, carrying its address.
TEST_F(TransactorTest, AnswerFromElsewhereCountsWhenItCarriesTheNodesAddress)
{
    transport.SetResponder([this](const FakeTransport::Sent& sent) {
        LsUdpFrame reply = LsUdpFrame::Decode(Answer(sent.bytes, {0x33, 0x01, 0x01})).value();
        reply.source = SourceAddress{1, 10, Domain::Loopback()};
        transport.Deliver(kOther, reply.Encode());
    });
    EXPECT_TRUE(transactor.Request(kNode, ToNode()));
}

TEST_F(TransactorTest, AcknowledgedMessageWaitsForTheAcknowledgementOnly)
{
    transport.SetResponder([this](const FakeTransport::Sent& sent) {
        transport.Deliver(kNode, Answer(sent.bytes, {0x33})); // a response is no ack
        transport.Deliver(kNode, Answer(sent.bytes, {}, PduFormat::Tpdu, 2), Milliseconds{2});
    });
    EXPECT_TRUE(transactor.SendAcknowledged(kNode, ToNode(1, 10, {0xBF, 0xFE, 0x12, 0x34})));
    LsUdpFrame sent = LsUdpFrame::Decode(transport.SentDatagrams()[0].bytes).value();
    EXPECT_TRUE(sent.IsTpdu(TpduType::Acknowledged));
    EXPECT_EQ(transport.SentDatagrams().size(), 1u);
}

TEST_F(TransactorTest, IdsRunFromOneToFifteenPerDestinationAndWrap)
{
    transport.SetResponder([this](const FakeTransport::Sent& sent) {
        transport.Deliver(kNode, Answer(sent.bytes, {0x33, 0x01, 0x00}));
    });
    std::vector<std::uint16_t> ids;
    for (int i = 0; i < 17; ++i) {
        ASSERT_TRUE(transactor.Request(kNode, ToNode()));
        ids.push_back(IdOf(transport.SentDatagrams().back().bytes));
    }
    EXPECT_EQ(ids, (std::vector<std::uint16_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 1, 2}));
    // Another destination has its own sequence.
    ASSERT_FALSE(transactor.Request(kOther, ToNode(1, 11)));
    EXPECT_EQ(IdOf(transport.SentDatagrams().back().bytes), 1);
}

TEST(TransactorTransactionIdsTest, SeedChoosesTheFirstIdAndZeroIsNeverUsed)
{
    const Destination node{kNode, 1, 1, 10, 0, {}};
    for (std::uint32_t seed : {0u, 1u, 14u, 15u, 29u, 0xFFFFFFFFu}) {
        TransactionIds ids(seed);
        std::uint8_t first = ids.Next(node);
        EXPECT_EQ(first, 1 + seed % 15) << "seed " << seed;
        for (int i = 0; i < 40; ++i) {
            std::uint8_t id = ids.Next(node);
            EXPECT_GE(id, 1);
            EXPECT_LE(id, 15);
        }
    }
}

TEST_F(TransactorTest, ArbitrarySourceIsCarriedWhenSet)
{
    transactor.SetArbitrarySource(SourceAddress{1, 1, Domain::Loopback()});
    EXPECT_FALSE(transactor.Request(kNode, ToNode()));
    LsUdpFrame sent = LsUdpFrame::Decode(transport.SentDatagrams()[0].bytes).value();
    ASSERT_TRUE(sent.source);
    EXPECT_EQ(*sent.source, (SourceAddress{1, 1, Domain::Loopback()}));
}

TEST_F(TransactorTest, GarbageWhileWaitingIsDroppedAndCounted)
{
    transport.SetResponder([this](const FakeTransport::Sent& sent) {
        transport.Deliver(kNode, {0xDE, 0xAD});
        transport.Deliver(kNode, Answer(sent.bytes, {0x33, 0x01, 0x00}), Milliseconds{1});
    });
    EXPECT_TRUE(transactor.Request(kNode, ToNode()));
    EXPECT_EQ(transactor.Dropped(), 1u);
}

} // namespace
