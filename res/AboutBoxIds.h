#pragma once
// The controls of the About box (AboutBoxTemplate.cpp).

namespace about_box_ids {
inline constexpr int Ok = 1; // IDOK: ends the modal About box
} // namespace about_box_ids
