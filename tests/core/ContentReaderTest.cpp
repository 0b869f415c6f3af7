// Content files: good values come through; every broken one names its file, field and fault.
#include <gtest/gtest.h>

#include "engine/core/ContentReader.h"

namespace engine {
namespace {

// Checks how JSON content is read through ContentReader and what a wrong value reports. The tests
// parse one small in-memory text with two truck entries, the first well formed and the second with
// a text where its mass should be a number. Good reads are compared by value, while failed reads
// must throw a ContentError whose message starts with the file name and the path to the field.
const char* truckFile = R"({"trucks": [
    {"name": "Runner", "mass": 1800, "gears": 5, "colour": [1, 0.5, 0], "cab": [0, 1.5, 2]},
    {"name": "Hauler", "mass": "heavy", "gears": 6}
]})";

TEST(ContentReaderTest, ReadsFieldsWithTheirDefaults) {
    ContentReader doc = ContentReader::Parse(truckFile, "trucks.json");
    auto trucks = doc.Elements("trucks", 2);
    EXPECT_EQ(trucks[0].String("name"), "Runner");
    EXPECT_FLOAT_EQ(trucks[0].Float("mass", 500, 60000), 1800);
    EXPECT_EQ(trucks[0].Int("gears", 1, 8), 5);
    // The file gives three colour numbers, and the missing alpha comes back as 1.
    EXPECT_EQ(trucks[0].Color("colour", Vec4(0)), Vec4(1, 0.5f, 0, 1));
    EXPECT_EQ(trucks[0].Vector3("cab"), Vec3(0, 1.5f, 2));
    // No truck has a grip, so the last argument is returned instead of an error.
    EXPECT_FLOAT_EQ(trucks[0].Float("grip", 0, 3, 1.2f), 1.2f);
    EXPECT_TRUE(trucks[1].Bool("starter", true));
}

TEST(ContentReaderTest, BrokenValuesNameFileFieldAndFault) {
    ContentReader doc = ContentReader::Parse(truckFile, "trucks.json");
    auto trucks = doc.Elements("trucks");
    struct Case {
        std::function<void()> read;
        std::string message;
    };
    // The same value can pass or fail by the limits asked for: mass 1800 fits 500 to 60000 but not
    // 2000 to 60000. A single limit of 0.9 means -0.9 to 0.9, so the colour's first number, 1, is
    // refused with its index in the path.
    std::vector<Case> cases = {
        {[&] { trucks[1].Float("mass", 500, 60000); }, "trucks.json: trucks[1].mass: expected a number from 500 to 60000, found \"heavy\""},
        {[&] { trucks[0].Float("mass", 2000, 60000); }, "trucks.json: trucks[0].mass: expected a number from 2000 to 60000, found 1800"},
        {[&] { trucks[1].String("body"); }, "trucks.json: trucks[1].body: is missing"},
        {[&] { trucks[0].Int("mass", 0, 1000000); trucks[0].Int("colour", 0, 5); }, "trucks.json: trucks[0].colour: expected a whole number"},
        {[&] { doc.Elements("trucks", 10); }, "trucks.json: trucks: expected at least 10 entries, found 2"},
        {[&] { trucks[0].Vector3("colour", 0.9f); }, "trucks.json: trucks[0].colour[0]: expected a number from -0.9 to 0.9, found 1"},
    };
    for (auto& c : cases) {
        try {
            c.read();
            ADD_FAILURE() << "no complaint, expected: " << c.message;
        } catch (const ContentError& e) {
            // Only the start is compared, so a message may carry more detail after the expected
            // text.
            EXPECT_EQ(std::string(e.what()).substr(0, c.message.size()), c.message);
        }
    }
}

TEST(ContentReaderTest, UnreadableOrInvalidFilesNameTheFile) {
    EXPECT_THROW(ContentReader::Load("/nonexistent/levels/level1.json"), ContentError);
    try {
        ContentReader::Parse("{\"trucks\": [", "trucks.json");
        ADD_FAILURE();
    } catch (const ContentError& e) {
        EXPECT_EQ(e.file, "trucks.json");
        EXPECT_NE(std::string(e.what()).find("is not valid JSON"), std::string::npos);
    }
}

}  // namespace
}  // namespace engine
