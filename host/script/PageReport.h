#pragma once
// A readable account of what a page shows: each field with its group, label, value and unit,
// taken from the page's own static texts.
#include "platform/ui/Window.h"

#include <string>

std::string DescribePage(const Window& page);
