#pragma once
// The order in which names are listed: runs of digits compare by their number, so "room-2"
// comes before "room-10"; letters compare as the network store compares names, in any case.
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

bool NaturalLess(std::string_view a, std::string_view b);

// A key whose plain byte order is the natural order of the names: two keys compare as
// NaturalLess compares their names, but for names it holds equal ("room-01", "Room-1"), whose
// keys are equal too.
std::string NaturalSortKey(std::string_view name);

// Sorts items by NaturalLess of nameOf(item), making each name's key once.
template <class Item, class NameOf>
void SortNaturally(std::vector<Item>& items, NameOf nameOf)
{
    std::vector<std::pair<std::string, std::size_t>> keyed;
    keyed.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i)
        keyed.emplace_back(NaturalSortKey(nameOf(items[i])), i);
    std::sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
        if (const int byKey = a.first.compare(b.first); byKey != 0)
            return byKey < 0;
        return std::string_view(nameOf(items[a.second])) < std::string_view(nameOf(items[b.second]));
    });
    std::vector<Item> sorted;
    sorted.reserve(items.size());
    for (const auto& [key, index] : keyed)
        sorted.push_back(std::move(items[index]));
    items = std::move(sorted);
}
