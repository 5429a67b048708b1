#pragma once
// Runs the zr3-host binary and collects what it printed and its exit status.
#include "tests/registration/ChildProgram.h"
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
};

// How the host process is started, beyond its arguments.
struct HostStart {
    std::string standardOutput;                           // a file; "" for one in the folder, read back
    std::string workingFolder;                            // "" for the test's own
    std::vector<std::string> unset;                       // environment variables taken away
    std::vector<std::pair<std::string, std::string>> set; // and set
    bool obeyFilePermissions = false;                     // even when the tests run as root
    bool withoutMulticast = false;                        // joining the broadcast group fails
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

// Runs zr3-host with arguments; its output goes through files in folder.
inline HostRun RunHost(const std::vector<std::string>& arguments, const std::string& folder,
                       const HostStart& start = {})
{
    const std::string outFile = start.standardOutput.empty() ? folder + "/host.out" : start.standardOutput;
    const std::string errFile = folder + "/host.err";
    const std::vector<std::string> environment = HostEnvironment(folder, start);
    ChildProgram child(ZR3_HOST_PATH, arguments, environment, outFile, errFile, [&start] {
        if (!start.workingFolder.empty() && chdir(start.workingFolder.c_str()) != 0)
            return 127;
        if (start.obeyFilePermissions && !DropFileOverrides())
            return 126;
        return start.withoutMulticast && !RefuseMulticastJoins() ? 125 : 0;
    });
    HostRun run;
    run.exitStatus = child.Wait();
    if (start.standardOutput.empty())
        run.out = FileBytes(outFile);
    run.err = FileBytes(errFile);
    return run;
}
