// Content files written to break the reader: numbers that do not fit, values nested without end,
// lists longer than a level can hold, a FIFO or a folder in place of a file, a file too large.
// Each is a ContentError naming the file (and the field where there is one), never a crash or
// a hang.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/ContentReader.h"
#include "engine/core/Log.h"
#include "game/content/LevelCatalog.h"
#include "game/vehicles/CargoCatalog.h"
#include "game/vehicles/TruckCatalog.h"
#include "tests/support/TempDir.h"

namespace engine {
namespace {

// Feeds broken or oversized content to the readers and compares the whole text of the error they
// raise. Complaint runs one read and returns the ContentError's message, or a fixed text when the
// read succeeds; an exception of another type passes through and fails the test. Level and Nested
// build the input, so that a case differs from a valid file only in the part under test. Limits
// are tried from both sides: one step over must be refused, and the exact limit must still read.
std::string Complaint(const std::function<void()>& read) {
    try {
        read();
    } catch (const ContentError& e) {
        return e.what();
    }
    return "(no complaint)";
}

// Points run 10 m apart in columns of 500, the columns 20 m apart, so thousands of them stay
// distinct and keep the minimum spacing. Point 0 is [-1000, 0, -2500] and point 500 is [-980, 0,
// -2500]. The extra text goes after the road object and must bring its own leading comma.
std::string Level(const std::string& extra, int roadPoints = 4) {
    std::string points;
    for (int i = 0; i < roadPoints; ++i) points += (i ? ", " : "") + Str("[", i / 500 * 20 - 1000, ", 0, ", i % 500 * 10 - 2500, "]");
    return R"({"name": "Test", "time": 60, "road": {"width": 10, "points": [)" + points + "]}" + extra + "}";
}

std::string Nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(HostileContentTest, EachBrokenFileIsAContentErrorWithFileFieldAndLimit) {
    // 1e309 is valid JSON syntax but exceeds the largest double, about 1.8e308, so the reader has
    // to refuse it instead of carrying on with infinity.
    std::string truck = R"({"name": "Scout", "body": "pickup", "mass": 1e309})";
    struct Case {
        const char* name;
        std::function<void()> read;
        std::string message;
    };
    // The checkpoints case nests 60 lists inside a list inside the level object, 62 deep in all.
    // That stays under the limit of 64, so the complaint comes from the field's own check and
    // describes the value briefly instead of printing it.
    const Case cases[] = {
        {"time 1e400", [] { game::LevelCatalog::Parse(R"({"time": 1e400})", "l.json", 1); },
         "l.json: holds a number too large to read: '1e400'"},
        {"truck mass 1e309", [&] { game::TruckCatalog::Parse(R"({"trucks": [)" + truck + "]}", "trucks.json"); },
         "trucks.json: holds a number too large to read: '1e309'"},
        {"cargo mass 1e309",
         [] { game::CargoCatalog::Parse(R"({"cargo": [{"name": "X", "items": [{"mass": -1e309}]}]})", "cargo.json"); },
         "cargo.json: holds a number too large to read: '-1e309'"},
        {"nested 100000 deep", [] { game::LevelCatalog::Parse(Level(", \"hills\": " + Nested(100000)), "l.json", 1); },
         "l.json: nests lists and objects more than 64 deep"},
        {"nested 65 deep", [] { ContentReader::Parse(Nested(65), "n.json"); }, "n.json: nests lists and objects more than 64 deep"},
        {"5001 road points", [] { game::LevelCatalog::Parse(Level("", 5001), "l.json", 1); },
         "l.json: road.points: expected at most 5000 entries, found 5001"},
        {"2001 stones",
         [] {
             // One entry here and 2000 from the loop make 2001, one over the limit.
             std::string stones = ", \"stones\": [0.5";
             for (int i = 0; i < 2000; ++i) stones += ", 0.5";
             game::LevelCatalog::Parse(Level(stones + "]"), "l.json", 1);
         },
         "l.json: stones: expected at most 2000 entries, found 2001"},
        {"a deep value where a number belongs",
         [] { game::LevelCatalog::Parse(Level(", \"checkpoints\": [" + Nested(60) + "]"), "l.json", 1); },
         "l.json: checkpoints[0]: expected a number from 0.05 to 0.95, found a list of 1 entry"},
        {"a big object where a text belongs",
         [] { game::LevelCatalog::Parse(R"({"name": {"a": 1, "b": [1, 2, 3]}})", "l.json", 1); },
         "l.json: name: expected a text, found an object of 2 members"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Complaint(c.read), c.message);
    }
}

TEST(HostileContentTest, SixtyFourLevelsOfNestingAndTheLongestListsStillRead) {
    EXPECT_TRUE(ContentReader::Parse(Nested(64), "n.json").Json().is_array());
    EXPECT_EQ(game::LevelCatalog::Parse(Level("", 5000), "l.json", 1).roadPoints.size(), 5000u);
}

TEST(HostileContentTest, OnlyARegularFileOfAtMostEightMegabytesIsRead) {
    testsupport::TempDir dir;
    std::string fifo = dir.path + "/level01.json";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Nobody writes to the FIFO: reading it would block for ever.
    EXPECT_EQ(Complaint([&] { ContentReader::Load(fifo); }), fifo + ": is not a regular file");
    EXPECT_EQ(Complaint([&] { ContentReader::Load(dir.path); }), dir.path + ": is not a regular file");

    std::string big = dir.path + "/big.json";
    {
        // The inner scope closes the stream, so the file is complete on disk before its size is
        // checked.
        std::ofstream out(big);
        // The two brackets come on top of the 8388608 spaces, which gives the 8388610 bytes named
        // in the message.
        out << "[" << std::string(ContentReader::maxFileSize, ' ') << "]";
    }
    EXPECT_EQ(Complaint([&] { ContentReader::Load(big); }),
              big + ": is 8388610 bytes, more than 8388608");
    // Cutting the file to exactly the limit also cuts off the closing bracket. The complaint then
    // changes from size to syntax, which shows that a file of the limit's size is let through to
    // the parser.
    std::filesystem::resize_file(big, ContentReader::maxFileSize);
    EXPECT_NE(Complaint([&] { ContentReader::Load(big); }).find("is not valid JSON"), std::string::npos);
    EXPECT_EQ(Complaint([&] { ContentReader::Load(dir.path + "/missing.json"); }),
              dir.path + "/missing.json: cannot be read (No such file or directory)");
}

}  // namespace
}  // namespace engine
