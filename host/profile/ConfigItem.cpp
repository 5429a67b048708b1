#include "host/profile/ConfigItem.h"

std::string ConfigItem::Name() const { return group.empty() ? label : label + " (" + group + ")"; }

std::string ConfigItem::Description() const
{
    return Name() + " on page \"" + page + "\" (control " + std::to_string(controlId) + ")";
}

bool ConfigItem::IsChecked(std::span<const BYTE> value) const
{
    return static_cast<std::size_t>(byteIndex) < value.size() && (value[byteIndex] & mask) != 0;
}
