#include "host/base/StandardOutput.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

int FinishStandardOutput(int status, int failureStatus)
{
    errno = 0;
    std::cout.flush();
    const bool failed = !std::cout || std::fflush(stdout) != 0 || std::ferror(stdout);
    const int savedErrno = errno;
    if (!failed)
        return status;
    std::cerr << "zr3-host: cannot write to standard output: " << WriteErrorText(savedErrno)
              << ". What was to be printed there is lost.\n";
    return std::max(status, failureStatus);
}

std::string WriteErrorText(int savedErrno) { return savedErrno ? std::strerror(savedErrno) : "the write failed"; }
