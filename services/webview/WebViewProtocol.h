// The line protocol between the game and the web-view helper (dinohaul-webview), over a socket
// pair. One message a line: fields separated by tabs; a backslash escapes a tab (\t), a line
// break (\n), a carriage return (\r) and itself (\\), so a link or a script never splits a message.
//
// Game to helper:  preload PAGE URL · show PAGE URL PACKAGE · hide · close · eval SCRIPT ·
//                  snapshot PATH · quit          (PAGE is "moregames" or "exit")
// Helper to game:  ready · loaded PAGE URL · openlink ID · exitapp · hidden · external URL ·
//                  snapshot PATH · error TEXT
//
// The pages' own links: "market://details?id=ID" picks a game (openlink), "exit:" quits from the
// exit page (exitapp), "close:" closes the web view (hidden, as the window's close button does).
#pragma once
#include <string>
#include <vector>

namespace services::webview {

inline constexpr const char* pageMoreGames = "moregames";
inline constexpr const char* pageExit = "exit";
/// A line longer than this is refused whole: nothing either side sends comes near it.
inline constexpr size_t maxLineBytes = 256 * 1024;

inline std::string EncodeLine(const std::vector<std::string>& fields) {
    std::string line;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i) line += '\t';
        for (char c : fields[i]) {
            switch (c) {
                case '\\': line += "\\\\"; break;
                case '\t': line += "\\t"; break;
                case '\n': line += "\\n"; break;
                case '\r': line += "\\r"; break;
                default: line += c;
            }
        }
    }
    line += '\n';
    return line;
}

/// Splits one line (without its line break) into fields; an unknown escape keeps the character.
inline std::vector<std::string> DecodeLine(const std::string& line) {
    std::vector<std::string> fields(1);
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (c == '\t') {
            fields.emplace_back();
        } else if (c == '\\' && i + 1 < line.size()) {
            char e = line[++i];
            fields.back() += e == 't' ? '\t' : e == 'n' ? '\n' : e == 'r' ? '\r' : e;
        } else if (c != '\r') {
            fields.back() += c;
        }
    }
    return fields;
}

}  // namespace services::webview
