#pragma once
// The known word a mistyped one was most likely meant to be, for "did you mean ...?".
#include <string>
#include <vector>

// The candidate the fewest edits away from word (a letter added, dropped, changed, or two
// neighbours swapped), when that is few enough to be a slip: one edit in a word of up to four
// letters, two in a longer one. "" when none is that close.
std::string NearestWord(const std::string& word, const std::vector<std::string>& candidates);

// "; did you mean 'nodes'?" for the nearest candidate, or "" when none is close.
std::string DidYouMean(const std::string& word, const std::vector<std::string>& candidates);
