// Links on their way out of the game: hostile ones are refused (not encoded on a guess), good
// ones are handed on in their rebuilt form, and the desktop opener leaves no zombie behind.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/SafeLink.h"
#include "tests/support/StoreFiles.h"
#include "tests/support/TempDir.h"

namespace engine {
namespace {

TEST(SafeLinkTest, HostileLinksAreRefusedWithTheReason) {
    struct Case {
        std::string link, reason;
    };
    const Case cases[] = {
        {"", "empty"},
        {"https://example.com/" + std::string(100 * 1024, 'a'), "more than 2000"},
        {"https://example.com/" + std::string(1981, 'a'), "2001 characters"},
        {"https://example.com/a;rm -rf ~", "holds ';'"},
        {"https://example.com/$(reboot)", "holds '$'"},
        {"https://example.com/`id`", "holds '`'"},
        {"https://example.com/a'b", "holds '''"},
        {"https://example.com/a|b", "holds '|'"},
        {"https://example.com/a b", "holds ' '"},
        {"https://example.com/a\"b", "holds '\"'"},
        {"https://example.com/\xE2\x80\xAEgpj.exe", "the byte 0xe2"},  // U+202E, right-to-left override
        {"https://example.com/\xC3\x28", "the byte 0xc3"},             // not UTF-8 at all
        {"https://example.com/a\nb", "the byte 0xa"},
        {"https://example.com/%0aSet-Cookie", "escapes a control character"},
        {"https://example.com/%zz", "not an escape"},
        {"https://example.com/%4", "not an escape"},
        {"javascript:alert(1)", "cannot be read"},
        {"file:///etc/passwd", "not http, https or market"},
        {"ftp://example.com/x", "not http, https or market"},
        {"http:example.com", "cannot be read"},
        {"https:///path", "names no host"},
        {"https://user:secret@example.com/", "cannot be read"},
        {"https://", "cannot be read"},
        {"market://details?id=", "package name"},
        {"market://details?id=com", "package name"},
        {"market://details?id=com..dinohaul", "package name"},
        {"market://details?id=1com.dinohaul", "package name"},
        {"market://details?id=com.dinohaul&x=1", "package name"},
        {"market://search?q=dinohaul", "cannot be read"},
        {"http://127.0.0E2%82-AC", "host is not a plain name"},  // curl decodes the host's escapes
        {"http://17.0.%32/7ma-C", "host is not a plain name"},    // ... and reads 17.0.2 as 17.0.0.2 next time
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link.substr(0, 80));
        std::string problem;
        EXPECT_FALSE(SafeLink(c.link, &problem));
        EXPECT_NE(problem.find(c.reason), std::string::npos) << problem;
        EXPECT_FALSE(Application::IsAllowedUrl(c.link));
    }
}

TEST(SafeLinkTest, GoodLinksComeBackRebuilt) {
    const std::pair<std::string, std::string> cases[] = {
        {"https://example.com/games?id=7&ref=menu#top", "https://example.com/games?id=7&ref=menu#top"},
        {"HTTP://Example.COM", "http://Example.COM/"},
        {"http://127.0.0.1:8080/a/(b)/c", "http://127.0.0.1:8080/a/(b)/c"},
        {"https://example.com/%E2%82%AC", "https://example.com/%E2%82%AC"},
        {"https://example.com/" + std::string(1980, 'a'), "https://example.com/" + std::string(1980, 'a')},
        {"market://details?id=com.dinohaul.game", "market://details?id=com.dinohaul.game"},
        {"market://details?id=org.example.Some_App2", "market://details?id=org.example.Some_App2"},
    };
    for (const auto& [link, rebuilt] : cases) {
        SCOPED_TRACE(link.substr(0, 80));
        std::string problem;
        std::optional<std::string> safe = SafeLink(link, &problem);
        ASSERT_TRUE(safe) << problem;
        EXPECT_EQ(*safe, rebuilt);
    }
}

// The children of this process that have ended and are not yet reaped.
int Zombies() {
    int zombies = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        // pid (comm) state ppid ...: the name may hold spaces, so read after its ')'.
        std::size_t close = line.rfind(')');
        if (close == std::string::npos || close + 4 >= line.size()) continue;
        char state = line[close + 2];
        int parent = std::atoi(line.c_str() + close + 4);
        zombies += state == 'Z' && parent == getpid();
    }
    return zombies;
}

TEST(SafeLinkTest, TheOpenerGetsTheRebuiltLinkAsOneArgumentAndIsReaped) {
    // A stand-in xdg-open first on the path: it writes down its arguments and ends at once.
    testsupport::TempDir bin;
    std::string seen = bin.path + "/seen.txt";
    {
        std::ofstream script(bin.path + "/xdg-open");
        script << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" >> " << seen << "\n";
    }
    std::filesystem::permissions(bin.path + "/xdg-open", std::filesystem::perms::owner_all);
    std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (bin.path + ":" + path).c_str(), 1);
    Application::SetUrlOpener(nullptr);

    EXPECT_FALSE(Application::OpenURL("https://example.com/$(touch " + bin.path + "/owned)"));
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(Application::OpenURL("HTTPS://Example.com/a?b=1&c=2"));
    EXPECT_TRUE(Application::OpenURL("market://details?id=com.dinohaul.game"));
    // The openers end at once; their reapers follow. Wait for both, long enough for a loaded machine.
    std::string once = "1|https://Example.com/a?b=1&c=2|";
    std::string all = once + once + once + "1|market://details?id=com.dinohaul.game|";
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while ((Zombies() > 0 || testsupport::FileBytes(seen).size() < all.size()) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    setenv("PATH", path.c_str(), 1);

    EXPECT_EQ(Zombies(), 0);
    // The openers run side by side, so their records may come in any order.
    auto records = [](const std::string& text) {
        std::vector<std::string> out;
        for (size_t at = 0; at < text.size();) {
            size_t end = text.find('|', text.find('|', at) + 1);
            if (end == std::string::npos) end = text.size() - 1;
            out.push_back(text.substr(at, end + 1 - at));
            at = end + 1;
        }
        std::sort(out.begin(), out.end());
        return out;
    };
    EXPECT_EQ(records(testsupport::FileBytes(seen)), records(all));
    EXPECT_FALSE(std::filesystem::exists(bin.path + "/owned"));
}

}  // namespace
}  // namespace engine
