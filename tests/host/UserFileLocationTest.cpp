// Where the host's files for the user are: the registry and the network store follow the same
// order of precedence, each with its own variable and file name.
#include "host/hosting/RegistryLocation.h"
#include "host/lon/NetworkLocation.h"
#include "tests/support/ScopedVariable.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <tuple>

namespace {

struct UserFile {
    const char* name;
    const char* variable;
    const char* fileName;
    std::string (*resolve)(const char* commandLinePath);
};

const UserFile kRegistry{"Registry", "ZR3_REGISTRY", "registry.db", ResolveRegistryPath};
const UserFile kNetwork{"Network", "ZR3_NETWORK", "network.db", ResolveNetworkPath};

// "{file}" in expected stands for the file's own name.
struct LocationCase {
    const char* name;
    const char* commandLine;
    std::optional<std::string> ownVariable, xdgDataHome, home;
    std::string expected;
};

void PrintTo(const UserFile& file, std::ostream* out) { *out << file.name; }
void PrintTo(const LocationCase& c, std::ostream* out) { *out << c.name; }

std::string WithFileName(std::string text, const char* fileName)
{
    if (const auto at = text.find("{file}"); at != std::string::npos)
        text.replace(at, 6, fileName);
    return text;
}

class UserFileLocation : public ::testing::TestWithParam<std::tuple<UserFile, LocationCase>> {};

TEST_P(UserFileLocation, ResolvesInOrderOfPrecedence)
{
    const auto& [file, c] = GetParam();
    ScopedVariable own(file.variable, c.ownVariable);
    ScopedVariable xdg("XDG_DATA_HOME", c.xdgDataHome);
    ScopedVariable home("HOME", c.home);

    EXPECT_EQ(file.resolve(c.commandLine), WithFileName(c.expected, file.fileName));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UserFileLocation,
    ::testing::Combine(
        ::testing::Values(kRegistry, kNetwork),
        ::testing::Values(
            LocationCase{"CommandLineFirst", "/cli.db", "/env.db", "/xdg", "/home/u", "/cli.db"},
            LocationCase{"ThenOwnVariable", nullptr, "/env.db", "/xdg", "/home/u", "/env.db"},
            LocationCase{"EmptyCommandLineIsNotGiven", "", "/env.db", "/xdg", "/home/u", "/env.db"},
            LocationCase{"ThenXdgDataHome", nullptr, std::nullopt, "/xdg", "/home/u", "/xdg/zr3-host/{file}"},
            LocationCase{"EmptyOwnVariableIsUnset", nullptr, "", "/xdg", "/home/u", "/xdg/zr3-host/{file}"},
            LocationCase{"ThenHome", nullptr, std::nullopt, std::nullopt, "/home/u",
                         "/home/u/.local/share/zr3-host/{file}"},
            LocationCase{"RelativeXdgDataHomeIsIgnored", nullptr, std::nullopt, "rel/data", "/home/u",
                         "/home/u/.local/share/zr3-host/{file}"},
            LocationCase{"NothingGivesNoPath", nullptr, std::nullopt, std::nullopt, std::nullopt, ""})),
    [](const auto& info) { return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name; });

} // namespace
