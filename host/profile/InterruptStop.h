#pragma once
// Ctrl-C during a fleet command: the first SIGINT asks the jobs to stop after the node each is
// on; a second one ends the process as usual.
#include <atomic>

class InterruptStop {
public:
    InterruptStop();  // installs the handler
    ~InterruptStop(); // puts the previous one back
    InterruptStop(const InterruptStop&) = delete;
    InterruptStop& operator=(const InterruptStop&) = delete;

    const std::atomic<bool>& Flag() const;
};
