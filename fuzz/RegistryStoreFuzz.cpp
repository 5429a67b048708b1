// Crafted registry files: opened, listed, and searched for the plug-in as the host searches.
// An input that starts with SQLite's file header is the file itself; any other input is a list
// of patches over a registry written at start-up, so that the fuzzer reaches the tables
// without having to invent a database first. A patch is two bytes of offset (big-endian,
// taken modulo the file's size), one byte of length, then that many bytes.
//
// Whatever the file holds, the store refuses it with a message or answers; a listing keeps one
// entry a line, no line longer than the longest key path can make it.
#include "host/hosting/PluginLocator.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryStore.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

constexpr char kSqliteHeader[] = "SQLite format 3";
constexpr const char* kProgramId = "94 5A 52 33 5F 36 62 2E";

std::string FilePath() { return "/tmp/zr3-registry-fuzz-" + std::to_string(getpid()) + ".db"; }

void RemoveFiles(const std::string& path)
{
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        std::remove((path + suffix).c_str());
}

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

// A registry as a registration leaves it, with a few odd entries besides.
std::string BaseRegistry()
{
    const std::string path = FilePath() + ".base";
    RemoveFiles(path);
    {
        auto opening = RegistryStore::Open(path);
        Require(opening.HasValue());
        const auto store = std::move(*opening);
        const std::string classKey = "CLSID\\{3C0A3A51-7D4E-4F6B-9E2A-5A2B33F36A01}";
        const std::pair<std::string, std::string> values[] = {
            {classKey, "ZR3_6a Control"},
            {classKey + "\\Node\\ProgramID", kProgramId},
            {classKey + "\\Node\\TestID", "%1"},
            {classKey + "\\InprocServer32", "/opt/zr3/ZR3_6a.so"},
            {classKey + "\\MiscStatus\\1", "131473"},
            {"ZR3_6a.ZR3_6aCtrl.1\\CLSID", "{3C0A3A51-7D4E-4F6B-9E2A-5A2B33F36A01}"},
            {"TypeLib\\{3C0A3A51-7D4E-4F6B-9E2A-5A2B33F36A02}\\1.0\\0\\linux", "/opt/zr3/ZR3_6a.so"},
            {"Odd\\line\nbreak", "quote \" and backslash \\ and\r\nbreak"},
            {"a\\b\\c\\d\\e\\f\\g\\h\\i\\j", "deep"},
        };
        for (const auto& [key, data] : values)
            Require(store->SetValue(key, "", data, true) == ERROR_SUCCESS);
        Require(store->SetValue(classKey + "\\InprocServer32", "ThreadingModel", "Apartment", false) == ERROR_SUCCESS);
    }
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    RemoveFiles(path);
    return bytes.str();
}

std::string CraftedFile(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    if (input.rfind(kSqliteHeader, 0) == 0)
        return input;
    static const std::string base = BaseRegistry();
    std::string file = base;
    for (std::size_t i = 0; i + 3 <= size;) {
        const std::size_t offset = ((std::size_t{data[i]} << 8) | data[i + 1]) % file.size();
        const std::size_t length = data[i + 2];
        i += 3;
        for (std::size_t n = 0; n < length && i < size && offset + n < file.size(); ++n, ++i)
            file[offset + n] = static_cast<char>(data[i]);
    }
    return file;
}

void CheckListing(const std::string& listing)
{
    Require(listing.rfind("REGEDIT4\n\n", 0) == 0);
    std::size_t start = 0;
    while (start < listing.size()) {
        std::size_t end = listing.find('\n', start);
        Require(end != std::string::npos);
        const std::string_view line(listing.data() + start, end - start);
        Require(line.empty() || line.front() == '[' || line.front() == '@' || line.front() == '"' ||
                line == "REGEDIT4");
        if (!line.empty() && line.front() == '[')
            Require(line.back() == ']' && line.size() <= 2 * RegistryStore::kMaxKeyPathLength + 32);
        start = end + 1;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string path = FilePath();
    const std::string crafted = CraftedFile(data, size);
    RemoveFiles(path);
    std::ofstream(path, std::ios::binary).write(crafted.data(), static_cast<std::streamsize>(crafted.size()));

    if (const auto opened = OpenCurrentRegistry(path); !opened) {
        Require(opened.Error().find(path) != std::string::npos);
        RemoveFiles(path);
        return 0;
    }
    auto store = CurrentRegistryStore();
    std::string listing;
    if (store->Listing(listing) == ERROR_SUCCESS)
        CheckListing(listing);
    else
        Require(listing.empty() && !store->LastError().empty());
    const auto found = FindRegisteredPlugin(*store, kProgramId);
    if (found)
        Require(!found->modulePath.empty());
    std::vector<std::string> names;
    if (store->SubKeyNames("CLSID", names) == ERROR_SUCCESS)
        for (std::size_t i = 0; i < names.size() && i < 8; ++i) {
            std::optional<std::string> value;
            store->QueryValue("CLSID\\" + names[i], "", value);
            store->KeyExists("CLSID\\" + names[i] + "\\Node");
        }
    CloseCurrentRegistry();
    RemoveFiles(path);
    return 0;
}
