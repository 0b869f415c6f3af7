/*
 * Turns the text of a posted reminder into a Payload, checking from the outside in: size, syntax,
 * key names, then the shape and limits of each field. The first fault ends the parse with its
 * message, and `out` may be partly filled by then, so it is usable only after a true result. The
 * optional data can afterwards be written back as compact JSON for storing.
 */
#include "app/push/PushPayload.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "services/push/SendAfterText.h"

using nlohmann::json;

namespace pushsvc {

namespace {

// Bytes are compared as unsigned, because the bytes of non-ASCII UTF-8 text would be negative as
// signed chars and count as below 0x20.
bool HasControl(const std::string& s) {
    return std::any_of(s.begin(), s.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; });
}

bool Fail(std::string& error, std::string text) {
    error = std::move(text);
    return false;
}

}  // namespace

bool ParsePayload(const std::string& text, Payload& out, std::string& error) {
    // Checked before parsing, so the size bounds the parser's work: 16384 bytes pass, 16385 do
    // not.
    if (text.size() > maxPayloadBytes) return Fail(error, "the payload is larger than 16 KiB");
    // The last argument turns exceptions off; bad text comes back as a discarded value instead.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) return Fail(error, "the payload is not JSON");
    if (!doc.is_object()) return Fail(error, "the payload is not a JSON object");
    // Refusing unknown keys means that a misspelt "data" is reported and not silently dropped.
    for (const auto& [key, value] : doc.items()) {
        (void)value;
        if (key != "contents" && key != "include_player_ids" && key != "send_after" && key != "data")
            return Fail(error, "unknown key \"" + key + "\"");
    }

    const json* contents = doc.contains("contents") ? &doc["contents"] : nullptr;
    if (!contents) return Fail(error, "\"contents\" is missing");
    // The order matters: "en" is looked up only once the value is known to be an object that
    // contains it.
    if (!contents->is_object() || contents->size() != 1 || !contents->contains("en") || !(*contents)["en"].is_string())
        return Fail(error, "\"contents\" must be an object with one text, \"en\"");
    out.body = (*contents)["en"].get<std::string>();
    // The limit counts bytes, not characters: 500 two-byte letters fill it.
    if (out.body.empty() || out.body.size() > maxBodyBytes || HasControl(out.body))
        return Fail(error, "\"contents\".\"en\" must be 1 to 1000 bytes of text without control characters");

    if (!doc.contains("include_player_ids")) return Fail(error, "\"include_player_ids\" is missing");
    const json& ids = doc["include_player_ids"];
    // The length is tested before ids[0] is read, since an empty array has no first element.
    if (!ids.is_array() || ids.size() != 1 || !ids[0].is_string() || ids[0].get<std::string>().empty() ||
        ids[0].get<std::string>().size() > 64)
        return Fail(error, "\"include_player_ids\" must be an array of exactly one device id");
    out.deviceId = ids[0].get<std::string>();

    if (!doc.contains("send_after") || !doc["send_after"].is_string())
        return Fail(error, "\"send_after\" must be a text such as \"Monday, 15 June 2009 20:45:30\"");
    auto when = services::push::ParseSendAfter(doc["send_after"].get<std::string>());
    if (!when)
        return Fail(error, "\"send_after\" is not a UTC date such as \"Monday, 15 June 2009 20:45:30\": \"" +
                               doc["send_after"].get<std::string>() + "\"");
    out.sendAt = *when;

    // Tells an empty object from an absent one: DataJson gives "{}" for the first and "" for the
    // second.
    out.hasData = doc.contains("data");
    out.data.clear();
    if (out.hasData) {
        const json& data = doc["data"];
        if (!data.is_object() || data.size() > maxDataEntries)
            return Fail(error, "\"data\" must be an object of at most 16 texts");
        for (const auto& [key, value] : data.items()) {
            // The unsigned char parameter is needed because std::isalnum is undefined for negative
            // values.
            bool keyOk = !key.empty() && key.size() <= 64 &&
                         std::all_of(key.begin(), key.end(), [](unsigned char c) { return std::isalnum(c) || c == '_'; });
            if (!keyOk) return Fail(error, "\"data\" key \"" + key + "\" must be 1 to 64 letters, digits or _");
            if (!value.is_string() || value.get<std::string>().size() > 256 || HasControl(value.get<std::string>()))
                return Fail(error, "\"data\".\"" + key + "\" must be a text of at most 256 bytes");
            out.data[key] = value.get<std::string>();
        }
    }
    return true;
}

std::string DataJson(const Payload& payload) {
    if (!payload.hasData) return "";
    json data = json::object();
    for (const auto& [k, v] : payload.data) data[k] = v;
    return data.dump();
}

}  // namespace pushsvc
