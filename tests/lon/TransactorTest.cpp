// The sender's side of transactions, on a fake transport and a fake clock: no sockets, no
// real time.
#include "host/lon/Transactor.h"
#include "tests/lon/support/FakeTransport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <set>
#include <utility>

namespace {

using namespace lon;

const Ipv4 kLocalIp{{127, 0, 1, 1}};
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
    FakeTransport transport{clock, kLocalIp};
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

// To a node not heard from, each wait doubles the one before.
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
    EXPECT_EQ(sent[2].at - sent[1].at, Milliseconds{128});
    EXPECT_EQ(clock.Now() - start, Milliseconds{192});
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
    EXPECT_EQ(clock.Now() - start, Milliseconds{24 + 48});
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
        // After the last wait (512 ms) has run out.
        if (IdOf(sent.bytes) == 1 && transport.SentDatagrams().size() == 4)
            transport.Deliver(kNode, Answer(sent.bytes, {0x33, 0x01, 0xAA}), Milliseconds{520});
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

// Each of these arrives, with the transaction's id, before the node's real answer: none may be
// taken for it.
struct ForgedAnswer {
    const char* what;
    Ipv4 from;
    std::uint16_t port;
    std::optional<SourceAddress> source;
    Bytes apdu;
};

class TransactorForgedAnswerTest : public TransactorTest, public testing::WithParamInterface<ForgedAnswer> {};

TEST_P(TransactorForgedAnswerTest, IsDroppedAndTheRealAnswerTaken)
{
    const ForgedAnswer& forged = GetParam();
    transactor.SetDomain(Domain::Loopback());
    transport.SetResponder([this, &forged](const FakeTransport::Sent& sent) {
        LsUdpFrame fake = LsUdpFrame::Decode(Answer(sent.bytes, forged.apdu)).value();
        fake.source = forged.source;
        transport.Deliver(forged.from, fake.Encode(), Milliseconds{0}, forged.port);
        transport.Deliver(kNode, Answer(sent.bytes, {0x33, 0x01, 0x01}), Milliseconds{3});
    });
    auto response = transactor.Request(kNode, ToNode(), [](ByteView apdu) { return apdu.size() > 1 && apdu[1] == 1; });
    ASSERT_TRUE(response);
    EXPECT_EQ(response->apdu, (Bytes{0x33, 0x01, 0x01}));
    EXPECT_EQ(transactor.Dropped(), 1u);
}

const Domain kForeignDomain = *Domain::Parse("0A");

INSTANTIATE_TEST_SUITE_P(
    Forgeries, TransactorForgedAnswerTest,
    testing::Values(
        ForgedAnswer{"another IP", kOther, kPort, std::nullopt, {0x33, 0x01, 0xEE}},
        ForgedAnswer{"another IP carrying the node's address",
                     kOther,
                     kPort,
                     SourceAddress{1, 10, Domain::Loopback()},
                     {0x33, 0x01, 0xEE}},
        ForgedAnswer{"the node's IP, another port", kNode, 40000, std::nullopt, {0x33, 0x01, 0xEE}},
        ForgedAnswer{
            "the node's IP, another domain", kNode, kPort, SourceAddress{1, 10, kForeignDomain}, {0x33, 0x01, 0xEE}},
        ForgedAnswer{"the node's IP, another node's address",
                     kNode,
                     kPort,
                     SourceAddress{1, 11, Domain::Loopback()},
                     {0x33, 0x01, 0xEE}},
        ForgedAnswer{"an answer to another request", kNode, kPort, std::nullopt, {0x31, 0x00}},
        ForgedAnswer{"a late query ID answer",
                     kNode,
                     kPort,
                     SourceAddress{},
                     {0x21, 2, 0xFC, 0, 0, 0, 1, 0x9F, 0xFF, 0xFF, 5, 0, 0x0A, 4, 1}},
        ForgedAnswer{"a fetch answer for another NV", kNode, kPort, std::nullopt, {0x33, 0x18, 0xDE, 0xAD}}),
    [](const testing::TestParamInfo<ForgedAnswer>& info) {
        std::string name = info.param.what;
        std::replace_if(
            name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
        return name;
    });

// Query ID and update domain to one node's IP, by different address formats, are one sequence.
TEST_F(TransactorTest, OneIdSequencePerPeerWhateverTheAddressFormat)
{
    LsUdpFrame byNeuronId;
    byNeuronId.addressFormat = AddressFormat::NeuronId;
    byNeuronId.apdu = {0x63};
    LsUdpFrame broadcast;
    broadcast.addressFormat = AddressFormat::DomainBroadcast;
    broadcast.apdu = {0x61, 0x00};
    transactor.Request(kNode, broadcast);
    transactor.Request(kNode, byNeuronId);
    const auto& sent = transport.SentDatagrams();
    EXPECT_NE(IdOf(sent.front().bytes), IdOf(sent.back().bytes));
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
    for (std::uint32_t seed : {0u, 1u, 14u, 15u, 29u, 0xFFFFFFFFu}) {
        TransactionIds ids(seed);
        std::uint8_t first = ids.Next(kNode);
        EXPECT_EQ(first, 1 + seed % 15) << "seed " << seed;
        for (int i = 0; i < 40; ++i) {
            std::uint8_t id = ids.Next(kNode);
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

// A node whose answers take a round trip longer than the transmit timer: the first transaction
// is answered within its retries, as the waits to a node not heard from double; once the node
// has shown its round trip, a transaction is answered on its first send.
class TransactorSlowNodeTest : public TransactorTest, public testing::WithParamInterface<Milliseconds> {};

TEST_P(TransactorSlowNodeTest, IsSlowNotDead)
{
    const Milliseconds roundTrip = GetParam();
    transport.SetResponder([this, roundTrip](const FakeTransport::Sent& sent) {
        transport.Deliver(kNode, Answer(sent.bytes, {0x33, 0x01, 0x07}), roundTrip);
    });
    ASSERT_TRUE(transactor.Request(kNode, ToNode())) << "the first contact";
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(transactor.Request(kNode, ToNode()));
    const std::size_t before = transport.SentDatagrams().size();
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(transactor.Request(kNode, ToNode()));
    EXPECT_EQ(transport.SentDatagrams().size() - before, 5u) << "each answered on its first send";
    EXPECT_EQ(transactor.Dropped(), before - 4) << "the answers to the repeats, dropped as they came";
}

INSTANTIATE_TEST_SUITE_P(RoundTrips, TransactorSlowNodeTest, testing::Values(Milliseconds{300}, Milliseconds{700}),
                         [](const testing::TestParamInfo<Milliseconds>& info) {
                             return std::to_string(info.param.count()) + "ms";
                         });

// A node that answers in 5 ms: once it has shown that, a lost datagram is sent again after the
// shortest transmit timer, a few of its round trips, not after the configured 64 ms.
TEST_F(TransactorTest, QuickNodeIsAskedAgainSoonAfterALoss)
{
    bool loseNext = false;
    transport.SetResponder([this, &loseNext](const FakeTransport::Sent& sent) {
        if (!std::exchange(loseNext, false))
            transport.Deliver(kNode, Answer(sent.bytes, {0x33, 0x01, 0x07}), Milliseconds{5});
    });
    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE(transactor.Request(kNode, ToNode()));
    loseNext = true;
    const std::size_t before = transport.SentDatagrams().size();
    ASSERT_TRUE(transactor.Request(kNode, ToNode()));
    const auto& sent = transport.SentDatagrams();
    ASSERT_EQ(sent.size() - before, 2u);
    EXPECT_EQ(sent[before + 1].at - sent[before].at, kShortestTransmitTimer);

    // A second loss in a row is met with the same short wait: losses, not a slow node.
    loseNext = true;
    ASSERT_TRUE(transactor.Request(kNode, ToNode()));
    EXPECT_EQ(sent.back().at - sent[sent.size() - 2].at, kShortestTransmitTimer);
}

// The device's side of an authenticated update: a challenge for each copy of the message, the
// acknowledgement once a reply proves the key.
class TransactorAuthenticationTest : public TransactorTest {
protected:
    const AuthKey key = AuthKey::Parse("01 02 03 04 05 A6").value();
    const Challenge challenge{0xAF, 0xB9, 0x97, 0x45, 0x90, 0x32, 0x6F, 0x13};
    const Bytes update{0xBF, 0xE6, 0x12, 0x34};
    std::set<int> lostChallenges; // by the number of the message's copy, from 1
    std::optional<Ipv4> challengeFrom = kNode;
    int copies = 0;
    int rightReplies = 0;

    void SetUp() override
    {
        TransactorTest::SetUp();
        transport.SetResponder([this](const FakeTransport::Sent& sent) {
            LsUdpFrame frame = LsUdpFrame::Decode(sent.bytes).value();
            if (frame.IsTpdu(TpduType::Acknowledged) && frame.authenticated) {
                if (!lostChallenges.count(++copies) && challengeFrom)
                    transport.Deliver(*challengeFrom, ChallengeFor(frame), Milliseconds{2});
            } else if (frame.IsAuth(AuthType::Reply)) {
                const Challenge expected = ChallengeReply(challenge, update, key);
                if (std::equal(expected.begin(), expected.end(), frame.apdu.begin(), frame.apdu.end())) {
                    ++rightReplies;
                    transport.Deliver(kNode, Answer(sent.bytes, {}, PduFormat::Tpdu, 2), Milliseconds{2});
                }
            }
        });
    }

    Bytes ChallengeFor(const LsUdpFrame& message) const
    {
        LsUdpFrame frame;
        frame.addressFormat = AddressFormat::SubnetNode;
        frame.pduFormat = PduFormat::AuthPdu;
        frame.pduType = static_cast<std::uint8_t>(AuthType::Challenge);
        frame.transactionId = message.transactionId;
        frame.apdu.assign(challenge.begin(), challenge.end());
        return frame.Encode();
    }

    int RepliesSent() const
    {
        return static_cast<int>(std::count_if(
            transport.SentDatagrams().begin(), transport.SentDatagrams().end(),
            [](const FakeTransport::Sent& sent) { return LsUdpFrame::Decode(sent.bytes)->IsAuth(AuthType::Reply); }));
    }
};

TEST_F(TransactorAuthenticationTest, ChallengeIsAnsweredWithTheKeysReply)
{
    EXPECT_TRUE(transactor.SendAcknowledged(kNode, ToNode(1, 10, update), key));
    EXPECT_EQ(rightReplies, 1);
    const auto& sent = transport.SentDatagrams();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(SpacedHex(sent[1].bytes).substr(0, 6), "00 12 ");
    EXPECT_EQ(events.kinds, (std::vector<std::string>{"transaction", "challenged", "completed"}));
}

TEST_F(TransactorAuthenticationTest, LostChallengeIsAnsweredWhenTheRetryBringsItAgain)
{
    lostChallenges = {1, 2};
    EXPECT_TRUE(transactor.SendAcknowledged(kNode, ToNode(1, 10, update), key));
    EXPECT_EQ(copies, 3);
    EXPECT_EQ(rightReplies, 1);
}

TEST_F(TransactorAuthenticationTest, ChallengeFromAnotherAddressIsNotAnswered)
{
    challengeFrom = kOther;
    EXPECT_FALSE(transactor.SendAcknowledged(kNode, ToNode(1, 10, update), key));
    EXPECT_EQ(RepliesSent(), 0);
    EXPECT_EQ(transactor.Dropped(), 4u);
}

TEST_F(TransactorAuthenticationTest, WithoutAKeyTheMessageIsPlainAndChallengesAreNotAnswered)
{
    transport.SetResponder([this](const FakeTransport::Sent& sent) {
        transport.Deliver(kNode, ChallengeFor(LsUdpFrame::Decode(sent.bytes).value()));
        transport.Deliver(kNode, Answer(sent.bytes, {}, PduFormat::Tpdu, 2), Milliseconds{2});
    });
    EXPECT_TRUE(transactor.SendAcknowledged(kNode, ToNode(1, 10, update)));
    EXPECT_FALSE(LsUdpFrame::Decode(transport.SentDatagrams()[0].bytes)->authenticated);
    EXPECT_EQ(RepliesSent(), 0);
}

// Two processes one after the other, each with its own mapping of the user's id file: the
// second never starts with the id the first ended with, whatever their random starts.
TEST(TransactorTransactionIdFileTest, ProcessesInARowContinueOneSequencePerPeer)
{
    const std::string path = testing::TempDir() + "zr3-transaction-ids-" + std::to_string(::getpid());
    std::remove(path.c_str());
    for (std::uint32_t seed = 0; seed < 15; ++seed) {
        std::uint8_t last = 0;
        {
            TransactionIds first(seed);
            first.Share(std::shared_ptr<TransactionIdFile>(std::move(*TransactionIdFile::Open(path))));
            for (int i = 0; i < 3; ++i)
                last = first.Next(kNode);
        }
        TransactionIds second(seed);
        second.Share(std::shared_ptr<TransactionIdFile>(std::move(*TransactionIdFile::Open(path))));
        const std::uint8_t next = second.Next(kNode);
        EXPECT_NE(next, last) << "seed " << seed;
        EXPECT_EQ(next, last == 15 ? 1 : last + 1) << "seed " << seed;
        EXPECT_EQ(second.Next(kOther), 1 + seed % 15) << "another peer has its own sequence";
        std::remove(path.c_str());
    }
}

// A store into a hole of the mapped file faults (a signal, no error) once the disk is full, so
// the file has all of its space before it is mapped: a new file, and one left with holes (by a
// process that only set its size) alike.
TEST(TransactorTransactionIdFileTest, TheFileHasAllItsSpaceBeforeItIsMapped)
{
    const std::string folder = testing::TempDir();
    const std::string fresh = folder + "zr3-ids-new-" + std::to_string(::getpid());
    const std::string holed = folder + "zr3-ids-holed-" + std::to_string(::getpid());
    std::remove(fresh.c_str());
    const int fd = ::open(holed.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, 4096 * 16), 0);
    ::close(fd);
    for (const std::string& path : {fresh, holed}) {
        const auto opened = TransactionIdFile::Open(path);
        ASSERT_TRUE(opened) << opened.Error();
        struct stat status {};
        ASSERT_EQ(::stat(path.c_str(), &status), 0);
        EXPECT_EQ(status.st_size, 4096 * 16) << path;
        EXPECT_GE(status.st_blocks * 512, status.st_size) << path << " has holes";
        std::remove(path.c_str());
    }
}

} // namespace
