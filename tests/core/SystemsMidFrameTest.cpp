// Engine systems and components changed from inside the frame that is calling them: a system
// installed by a callback (the first tween of a run), one removed by another, a component added
// by an OnDestroy. Under the sanitizers a walk over a list that moved is an error.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::Engine;
using engine::EngineSystem;

/// Records every call it gets; `onFixedStep` and `onRender` run inside its own call.
class ProbeSystem : public EngineSystem {
public:
    explicit ProbeSystem(std::string name, std::vector<std::string>* log) : name_(std::move(name)), log_(log) {}
    void BeginFrame() override { log_->push_back(name_ + ".BeginFrame"); }
    void FixedStep() override {
        log_->push_back(name_ + ".FixedStep");
        if (onFixedStep) std::exchange(onFixedStep, nullptr)();
    }
    void AfterLateUpdate() override { log_->push_back(name_ + ".AfterLateUpdate"); }
    void Render() override {
        log_->push_back(name_ + ".Render");
        if (onRender) std::exchange(onRender, nullptr)();
    }
    void EndFrame() override { log_->push_back(name_ + ".EndFrame"); }
    void OnObjectDestroyed(engine::GameObject&) override {
        log_->push_back(name_ + ".OnObjectDestroyed");
        if (onDestroyed) std::exchange(onDestroyed, nullptr)();
    }
    std::function<void()> onFixedStep, onRender, onDestroyed;

private:
    std::string name_;
    std::vector<std::string>* log_;
};

class SystemsMidFrameTest : public testsupport::EngineFixture {
protected:
    void TearDown() override {
        for (auto& s : systems) Engine::RemoveSystem(s.get());
        EngineFixture::TearDown();
    }
    ProbeSystem* Add(const std::string& name) {
        systems.push_back(std::make_unique<ProbeSystem>(name, &log));
        Engine::AddSystem(systems.back().get());
        return systems.back().get();
    }
    int Count(const std::string& call) const { return static_cast<int>(std::count(log.begin(), log.end(), call)); }
    std::vector<std::string> log;
    std::vector<std::unique_ptr<ProbeSystem>> systems;
};

TEST_F(SystemsMidFrameTest, ASystemAddedDuringAFixedStepJoinsAtTheFramesNextPhase) {
    EmptyScene();
    ProbeSystem* first = Add("first");
    Add("second");
    // Enough new systems that the list must move to a bigger buffer while it is walked.
    first->onFixedStep = [this] {
        for (int i = 0; i < 40; ++i) Add("late" + std::to_string(i));
    };
    testsupport::StepFrames(1, 0.02);
    EXPECT_EQ(Count("second.FixedStep"), 1) << "the walk went on past the adding system";
    EXPECT_EQ(Count("late0.FixedStep"), 0) << "a system added mid-walk waits for the next walk";
    EXPECT_EQ(Count("late0.AfterLateUpdate"), 1);
    EXPECT_EQ(Count("late39.Render"), 1);
    EXPECT_EQ(Count("late39.EndFrame"), 1);
    testsupport::StepFrames(1, 0.02);
    EXPECT_EQ(Count("late39.FixedStep"), 1);
}

TEST_F(SystemsMidFrameTest, ASystemRemovedByAnotherIsNotCalledAgainAndTheRestGoOn) {
    EmptyScene();
    ProbeSystem* first = Add("first");
    ProbeSystem* second = Add("second");
    Add("third");
    first->onRender = [&] {
        Engine::RemoveSystem(second);
        Engine::RemoveSystem(first);  // itself, while it is being called
    };
    testsupport::StepFrames(1, 0.02);
    EXPECT_EQ(Count("second.Render"), 0);
    EXPECT_EQ(Count("third.Render"), 1);
    EXPECT_EQ(Count("second.EndFrame"), 0);
    EXPECT_EQ(Count("first.EndFrame"), 0);
    EXPECT_EQ(Engine::Systems().size(), 1u) << "the list is closed up once the walk ends";
    testsupport::StepFrames(1, 0.02);
    EXPECT_EQ(Count("third.BeginFrame"), 2);
}

TEST_F(SystemsMidFrameTest, DestroyNotificationsMayInstallSystems) {
    EmptyScene();
    ProbeSystem* first = Add("first");
    Add("second");
    first->onDestroyed = [this] {
        for (int i = 0; i < 40; ++i) Add("late" + std::to_string(i));
    };
    engine::Destroy(engine::GameObject::Create("Doomed"));
    testsupport::StepFrames(1);
    EXPECT_EQ(Count("second.OnObjectDestroyed"), 1);
    EXPECT_EQ(Count("late0.EndFrame"), 1);
}

/// Adds helpers to its own object as it goes, many enough to move the component list.
class Messy : public engine::Component {
public:
    void OnDestroy() override {
        for (int i = 0; i < 20; ++i) gameObject->AddComponent<engine::Component>();
        ++destroyed;
    }
    static inline int destroyed = 0;
};

TEST_F(SystemsMidFrameTest, AnOnDestroyThatAddsComponentsToItsObjectLetsTheOthersEndToo) {
    EmptyScene();
    Messy::destroyed = 0;
    engine::GameObject* o = engine::GameObject::Create("Messy");
    o->AddComponent<Messy>();
    o->AddComponent<Messy>();
    testsupport::StepFrames(1);
    engine::Destroy(o);
    testsupport::StepFrames(1);
    EXPECT_EQ(Messy::destroyed, 2);
    EXPECT_EQ(engine::GameObject::Find("Messy"), nullptr);
}

}  // namespace
