// The line protocol to the web view helper: whatever a link or a script holds (tabs, line breaks,
// backslashes), it travels as one line and comes back field for field.
#include <gtest/gtest.h>

#include "services/webview/WebViewProtocol.h"

namespace {

using services::webview::DecodeLine;
using services::webview::EncodeLine;

TEST(WebViewProtocolTest, FieldsSurviveTheTripWhateverTheyHold) {
    const std::vector<std::vector<std::string>> messages = {
        {"hide"},
        {"show", "moregames", "http://127.0.0.1:8000/more games.html?a=1&b=2", "com.dinohaul.game"},
        {"eval", "var a = 'x\ty';\nif (a) {\r\n  document.title = 'a\\\\b';\n}"},
        {"error", ""},
        {"loaded", "exit", "\\t is not a tab", "trailing backslash \\"},
    };
    for (const auto& fields : messages) {
        std::string line = EncodeLine(fields);
        ASSERT_FALSE(line.empty());
        EXPECT_EQ(line.back(), '\n');
        std::string body = line.substr(0, line.size() - 1);
        EXPECT_EQ(body.find('\n'), std::string::npos) << "one message, one line";
        EXPECT_EQ(body.find('\r'), std::string::npos);
        EXPECT_EQ(DecodeLine(body), fields) << body;
    }
}

}  // namespace
