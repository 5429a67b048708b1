#pragma once
// How a command ends with its standard output: a listing or report that could not be written
// (a full disk, a closed pipe) is a failure with a message, never a silent success.
#include <string>

// Flushes standard output; when that, or an earlier write to it, failed, says so and turns a
// status below failureStatus (success, or an answer such as "differs") into failureStatus.
int FinishStandardOutput(int status, int failureStatus = 1);

// Why a write failed, from the errno it left: "No space left on device".
std::string WriteErrorText(int savedErrno);
