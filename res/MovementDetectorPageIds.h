/*
 * Numbers the controls of one page; they must differ from each other only within that page, as 205
 * is a state here and a measured level on the Lux page.
 */
#pragma once
// The controls of the "Movementdetector" page (MovementDetectorPageTemplate.cpp).

namespace movement_detector_page_ids {
inline constexpr int Pir1State = 201;
inline constexpr int Pir1HoldTime = 202;
inline constexpr int Pir1TimeCountdown = 203;
inline constexpr int Pir1HeartbeatTime = 204;
inline constexpr int Pir2State = 205;
inline constexpr int Pir2HoldTime = 206;
inline constexpr int Pir2TimeCountdown = 207;
inline constexpr int Pir2HeartbeatTime = 208;
inline constexpr int Write = 210;
inline constexpr int Read = 211;
} // namespace movement_detector_page_ids
