#include "host/listing/JsonLine.h"

#include "host/base/Hex.h"
#include "host/base/TerminalEscaper.h"
#include "host/base/TerminalText.h"

#include <span>
#include <vector>

std::string JsonLine(nlohmann::json object)
{
    std::vector<std::pair<std::string, std::string>> unreadable;
    for (const auto& [key, value] : object.items()) {
        const auto* text = value.get_ptr<const std::string*>();
        if (text != nullptr && !TerminalEscaper::IsUtf8(*text))
            unreadable.emplace_back(key + "_hex",
                                    HexFromBytes(std::span(reinterpret_cast<const BYTE*>(text->data()), text->size())));
    }
    for (auto& [key, hex] : unreadable)
        object[key] = std::move(hex);
    return TerminalSafeJson(object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}
