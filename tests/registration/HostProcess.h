#pragma once
// Runs the zr3-host binary and collects what it printed and its exit status.
#include "tests/support/Argv.h"
#include "tests/support/MulticastJoinRefusal.h"

#include <fcntl.h>
#include <fstream>
#include <linux/capability.h>
#include <sstream>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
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

inline std::string FileText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// In the child: root keeps its power over files through these capabilities; without them in
// the bounding set the program it starts has them neither.
inline bool DropFileOverrides()
{
    for (int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
        if (prctl(PR_CAPBSET_DROP, capability, 0, 0, 0) != 0)
            return getuid() != 0;
    return true;
}

// Runs zr3-host with arguments; its output goes through files in folder.
inline HostRun RunHost(const std::vector<std::string>& arguments, const std::string& folder,
                       const HostStart& start = {})
{
    const std::string outFile = start.standardOutput.empty() ? folder + "/host.out" : start.standardOutput;
    const std::string errFile = folder + "/host.err";
    Argv argv(arguments, ZR3_HOST_PATH);

    const pid_t child = fork();
    if (child == 0) {
        const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0)
            _exit(127);
        // The host's write log and its stores are the test's, never the user's own or the
        // machine's system store; a test may still name others.
        setenv("XDG_STATE_HOME", folder.c_str(), 1);
        setenv("ZR3_REGISTRY", (folder + "/registry.db").c_str(), 1);
        setenv("ZR3_SYSTEM_REGISTRY", (folder + "/system/registry.db").c_str(), 1);
        setenv("ZR3_NETWORK", (folder + "/network.db").c_str(), 1);
        for (const std::string& name : start.unset)
            unsetenv(name.c_str());
        for (const auto& [name, value] : start.set)
            setenv(name.c_str(), value.c_str(), 1);
        if (!start.workingFolder.empty() && chdir(start.workingFolder.c_str()) != 0)
            _exit(127);
        if (start.obeyFilePermissions && !DropFileOverrides())
            _exit(126);
        if (start.withoutMulticast && !RefuseMulticastJoins())
            _exit(125);
        execv(argv.Values()[0], argv.Values());
        _exit(127);
    }
    HostRun run;
    int status = 0;
    if (waitpid(child, &status, 0) == child && WIFEXITED(status))
        run.exitStatus = WEXITSTATUS(status);
    if (start.standardOutput.empty())
        run.out = FileText(outFile);
    run.err = FileText(errFile);
    return run;
}
