#pragma once
// Pieces of the messages the commands print, and how a command that failed ends.
#include "platform/base/Expected.h"

#include <iosfwd>
#include <string>

// A name as a message shows it: 'room 2.14'.
std::string Quoted(const std::string& text);
// A node address as a message shows it: "subnet 2 node 14".
std::string AddressText(int subnet, int node);
// Says the failure's message on err after the program's name; returns the exit status of its
// kind (ExitStatusOf). Every command that ends with an error ends here.
int Failure(std::ostream& err, const Unexpected& failure);
// The same on standard error.
int Failure(const Unexpected& failure);
// A failure of kind Failed with this message: status 1.
int Failure(std::ostream& err, const std::string& message);
int Failure(const std::string& message);
