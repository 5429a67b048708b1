#pragma once
// The bytes that a test spells as hex text ("BF E6 12 34"); the text must be valid.
#include "host/lon/LonTypes.h"

inline lon::Bytes HexBytes(const char* text) { return lon::ParseHex(text).value(); }
