// settings.ini as a player or a publisher edits it, and as the game saves it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Settings.h"
#include "tests/support/GameHarness.h"

namespace {

using engine::Settings;

class SettingsTest : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    std::string File() const { return dir.path + "/settings.ini"; }
    void Write(const std::string& text) { std::ofstream(File(), std::ios::binary) << text; }
    void TearDown() override { Settings::Clear(); }
};

TEST_F(SettingsTest, AMissingFileIsEmptyAndAnOverrideWinsWithoutBeingSaved) {
    std::vector<std::string> problems;
    ASSERT_TRUE(Settings::Load(File(), problems));
    EXPECT_TRUE(problems.empty());
    EXPECT_FALSE(Settings::Has("config-host"));
    EXPECT_EQ(Settings::Get("config-host", "none"), "none");
    Settings::Override("config-host", "http://127.0.0.1:9");
    EXPECT_EQ(Settings::Get("config-host"), "http://127.0.0.1:9");
    EXPECT_FALSE(std::filesystem::exists(File()));
}

TEST_F(SettingsTest, ReadsValuesSkipsBadLinesAndReadsNumbersStrictly) {
    Write("; a comment\nconfig-host = http://example.invalid/x\nquality=2\nvolume = 0.5\nbad line\n"
          "ghost = off\nwidth = 12px\n[extra]\nkey = v\n");
    std::vector<std::string> problems;
    ASSERT_TRUE(Settings::Load(File(), problems));
    EXPECT_EQ(Settings::Get("config-host"), "http://example.invalid/x");
    EXPECT_EQ(Settings::GetInt("quality", 1), 2);
    EXPECT_DOUBLE_EQ(Settings::GetNumber("volume", 1), 0.5);
    EXPECT_FALSE(Settings::GetBool("ghost", true));
    EXPECT_EQ(Settings::GetInt("width", 7), 7);
    EXPECT_EQ(Settings::Get("extra.key"), "v");
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("line 5"), std::string::npos) << problems[0];
}

TEST_F(SettingsTest, SetSavesTheWholeFileAndKeepsWhatWasThere) {
    Write("config-host = http://a\n");
    std::vector<std::string> problems;
    ASSERT_TRUE(Settings::Load(File(), problems));
    ASSERT_TRUE(Settings::Set("quality", "1"));
    EXPECT_FALSE(Settings::Set("bad key", "1"));
    EXPECT_FALSE(Settings::Set("quality", "two\nlines"));
    EXPECT_FALSE(std::filesystem::exists(File() + ".tmp"));
    Settings::Clear();
    ASSERT_TRUE(Settings::Load(File(), problems));
    EXPECT_EQ(Settings::Get("config-host"), "http://a");
    EXPECT_EQ(Settings::GetInt("quality", 0), 1);
}

TEST_F(SettingsTest, ADirectoryOrAHugeFileIsRefusedAndTheDefaultsRule) {
    std::filesystem::create_directory(File());
    std::vector<std::string> problems;
    EXPECT_FALSE(Settings::Load(File(), problems));
    EXPECT_FALSE(problems.empty());
    std::filesystem::remove(File());
    Write(std::string(Settings::maxFileBytes + 1, 'a'));
    problems.clear();
    EXPECT_FALSE(Settings::Load(File(), problems));
    EXPECT_FALSE(Settings::Has("a"));
}

}  // namespace
