// The game's ten trucks on the test track, with real physics: each drives a lap by autopilot with
// its load aboard; each, thrown into the hairpin at full throttle, loses it; the lightest starts
// quicker and the heaviest holds its load through a faster hairpin.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/physics/Rigidbody.h"
#include "tests/vehicle/track/TrackFixture.h"
#include "vehicle/DriveInput.h"
#include "vehicle/PlayerInput.h"

namespace {

using game::TestTrackLayout;
using game::TestTrackParts;
using testsupport::TrackFixture;

// Drives trucks round the test track one physics step at a time and judges the outcome from the
// lap recorder and the truck itself. A driving test first calls Load(), which builds the scene
// afresh, then may change the autopilot or the recorder, and only then steps frames until a
// distance, a speed, a lap or a quit request ends its loop. Each of those loops also has a limit
// in simulated seconds, so a stuck truck cannot hang the run. The last test steps no frames and
// checks the shape of the track alone.
class TestTrackTest : public TrackFixture {
protected:
    /// Autopilot on, and nothing holding it back: flat out, never braking, however sharp the bend.
    static void Reckless(vehicle::Autopilot& pilot) {
        // Speeds are in m/s, so 60 is 216 km/h. By v = sqrt(a * r), 100 m/s^2 would allow about 32
        // m/s even on a 10 m radius, so the bend limit hardly bites.
        pilot.maxSpeed = 60;
        pilot.lateralAcceleration = 100;
        pilot.crestAcceleration = 100;
        pilot.braking = 100;
        // Called after the limits are set, so that the plan is made from the new values.
        pilot.Plan();
    }
    /// Drives until the truck has gone `metres` further along the loop (or `seconds` pass); returns the
    /// speed it had at the middle of the hairpin, if it got there.
    static float DriveOn(const TestTrackParts& parts, float metres, double seconds) {
        const TestTrackLayout& track = TestTrackLayout::Get();
        const float apex = (track.hairpinStart + track.hairpinEnd) / 2;
        float speedAtApex = 0;
        // `metres` is compared with the tracker's running total, not with the distance since this
        // call: DriveOn(250) followed by DriveOn(400) adds only about 150 m.
        for (double t = 0; t < seconds && parts.laps->Tracker().Travelled() < metres; t += testsupport::kStep) {
            Drive(testsupport::kStep);
            // The last step within 1 m of the apex wins, and the result stays 0 if the truck never
            // gets there. Even at 60 m/s a step covers 1.2 m, less than the 2 m window, so a
            // passing truck is not missed.
            if (std::abs(parts.laps->Tracker().Along() - apex) < 1) speedAtApex = Controller(parts).Speed();
        }
        return speedAtApex;
    }
    // Indices into Trucks(), which is ordered by rising mass; the launch test asserts that these
    // two really differ.
    static constexpr int lightest = 0;
    static constexpr int heaviest = 9;
};

class EveryTruck : public TestTrackTest, public ::testing::WithParamInterface<int> {};

TEST_P(EveryTruck, DrivesALapByAutopilotWithItsCargoAboard) {
    const TestTrackParts parts = Load(GetParam());
    const TestTrackLayout& track = TestTrackLayout::Get();
    float widest = 0, lowestUp = 1, fastest = 0;
    for (double t = 0; t < 200 && parts.laps->Results().empty(); t += testsupport::kStep) {
        Drive(testsupport::kStep);
        widest = std::max(widest, std::abs(parts.laps->Tracker().Offset()));
        // The y of the up vector is the cosine of the tilt: 1 is upright, and the 0.97 checked
        // below is about 14 degrees, pitch on the slope included.
        lowestUp = std::min(lowestUp, parts.truck->transform->Up().y);
        fastest = std::max(fastest, Controller(parts).Speed());
    }
    ASSERT_EQ(parts.laps->Results().size(), 1u) << "no lap in 200 s";
    const game::LapResult& lap = parts.laps->Results()[0];
    EXPECT_TRUE(lap.cargoAboard);
    // Tighter than the loop's 200 s, so a slow lap still finishes and fails on its time instead of
    // being reported as no lap at all.
    EXPECT_LT(lap.time, 120);
    EXPECT_LT(widest, TestTrackLayout::width / 2 - 1) << "m off the centre line: the truck kept to the road";
    EXPECT_GT(lowestUp, 0.97f) << "it leaned at most a few degrees";
    EXPECT_GT(fastest * 3.6f, 70) << "it drove the long straight at a good speed";
    EXPECT_NEAR(parts.laps->Tracker().Along(), track.start, 30) << "back at the start line";
}

TEST_P(EveryTruck, ThrownIntoTheHairpinAtFullThrottleLosesItsCargo) {
    const TestTrackLayout& track = TestTrackLayout::Get();
    const TestTrackParts parts = Load(GetParam(), 0, true, track.hairpinStart - 250);
    Reckless(*parts.autopilot);
    DriveOn(parts, 250, 25);
    // The start is 250 m before the hairpin, so 240 m means the truck is at its entry. Without
    // this check a truck that stalled on the way would blur what the cargo check proves.
    ASSERT_GE(parts.laps->Tracker().Travelled(), 240) << "it reached the hairpin";
    EXPECT_GT(parts.laps->LapTime(), 0);
    // Read between the two drives, because only here does the speed belong to the hairpin entry.
    const float entry = Controller(parts).Speed();
    DriveOn(parts, 400, 15);
    EXPECT_FALSE(parts.laps->CargoAboard()) << "entered the hairpin at " << entry * 3.6f << " km/h";
}

// The range leaves out its upper end, giving indices 0 to 9. Truck names become test names, so
// they must be unique and hold only letters, digits or underscores; they are read while the tests
// are registered, before any SetUp() runs.
INSTANTIATE_TEST_SUITE_P(Trucks, EveryTruck, ::testing::Range(0, 10),
                         [](const auto& info) { return game::VehicleContent::Trucks()[static_cast<size_t>(info.param)].name; });

TEST_F(TestTrackTest, HeavierTrucksStartSlowerAndCarryCargoSteadier) {
    ASSERT_LT(game::VehicleContent::Trucks()[lightest].mass, game::VehicleContent::Trucks()[heaviest].mass);
    // Full throttle from the start line: the time to 50 km/h.
    auto launch = [this](int truck) {
        const TestTrackParts parts = Load(truck, 0, false);
        // Half a second passes before the timing begins, so the launch is not measured from the
        // very first frame.
        Drive(0.5);
        // The test holds the pedal down in the player's place.
        parts.truck->GetComponent<vehicle::PlayerInput>()->SetEnabled(false);
        parts.truck->GetComponent<vehicle::DriveInput>()->command.throttle = 1;
        double t = 0;
        // 50 km/h is about 13.9 m/s. A truck that never gets there returns about 30 s, so the
        // comparison below can only hold if the light truck needs less than about 23 s.
        for (; t < 30 && Controller(parts).Speed() < 50 / 3.6f; t += testsupport::kStep) Drive(testsupport::kStep);
        return t;
    };
    const double light = launch(lightest), heavy = launch(heaviest);
    EXPECT_GT(heavy, light * 1.3) << "0-50 km/h: " << light << " s against " << heavy << " s";

    // The autopilot asked for 7 m/s^2 round the hairpin (about 36 km/h): the light truck's load goes
    // over its low sides, the heavy truck's stays.
    auto hairpin = [this](int truck) {
        const TestTrackLayout& track = TestTrackLayout::Get();
        const TestTrackParts parts = Load(truck, 0, true, track.hairpinStart - 250);
        parts.autopilot->lateralAcceleration = 7;
        parts.autopilot->Plan();
        const float apex = DriveOn(parts, 350, 60);
        // DriveOn returns 0 when the apex is not reached, so this also proves that the truck got
        // round to it. It keeps a heavy truck from passing merely by crawling through.
        EXPECT_GT(apex * 3.6f, 32);
        return parts.laps->CargoAboard();
    };
    EXPECT_FALSE(hairpin(lightest));
    EXPECT_TRUE(hairpin(heaviest));
}

TEST_F(TestTrackTest, LapRecorderPrintsALineALapAndEndsTheRunWithTheOutcome) {
    std::ostringstream out;
    TestTrackParts parts = Load(lightest);
    parts.laps->laps = 2;
    // The recorder writes through this pointer while frames run, so the stream has to outlive the
    // driving.
    parts.laps->out = &out;
    for (double t = 0; t < 400 && !engine::Engine::QuitRequested(); t += testsupport::kStep) Drive(testsupport::kStep);
    ASSERT_TRUE(engine::Engine::QuitRequested());
    EXPECT_EQ(engine::Engine::ExitCode(), 0);
    std::istringstream lines(out.str());
    std::string first, second, third;
    std::getline(lines, first);
    std::getline(lines, second);
    // A failed third read shows that exactly two lines were printed.
    EXPECT_FALSE(std::getline(lines, third));
    // rfind with position 0 can only match at the very start, so a result of 0 means the line
    // begins with this text.
    EXPECT_EQ(first.rfind("lap 1  time ", 0), 0u) << first;
    EXPECT_NE(first.find(" s  top speed "), std::string::npos) << first;
    EXPECT_NE(first.find(" km/h  cargo aboard: yes"), std::string::npos) << first;
    EXPECT_EQ(second.rfind("lap 2  time ", 0), 0u) << second;
    EXPECT_EQ(parts.laps->Results().size(), 2u);
    EXPECT_NEAR(parts.laps->Results()[1].time, parts.laps->Results()[0].time, 5) << "the second lap is like the first";
}

TEST_F(TestTrackTest, RunEndsInFailureWhenTheCargoIsLostOrTheLapNeverEnds) {
    std::ostringstream out;
    const TestTrackLayout& track = TestTrackLayout::Get();
    TestTrackParts parts = Load(lightest, 0, true, track.hairpinStart - 250);
    Reckless(*parts.autopilot);
    parts.laps->laps = 1;
    parts.laps->lapTimeLimit = 40;
    parts.laps->out = &out;
    // The 20 s beyond the lap limit give the recorder room to end the run itself.
    for (double t = 0; t < 60 && !engine::Engine::QuitRequested(); t += testsupport::kStep) Drive(testsupport::kStep);
    ASSERT_TRUE(engine::Engine::QuitRequested());
    EXPECT_EQ(engine::Engine::ExitCode(), 1);
    // This text pins the time limit as what ended the run; the lost cargo is checked separately
    // below.
    EXPECT_NE(out.str().find("not finished after 40 s"), std::string::npos) << out.str();
    EXPECT_FALSE(parts.laps->CargoAboard());
}

TEST_F(TestTrackTest, TrackIsALoopWithAStraightAHairpinASlopeAndABump) {
    const TestTrackLayout& track = TestTrackLayout::Get();
    const vehicle::DrivePath path(track.CentreLine(), true);
    // The first point is not repeated at the end: a gap of about 1 m remains, which the path
    // bridges because it is built as closed.
    EXPECT_NEAR(glm::length(track.CentreLine().back() - track.CentreLine().front()), 1, 0.1f) << "it closes on itself";
    EXPECT_GT(track.straightEnd - track.straightStart, 400);
    // The 5 m margins keep the samples clear of the bends at either end. A curvature below 1e-4
    // means a radius above 10 km.
    for (float s = track.straightStart + 5; s < track.straightEnd - 5; s += 10) EXPECT_NEAR(path.CurvatureAt(s), 0, 1e-4f);
    const float apex = (track.hairpinStart + track.hairpinEnd) / 2;
    // Curvature is signed, so this fixes the direction of the hairpin as well as its radius.
    EXPECT_NEAR(path.CurvatureAt(apex), 1 / TestTrackLayout::hairpinRadius, 0.005f);
    EXPECT_NEAR(track.HeightAt((track.slopeStart + track.slopeEnd) / 2), TestTrackLayout::slopeHeight, 1e-3f);
    EXPECT_NEAR(track.BumpAt(track.bumpAt), TestTrackLayout::bumpHeight, 1e-3f);
    EXPECT_LT(path.CrestAt(track.bumpAt), -0.02f);
    EXPECT_FLOAT_EQ(track.HeightAt(track.start), 0);
}

}  // namespace
