/*
 * Numbers the controls of the Zone 2 page with the values 223 to 240 and two button ids below
 * them. Most names match those of Zone 1 but their numbers differ, so code for one page must not
 * use the other's namespace.
 */
#pragma once
// The controls of the "Zone 2" page (Zone2PageTemplate.cpp).

namespace zone2_page_ids {
// Light 1 and 2
inline constexpr int NviSwitchLights1And2 = 223;
inline constexpr int PirState = 224;
inline constexpr int SecondaryHoldTime = 225;
inline constexpr int TimerCountdown = 226;
inline constexpr int MeasuredLuxLevel = 227;
inline constexpr int MaintainedLuxLevel = 228;
inline constexpr int MinLightLevel = 229;
inline constexpr int MaxLightLevel = 230;
inline constexpr int Light2Displacement = 231;
inline constexpr int Light1Level = 232;
inline constexpr int Light2Level = 233;
inline constexpr int AutoOnLights1And2 = 237; // check box
inline constexpr int LightRampTime = 239;
// Light 3
inline constexpr int NviSwitchLight3 = 234;
inline constexpr int Light3Level = 235;
inline constexpr int AutoOnLight3 = 238; // check box
// Vav
inline constexpr int VavHoldTime = 236;
inline constexpr int VavState = 240;

// On Zone 1 this number belongs to PirState.
inline constexpr int Write = 210;
inline constexpr int Read = 211;
} // namespace zone2_page_ids
