// The game's end of the helper's socket, against helpers that misbehave: one that floods it, one
// that never reads, one that ends at once, and a program that is not there. The game is never
// held up and always hears that the helper has gone.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "services/webview/HelperProcess.h"

namespace {

using services::HelperProcess;

TEST(HelperProcessTest, AnEchoingHelperHandsBackWholeLines) {
    HelperProcess helper;
    std::string error;
    ASSERT_TRUE(helper.Start("/usr/bin/cat", {}, error)) << error;
    ASSERT_TRUE(helper.Send("loaded\tmoregames\n"));
    ASSERT_TRUE(helper.Send("half a "));
    std::vector<std::string> lines;
    for (int i = 0; i < 200 && lines.empty(); ++i) {
        lines = helper.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(lines, std::vector<std::string>{"loaded\tmoregames"}) << "the unfinished line waits for its end";
}

TEST(HelperProcessTest, AFloodingHelperIsReadInBoundedSlices) {
    HelperProcess helper;
    std::string error;
    ASSERT_TRUE(helper.Start("/usr/bin/yes", {}, error)) << error;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the socket is full by now
    size_t total = 0;
    for (int i = 0; i < 5; ++i) {
        size_t lines = helper.Poll().size();
        EXPECT_LE(lines, HelperProcess::maxBytesPerPoll / 2) << "at most one slice a frame";
        total += lines;
    }
    EXPECT_GT(total, 0u);
    helper.Stop();
    EXPECT_FALSE(helper.Running());
}

TEST(HelperProcessTest, AHelperThatNeverReadsIsRefusedMoreOnceItsQueueIsFull) {
    HelperProcess helper;
    std::string error;
    ASSERT_TRUE(helper.Start("/usr/bin/sleep", {"30"}, error)) << error;
    const std::string line(4096, 'x');
    size_t sent = 0;
    while (helper.Send(line + "\n")) {
        sent += line.size() + 1;
        ASSERT_LT(sent, 64u * 1024 * 1024) << "never refused";
    }
    EXPECT_GE(sent, HelperProcess::maxQueuedBytes / 2);
    auto before = std::chrono::steady_clock::now();
    helper.Stop();  // it ignores its closed socket: ended by its id
    EXPECT_FALSE(helper.Running());
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5));
}

TEST(HelperProcessTest, AHelperThatEndsOrIsMissingIsReportedGone) {
    HelperProcess helper;
    std::string error;
    EXPECT_FALSE(helper.Start("/nonexistent/dinohaul-webview", {}, error));
    EXPECT_NE(error.find("cannot start /nonexistent/dinohaul-webview"), std::string::npos) << error;

    ASSERT_TRUE(helper.Start("/usr/bin/true", {}, error)) << error;
    for (int i = 0; i < 400 && helper.Running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(helper.Running());
    EXPECT_FALSE(helper.Send("show\tmoregames\n"));
    EXPECT_TRUE(helper.Poll().empty());
}

}  // namespace
