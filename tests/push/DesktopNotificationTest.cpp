// A reminder shown on a real desktop notification server (dunst on a private session bus under
// the test's X display), and its default action starting the game with that reminder.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "services/push/SendAfterText.h"
#include "tests/support/GameHarness.h"
#include "tests/support/PushServiceProcess.h"

using nlohmann::json;
using testsupport::PushServiceProcess;
using testsupport::ReadWholeFile;

namespace {

// A program started in the background, ended with the test.
class Background {
public:
    // Takes args by value because posix_spawnp wants writable char pointers, which point into
    // these strings until the call returns. Standard output goes to outFile and errors to
    // outFile.err. True means the program was launched, not that it is ready, so callers still
    // wait for a sign of life.
    bool Start(std::vector<std::string> args, const std::string& outFile) {
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&files, 2, (outFile + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        bool ok = posix_spawnp(&pid, argv[0], &files, nullptr, argv.data(), environ) == 0;
        posix_spawn_file_actions_destroy(&files);
        return ok;
    }
    ~Background() {
        // The guard matters: pid is -1 until Start has run, and kill with -1 signals every process
        // the user may signal.
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            // Waits for the exit so that no zombie is left and the program is gone before the
            // members declared ahead of it are destroyed.
            waitpid(pid, nullptr, 0);
        }
    }
    pid_t pid = -1;
};

// Checks every 50 ms on the steady clock, which changes to the system time do not affect. The last
// call after the deadline catches a condition that came true during the final sleep.
template <typename F>
bool WaitFor(F done, double seconds = 10) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    while (std::chrono::steady_clock::now() < until) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return done();
}

bool OnPath(const char* program) {
    return testsupport::RunProcess("/usr/bin/which", {program}, "/tmp").status == 0;
}

TEST(DesktopNotificationTest, AReminderShowsOnTheDesktopAndItsActionStartsTheGameWithIt) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display || !OnPath("dunst") || !OnPath("dbus-daemon") || !OnPath("dunstctl"))
        GTEST_SKIP() << "needs an X display, dbus-daemon and dunst (run under xvfb-run)";
    // Declared before the processes and so destroyed after them: dunst stops first, then the bus,
    // and only then does the folder go.
    testsupport::TempDir tmp;
    Background bus, daemon;
    // --nofork keeps the bus under the pid that Background will end, and --print-address=1 writes
    // the address to standard output, which is bus.txt.
    ASSERT_TRUE(bus.Start({"dbus-daemon", "--session", "--nofork", "--print-address=1"}, tmp.path + "/bus.txt"));
    std::string address;
    // The file can exist while still empty, so the newline is the sign that the whole address is
    // there. It is then cut off.
    ASSERT_TRUE(WaitFor([&] {
        address = ReadWholeFile(tmp.path + "/bus.txt");
        return address.find('\n') != std::string::npos;
    }));
    address.pop_back();
    const char* before = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    std::string saved = before ? before : "";
    // Must come before dunst is started, because Start hands this process's environment to the
    // child.
    setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    ASSERT_TRUE(daemon.Start({"dunst"}, tmp.path + "/dunst.txt"));

    // The game's stand-in records how it was started and the reminder it was given.
    std::string game = tmp.path + "/game.sh";
    // Arguments are written first, one to a line. The reminder, whose path is the second argument,
    // is copied under a temporary name and then renamed, so once opened.json exists both files are
    // complete.
    std::ofstream(game) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > " << tmp.path << "/args.txt\ncat \"$2\" > " << tmp.path
                        << "/opened.tmp && mv " << tmp.path << "/opened.tmp " << tmp.path << "/opened.json\n";
    ::chmod(game.c_str(), 0755);

    std::time_t now = 1797000000;
    PushServiceProcess::WriteClock(tmp.path + "/clock", now);
    PushServiceProcess service{tmp.path + "/push", tmp.path + "/clock"};
    ASSERT_TRUE(service.Start({"--notifier", "desktop", "--game", game, "--game-data-dir", tmp.path + "/player"}))
        << service.Errors();
    auto reg = service.Post("/api/v1/devices", R"({"app_id": "test"})");
    ASSERT_TRUE(reg && reg->status == 200);
    std::string device = json::parse(reg->body)["id"];
    std::string payload = R"({"data": {"coins": "50"}, "contents": {"en": "Your trucks are rested: 50 coins wait!"}, )"
                          R"("include_player_ids": [")" + device + R"("], "send_after": ")" +
                          services::push::FormatSendAfter(now + 60) + "\"}";
    auto post = service.Post("/api/v1/notifications", payload);
    ASSERT_EQ(post->status, 200);
    std::string id = json::parse(post->body)["id"];

    // No output from dunstctl counts as nothing displayed, which also keeps std::stoi from
    // throwing on an empty text.
    auto displayed = [] {
        auto r = testsupport::RunProcess("/usr/bin/dunstctl", {"count", "displayed"}, "/tmp");
        return r.out.empty() ? 0 : std::stoi(r.out);
    };
    // The service's clock stands still at now, a minute short; the real pause gives a reminder
    // shown too early time to appear.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_EQ(displayed(), 0) << "shown before its time";
    PushServiceProcess::WriteClock(tmp.path + "/clock", now + 60);
    ASSERT_TRUE(WaitFor([&] { return displayed() == 1; })) << service.Errors();
    if (const char* shot = std::getenv("DINOHAUL_NOTIFICATION_SHOT"))
        testsupport::RunProcess("/usr/bin/import", {"-window", "root", shot}, "/tmp");

    testsupport::RunProcess("/usr/bin/dunstctl", {"action", "0"}, "/tmp");
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(tmp.path + "/opened.json"); })) << service.Errors();
    EXPECT_EQ(ReadWholeFile(tmp.path + "/args.txt"),
              "--open-notification\n" + tmp.path + "/push/opened/" + id + ".json\n--data-dir\n" + tmp.path + "/player\n");
    json opened = json::parse(ReadWholeFile(tmp.path + "/opened.json"));
    // The game gets the English text as a plain body, with the id and data beside it and nothing
    // else from the request.
    EXPECT_EQ(opened, json({{"id", id}, {"body", "Your trucks are rested: 50 coins wait!"}, {"data", {{"coins", "50"}}}}));

    // Clearing the tray takes the game's notifications off the screen.
    service.Post("/api/v1/tray/clear", "{}");
    EXPECT_TRUE(WaitFor([&] { return displayed() == 0; }));
    service.Stop();
    // An empty saved stands for a variable that was not set; writing the empty text back would
    // leave it defined.
    if (saved.empty()) unsetenv("DBUS_SESSION_BUS_ADDRESS");
    else setenv("DBUS_SESSION_BUS_ADDRESS", saved.c_str(), 1);
}

}  // namespace
