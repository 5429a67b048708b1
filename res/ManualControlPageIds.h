#pragma once
// The controls of the "Manual control" page (ManualControlPageTemplate.cpp).

namespace manual_control_page_ids {
// Switch 1 and 2
inline constexpr int LongPushTime12 = 223;
inline constexpr int RampTime12 = 224;
inline constexpr int NviSwitch1 = 225;
inline constexpr int NvoSwitch1 = 226;
inline constexpr int NvoSwitch2 = 231;
// Switch 3 and 4
inline constexpr int LongPushTime34 = 232;
inline constexpr int RampTime34 = 233;
inline constexpr int NviSwitch3 = 234;
inline constexpr int NvoSwitch3 = 235;
inline constexpr int NvoSwitch4 = 236;

inline constexpr int Write = 210;
inline constexpr int Read = 211;
} // namespace manual_control_page_ids
