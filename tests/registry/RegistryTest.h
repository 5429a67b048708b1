#pragma once
// Tests that run against a current registry in a fresh file of their own.
#include "platform/registry/Registry.h"
#include "tests/registry/TempFolder.h"
#include "tests/registry/WatchedRegistry.h"

#include <gtest/gtest.h>

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override { OpenRegistry(); }
    void TearDown() override
    {
        SetFailingRegistryWrites(nullptr);
        CloseCurrentRegistry();
    }

    void OpenRegistry()
    {
        {
            const auto opened = OpenCurrentRegistry(RegistryFile());
            ASSERT_TRUE(opened) << opened.Error();
        }
    }
    std::string RegistryFile() const { return m_folder.File("registry.db"); }

    TempFolder m_folder;
};
