// Interface costs per frame for a level-selection page: 15 level icons with their numbers and
// locks in a scrolling row, a top bar of buttons with texts, and a pop-up canvas above: about 80
// widgets. Laying out and painting the page, finding the widget under a finger, and a whole
// frame while a finger drags the row.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiPainter.h"
#include "engine/ui/Widgets.h"

using namespace engine;

namespace {

// Game time handed to Engine::Frame as one step, so the page moves on by the same amount however
// long a frame really takes.
constexpr double frame = 1.0 / 60;

// The RectTransform goes on before the object is returned, so callers can chain AddComponent for
// the widget that is to be laid out in it.
GameObject* Place(Transform* parent, const std::string& name, Vec2 anchor, Vec2 position, Vec2 size) {
    GameObject* o = GameObject::Create(name, parent);
    o->AddComponent<RectTransform>()->Place(anchor, position, size);
    return o;
}

// Centred on the parent. Callers that pass the parent's own size get a text covering the whole
// widget; the level icons pass a shorter box, 120 of their 300.
Text* Label(Transform* parent, const std::string& text, Vec2 size) {
    auto* t = Place(parent, "Text", {0.5f, 0.5f}, {0, 0}, size)->AddComponent<Text>();
    t->text = text;
    return t;
}

// Shapes the painter collected from the page as built, before its first frame. BuildLevelPage sets
// it and BM_FrameWhileDraggingTheRow reports it, so that figure doesn't follow what is collected
// during the drag.
int widgets = 0;

// Each benchmark calls this first. It resets the engine and rebuilds the page from nothing, so no
// run inherits the scroll position or pointer state of the one before.
void BuildLevelPage() {
    Engine::Reset();
    SceneManager::ClearBuild();
    SceneManager::AddToBuild("LevelsSelection", [](Scene&) -> SceneBuild { co_return; });
    // ClearBuild has left the scene added above as the sole entry, hence index 0. ProcessLoads
    // comes before the first GameObject::Create, so the page is built into the loaded scene.
    SceneManager::LoadScene(0);
    SceneManager::ProcessLoads();
    Screen::width = 1920;
    Screen::height = 1080;
    EventSystem::Install();

    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<RectTransform>()->Stretch();
    canvas->AddComponent<Canvas>();
    GameObject* back = Place(canvas->transform, "Background", {0.5f, 0.5f}, {0, 0}, {1280, 720});
    back->AddComponent<Image>();
    for (int i = 0; i < 4; ++i) {
        // Positions run 120, 280, 440, 600: steps of 160 for buttons 140 wide leave gaps of 20.
        GameObject* b = Place(canvas->transform, "TopBtn" + std::to_string(i), {0, 1}, {120.0f + 160 * i, -60}, {140, 80});
        b->AddComponent<Image>();
        b->AddComponent<Button>();
        Label(b->transform, "Button " + std::to_string(i), {140, 80});
    }
    GameObject* view = Place(canvas->transform, "View", {0.5f, 0.5f}, {0, -40}, {1100, 420});
    view->AddComponent<Image>();
    view->AddComponent<RectMask>();
    // The row is 15 * 260 = 3900 wide in a view of 1100, which leaves 2800 to scroll.
    GameObject* row = Place(view->transform, "Row", {0, 0.5f}, {0, 0}, {15 * 260.0f, 400});
    // With the pivot on its left edge, position 0 lines the row's start up with the view's left
    // side. A pivot in the middle would put half the row to the left of it.
    row->GetComponent<RectTransform>()->pivot = {0, 0.5f};
    for (int i = 0; i < 15; ++i) {
        // Positions go from 130 to 130 + 260 * 14 = 3770, inside the row's 3900. Icons 220 wide at
        // steps of 260 stand 40 apart.
        GameObject* icon = Place(row->transform, "Level" + std::to_string(i + 1), {0, 0.5f}, {130.0f + 260 * i, 0}, {220, 300});
        icon->AddComponent<Image>();
        icon->AddComponent<Button>();
        Label(icon->transform, std::to_string(i + 1), {220, 120});
        // The lock is painted but takes no pointer hits, so a finger on it reaches the icon's
        // button.
        Place(icon->transform, "Lock", {0.5f, 0}, {0, 50}, {60, 60})->AddComponent<Image>()->raycastTarget = false;
        auto* stars = Place(icon->transform, "Stars", {0.5f, 1}, {0, -30}, {180, 40})->AddComponent<Image>();
        stars->type = Image::Type::Filled;
        stars->SetFillAmount(0.6f);
    }
    GameObject* barObject = Place(canvas->transform, "AllLevels", {0.5f, 0}, {0, 60}, {1100, 30});
    barObject->AddComponent<Image>();
    auto* bar = barObject->AddComponent<Scrollbar>();
    GameObject* handle = Place(barObject->transform, "Handle", {0, 0}, {0, 0}, {0, 0});
    handle->AddComponent<Image>();
    bar->handleRect = handle->GetComponent<RectTransform>();
    // Added last because it needs both the row it moves and the bar it is tied to.
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->content = row->GetComponent<RectTransform>();
    scroll->scrollbar = bar;

    GameObject* popUps = GameObject::Create("PopUps");
    popUps->AddComponent<RectTransform>()->Stretch();
    popUps->AddComponent<Canvas>()->sortingOrder = 10;
    GameObject* coins = Place(popUps->transform, "CoinsPanel", {1, 1}, {-150, -50}, {260, 70});
    coins->AddComponent<Image>();
    Label(coins->transform, "12000", {260, 70});

    std::vector<UiShape> shapes;
    UiPainter::Collect(shapes);
    widgets = static_cast<int>(shapes.size());
    // One untimed frame over the finished page, so the work of a first frame stays out of the
    // measurements.
    Engine::Frame(frame);
}

// No frame runs inside the loop, so the same unchanged page is collected in each iteration. The
// vector lives outside the loop so that its storage can be reused.
void BM_PaintLevelPage(benchmark::State& state) {
    BuildLevelPage();
    std::vector<UiShape> shapes;
    for (auto _ : state) {
        UiPainter::Collect(shapes);
        benchmark::DoNotOptimize(shapes.data());
    }
    state.counters["shapes"] = static_cast<double>(shapes.size());
    Engine::Reset();
}
BENCHMARK(BM_PaintLevelPage)->Unit(benchmark::kMicrosecond);

void BM_FindWidgetUnderFinger(benchmark::State& state) {
    BuildLevelPage();
    // Points across the page: icons, the bar, the top buttons and bare background.
    std::vector<Vec2> points;
    // 12 rows (y 0 to 990) of 12 columns (x 0 to 1760) make 144 points. The loop below takes one
    // per iteration and goes back to the first after the last, so the time is an average over hits
    // and misses.
    for (int y = 0; y < 1080; y += 90)
        for (int x = 0; x < 1920; x += 160) points.push_back({static_cast<float>(x), static_cast<float>(y)});
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(EventSystem::Instance().Raycast(points[i]));
        i = (i + 1) % points.size();
    }
    Engine::Reset();
}
BENCHMARK(BM_FindWidgetUnderFinger)->Unit(benchmark::kMicrosecond);

// A whole frame while a finger drags the row back and forth: input, routing, scrolling, and
// the interface pass that lays out and paints the page.
void BM_FrameWhileDraggingTheRow(benchmark::State& state) {
    BuildLevelPage();
    Vec2 at{960, 580};
    // The press gets a frame of its own before timing starts, so the loop measures moves alone.
    // The moves carry the same pointer number, 1, and no release is queued: the drag lasts until
    // Engine::Reset.
    Input::QueuePointerDown(1, at);
    Engine::Frame(frame);
    float step = 12;
    std::vector<UiShape> shapes;
    for (auto _ : state) {
        at.x += step;
        // The turn comes once a limit is passed: from 960 in steps of 12 the finger reaches 1512,
        // turns, goes down to 396 and turns again. The next step is back within the limits (1500
        // or 408), so it can't flip twice in a row.
        if (at.x > 1500 || at.x < 400) step = -step;
        Input::QueuePointerMove(1, at);
        Engine::Frame(frame);
        UiPainter::Collect(shapes);
        benchmark::DoNotOptimize(shapes.data());
    }
    state.counters["shapes"] = widgets;
    Engine::Reset();
}
BENCHMARK(BM_FrameWhileDraggingTheRow)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
