#pragma once
// Runs a program as a process of its own and waits for it: how it ended, how long it took on
// the wall clock and, when asked, the most memory it held.
#include <optional>
#include <string>
#include <vector>

class ChildProcess {
public:
    struct Ended {
        int exitStatus = -1; // -1 when a signal ended it
        double milliseconds = 0;
        long peakKib = 0; // its peak resident size, when measured
    };
    // Measuring the peak runs the program under /usr/bin/time, which adds that program's own start
    // (about a millisecond) to the time: right for commands that run for seconds, wrong for
    // timing a start.
    enum class Peak { NotMeasured, Measured };

    // The program's standard output goes to outPath, its standard error to errPath. Empty when
    // it could not be started.
    static std::optional<Ended> Run(const std::vector<std::string>& argv, const std::string& outPath,
                                    const std::string& errPath, Peak peak = Peak::Measured);
    // Starts the program without waiting for it; its process id, or empty when it could not
    // be started.
    static std::optional<int> Start(const std::vector<std::string>& argv, const std::string& outPath,
                                    const std::string& errPath);
    // Ends a program Start started, and waits for it.
    static void Stop(int pid);
};
