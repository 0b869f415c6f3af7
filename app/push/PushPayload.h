// A reminder posted to the push service, checked strictly before anything is kept: only the
// keys "contents", "include_player_ids", "send_after" and "data", each of its exact shape.
#pragma once
#include <ctime>
#include <map>
#include <string>

namespace pushsvc {

struct Payload {
    std::string body;      ///< contents.en
    std::string deviceId;  ///< the one entry of include_player_ids
    std::time_t sendAt = 0;
    std::map<std::string, std::string> data;
    bool hasData = false;
};

constexpr size_t maxPayloadBytes = 16 * 1024;
constexpr size_t maxBodyBytes = 1000;
constexpr size_t maxDataEntries = 16;

/// Parses and checks `json`; on a fault returns false and says what is wrong in `error`.
bool ParsePayload(const std::string& json, Payload& out, std::string& error);
/// The data as a JSON object text ("" when the reminder has none).
std::string DataJson(const Payload& payload);

}  // namespace pushsvc
