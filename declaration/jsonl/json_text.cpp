/*
 * Quotes one text for a JSON line, scanning it once to choose between a straight copy and
 * nlohmann's dump.
 */
#include "declaration/jsonl/json_text.h"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace fiche::jsonl {

void append_json_string(std::string& out, std::string_view text) {
    const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0x20 && byte < 0x80 && c != '"' && c != '\\';
    });
    if (!plain) {
        // The dump is complete, quotes included, before it is appended, so a throw leaves `out`
        // unchanged.
        out += nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::strict);
        return;
    }
    out += '"';
    out += text;
    out += '"';
}

}  // namespace fiche::jsonl
