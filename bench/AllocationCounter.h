#pragma once
// Counts the heap allocations of the whole process. The benchmark binary replaces the global
// operator new and delete to keep these counts; a benchmark reads them before and after its
// loop to report what each iteration allocates.
#include <cstddef>
#include <cstdint>

class AllocationCounter {
public:
    static std::uint64_t Bytes();
    static std::uint64_t Count();
    static void Add(std::size_t bytes);
};
