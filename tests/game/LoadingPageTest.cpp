// The loading page between two scenes: an empty bar for two seconds, then the load's progress.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/Widgets.h"
#include "game/session/LoadingPage.h"
#include "tests/support/GameHarness.h"

using engine::Scene;
using engine::SceneBuild;
using engine::SceneManager;
using game::LoadingPage;

namespace {

class LoadingPageTest : public testsupport::GameHarness {
protected:
    void SetUp() override {
        GameHarness::SetUp();
        // A scene built in five steps, so the load is seen part way; the frame that shows the last
        // step activates the new scene.
        SceneManager::AddToBuild("Slow", [](Scene& scene) -> SceneBuild {
            for (float done : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) {
                scene.CreateObject("Step");
                co_yield done;
            }
        });
        game::GameEnums::SceneToLoad = "Slow";
        engine::Time::timeScale = 0.5f;  // left over from a paused level
        Start("LoadingScene");
        page = engine::GameObject::Find("LoadingPage")->GetComponent<LoadingPage>();
    }
    float Fill() const { return page->goProgressBar->fillAmount(); }
    std::string Text() const { return page->goLoadingText->text; }
    LoadingPage* page = nullptr;
};

TEST_F(LoadingPageTest, BarStaysEmptyForTwoSecondsThenFollowsTheLoad) {
    testsupport::StepFrames(1);
    EXPECT_EQ(engine::Time::timeScale, 1.0f) << "every page starts at normal speed";
    EXPECT_EQ(Fill(), 0.0f);
    testsupport::StepSeconds(1.95);
    EXPECT_EQ(Fill(), 0.0f);
    EXPECT_EQ(Text(), "Loading") << "the text keeps its first content until the load runs";
    EXPECT_FALSE(page->AsyncProcess);

    // The page shows, each frame, the progress the load had reached when the frame began.
    std::vector<std::string> seen;
    while (ActiveScene() == "LoadingScene" && engine::Time::time < 5) {
        float before = page->AsyncProcess ? page->AsyncProcess->progress : -1;
        testsupport::StepFrames(1);
        if (before < 0 || ActiveScene() != "LoadingScene") continue;
        EXPECT_NEAR(Fill(), std::min(1.0f, before / 0.9f), 1e-6);
        seen.push_back(Text());
    }
    EXPECT_EQ(ActiveScene(), "Slow");
    EXPECT_EQ(seen, (std::vector<std::string>{"Loading  0%", "Loading  25%", "Loading  50%", "Loading  75%"}));
}

TEST_F(LoadingPageTest, HeldLoadShowsAFullBarAtNinetyPercent) {
    testsupport::StepSeconds(2.05);
    ASSERT_TRUE(page->AsyncProcess);
    page->AsyncProcess->allowSceneActivation = false;
    testsupport::StepFrames(10);
    EXPECT_FLOAT_EQ(page->AsyncProcess->progress, 0.9f);
    EXPECT_EQ(Fill(), 1.0f);
    EXPECT_EQ(Text(), "Loading  100%");
    EXPECT_EQ(ActiveScene(), "LoadingScene");

    page->AsyncProcess->allowSceneActivation = true;
    testsupport::StepFrames(2);
    EXPECT_EQ(ActiveScene(), "Slow");
}

TEST_F(LoadingPageTest, RedirectPageGoesStraightToTheMenu) {
    SceneManager::AddToBuild("Redirect", [](Scene& scene) -> SceneBuild {
        scene.CreateObject("Redirect")->AddComponent<game::LoadingPage1>();
        co_return;
    });
    SceneManager::LoadScene("Redirect");
    SceneManager::ProcessLoads();
    testsupport::StepFrames(1);
    EXPECT_EQ(ActiveScene(), "MenuScene");
}

}  // namespace
