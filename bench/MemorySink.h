#pragma once
// A stream buffer that keeps what is written in one block of memory and starts again at its
// beginning when the block is full: an output whose cost is the copy alone, for timing what
// writes to a stream without the file system's noise.
#include <array>
#include <streambuf>
#include <string_view>

class MemorySink final : public std::streambuf {
public:
    MemorySink();

    // What was written since the block last started again.
    std::string_view Written() const;

protected:
    int_type overflow(int_type c) override;

private:
    std::array<char, 64 * 1024> m_block{};
};
