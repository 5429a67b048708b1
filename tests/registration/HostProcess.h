#pragma once
// Runs the zr3-host binary and collects what it printed and its exit status.
#include "tests/registration/ChildProgram.h"
#include "tests/support/FullFolders.h"
#include "tests/support/MulticastJoinRefusal.h"
#include "tests/support/TestFiles.h"

#include <fstream>
#include <linux/capability.h>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <sys/prctl.h>
#include <unistd.h>
#include <utility>
#include <vector>

struct HostRun {
    int exitStatus = -1;
    std::string out;
    std::string err;
    // With HostStart::fullFolders: whether this machine refused the mounts (the host did not
    // run), and what the full folders held when it had ended, one path a line.
    bool fullFoldersRefused = false;
    std::string leftInFullFolders;
};

// How the host process is started, beyond its arguments.
struct HostStart {
    std::string standardInput;                            // a file; "" for /dev/null, never a terminal
    std::string standardOutput;                           // a file; "" for one in the folder, read back
    std::string workingFolder;                            // "" for the test's own
    std::vector<std::string> unset;                       // environment variables taken away
    std::vector<std::pair<std::string, std::string>> set; // and set
    bool obeyFilePermissions = false;                     // even when the tests run as root
    bool withoutMulticast = false;                        // joining the broadcast group fails
    std::vector<std::string> fullFolders;                 // each a full filesystem for the host
};

// In the child: root keeps its power over files through these capabilities; without them in
// the bounding set the program it starts has them neither.
inline bool DropFileOverrides()
{
    for (int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
        if (prctl(PR_CAPBSET_DROP, capability, 0, 0, 0) != 0)
            return getuid() != 0;
    return true;
}

// The environment the host runs in. It is made before fork: a child of a process with other
// threads (a simulator's) must not allocate, as another thread may hold the allocator's lock.
// The host's write log and its stores are the test's, never the user's own or the machine's
// system store; a test may still name others.
inline std::vector<std::string> HostEnvironment(const std::string& folder, const HostStart& start)
{
    std::map<std::string, std::optional<std::string>> changes{{"XDG_STATE_HOME", folder},
                                                              {"ZR3_REGISTRY", folder + "/registry.db"},
                                                              {"ZR3_SYSTEM_REGISTRY", folder + "/system/registry.db"},
                                                              {"ZR3_NETWORK", folder + "/network.db"}};
    for (const std::string& name : start.unset)
        changes[name] = std::nullopt;
    for (const auto& [name, value] : start.set)
        changes[name] = value;
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        if (!changes.contains(text.substr(0, text.find('='))))
            environment.push_back(text);
    }
    for (const auto& [name, value] : changes)
        if (value)
            environment.push_back(name + "=" + *value);
    return environment;
}

inline constexpr int kFullFoldersRefused = 123;

// In the child, its output already in place (a full folder may hold the files it goes to):
// makes the full folders, and returns in a grandchild that goes on to run the
// host in them; the child itself waits for it, lists the folders into listFile and ends with
// the host's exit status (128 + the signal that ended it).
inline void RunInFullFolders(const FullFolders& full, const std::string& listFile)
{
    const int list = open(listFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (list < 0 || !full.Make())
        _exit(kFullFoldersRefused);
    const pid_t host = fork();
    if (host == 0)
        return;
    int status = 0;
    if (host < 0 || waitpid(host, &status, 0) != host)
        _exit(127);
    full.List(list);
    _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
}

// Runs zr3-host with arguments; its output goes through files in folder.
inline HostRun RunHost(const std::vector<std::string>& arguments, const std::string& folder,
                       const HostStart& start = {})
{
    const std::string outFile = start.standardOutput.empty() ? folder + "/host.out" : start.standardOutput;
    const std::string errFile = folder + "/host.err";
    const std::string inFile = start.standardInput.empty() ? "/dev/null" : start.standardInput;
    const std::vector<std::string> environment = HostEnvironment(folder, start);
    const FullFolders full(start.fullFolders);
    const std::string listFile = folder + "/full-folders.list";
    ChildProgram child(ZR3_HOST_PATH, arguments, environment, outFile, errFile, [&] {
        const int in = open(inFile.c_str(), O_RDONLY);
        if (in < 0 || dup2(in, 0) < 0)
            return 127;
        if (!full.Empty())
            RunInFullFolders(full, listFile);
        if (!start.workingFolder.empty() && chdir(start.workingFolder.c_str()) != 0)
            return 127;
        if (start.obeyFilePermissions && !DropFileOverrides())
            return 126;
        return start.withoutMulticast && !RefuseMulticastJoins() ? 125 : 0;
    });
    HostRun run;
    run.exitStatus = child.Wait();
    if (!full.Empty()) {
        run.fullFoldersRefused = run.exitStatus == kFullFoldersRefused;
        run.leftInFullFolders = FileBytes(listFile);
    }
    if (start.standardOutput.empty())
        run.out = FileBytes(outFile);
    run.err = FileBytes(errFile);
    return run;
}
