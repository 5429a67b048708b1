/*
 * Checks where ResolveNetworkPath finds the network database: the command line wins, then
 * ZR3_NETWORK, then XDG_DATA_HOME, then HOME, and the result is an empty string when none of them
 * helps. Each case hands all three variables to ScopedVariable objects, which stay alive until
 * after the call.
 */
#include "host/lon/NetworkLocation.h"

#include "tests/lon/ScopedVariable.h"
#include "tests/support/ShownValue.h"

#include <gtest/gtest.h>

namespace {

struct LocationCase {
    const char* name;
    const char* commandLine;
    // nullopt stands for a variable that is not set, as distinct from one set to an empty string.
    // For ZR3_NETWORK both must fall through to the next source.
    std::optional<std::string> zr3Network, xdgDataHome, home;
    std::string expected;
};

void PrintTo(const LocationCase& c, std::ostream* out)
{
    *out << "{name " << ShownValue(c.name) << ", commandLine " << ShownValue(c.commandLine) << ", zr3Network "
         << ShownValue(c.zr3Network) << ", xdgDataHome " << ShownValue(c.xdgDataHome) << ", home " << ShownValue(c.home)
         << ", expected " << ShownValue(c.expected) << "}";
}

class NetworkLocation : public ::testing::TestWithParam<LocationCase> {};

TEST_P(NetworkLocation, ResolvesInOrderOfPrecedence)
{
    const LocationCase& c = GetParam();
    ScopedVariable zr3("ZR3_NETWORK", c.zr3Network);
    ScopedVariable xdg("XDG_DATA_HOME", c.xdgDataHome);
    ScopedVariable home("HOME", c.home);

    EXPECT_EQ(ResolveNetworkPath(c.commandLine), c.expected);
}

// XDG_DATA_HOME "/xdg" gains only "/zr3-host/network.db", while HOME also gains "/.local/share".
// The relative "rel/data" is passed over, so HOME decides there.
INSTANTIATE_TEST_SUITE_P(
    , NetworkLocation,
    ::testing::Values(
        LocationCase{"CommandLineFirst", "/cli.db", "/env.db", "/xdg", "/home/u", "/cli.db"},
        LocationCase{"ThenZr3Network", nullptr, "/env.db", "/xdg", "/home/u", "/env.db"},
        LocationCase{"EmptyCommandLineIsNotGiven", "", "/env.db", "/xdg", "/home/u", "/env.db"},
        LocationCase{"ThenXdgDataHome", nullptr, std::nullopt, "/xdg", "/home/u", "/xdg/zr3-host/network.db"},
        LocationCase{"EmptyZr3NetworkIsUnset", nullptr, "", "/xdg", "/home/u", "/xdg/zr3-host/network.db"},
        LocationCase{"ThenHome", nullptr, std::nullopt, std::nullopt, "/home/u",
                     "/home/u/.local/share/zr3-host/network.db"},
        LocationCase{"RelativeXdgDataHomeIsIgnored", nullptr, std::nullopt, "rel/data", "/home/u",
                     "/home/u/.local/share/zr3-host/network.db"},
        LocationCase{"NothingGivesNoPath", nullptr, std::nullopt, std::nullopt, std::nullopt, ""}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
