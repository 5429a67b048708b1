#pragma once
// Starts the windowed host's program (zr3-host-window) in place of this process, with this
// process's command line: beside zr3-host in a build, in the module folder once installed.
class WindowHostLauncher {
public:
    // Returns only when the program cannot be started: then 1, having said why.
    static int Start(char** argv);
};
