#pragma once
// Runs the zr3-host binary and collects what it printed and its exit status.
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

struct HostRun {
    int exitStatus = -1;
    std::string out;
    std::string err;
};

inline std::string FileText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Runs zr3-host with arguments; its output goes through files in folder.
inline HostRun RunHost(const std::vector<std::string>& arguments, const std::string& folder)
{
    const std::string outFile = folder + "/host.out";
    const std::string errFile = folder + "/host.err";
    std::vector<std::string> words{ZR3_HOST_PATH};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    const pid_t child = fork();
    if (child == 0) {
        const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0)
            _exit(127);
        execv(argv[0], argv.data());
        _exit(127);
    }
    HostRun run;
    int status = 0;
    if (waitpid(child, &status, 0) == child && WIFEXITED(status))
        run.exitStatus = WEXITSTATUS(status);
    run.out = FileText(outFile);
    run.err = FileText(errFile);
    return run;
}
