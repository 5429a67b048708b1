/*
 * Builds fragments of messages and funnels the Failure overloads into the one that takes a stream
 * and an Unexpected, so the printed form and the exit status are decided in one place.
 */
#include "host/base/UserText.h"

#include <iostream>

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

std::string AddressText(int subnet, int node)
{
    return "subnet " + std::to_string(subnet) + " node " + std::to_string(node);
}

int Failure(std::ostream& err, const Unexpected& failure)
{
    err << "zr3-host: " << failure.message << "\n";
    return ExitStatusOf(failure.kind);
}

int Failure(const Unexpected& failure) { return Failure(std::cerr, failure); }

int Failure(std::ostream& err, const std::string& message) { return Failure(err, Unexpected{message}); }

int Failure(const std::string& message) { return Failure(std::cerr, message); }
