#include "host/script/TraceWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

struct TraceCase {
    const char* name;
    std::function<void(TraceWriter&)> write;
    const char* line;
};

void PrintTo(const TraceCase& c, std::ostream* out) { *out << c.name; }

const TraceCase kCases[] = {
    {"query", [](TraceWriter& t) { t.Query("read", true); }, R"({"t":2500,"ev":"query","iface":"read","ok":true})"},
    {"refused_query", [](TraceWriter& t) { t.Query("write", false); },
     R"({"t":2500,"ev":"query","iface":"write","ok":false})"},
    {"release", [](TraceWriter& t) { t.Release("read"); }, R"({"t":2500,"ev":"release","iface":"read"})"},
    {"name",
     [](TraceWriter& t) {
         t.Name(50, 0, Bytes{0x52, 0x4F, 0x4F, 0x4D});
     },
     R"({"t":2500,"ev":"name","len":50,"rc":0,"data":"524F4F4D"})"},
    {"empty_name", [](TraceWriter& t) { t.Name(50, 0, Bytes{}); },
     R"({"t":2500,"ev":"name","len":50,"rc":0,"data":""})"},
    {"failed_name", [](TraceWriter& t) { t.Name(50, 2, Bytes{0x41}); }, R"({"t":2500,"ev":"name","len":50,"rc":2})"},
    {"read", [](TraceWriter& t) { t.Read(30, 31, 0, Bytes{0xC8}); },
     R"({"t":2500,"ev":"read","nv":30,"len":31,"rc":0,"data":"C8"})"},
    {"failed_read", [](TraceWriter& t) { t.Read(40, 32, -2147467259, Bytes{0x00}); },
     R"({"t":2500,"ev":"read","nv":40,"len":32,"rc":-2147467259})"},
    {"write", [](TraceWriter& t) { t.Write(55, Bytes{0x28}, 0); },
     R"({"t":2500,"ev":"write","nv":55,"data":"28","rc":0})"},
    {"refused_write",
     [](TraceWriter& t) {
         t.Write(45, Bytes{0x00, 0x0b}, 3);
     },
     R"({"t":2500,"ev":"write","nv":45,"data":"000B","rc":3})"},
    {"text", [](TraceWriter& t) { t.Text(219, "100"); }, R"({"t":2500,"ev":"text","id":219,"text":"100"})"},
    {"escaped_text", [](TraceWriter& t) { t.Text(1, "a\"b\\c\nd\te\x7F\xE9\x01"); },
     R"({"t":2500,"ev":"text","id":1,"text":"a\"b\\c\u000Ad\u0009e\u007F\u00E9\u0001"})"},
    {"check", [](TraceWriter& t) { t.Check(208, 1); }, R"({"t":2500,"ev":"check","id":208,"value":1})"},
    {"msgbox", [](TraceWriter& t) { t.MsgBox("Plugin", "Node not available!"); },
     R"({"t":2500,"ev":"msgbox","caption":"Plugin","text":"Node not available!"})"},
    {"sleep", [](TraceWriter& t) { t.Sleep(2500); }, R"({"t":2500,"ev":"sleep","ms":2500})"},
    {"dump",
     [](TraceWriter& t) {
         t.Dump("Zone 1", {{219, std::string("100")}, {208, 1}});
     },
     R"({"t":2500,"ev":"dump","page":"Zone 1","controls":{"219":"100","208":1}})"},
    {"empty_dump", [](TraceWriter& t) { t.Dump("Lux", {}); }, R"({"t":2500,"ev":"dump","page":"Lux","controls":{}})"},
    {"dump_escapes",
     [](TraceWriter& t) {
         t.Dump("Z\"", {{1, std::string("x\ny")}});
     },
     R"({"t":2500,"ev":"dump","page":"Z\"","controls":{"1":"x\u000Ay"}})"},
    {"layout",
     [](TraceWriter& t) {
         t.Layout("ZR3", {-3, 0, 565, 389}, {{"Lux", {229, 6, 42, 20}}, {"Zone \"1\"", {271, 6, 59, 20}}},
                  {{1, {322, 361, 75, 22}}, {247, {35, 212, 60, 22}}});
     },
     R"({"t":2500,"ev":"layout","caption":"ZR3","frame":[-3,0,565,389],"tabs":{"Lux":[229,6,42,20],"Zone \"1\"":[271,6,59,20]},"controls":{"1":[322,361,75,22],"247":[35,212,60,22]}})"},
    {"empty_layout",
     [](TraceWriter& t) {
         t.Layout("About", {0, 0, 1, 1}, {}, {});
     },
     R"({"t":2500,"ev":"layout","caption":"About","frame":[0,0,1,1],"tabs":{},"controls":{}})"},
    {"widget_layout",
     [](TraceWriter& t) {
         t.WidgetLayout("zr3-host", {10, 20, 800, 500}, {{"nodes", {12, 60, 790, 300}}},
                        {{"room \"1\"", {14, 90, 780, 22}}});
     },
     R"({"t":2500,"ev":"layout","caption":"zr3-host","frame":[10,20,800,500],"tabs":{},"controls":{},"widgets":{"nodes":[12,60,790,300]},"rows":{"room \"1\"":[14,90,780,22]}})"},
    {"nodes",
     [](TraceWriter& t) {
         t.Nodes({{"room-1", "053300000A00", "answers"}, {std::nullopt, "053300000A01", "checking"}});
     },
     R"({"t":2500,"ev":"nodes","rows":[{"name":"room-1","neuron_id":"053300000A00","state":"answers"},{"neuron_id":"053300000A01","state":"checking"}]})"},
    {"no_nodes", [](TraceWriter& t) { t.Nodes({}); }, R"({"t":2500,"ev":"nodes","rows":[]})"},
    {"refresh_end",
     [](TraceWriter& t) {
         t.Nodes({{"room-1", "053300000A00", "does not answer"}}, 1200);
     },
     R"({"t":2500,"ev":"nodes","rows":[{"name":"room-1","neuron_id":"053300000A00","state":"does not answer"}],"refresh_began":1200})"},
};

class TraceWriterTest : public testing::TestWithParam<TraceCase> {};

TEST_P(TraceWriterTest, WritesOneExactLine)
{
    std::ostringstream out;
    TraceWriter trace(out, [] { return 2500; });
    GetParam().write(trace);
    EXPECT_EQ(out.str(), std::string(GetParam().line) + "\n");
}

INSTANTIATE_TEST_SUITE_P(, TraceWriterTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<TraceCase>& info) { return std::string(info.param.name); });

TEST(TraceWriterClockTest, TakesTheTimeOfEachEventWhenItIsWritten)
{
    std::ostringstream out;
    std::int64_t now = 0;
    TraceWriter trace(out, [&now] { return now; });
    trace.Sleep(2500);
    now = 5000000000;
    trace.Sleep(1);
    EXPECT_EQ(out.str(), "{\"t\":0,\"ev\":\"sleep\",\"ms\":2500}\n{\"t\":5000000000,\"ev\":\"sleep\",\"ms\":1}\n");
}

} // namespace
