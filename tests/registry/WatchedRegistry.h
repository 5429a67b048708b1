#pragma once
// The registry seen through a double: value writes to chosen keys fail, and a callback hears
// of every call that may change the registry. It stands in front of the current registry file
// and of every one made current while it is set.
#include "platform/registry/KeyStore.h"
#include "platform/registry/Registry.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>
#include <string>
#include <utility>

class WatchedStore : public KeyStore {
public:
    WatchedStore(std::shared_ptr<KeyStore> file, std::string failingPart, std::function<void()> onChange)
        : m_file(std::move(file)), m_failingPart(std::move(failingPart)), m_onChange(std::move(onChange))
    {
    }

    const std::string& Path() const override { return m_file->Path(); }
    const std::string& LastError() const override { return m_file->LastError(); }

    LONG CreateKey(const std::string& path) override
    {
        ChangeStarts();
        return m_file->CreateKey(path);
    }
    LONG KeyExists(const std::string& path) override { return m_file->KeyExists(path); }
    LONG SetValue(const std::string& path, const std::string& name, const std::string& data, bool createKey) override
    {
        ChangeStarts();
        if (WriteFails(path))
            return ERROR_WRITE_FAULT;
        return m_file->SetValue(path, name, data, createKey);
    }
    LONG QueryValue(const std::string& path, const std::string& name, std::optional<std::string>& data) override
    {
        return m_file->QueryValue(path, name, data);
    }
    LONG SubKeyNames(const std::string& path, std::vector<std::string>& names) override
    {
        return m_file->SubKeyNames(path, names);
    }
    LONG DeleteKey(const std::string& path) override
    {
        ChangeStarts();
        return m_file->DeleteKey(path);
    }
    LONG DeleteTree(const std::string& path) override
    {
        ChangeStarts();
        return m_file->DeleteTree(path);
    }
    LONG Listing(std::string& text) override { return m_file->Listing(text); }
    LONG BeginGroup() override { return m_file->BeginGroup(); }
    LONG EndGroup(bool commit) override { return m_file->EndGroup(commit); }

private:
    void ChangeStarts()
    {
        if (m_onChange)
            m_onChange();
    }
    // Whether path holds the failing part, in any case.
    bool WriteFails(const std::string& path) const
    {
        auto same = [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        };
        return !m_failingPart.empty() &&
            std::search(path.begin(), path.end(), m_failingPart.begin(), m_failingPart.end(), same) != path.end();
    }

    std::shared_ptr<KeyStore> m_file;
    std::string m_failingPart;
    std::function<void()> m_onChange;
};

namespace watched_registry {
inline std::string g_failingPart;
inline std::function<void()> g_onChange;

inline void Install()
{
    if (g_failingPart.empty() && !g_onChange) {
        SetRegistryStoreWrapper(nullptr);
        return;
    }
    SetRegistryStoreWrapper([](std::shared_ptr<KeyStore> file) -> std::shared_ptr<KeyStore> {
        return std::make_shared<WatchedStore>(std::move(file), g_failingPart, g_onChange);
    });
}
} // namespace watched_registry

// Value writes (RegSetValue, RegSetValueEx) to a key whose path below the root contains
// keyPathPart, in any case, fail with ERROR_WRITE_FAULT and change nothing. Null or "" ends it.
inline void SetFailingRegistryWrites(const char* keyPathPart)
{
    watched_registry::g_failingPart = keyPathPart ? keyPathPart : "";
    watched_registry::Install();
}

// Calls observer at the start of every call that may change the registry (creating keys,
// setting values, deleting keys). Null ends it.
inline void SetRegistryChangeObserver(std::function<void()> observer)
{
    watched_registry::g_onChange = std::move(observer);
    watched_registry::Install();
}
