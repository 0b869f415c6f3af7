// Kinematic bodies that stand still, turned and not, and one that is driven: after every step
// each one's velocities are bit for bit what Bullet works out from where it was and where it is.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <LinearMath/btTransformUtil.h>

#include "engine/physics/PhysicsNative.h"
#include "engine/physics/PhysicsWorld.h"

namespace {

using engine::BodyDesc;
using engine::BodyId;
using engine::PhysicsWorld;
using engine::ShapeDesc;

bool Same(const btVector3& a, const btVector3& b) { return std::memcmp(a.m_floats, b.m_floats, 3 * sizeof(btScalar)) == 0; }

TEST(SteppedWorldTest, KinematicVelocitiesAreBulletsOwnEveryStep) {
    PhysicsWorld world;
    std::vector<BodyId> kinematic;
    BodyDesc desc;
    desc.shape = ShapeDesc::Box({1, 0.2f, 1});
    desc.kinematic = true;
    desc.allowSleeping = false;
    for (int i = 0; i < 4; ++i) {
        desc.position = {4.0f * static_cast<float>(i), 0, 0};
        desc.rotation = glm::angleAxis(0.37f * static_cast<float>(i), glm::normalize(glm::vec3(0.3f, 1, 0.2f)));
        kinematic.push_back(world.CreateBody(desc));
    }
    // A crate rests on the first, so the platform's velocity is put to use.
    BodyDesc crate;
    crate.shape = ShapeDesc::Box({0.3f, 0.3f, 0.3f});
    crate.mass = 10;
    crate.position = {0, 0.6f, 0};
    world.CreateBody(crate);
    const auto dt = static_cast<btScalar>(world.FixedStep());
    for (int step = 0; step < 240; ++step) {
        // The last one is carried about now and then, and stands still in between.
        if (step % 60 < 20) world.SetPose(kinematic.back(), {12, 0.01f * static_cast<float>(step), 0}, glm::angleAxis(0.02f * static_cast<float>(step), glm::vec3(0, 1, 0)));
        std::vector<btTransform> before;
        for (BodyId id : kinematic) before.push_back(engine::PhysicsNative::Body(world, id)->getInterpolationWorldTransform());
        world.StepFixed();
        for (std::size_t i = 0; i < kinematic.size(); ++i) {
            const btRigidBody& body = *engine::PhysicsNative::Body(world, kinematic[i]);
            btVector3 linear, angular;
            btTransformUtil::calculateVelocity(before[i], body.getWorldTransform(), dt, linear, angular);
            ASSERT_TRUE(Same(body.getLinearVelocity(), linear)) << "body " << i << " at step " << step;
            ASSERT_TRUE(Same(body.getAngularVelocity(), angular)) << "body " << i << " at step " << step;
            ASSERT_TRUE(Same(body.getInterpolationLinearVelocity(), linear)) << "body " << i << " at step " << step;
            ASSERT_TRUE(Same(body.getInterpolationAngularVelocity(), angular)) << "body " << i << " at step " << step;
        }
    }
}

}  // namespace
