#pragma once
// A field's value as text at the full precision of its NV, and back: what a configuration
// profile keeps. Unlike the page's display, nothing is rounded away (a hold time of 125 tenths
// is "12.5", a level of 75 half percent steps "37.5"), and the time that means "invalid"
// (0xFFFF) has a text of its own. Texts are read with the page's strict entry reader and its
// range, and encoded as the page encodes an entry.
#include "pages/EntryReading.h"
#include "pages/ValueKinds.h"

#include <string>
#include <string_view>

// The time value 0xFFFF: no valid time.
inline constexpr const char* InvalidTimeText = "invalid";

// The value of the field's bytes (the kind's byteCount of them, from byte 0) as text.
std::string ExactTextOf(ValueKind kind, const BYTE* bytes);

// Reads text as ExactTextOf writes it (any other decimal form of the same number will do) and
// puts the encoded value into bytes. A text that names a step of the NV exactly gives that
// step; finer digits are truncated as the page's encoding does. bytes is left alone unless the
// verdict is Accepted.
EntryVerdict ReadExactText(ValueKind kind, std::string_view text, BYTE* bytes);
