// Scene loading: after the frame, asynchronously with progress, persistent objects, the event.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "tests/support/EngineFixture.h"

using namespace engine;
using testsupport::StepFrames;

namespace {
int destroyedCount = 0;
class Marker : public Component {
public:
    void OnDestroy() override { ++destroyedCount; }
};

/// A scene of `steps` build steps, each making one object.
SceneBuilder Stepped(int steps) {
    return [steps](Scene& s) -> SceneBuild {
        for (int i = 0; i < steps; ++i) {
            s.CreateObject("Part" + std::to_string(i))->AddComponent<Marker>();
            co_yield float(i + 1) / steps;
        }
    };
}

class SceneFlowTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        destroyedCount = 0;
        SceneManager::AddToBuild("First", Stepped(1));
        SceneManager::AddToBuild("Menu", Stepped(2));
        SceneManager::AddToBuild("Big", Stepped(8));
    }
};
}  // namespace

TEST_F(SceneFlowTest, LoadSceneTakesEffectAfterTheCurrentFrame) {
    SceneManager::LoadScene(0);
    StepFrames(1);
    ASSERT_EQ(SceneManager::GetActiveScene()->name(), "First");

    class Loader : public Component {
    public:
        std::string sceneSeenAfterRequest;
        void Update() override {
            SceneManager::LoadScene("Menu");
            sceneSeenAfterRequest = SceneManager::GetActiveScene()->name();
            SetEnabled(false);
        }
    };
    Loader* loader = GameObject::Create("Loader")->AddComponent<Loader>();
    Ref<Loader> ref(loader);
    StepFrames(1);
    EXPECT_FALSE(ref) << "the old scene's objects are gone";
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Menu");
    EXPECT_EQ(SceneManager::GetActiveScene()->buildIndex(), 1);
    EXPECT_NE(GameObject::Find("Part1"), nullptr);
}

TEST_F(SceneFlowTest, UnknownSceneIsLoggedAndIgnored) {
    SceneManager::LoadScene(0);
    StepFrames(1);
    SceneManager::LoadScene("Nowhere");
    EXPECT_EQ(SceneManager::LoadSceneAsync("Nowhere"), nullptr);
    StepFrames(1);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "First");
    EXPECT_TRUE(Log::Contains("Nowhere"));
}

TEST_F(SceneFlowTest, AsyncProgressFollowsBuildStepsAndHoldsAtNineTenthsUntilActivation) {
    SceneManager::LoadScene(0);
    StepFrames(1);
    auto op = SceneManager::LoadSceneAsync("Big");
    ASSERT_TRUE(op);
    op->allowSceneActivation = false;
    std::vector<float> seen;
    for (int i = 0; i < 12; ++i) {
        StepFrames(1);
        seen.push_back(op->progress);
    }
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_GE(seen[i], seen[i - 1]);
    EXPECT_GT(seen[0], 0.0f);
    EXPECT_LT(seen[0], 0.3f) << "one step of eight";
    EXPECT_FLOAT_EQ(seen.back(), 0.9f);
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "First");
    EXPECT_EQ(GameObject::Find("Part7"), nullptr) << "a scene being built is not visible yet";

    op->allowSceneActivation = true;
    StepFrames(1);
    EXPECT_TRUE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 1.0f);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Big");
}

TEST_F(SceneFlowTest, PersistentObjectsSurviveLoadsAndHearTheLoadedEvent) {
    SceneManager::LoadScene(0);
    StepFrames(1);
    class Listener : public Component {
    public:
        std::vector<std::string> loads;
        int id = 0;
        void OnEnable() override {
            id = SceneManager::sceneLoaded.Add([this](Scene& s, LoadSceneMode m) {
                loads.push_back(s.name() + "/" + LoadSceneModeName(m));
            });
        }
        void OnDisable() override { SceneManager::sceneLoaded.Remove(id); }
    };
    GameObject* keeper = GameObject::Create("Keeper");
    GameObject* child = GameObject::Create("KeeperChild", keeper->transform);
    auto* listener = keeper->AddComponent<Listener>();
    SceneManager::DontDestroyOnLoad(keeper);
    Ref<GameObject> childRef(child);

    SceneManager::LoadScene("Menu");
    StepFrames(1);
    SceneManager::LoadScene("First");
    StepFrames(1);
    ASSERT_TRUE(childRef);
    EXPECT_EQ(GameObject::Find("Keeper"), keeper);
    EXPECT_EQ(listener->loads, (std::vector<std::string>{"Menu/Single", "First/Single"}));
    EXPECT_EQ(destroyedCount, 3) << "the scene objects of First and Menu were destroyed";
}
