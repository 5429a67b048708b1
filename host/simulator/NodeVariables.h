#pragma once
// Indices of the room controller's NVs that the simulation itself looks at.
#include "platform/com/WinTypes.h"

namespace NodeNv {

inline constexpr LONG Pir1Countdown = 0;
inline constexpr LONG Pir1HoldTime = 1;
inline constexpr LONG Pir2Countdown = 2;
inline constexpr LONG Pir2HoldTime = 3;
inline constexpr LONG Pir1State = 4;
inline constexpr LONG Pir2State = 5;
inline constexpr LONG Zone1Occupancy = 10;
inline constexpr LONG Zone2Occupancy = 11;
inline constexpr LONG Zone1Countdown = 12;
inline constexpr LONG Zone1SecondaryHoldTime = 13;
inline constexpr LONG Zone2Countdown = 14;
inline constexpr LONG Zone2SecondaryHoldTime = 15;
inline constexpr LONG Zone2Light3Level = 22;
inline constexpr LONG Zone1MeasuredLux = 23;
inline constexpr LONG Zone1MaintainedLux = 24;
inline constexpr LONG Zone1Light3Level = 26;
inline constexpr LONG Zone2MeasuredLux = 27;
inline constexpr LONG Zone2MaintainedLux = 28;
inline constexpr LONG Zone1Light1Level = 30;
inline constexpr LONG Zone2Light1Level = 31;
inline constexpr LONG Zone1Light2Level = 32;
inline constexpr LONG Zone2Light2Level = 33;
inline constexpr LONG Zone1VavHoldTime = 41;
inline constexpr LONG Zone2VavHoldTime = 43;
inline constexpr LONG RunHourReset = 45;
inline constexpr LONG Zone2Light3RunHours = 46;
inline constexpr LONG Zone1Light3RunHours = 47;
inline constexpr LONG Zone1Light2Offset = 48;
inline constexpr LONG Zone2Light2Offset = 49;
inline constexpr LONG Zone2Light1RunHours = 52;
inline constexpr LONG Zone1Light1RunHours = 53;
inline constexpr LONG Zone1MaxLevel = 54;
inline constexpr LONG Zone1MinLevel = 55;
inline constexpr LONG Zone2VavState = 56;
inline constexpr LONG Zone1VavState = 57;
inline constexpr LONG LuxSensor1 = 58;
inline constexpr LONG LuxSensor2 = 59;
inline constexpr LONG Zone2MinLevel = 60;
inline constexpr LONG Zone2MaxLevel = 61;

// Codes written to RunHourReset; 0 is the idle code that follows each of them.
inline constexpr WORD ResetZone1Light1 = 11;
inline constexpr WORD ResetZone1Light3 = 12;
inline constexpr WORD ResetZone2Light1 = 13;
inline constexpr WORD ResetZone2Light3 = 14;

} // namespace NodeNv
