#pragma once
// One field of a CSV line as a spreadsheet and the site plan's reader take it back.
#include <string>

// text as it is when that is safe, else in double quotes with each quote doubled: when it holds
// a comma or a quote, has blanks at either end, or starts with '#' (a comment in a plan).
std::string CsvField(const std::string& text);
