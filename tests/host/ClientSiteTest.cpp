#include "host/hosting/ClientSite.h"

#include "host/base/Hex.h"
#include "host/script/TraceSiteObserver.h"
#include "host/script/TraceWriter.h"
#include "host/simulator/SimulatedNode.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// Writes each event as one short line, so that a test can compare the whole sequence.
class RecordingObserver : public ClientSiteObserver {
public:
    void OnQuery(SiteInterface iface, bool ok) override
    {
        events.push_back(std::string("query ") + SiteInterfaceName(iface) + (ok ? " ok" : " refused"));
    }
    void OnRelease(SiteInterface iface) override
    {
        events.push_back(std::string("release ") + SiteInterfaceName(iface));
    }
    void OnReadName(LONG length, LONG rc, const std::vector<BYTE>& data) override
    {
        events.push_back("name " + std::to_string(length) + " rc=" + std::to_string(rc) + " " + HexFromBytes(data));
    }
    void OnReadNV(LONG nv, LONG length, LONG rc, const std::vector<BYTE>& data) override
    {
        events.push_back("read " + std::to_string(nv) + " " + std::to_string(length) + " rc=" + std::to_string(rc) +
                         " " + HexFromBytes(data));
    }
    void OnWriteNV(LONG nv, const std::vector<BYTE>& data, LONG rc) override
    {
        events.push_back("write " + std::to_string(nv) + " " + HexFromBytes(data) + " rc=" + std::to_string(rc));
    }

    std::vector<std::string> events;
};

class ClientSiteTest : public testing::Test {
protected:
    INodeRead* QueryRead()
    {
        void* object = nullptr;
        EXPECT_EQ(site.QueryInterface(IID_INodeRead, &object), S_OK);
        return static_cast<INodeRead*>(object);
    }
    INodeWrite* QueryWrite()
    {
        void* object = nullptr;
        EXPECT_EQ(site.QueryInterface(IID_INodeWrite, &object), S_OK);
        return static_cast<INodeWrite*>(object);
    }

    SimulatedNode node;
    RecordingObserver observer;
    ClientSite site{node, &observer};
};

struct OfferCase {
    InterfaceOffer offer;
    bool read;
    bool write;
};

void PrintTo(const OfferCase& c, std::ostream* out) { *out << "offer " << static_cast<int>(c.offer); }

class ClientSiteOfferTest : public testing::TestWithParam<OfferCase> {};

TEST_P(ClientSiteOfferTest, GivesOnlyTheOfferedNodeInterfaces)
{
    const OfferCase& c = GetParam();
    SimulatedNode node;
    RecordingObserver observer;
    ClientSite site(node, &observer);
    site.SetOffer(c.offer);

    void* read = &node;
    void* write = &node;
    EXPECT_EQ(site.QueryInterface(IID_INodeRead, &read), c.read ? S_OK : E_NOINTERFACE);
    EXPECT_EQ(site.QueryInterface(IID_INodeWrite, &write), c.write ? S_OK : E_NOINTERFACE);
    EXPECT_EQ(read != nullptr, c.read);
    EXPECT_EQ(write != nullptr, c.write);
    EXPECT_EQ(site.QueryCount(SiteInterface::Read), 1);
    EXPECT_EQ(site.QueryCount(SiteInterface::Write), 1);
    EXPECT_EQ(site.References(), int(c.read) + int(c.write));
    EXPECT_EQ(observer.events,
              (std::vector<std::string>{std::string("query read ") + (c.read ? "ok" : "refused"),
                                        std::string("query write ") + (c.write ? "ok" : "refused")}));
    if (read != nullptr)
        static_cast<INodeRead*>(read)->Release();
    if (write != nullptr)
        static_cast<INodeWrite*>(write)->Release();
    EXPECT_EQ(site.References(), 0);
    EXPECT_EQ(site.OverReleases(), 0);
}

INSTANTIATE_TEST_SUITE_P(, ClientSiteOfferTest,
                         testing::Values(OfferCase{InterfaceOffer::Both, true, true},
                                         OfferCase{InterfaceOffer::Read, true, false},
                                         OfferCase{InterfaceOffer::Write, false, true},
                                         OfferCase{InterfaceOffer::None, false, false}));

TEST_F(ClientSiteTest, SiteAndIdentityAreAlwaysGivenOtherInterfacesNever)
{
    site.SetOffer(InterfaceOffer::None);
    void* unknown = nullptr;
    void* clientSite = nullptr;
    void* other = &site;
    EXPECT_EQ(site.QueryInterface(IID_IUnknown, &unknown), S_OK);
    EXPECT_EQ(site.QueryInterface(IID_IOleClientSite, &clientSite), S_OK);
    EXPECT_EQ(site.QueryInterface(IID_IDispatch, &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
    EXPECT_EQ(unknown, static_cast<IUnknown*>(static_cast<IOleClientSite*>(&site)));
    EXPECT_EQ(clientSite, static_cast<IOleClientSite*>(&site));
    EXPECT_EQ(site.QueryInterface(IID_IUnknown, nullptr), E_POINTER);
    EXPECT_EQ(site.References(SiteInterface::Site), 2);
    static_cast<IUnknown*>(unknown)->Release();
    static_cast<IOleClientSite*>(clientSite)->Release();
    EXPECT_EQ(site.References(), 0);
}

TEST_F(ClientSiteTest, NodeInterfacesLeadBackToTheSameObject)
{
    INodeRead* read = QueryRead();
    void* unknownFromRead = nullptr;
    void* write = nullptr;
    ASSERT_EQ(read->QueryInterface(IID_IUnknown, &unknownFromRead), S_OK);
    ASSERT_EQ(read->QueryInterface(IID_INodeWrite, &write), S_OK);
    EXPECT_EQ(unknownFromRead, static_cast<IUnknown*>(static_cast<IOleClientSite*>(&site)));
    static_cast<IUnknown*>(unknownFromRead)->Release();
    static_cast<INodeWrite*>(write)->Release();
    read->Release();
    EXPECT_EQ(site.References(), 0);
}

TEST_F(ClientSiteTest, CountsReferencesPerInterfaceAndCatchesOverReleases)
{
    INodeRead* read = QueryRead();
    INodeWrite* write = QueryWrite();
    EXPECT_EQ(read->AddRef(), 3u);
    EXPECT_EQ(site.References(SiteInterface::Read), 2);
    EXPECT_EQ(site.References(SiteInterface::Write), 1);

    EXPECT_EQ(read->Release(), 2u);
    EXPECT_EQ(read->Release(), 1u);
    EXPECT_EQ(site.References(SiteInterface::Read), 0);
    EXPECT_EQ(site.OverReleases(), 0);

    EXPECT_EQ(read->Release(), 1u) << "a release through read cannot take write's reference";
    EXPECT_EQ(site.OverReleases(), 1);
    EXPECT_EQ(write->Release(), 0u);
    EXPECT_EQ(site.References(), 0);
    EXPECT_EQ(observer.events.back(), "release write");
}

TEST_F(ClientSiteTest, ReportsReadsWithTheBytesTheNodeCopied)
{
    INodeRead* read = QueryRead();
    BYTE buffer[32] = {};
    const BYTE value[] = {0x01, 0xF4, 0x77};
    node.SetValue(58, value);
    node.SetReadFailing(59, true);
    observer.events.clear();

    EXPECT_EQ(read->ReadNV(58, buffer, 31), 0);
    EXPECT_EQ(read->ReadNV(58, buffer, 2), 0);
    EXPECT_NE(read->ReadNV(59, buffer, 31), 0);
    EXPECT_NE(read->ReadNV(62, buffer, 31), 0);
    EXPECT_EQ(observer.events,
              (std::vector<std::string>{"read 58 31 rc=0 01F477", "read 58 2 rc=0 01F4", "read 59 31 rc=2 ",
                                        "read 62 31 rc=1 "}));
    read->Release();
}

TEST_F(ClientSiteTest, ReportsTheNameUpToItsFirstZero)
{
    INodeRead* read = QueryRead();
    const BYTE name[] = {'A', 0x00, 'B'};
    node.SetNameBytes(name);
    BYTE buffer[50];
    std::fill(std::begin(buffer), std::end(buffer), 0xEE);
    observer.events.clear();

    EXPECT_EQ(read->ReadNodeName(buffer, 50), 0);
    node.SetNameReadFailing(true);
    EXPECT_NE(read->ReadNodeName(buffer, 50), 0);
    EXPECT_EQ(observer.events, (std::vector<std::string>{"name 50 rc=0 41", "name 50 rc=2 "}));
    read->Release();
}

TEST_F(ClientSiteTest, WritesReachTheNodeAndAreReportedAsSent)
{
    INodeWrite* write = QueryWrite();
    const BYTE buffer[32] = {0x28, 0x99};
    node.SetWriteFailing(54, true);
    observer.events.clear();

    EXPECT_EQ(write->WriteNV(55, buffer, 1), 0);
    EXPECT_NE(write->WriteNV(54, buffer, 1), 0);
    EXPECT_NE(write->WriteNV(70, buffer, 2), 0);
    EXPECT_EQ(node.Value(55), (std::vector<BYTE>{0x28}));
    EXPECT_EQ(node.Value(54), (std::vector<BYTE>{0xC8}));
    EXPECT_EQ(observer.events,
              (std::vector<std::string>{"write 55 28 rc=0", "write 54 28 rc=3", "write 70 2899 rc=1"}));
    write->Release();
}

TEST(ClientSiteTraceTest, TracesNodeTrafficButNotTheSitesOwnReferences)
{
    std::ostringstream out;
    TraceWriter trace(out, [] { return 4000; });
    TraceSiteObserver traceObserver(trace);
    SimulatedNode node;
    ClientSite site(node, &traceObserver);
    site.SetOffer(InterfaceOffer::Read);

    site.AddRef();
    void* read = nullptr;
    void* write = nullptr;
    site.QueryInterface(IID_INodeRead, &read);
    site.QueryInterface(IID_INodeWrite, &write);
    BYTE buffer[32] = {};
    static_cast<INodeRead*>(read)->ReadNV(30, buffer, 31);
    static_cast<INodeRead*>(read)->Release();
    site.Release();

    EXPECT_EQ(out.str(),
              "{\"t\":4000,\"ev\":\"query\",\"iface\":\"read\",\"ok\":true}\n"
              "{\"t\":4000,\"ev\":\"query\",\"iface\":\"write\",\"ok\":false}\n"
              "{\"t\":4000,\"ev\":\"read\",\"nv\":30,\"len\":31,\"rc\":0,\"data\":\"A0\"}\n"
              "{\"t\":4000,\"ev\":\"release\",\"iface\":\"read\"}\n");
}

} // namespace
