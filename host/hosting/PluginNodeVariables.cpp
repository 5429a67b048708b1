#include "host/hosting/PluginNodeVariables.h"

#include "host/base/FoldedCase.h"

#include <algorithm>

namespace {
// Letters to insert, delete or change to turn a into b.
std::size_t EditDistance(const std::string& a, const std::string& b)
{
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

void AddOnce(std::vector<std::string>& items, const std::string& item)
{
    if (std::find(items.begin(), items.end(), item) == items.end())
        items.push_back(item);
}

std::string Joined(const std::vector<std::string>& items, const char* separator)
{
    std::string text;
    for (const std::string& item : items)
        text += (text.empty() ? "" : separator) + item;
    return text;
}
} // namespace

Expected<PluginNodeVariables> PluginNodeVariables::FromDescription(const Zr3NodeVariables* description)
{
    if (description == nullptr)
        return Unexpected{"the module does not describe its NVs (it is older than this host)"};
    const Unexpected damaged{"the module's description of its NVs is damaged"};
    if (description->count < 0 || (description->count > 0 && description->nvs == nullptr) ||
        description->shownText == nullptr)
        return damaged;
    for (int i = 0; i < description->count; ++i)
        if (description->nvs[i].index != i || description->nvs[i].name == nullptr)
            return damaged;
    return PluginNodeVariables(*description);
}

const Zr3NodeVariable* PluginNodeVariables::Find(std::string_view name) const
{
    const std::string wanted = FoldedCase(name);
    for (int i = 0; i < Count(); ++i)
        if (FoldedCase(At(i).name) == wanted)
            return &At(i);
    return nullptr;
}

std::vector<std::string> PluginNodeVariables::CloseNames(std::string_view name) const
{
    constexpr std::size_t kMostShown = 5;
    constexpr std::size_t kFewLetters = 3;
    const std::string wanted = FoldedCase(name);
    std::vector<std::string> close;
    for (int i = 0; i < Count() && close.size() < kMostShown; ++i) {
        const std::string candidate = FoldedCase(At(i).name);
        if (candidate.find(wanted) != std::string::npos || EditDistance(candidate, wanted) <= kFewLetters)
            close.push_back(At(i).name);
    }
    return close;
}

std::string PluginNodeVariables::ShownText(int index, std::span<const BYTE> value) const
{
    const Zr3NodeVariable& nv = At(index);
    if (value.size() < static_cast<std::size_t>(nv.length))
        return {};
    std::vector<std::string> texts;
    for (int field = 0; field < nv.fieldCount; ++field) {
        char text[64] = {};
        const int32_t length =
            m_description->shownText(index, field, value.data(), static_cast<int32_t>(value.size()), text, sizeof text);
        const std::string unit = nv.fields[field].unit != nullptr ? nv.fields[field].unit : "";
        if (length > 0)
            texts.push_back(std::string(text, static_cast<std::size_t>(length)) + (unit.empty() ? "" : " " + unit));
    }
    return Joined(texts, ", ");
}

std::string PluginNodeVariables::PagesOf(int index) const
{
    const Zr3NodeVariable& nv = At(index);
    std::vector<std::string> pages;
    for (int field = 0; field < nv.fieldCount; ++field)
        AddOnce(pages, nv.fields[field].page);
    return Joined(pages, ", ");
}

std::optional<std::size_t> PluginNodeVariables::LengthOf(int index) const
{
    if (index < 0 || index >= Count() || At(index).length <= 0)
        return std::nullopt;
    return static_cast<std::size_t>(At(index).length);
}

std::vector<std::size_t> PluginNodeVariables::Lengths() const
{
    std::vector<std::size_t> lengths;
    for (int i = 0; i < Count(); ++i)
        lengths.push_back(LengthOf(i).value_or(0));
    return lengths;
}

std::vector<std::size_t> PluginNodeVariables::LengthsIn(const Zr3NodeVariables* description)
{
    const auto nvs = FromDescription(description);
    return nvs ? nvs->Lengths() : std::vector<std::size_t>{};
}
