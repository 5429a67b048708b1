#pragma once
// Works on many nodes with a few jobs at once: each job is a thread that takes the next node
// as soon as it is done with one, until every node is taken or stop is set. A job always
// finishes the node it is on.
#include <atomic>
#include <cstddef>
#include <functional>

// Calls work(index) once for each index from 0 to count - 1 that was started; returns how many
// were.
std::size_t RunOnNodes(std::size_t count, int jobs, const std::atomic<bool>& stop,
                       const std::function<void(std::size_t index)>& work);
