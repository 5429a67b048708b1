#include "host/RegistryLocation.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Sets an environment variable (or unsets it for nullopt) and restores it afterwards.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::optional<std::string>& value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        Set(value);
    }
    ~ScopedVariable() { Set(m_old); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    void Set(const std::optional<std::string>& value)
    {
        if (value)
            setenv(m_name, value->c_str(), 1);
        else
            unsetenv(m_name);
    }

    const char* m_name;
    std::optional<std::string> m_old;
};

struct LocationCase {
    const char* name;
    const char* commandLine;
    std::optional<std::string> zr3Registry, xdgDataHome, home;
    std::string expected;
};

class RegistryLocation : public ::testing::TestWithParam<LocationCase> {};

TEST_P(RegistryLocation, ResolvesInOrderOfPrecedence)
{
    const LocationCase& c = GetParam();
    ScopedVariable zr3("ZR3_REGISTRY", c.zr3Registry);
    ScopedVariable xdg("XDG_DATA_HOME", c.xdgDataHome);
    ScopedVariable home("HOME", c.home);

    EXPECT_EQ(ResolveRegistryPath(c.commandLine), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RegistryLocation,
    ::testing::Values(
        LocationCase{"CommandLineFirst", "/cli.db", "/env.db", "/xdg", "/home/u", "/cli.db"},
        LocationCase{"ThenZr3Registry", nullptr, "/env.db", "/xdg", "/home/u", "/env.db"},
        LocationCase{"EmptyCommandLineIsNotGiven", "", "/env.db", "/xdg", "/home/u", "/env.db"},
        LocationCase{"ThenXdgDataHome", nullptr, std::nullopt, "/xdg", "/home/u", "/xdg/zr3-host/registry.db"},
        LocationCase{"EmptyZr3RegistryIsUnset", nullptr, "", "/xdg", "/home/u", "/xdg/zr3-host/registry.db"},
        LocationCase{"ThenHome", nullptr, std::nullopt, std::nullopt, "/home/u",
                     "/home/u/.local/share/zr3-host/registry.db"},
        LocationCase{"RelativeXdgDataHomeIsIgnored", nullptr, std::nullopt, "rel/data", "/home/u",
                     "/home/u/.local/share/zr3-host/registry.db"},
        LocationCase{"NothingGivesNoPath", nullptr, std::nullopt, std::nullopt, std::nullopt, ""}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
