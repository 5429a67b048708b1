#pragma once
// The controls of the "Common" page (CommonPageTemplate.cpp).

namespace common_page_ids {
// Run hours: the counters and the buttons that reset them
inline constexpr int Reset01Light1 = 239;
inline constexpr int Reset01Light3 = 240;
inline constexpr int Reset02Light1 = 241;
inline constexpr int Reset02Light3 = 242;
inline constexpr int RunHours01Light3 = 243;
inline constexpr int RunHours02Light1 = 244;
inline constexpr int RunHours02Light3 = 245;
inline constexpr int RunHours01Light1 = 246;
// Time on min light before off and before on
inline constexpr int TimeBeforeOff = 247;
inline constexpr int TimeBeforeOn = 248;

inline constexpr int Read = 223;
inline constexpr int Write = 224;
} // namespace common_page_ids
