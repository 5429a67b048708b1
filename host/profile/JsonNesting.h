#pragma once
// How deep a JSON text nests its objects and arrays, found by a scan of its brackets before
// any parse: a parser builds a level for each, so a text of a few kilobytes can ask for
// thousands. Brackets inside strings do not count; a text that is not JSON is scanned as far
// as its brackets go.
#include <cstddef>
#include <optional>
#include <string_view>

// A place in a text: line and column from 1, the column counted in bytes as the JSON parser
// counts it.
struct TextPosition {
    std::size_t line = 1;
    std::size_t column = 1;
};

// Where the text first opens an object or array inside `most` others; empty when it never does.
std::optional<TextPosition> OpeningDeeperThan(std::string_view text, std::size_t most);
