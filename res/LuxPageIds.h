#pragma once
// The controls of the "Lux" page (LuxPageTemplate.cpp).

namespace lux_page_ids {
inline constexpr int Sensor1MeasuredLevel = 205;
inline constexpr int Sensor2MeasuredLevel = 206;
} // namespace lux_page_ids
