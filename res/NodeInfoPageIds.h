#pragma once
// The controls of the "Node information" page (NodeInfoPageTemplate.cpp).

namespace node_info_page_ids {
inline constexpr int NodeName = 209;
} // namespace node_info_page_ids
