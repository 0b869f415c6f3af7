/*
 * Turns level JSON into LevelDefinition values, checking shapes and ranges as it goes. Parse takes
 * text already in memory and Load takes a folder, but both end in Read, so the same rules hold for
 * either. Load works through the numbers in order, so the entry at index n - 1 is level n, and one
 * bad file ends the whole load with an exception.
 */
#include "game/content/LevelCatalog.h"

#include <cstdio>

#include "engine/core/ContentReader.h"

using engine::ContentReader;

namespace game {

namespace {

constexpr size_t maxRoadPoints = 5000;

LevelDefinition Read(const ContentReader& doc, int number) {
    LevelDefinition level;
    level.number = number;
    level.file = doc.File();
    level.name = doc.String("name");
    level.time = doc.Float("time", 20, 900);
    std::string theme = doc.String("theme", "summer");
    if (theme == "summer") level.theme = LevelTheme::Summer;
    else if (theme == "winter") level.theme = LevelTheme::Winter;
    else if (theme == "desert") level.theme = LevelTheme::Desert;
    else doc.Member("theme").Fail("expected \"summer\", \"winter\" or \"desert\", found \"" + theme + "\"");

    ContentReader road = doc.Member("road");
    level.roadWidth = road.Float("width", 6, 16);
    const std::vector<ContentReader> points = road.Elements("points", 4, maxRoadPoints);
    for (const ContentReader& p : points) {
        // The shape is checked first, because xyz[0] to xyz[2] are read below without a size test.
        if (!p.Json().is_array() || p.Json().size() != 3) p.Fail("expected [x, y, z]");
        auto xyz = p.Elements();
        level.roadPoints.push_back({static_cast<float>(xyz[0].Number(-3000, 3000)),
                                    static_cast<float>(xyz[1].Number(-100, 200)),
                                    static_cast<float>(xyz[2].Number(-3000, 3000))});
    }
    // Each point gave one entry, so index i names the same point in both lists and the error lands
    // on the later of the two. A gap of exactly 5 m passes.
    for (size_t i = 1; i < level.roadPoints.size(); ++i)
        if (glm::distance(level.roadPoints[i], level.roadPoints[i - 1]) < 5)
            points[i].Fail("is less than 5 m from the point before it");
    if (road.Has("walls"))
        for (const ContentReader& w : road.Elements("walls")) {
            auto ends = w.Elements(2);
            LevelDefinition::Range range{static_cast<float>(ends[0].Number(0, 1)), static_cast<float>(ends[1].Number(0, 1))};
            // Equal ends are refused too: [0.2, 0.2] would be a wall of no length. Ranges are
            // neither sorted nor tested for overlap.
            if (range.to <= range.from) w.Fail("expected [from, to] with from below to");
            level.walls.push_back(range);
        }
    if (doc.Has("checkpoints"))
        for (const ContentReader& c : doc.Elements("checkpoints")) level.checkpoints.push_back(static_cast<float>(c.Number(0.05, 0.95)));
    if (doc.Has("hills"))
        for (const ContentReader& h : doc.Elements("hills")) {
            // The order in the file is x, z, radius, height, matching the fields of Hill.
            auto v = h.Elements(4);
            level.hills.push_back({static_cast<float>(v[0].Number(-4000, 4000)), static_cast<float>(v[1].Number(-4000, 4000)),
                                   static_cast<float>(v[2].Number(5, 1000)), static_cast<float>(v[3].Number(-60, 120))});
        }
    level.trees = doc.Int("trees", 0, 400, 40);
    level.dinos = doc.Int("dinos", 0, 40, 0);
    level.turbines = doc.Int("turbines", 0, 20, 0);
    for (const char* field : {"stones", "gates"}) {
        if (!doc.Has(field)) continue;
        auto& into = std::string(field) == "stones" ? level.stones : level.gates;
        for (const ContentReader& at : doc.Elements(field)) into.push_back(static_cast<float>(at.Number(0.05, 0.9)));
    }
    // Without a seed the level number serves, so levels that leave it out still differ from one
    // another.
    level.seed = static_cast<unsigned>(doc.Int("seed", 0, 1000000, number));
    return level;
}

}  // namespace

std::string LevelCatalog::DefaultFolder() { return std::string(DINOHAUL_ASSET_DIR) + "/levels"; }

LevelDefinition LevelCatalog::Parse(const std::string& text, const std::string& file, int number) {
    return Read(ContentReader::Parse(text, file), number);
}

std::vector<LevelDefinition> LevelCatalog::Load(const std::string& folder) {
    std::vector<LevelDefinition> levels;
    for (int n = 1; n <= levelCount; ++n) {
        char name[32];
        // The slash is part of the name, so folder comes without one at its end: 7 gives
        // "/level07.json".
        std::snprintf(name, sizeof name, "/level%02d.json", n);
        levels.push_back(Read(ContentReader::Load(folder + name), n));
    }
    return levels;
}

}  // namespace game
