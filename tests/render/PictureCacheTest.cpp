// The picture cache on disk: a painted picture comes back from the next run without painting, and
// never from another build, another size or a damaged file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/PictureCache.h"
#include "engine/render/Texture.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using engine::Bitmap;
using engine::Log;
using engine::PictureCache;
using engine::Texture;

/// A picture that tells its painting apart: every pixel depends on the seed.
Bitmap Picture(int width, int height, int seed) {
    Bitmap b(width, height);
    // Red steps by 7 a column and green by 13 a row, both from the seed and wrapping at 256, while
    // blue is the seed alone. With seed 3 the pixel at (2, 1) has red 17, green 16 and blue 3, out
    // of 255.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            b.Set(x, y, {float((x * 7 + seed) % 256) / 255, float((y * 13 + seed) % 256) / 255, float(seed % 256) / 255, 1});
    return b;
}

/// A run of the game: opens the cache for a build and counts the pictures it really paints.
struct GameRun {
    // The cache is opened and closed through static calls, so two runs must not overlap: one has
    // to be destroyed before the next is constructed, or its destructor closes the cache under the
    // newer one.
    GameRun(const std::string& folder, const std::string& build) { PictureCache::Open(folder, build); }
    ~GameRun() { PictureCache::Close(); }

    Bitmap Show(const std::string& key, int width, int height, int seed) {
        // The painter bumps `painted` through `this` when the texture calls it, so a picture that
        // comes from the cache leaves the count alone.
        auto texture = Texture::Painted(width, height, [=, this] {
            ++painted;
            return Picture(width, height, seed);
        }, key);
        return texture->GetImage();
    }
    int painted = 0;
};

// Searches subfolders too, since pictures lie below a folder per build. Folders and pipes are
// passed over.
std::vector<fs::path> Files(const std::string& folder) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) files.push_back(entry.path());
    return files;
}

class PictureCacheTest : public ::testing::Test {
protected:
    void SetUp() override { Log::ClearCaptured(); }
    // Runs before `dir` is destroyed, and closes the cache for a test that opened it without a
    // GameRun.
    void TearDown() override { PictureCache::Close(); }
    testsupport::TempDir dir;
};

TEST_F(PictureCacheTest, TheNextRunShowsTheSamePicturesWithoutPaintingThem) {
    // The unnamed run ends at the semicolon, which closes the cache before `next` opens it again.
    const Bitmap first = GameRun(dir.path, "build A").Show("button:red", 40, 20, 3);
    GameRun next(dir.path, "build A");
    EXPECT_EQ(next.Show("button:red", 40, 20, 3).Pixels(), first.Pixels());
    EXPECT_EQ(next.painted, 0);
    ASSERT_EQ(Files(dir.path).size(), 1u);

    // With this build's own identity too, as the game opens it.
    PictureCache::Close();
    // `next` is still alive here and will close the cache once more when the test ends, so closing
    // twice has to be harmless.
    ASSERT_FALSE(PictureCache::BuildIdentity().empty());
    PictureCache::Open(dir.path);
    PictureCache::Keep("own", first);
    auto found = PictureCache::Find("own", 40, 20);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->Pixels(), first.Pixels());
}

TEST_F(PictureCacheTest, AnotherBuildAnotherSizeOrAnotherKeyPaintsAfresh) {
    GameRun(dir.path, "build A").Show("icon:star", 16, 16, 1);
    struct Case {
        const char* what;
        std::string build, key;
        int width, height;
    };
    // Another build last: its first picture removes build A's folder.
    for (const Case& c : {Case{"another size", "build A", "icon:star", 32, 32},
                          Case{"another key", "build A", "icon:coin", 16, 16},
                          Case{"another build", "build B", "icon:star", 16, 16}}) {
        // The painting code of build B (or the other picture) gives other pixels: they must be what shows.
        GameRun run(dir.path, c.build);
        // Seed 9 differs from the stored seed 1, so a wrong hit would show in the pixels as well
        // as in the count.
        const Bitmap shown = run.Show(c.key, c.width, c.height, 9);
        EXPECT_EQ(run.painted, 1) << c.what;
        EXPECT_EQ(shown.Pixels(), Picture(c.width, c.height, 9).Pixels()) << c.what;
    }
    // A miss for any of these reasons is ordinary and must stay out of the log, unlike a damaged
    // file.
    EXPECT_FALSE(Log::Contains("Picture cache:")) << "nothing was damaged";
}

TEST_F(PictureCacheTest, ADamagedFileIsLoggedAndPaintedAfresh) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> damage;
    };
    const std::vector<Case> cases{
        {"cut short", [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) - 10); }},
        {"one pixel changed",
         [](const fs::path& f) {
             std::fstream file(f, std::ios::in | std::ios::out | std::ios::binary);
             // Replaces one byte near the end, so the file keeps its length and a check of the
             // size alone would not notice.
             file.seekp(-5, std::ios::end);
             file.put('\x5a');
         }},
        {"emptied", [](const fs::path& f) { fs::resize_file(f, 0); }},
        {"overwritten with text", [](const fs::path& f) { std::ofstream(f, std::ios::trunc) << "not a picture at all"; }},
        {"a folder in its place",
         [](const fs::path& f) {
             fs::remove(f);
             fs::create_directory(f);
         }},
        {"a pipe in its place",
         [](const fs::path& f) {
             fs::remove(f);
             // Opening a pipe for reading normally blocks until someone writes to it, so a cache
             // that simply opened the path would hang here. A failed assertion leaves only this
             // lambda, not the test.
             ASSERT_EQ(mkfifo(f.c_str(), 0600), 0);
         }},
    };
    for (const Case& c : cases) {
        // A new folder for each case keeps earlier damage away and makes the count of exactly one
        // file hold.
        testsupport::TempDir folder;
        const Bitmap painted = GameRun(folder.path, "build A").Show("panel:blue", 24, 12, 5);
        const std::vector<fs::path> files = Files(folder.path);
        ASSERT_EQ(files.size(), 1u);
        c.damage(files[0]);
        Log::ClearCaptured();

        GameRun next(folder.path, "build A");
        EXPECT_EQ(next.Show("panel:blue", 24, 12, 5).Pixels(), painted.Pixels()) << c.what;
        // The repainted picture has the same seed and so the same pixels; only this count shows
        // that it was not read from the damaged file.
        EXPECT_EQ(next.painted, 1) << c.what;
        EXPECT_TRUE(Log::Contains("Picture cache: " + files[0].string())) << c.what;
    }
}

TEST_F(PictureCacheTest, OnlyTheLatestBuildsPicturesAreKept) {
    // Builds A to D ran one after another, an hour apart; then build E.
    const auto now = fs::file_time_type::clock::now();
    int hoursAgo = 4;
    for (const char* build : {"build A", "build B", "build C", "build D"}) {
        GameRun(dir.path, build).Show("landscape", 8, 8, 1);
        // Only folders touched since the test began are moved back, so earlier builds keep their
        // times: A ends up 4 hours old, B 3, C 2 and D 1.
        for (const auto& entry : fs::directory_iterator(dir.path))
            if (fs::last_write_time(entry.path()) > now) fs::last_write_time(entry.path(), now - std::chrono::hours(hoursAgo));
        --hoursAgo;
    }
    fs::create_directories(fs::path(dir.path) / "saved-by-hand");
    GameRun(dir.path, "build E").Show("landscape", 8, 8, 2);

    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 5)
        << "build E's, the three before it and the folder that is not a build's";
    EXPECT_TRUE(fs::exists(fs::path(dir.path) / "saved-by-hand"));
    // A was the oldest of four and made way for E, so it paints again; D is still there and does
    // not.
    for (const char* build : {"build A", "build D"}) {
        GameRun run(dir.path, build);
        run.Show("landscape", 8, 8, 1);
        // Comparing with a std::string compares the text; two plain char pointers would compare
        // addresses.
        EXPECT_EQ(run.painted, build == std::string("build A") ? 1 : 0) << build;
    }
}

TEST_F(PictureCacheTest, AFolderThatCannotBeWrittenOnlyCostsThePainting) {
    // A path below a regular file cannot be created whatever rights the user has, which removing
    // write permission would not ensure.
    const std::string blocked = dir.path + "/a-file";
    std::ofstream(blocked) << "in the way";
    // Nothing could be kept by the first run, so the second has to paint as well.
    for (int run = 0; run < 2; ++run) {
        GameRun r(blocked + "/pictures", "build A");
        EXPECT_EQ(r.Show("coin", 4, 4, 7).Pixels(), Picture(4, 4, 7).Pixels());
        EXPECT_EQ(r.painted, 1);
    }
    EXPECT_TRUE(Log::Contains("Picture cache: could not write to"));
}

}  // namespace
