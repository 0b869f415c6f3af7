// A loaded empty scene with a clean tween list, for the interface motion tests.
#pragma once
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/tween/TweenSystem.h"
#include "tests/support/EngineFixture.h"

namespace game {

class UiMotionFixture : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::TweenSystem::Clear();
        EmptyScene();
    }
    void TearDown() override {
        engine::TweenSystem::Clear();
        engine::Time::timeScale = 1;
        EngineFixture::TearDown();
    }
    /// An object created hidden, so a test sets a component's scene fields before it wakes.
    engine::GameObject* Hidden(const std::string& name, engine::Transform* parent = nullptr) {
        engine::GameObject* o = engine::GameObject::Create(name, parent);
        o->SetActive(false);
        return o;
    }
};

}  // namespace game
