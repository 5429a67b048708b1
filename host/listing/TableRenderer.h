#pragma once
// The one way a listing is printed, in the form its command was asked for (docs/listings.md
// gives each listing's columns and keys):
//
//   text   columns padded to their widest cell or their minimum width, two blanks apart, the
//          heading first, each line's trailing blanks dropped. Where standard output is no
//          terminal (a pipe, a file) widths count bytes and no line is cut. On a terminal of W
//          columns widths count characters, and a table wider than W first narrows the
//          columns that may shrink (names, pages, problems), the widest first and none below
//          16 characters or its heading, their cells cut with "…"; a line still longer than W
//          is cut to W, its last character "…". A row stays one line.
//   csv    a header of the columns' keys, then a line a row, fields quoted where needed.
//   json   JSON Lines: an object a row, keyed by the columns' keys, every value a string; no
//          heading. Names keep their bytes (JsonLine adds "KEY_hex" for a text that is no UTF-8).
#include "host/listing/ResultTable.h"

#include <cstddef>
#include <ostream>
#include <string>

enum class TableFormat { Text, Csv, JsonLines };

struct TextLayout {
    std::size_t indent = 0;  // blanks before each line
    std::size_t columns = 0; // the terminal's width; 0: no terminal, lines are not cut
};

class TableRenderer {
public:
    static std::string Text(const ResultTable& table, const TextLayout& layout = {});
    static std::string Csv(const ResultTable& table);
    static std::string JsonLines(const ResultTable& table);
    // The table in that form; columns as in TextLayout, for text only.
    static std::string Rendered(const ResultTable& table, TableFormat format, std::size_t columns = 0);

    // The width of the terminal standard output is on: COLUMNS when it holds a positive number,
    // else what the terminal says; 0 when standard output is no terminal.
    static std::size_t StandardOutputColumns();
};
