/*
 * Numbers the controls of the Zone 1 page, using each value from 207 to 226 once. The groups
 * follow the boxes on the page, not the numbers, so look through the whole list before taking a
 * new value.
 */
#pragma once
// The controls of the "Zone 1" page (Zone1PageTemplate.cpp).

namespace zone1_page_ids {
// Light 1 and 2
inline constexpr int NviSwitchLights1And2 = 207;
inline constexpr int AutoOnLights1And2 = 208; // check box
inline constexpr int PirState = 210;
inline constexpr int SecondaryHoldTime = 212;
inline constexpr int TimerCountdown = 213;
inline constexpr int MeasuredLuxLevel = 214;
inline constexpr int MaintainedLuxLevel = 215;
inline constexpr int MinLightLevel = 216;
inline constexpr int MaxLightLevel = 217;
inline constexpr int Light2Offset = 218;
inline constexpr int Light1Level = 219;
inline constexpr int Light2Level = 220;
inline constexpr int LightRampTime = 225;
// Light 3
inline constexpr int AutoOnLight3 = 209; // check box
inline constexpr int NviSwitchLight3 = 211;
inline constexpr int Light3Level = 221;
// Vav actuator
inline constexpr int VavHoldTime = 222;
inline constexpr int VavState = 226;

// Zone 2 and other pages use 211 and 210 for these buttons; here those numbers are fields.
inline constexpr int Read = 223;
inline constexpr int Write = 224;
} // namespace zone1_page_ids
