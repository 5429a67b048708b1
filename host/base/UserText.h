#pragma once
// Pieces of the messages the commands print.
#include <iosfwd>
#include <string>

// A name as a message shows it: 'room 2.14'.
std::string Quoted(const std::string& text);
// A node address as a message shows it: "subnet 2 node 14".
std::string AddressText(int subnet, int node);
// Says message on err after the program's name; 1, the exit status of a failure.
int Failure(std::ostream& err, const std::string& message);
// The same on standard error.
int Failure(const std::string& message);
