// The more-games web page over the game, as a player's screen shows it: the game runs in its window
// on the virtual display, the bridge shows the page in the helper's window above it, and the
// helper photographs the whole screen. The picture is kept as webview-over-game.png in the build
// folder.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>

#include "engine/render/Bitmap.h"
#include "engine/render/ImageCodec.h"
#include "tests/support/GameProcess.h"
#include "tests/webview/WebViewFixture.h"

namespace {

using engine::Bitmap;

class WebViewScreenshotTest : public testsupport::WebViewFixture {
protected:
    void TearDown() override {
        if (game > 0) {  // the game window this test started
            kill(game, SIGTERM);
            waitpid(game, nullptr, 0);
        }
        WebViewFixture::TearDown();
    }
    void StartGameWindow() {
        std::vector<std::string> args{DINOHAUL_EXE, "--scene", "MenuScene", "--data-dir", gameData.path, "--seconds", "120"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ASSERT_EQ(posix_spawn(&game, argv[0], nullptr, nullptr, argv.data(), environ), 0);
    }
    /// A fresh photograph of the screen, once the helper has written it.
    std::optional<Bitmap> Shoot() {
        std::string path = gameData.path + "/screen" + std::to_string(++shots) + ".png";
        if (!activity->Snapshot(path).ok) return std::nullopt;
        if (!RunUntil([&] { return activity->LastSnapshot() == path; }, 10)) return std::nullopt;
        std::string bytes = testsupport::ReadWholeFile(path);
        std::string error;
        auto image = engine::ImageCodec::Decode(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), error);
        lastShot = path;
        return image;
    }
    static bool Gold(glm::vec4 c) { return c.r > 0.9f && c.g > 0.6f && c.g < 0.8f && c.b < 0.3f; }
    static bool Lit(glm::vec4 c) { return c.r + c.g + c.b > 0.6f; }

    testsupport::TempDir gameData;
    int shots = 0;
    std::string lastShot;  ///< the file of the last photograph
    pid_t game = -1;
};

TEST_F(WebViewScreenshotTest, TheMoreGamesPageShowsOverTheGame) {
    ASSERT_TRUE(bridge().ShowMoreGames());
    ASSERT_TRUE(RunUntil([&] { return activity->PageLoaded("moregames"); }));
    StartGameWindow();

    // Wait for the game's window to draw (the screen's corner, outside the web view, lights up),
    // then bring the web view back over it, as showing it again does.
    std::optional<Bitmap> shot;
    ASSERT_TRUE(RunUntil([&] {
        shot = Shoot();
        return shot && Lit(shot->At(20, 20)) && Lit(shot->At(1260, 700));
    }, 60)) << "the game window never showed";
    ASSERT_TRUE(RunUntil([&] {
        // Shown again each time: another test's window on the same display may have come over it.
        if (!bridge().ShowMoreGames()) return false;
        shot = Shoot();
        // The page's gold heading across the middle of the screen.
        return shot && Gold(shot->At(640, 100)) && Gold(shot->At(1000, 80));
    }, 30)) << "the web page never came over the game";

    ASSERT_EQ(shot->Width(), 1280);
    EXPECT_TRUE(Lit(shot->At(20, 20)) && Lit(shot->At(1260, 700))) << "the game still shows around the page";
    std::error_code ec;
    std::filesystem::copy_file(lastShot, std::string(DINOHAUL_TEST_BIN_DIR) + "/webview-over-game.png",
                               std::filesystem::copy_options::overwrite_existing, ec);
    EXPECT_FALSE(ec) << ec.message();
}

}  // namespace
