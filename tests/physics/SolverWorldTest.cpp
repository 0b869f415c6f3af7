// Whole steps of a world solved by our solver against the same world solved by Bullet's own:
// boxes tumbling down a slope of triangles into a heap, balls rolling among them, a body of
// several boxes carrying crates. Every pose and velocity must agree bit for bit, step after step.
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "engine/physics/SolverRows.h"

namespace {

// Runs two identically built Bullet worlds in lockstep, one on Bullet's sequential impulse solver
// and one on engine::LaneSolver, and compares every body after each step. World's constructor
// builds the whole scene from a fixed seed, so the solver is the only difference between the pair.
// The comparison goes by index, which works because both worlds add their bodies in the same
// order. The parameters vary the constraint order, an extra joint and the instruction encoding.
enum class Setup { Default, RandomOrder, WithJoint };

/// One Bullet world with its parts, built the same way whatever solver it is given.
struct World {
    // Member order matters here: the dispatcher takes the configuration's address, and reverse
    // destruction drops the world before the solver, broadphase and dispatcher it points to.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    std::unique_ptr<btConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    // Owns every shape, compound children included, because Bullet's bodies and compounds keep
    // only raw pointers to them.
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btTypedConstraint>> joints;
    // The mesh reads vertices and indices in place, so neither vector may grow once BuildSlope has
    // created it.
    std::vector<float> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> mesh;

    World(std::unique_ptr<btConstraintSolver> chosen, Setup setup) : solver(std::move(chosen)) {
        world = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, solver.get(), &configuration);
        world->setGravity(btVector3(0, -9.81f, 0));
        // With this bit Bullet shuffles the constraints while iterating, so both solvers must
        // shuffle alike to agree.
        if (setup == Setup::RandomOrder) world->getSolverInfo().m_solverMode |= SOLVER_RANDMIZE_ORDER;
        BuildSlope();
        std::mt19937 random(11);
        std::uniform_real_distribution<float> unit(0, 1);
        for (int i = 0; i < 14; ++i) {
            // Each body starts 1.3 m above the last, from y = 3 for the first to 19.9 for the
            // fourteenth, so they arrive one after another.
            const btVector3 at(unit(random) * 6 - 3, 3 + 1.3f * static_cast<float>(i), unit(random) * 4 - 2);
            const btQuaternion turn(btVector3(unit(random), unit(random), unit(random)).normalized(), unit(random) * 3);
            // Picks i = 3, 7 and 11: three balls among eleven boxes.
            if (i % 4 == 3) {
                Add(std::make_unique<btSphereShape>(0.3f + 0.3f * unit(random)), 40, at, turn);
            } else {
                const btVector3 half(0.2f + 0.5f * unit(random), 0.2f + 0.4f * unit(random), 0.2f + 0.5f * unit(random));
                btRigidBody& crate = Add(std::make_unique<btBoxShape>(half), 20 + 80 * unit(random), at, turn);
                crate.setFriction(0.3f + unit(random));
            }
        }
        // A carrier of five boxes with two crates on its bed, sliding down beside the heap.
        auto carrier = std::make_unique<btCompoundShape>();
        // Each entry is an offset and half extents: the bed first, then a wall at each end and
        // along each side.
        const btVector3 parts[][2] = {{{0, 0, 0}, {1.2f, 0.2f, 2.5f}}, {{0, 0.5f, 2.3f}, {1.2f, 0.4f, 0.2f}},
                                      {{1.1f, 0.5f, 0}, {0.1f, 0.3f, 2.5f}}, {{-1.1f, 0.5f, 0}, {0.1f, 0.3f, 2.5f}},
                                      {{0, 0.5f, -2.3f}, {1.2f, 0.3f, 0.2f}}};
        for (const auto& [offset, half] : parts) {
            shapes.push_back(std::make_unique<btBoxShape>(half));
            carrier->addChildShape(btTransform(btQuaternion::getIdentity(), offset), shapes.back().get());
        }
        btRigidBody& bed = Add(std::move(carrier), 900, btVector3(9, 4, 0), btQuaternion(btVector3(0, 1, 0), 0.3f));
        Add(std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f)), 60, btVector3(9, 5.2f, 1), btQuaternion::getIdentity());
        Add(std::make_unique<btBoxShape>(btVector3(0.4f, 0.6f, 0.4f)), 45, btVector3(9.3f, 5.4f, -1), btQuaternion::getIdentity());
        if (setup == Setup::WithJoint) {
            // Body 1 is the floor, which BuildSlope adds second, so the joint ties a point on the
            // carrier to the fixed point (0.3, -6, 0).
            joints.push_back(std::make_unique<btPoint2PointConstraint>(bed, *bodies[1], btVector3(0, 1, 2.5f), btVector3(0.3f, 0, 0)));
            world->addConstraint(joints.back().get());
        }
    }

    // Joints and bodies are declared after the world and so die before it; they must be taken out
    // first, or the world would be left with dangling pointers. Joints go before the bodies they
    // refer to.
    ~World() {
        for (auto& joint : joints) world->removeConstraint(joint.get());
        for (auto& body : bodies) world->removeRigidBody(body.get());
    }

    /// A bumpy slope of triangles falling away along x, with a flat floor below.
    void BuildSlope() {
        constexpr int side = 24;
        for (int z = 0; z <= side; ++z)
            for (int x = 0; x <= side; ++x) {
                // The grid is centred, so px and pz run from -12 to 12. The slope falls from about
                // 4.2 to -4.2, which stays above the floor's top face at -5.
                const float px = static_cast<float>(x) - side / 2.0f, pz = static_cast<float>(z) - side / 2.0f;
                vertices.insert(vertices.end(), {px, -0.35f * px + 0.15f * std::sin(1.7f * pz + px), pz});
            }
        for (int z = 0; z < side; ++z)
            for (int x = 0; x < side; ++x) {
                // Splits each grid square into two triangles. For x = 2, z = 1 the corners are 27,
                // 28, 52 and 53, giving (27, 52, 28) and (28, 52, 53).
                const int a = z * (side + 1) + x, b = a + 1, c = a + side + 1, d = c + 1;
                indices.insert(indices.end(), {a, c, b, b, c, d});
            }
        mesh = std::make_unique<btTriangleIndexVertexArray>(static_cast<int>(indices.size() / 3), indices.data(), 3 * sizeof(int),
                                                            static_cast<int>(vertices.size() / 3), vertices.data(), 3 * sizeof(float));
        Add(std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true), 0, btVector3(0, 0, 0), btQuaternion::getIdentity());
        Add(std::make_unique<btBoxShape>(btVector3(40, 1, 40)), 0, btVector3(0, -6, 0), btQuaternion::getIdentity());
    }

    // Creates a body, adds it to the world and keeps ownership of body and shape. Mass 0 makes it
    // static and leaves its inertia zero. The returned reference stays valid as the vector grows,
    // since the body itself lives on the heap.
    btRigidBody& Add(std::unique_ptr<btCollisionShape> shape, float mass, const btVector3& at, const btQuaternion& turn) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape.get(), inertia);
        info.m_startWorldTransform = btTransform(turn, at);
        bodies.push_back(std::make_unique<btRigidBody>(info));
        shapes.push_back(std::move(shape));
        world->addRigidBody(bodies.back().get());
        return *bodies.back();
    }

    // Sums the contact points of all manifolds. Bullet keeps at most four points in each, so a
    // count above 40 takes at least eleven touching pairs.
    int Contacts() const {
        int n = 0;
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i)
            n += const_cast<btCollisionDispatcher&>(dispatcher).getManifoldByIndexInternal(i)->getNumContacts();
        return n;
    }
};

bool Same(const btVector3& x, const btVector3& y) { return std::memcmp(x.m_floats, y.m_floats, 3 * sizeof(btScalar)) == 0; }

// Covers position, the three rows of the rotation, and both velocities, so a difference in motion
// shows even while the poses still match.
bool Same(const btRigidBody& x, const btRigidBody& y) {
    const btTransform& a = x.getWorldTransform();
    const btTransform& b = y.getWorldTransform();
    return Same(a.getOrigin(), b.getOrigin()) && Same(a.getBasis()[0], b.getBasis()[0]) && Same(a.getBasis()[1], b.getBasis()[1]) &&
           Same(a.getBasis()[2], b.getBasis()[2]) && Same(x.getLinearVelocity(), y.getLinearVelocity()) &&
           Same(x.getAngularVelocity(), y.getAngularVelocity());
}

using Encoding = engine::LaneSolver::Encoding;

class SolverWorldTest : public ::testing::TestWithParam<std::tuple<Setup, Encoding>> {};

TEST_P(SolverWorldTest, StepsAgreeWithBulletsOwnSolverBitForBit) {
    const auto [setup, encoding] = GetParam();
#if defined(__x86_64__)
    // The builtin is specific to x86, hence the guard; without the skip, AVX code would stop the
    // test with an illegal instruction on an older processor.
    if (encoding == Encoding::Avx && !__builtin_cpu_supports("avx")) GTEST_SKIP() << "this processor has no AVX";
#endif
    World theirs(std::make_unique<btSequentialImpulseConstraintSolver>(), setup);
    World ours(std::make_unique<engine::LaneSolver>(encoding), setup);
    int mostContacts = 0;
    for (int step = 0; step < 400; ++step) {
        // Zero substeps makes Bullet advance by exactly the time given, with no accumulated
        // remainder, so each call is one solved step.
        theirs.world->stepSimulation(1.0f / 60, 0, 1.0f / 60);
        ours.world->stepSimulation(1.0f / 60, 0, 1.0f / 60);
        // Checking inside the loop names the first body and step that diverge, before the
        // difference spreads through contacts.
        for (std::size_t i = 0; i < theirs.bodies.size(); ++i)
            ASSERT_TRUE(Same(*ours.bodies[i], *theirs.bodies[i])) << "body " << i << " at step " << step;
        mostContacts = std::max(mostContacts, theirs.Contacts());
    }
    // The heap really formed: many touching points at once, and the crates came to rest on the slope.
    EXPECT_GT(mostContacts, 40);
    // Body 3 is the second box dropped, after the slope, the floor and the first box; it starts at
    // y = 4.3.
    EXPECT_LT(theirs.bodies[3]->getWorldTransform().getOrigin().y(), 3.0f);
}

INSTANTIATE_TEST_SUITE_P(Solver, SolverWorldTest,
                         ::testing::Combine(::testing::Values(Setup::Default, Setup::RandomOrder, Setup::WithJoint),
                                            ::testing::Values(Encoding::Sse, Encoding::Avx)),
                         [](const ::testing::TestParamInfo<std::tuple<Setup, Encoding>>& info) {
                             // Test names must be unique and free of punctuation, so the two
                             // parameters are joined directly, as in RandomOrderAvx.
                             const Setup setup = std::get<0>(info.param);
                             const std::string name = setup == Setup::Default ? "Default" : setup == Setup::RandomOrder ? "RandomOrder" : "WithJoint";
                             return name + (std::get<1>(info.param) == Encoding::Avx ? "Avx" : "Sse");
                         });

}  // namespace
