/*
 * Turns a list of words into a zr3-host command line, parses it and runs the command in-process
 * against the fleet, and gives tests helpers for profile files, the write log and node values in
 * hex. Each run empties out and err first, so a test must check one command's output before it
 * starts the next. The fleet, the files in the folder and the write log carry over between runs,
 * which is what lets a test save, apply and then diff or resume.
 */
#include "tests/profile/ProfileCommandFixture.h"

#include "host/base/Hex.h"
#include "host/writelog/WriteLog.h"
#include "tests/support/Argv.h"

#include <algorithm>
#include <fstream>

int ProfileCommandFixture::Run(std::vector<std::string> words)
{
    out.str("");
    err.str("");
    std::vector<std::string> arguments = words;
    const bool isLog = words.front() == "log";
    if (!isLog)
        arguments.insert(arguments.end(), {"--module", ZR3_MODULE_PATH});
    const bool logged = isLog || (words.size() > 1 && words[1] == "apply");
    if (logged && std::find(words.begin(), words.end(), "--log") == words.end())
        arguments.insert(arguments.end(), {"--log", LogPath()});
    Argv argv(arguments);
    const auto options = ParseProfileOptions(argv.Count(), argv.Values());
    // Options that do not parse give 2 and leave the message in err, so a test that expects 1 does
    // not pass on a mistyped command line.
    if (!options) {
        err << options.Error();
        return 2;
    }
    RetryPolicy retry;
    retry.pause = std::chrono::milliseconds(0);
    retry.wait = [this](std::chrono::milliseconds) { ++pauses; };
    ProfileCommandEnvironment environment{out, err, columns, &fleet, retry, stopFlag};
    return RunProfileCommand(*options, environment);
}

std::string ProfileCommandFixture::SaveFrom(const std::string& node, const std::string& name)
{
    const std::string path = File(name);
    // An EXPECT, so the path is returned even when the save failed.
    EXPECT_EQ(Run({"profile", "save", "--node", node, path}), 0) << err.str();
    return path;
}

std::string ProfileCommandFixture::ReadText(const std::string& path) const
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

void ProfileCommandFixture::WriteText(const std::string& path, const std::string& text) const
{
    std::ofstream(path) << text;
}

std::vector<WriteLogEntry> ProfileCommandFixture::LogEntries() const
{
    int skipped = 0;
    const auto entries = ReadWriteLog(LogPath(), skipped);
    EXPECT_TRUE(entries) << entries.Error();
    EXPECT_EQ(skipped, 0) << "every line of the write log is an entry";
    return entries ? *entries : std::vector<WriteLogEntry>{};
}

std::string ProfileCommandFixture::Value(const std::string& node, LONG nv)
{
    return HexFromBytes(fleet[node].node.Value(nv));
}

void ProfileCommandFixture::SetValue(const std::string& node, LONG nv, const std::string& hex)
{
    // The hex must be valid, since the parsed bytes are dereferenced unchecked.
    ASSERT_TRUE(fleet[node].node.SetValue(nv, *BytesFromHex(hex)));
}
