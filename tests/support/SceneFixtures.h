// Fixtures for tests that need a subsystem running on top of the clean engine: the physics world,
// or the event system on a 1280x720 screen.
#pragma once
#include "engine/core/Screen.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/ui/EventSystem.h"
#include "tests/support/EngineFixture.h"

namespace testsupport {

/// An empty scene with the physics world running.
class PhysicsSceneFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::PhysicsSystem::Install();
        EmptyScene();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        engine::PhysicsSystem::Shutdown();
    }
};

/// An empty scene with the event system routing pointers, on a 1280x720 screen.
class InterfaceSceneFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::Screen::width = 1280;
        engine::Screen::height = 720;
        engine::EventSystem::Instance().Clear();
        engine::EventSystem::Install();
        scene = &EmptyScene();
    }
    void TearDown() override {
        engine::EventSystem::Instance().Clear();
        engine::Engine::RemoveSystem(&engine::EventSystem::Instance());
        EngineFixture::TearDown();
        engine::Screen::width = 1280;
        engine::Screen::height = 720;
    }
    engine::Scene* scene = nullptr;
};

}  // namespace testsupport
