// The four-lane solver rows against Bullet's own, on rows and bodies of every kind the solver
// meets: results must agree bit for bit, or the simulation would drift from Bullet's.
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <cstring>
#include <random>

#include "engine/physics/SolverRows.h"

namespace {

// Solves random constraint rows twice, once with engine::SolverRows and once with Bullet's row
// functions, and compares the raw bits each leaves behind. Make draws a row and has Fill draw its
// two bodies; the test copies that start for each solver, and Same compares the bodies afterwards.
// One generator feeds every draw, so adding or reordering a draw changes all later cases.
struct Case {
    btSolverBody a, b;
    btSolverConstraint row;
};

btVector3 Random(std::mt19937& random, float scale) {
    std::uniform_real_distribution<float> value(-scale, scale);
    return btVector3(value(random), value(random), value(random));
}

void Fill(std::mt19937& random, btSolverBody& body, btRigidBody* original) {
    // Zeroing first gives the fields and padding lanes not set below a known value.
    std::memset(static_cast<void*>(&body), 0, sizeof body);
    body.m_originalBody = original;
    body.internalGetDeltaLinearVelocity() = Random(random, 3);
    body.internalGetDeltaAngularVelocity() = Random(random, 3);
    // A null original gets inverse mass zero, as an immovable body has, yet still receives random
    // velocities.
    const float inverseMass = original ? std::uniform_real_distribution<float>(0.0001f, 1)(random) : 0;
    body.internalSetInvMass(btVector3(inverseMass, inverseMass, inverseMass));
    // Some bodies have locked axes.
    const bool locked = random() % 4 == 0;
    // Locking takes away linear y and angular x and z, so a solver that ignored either factor
    // would differ from Bullet there.
    body.m_linearFactor = locked ? btVector3(1, 0, 1) : btVector3(1, 1, 1);
    body.m_angularFactor = locked ? btVector3(0, 1, 0) : btVector3(1, 1, 1);
}

Case Make(std::mt19937& random, btRigidBody* moving) {
    Case c;
    Fill(random, c.a, moving);
    // Every third row pushes against the world's fixed body.
    Fill(random, c.b, random() % 3 == 0 ? nullptr : moving);
    std::memset(static_cast<void*>(&c.row), 0, sizeof c.row);
    const btVector3 normal = Random(random, 1).normalized();
    c.row.m_contactNormal1 = normal;
    c.row.m_contactNormal2 = -normal;
    c.row.m_relpos1CrossNormal = Random(random, 2);
    c.row.m_relpos2CrossNormal = Random(random, 2);
    c.row.m_angularComponentA = Random(random, 0.5f);
    c.row.m_angularComponentB = Random(random, 0.5f);
    std::uniform_real_distribution<float> value(-50, 50);
    // The starting impulse is drawn independently of the limits, so it may already lie outside
    // them.
    c.row.m_appliedImpulse = value(random);
    c.row.m_rhs = value(random);
    c.row.m_cfm = std::uniform_real_distribution<float>(0, 0.1f)(random);
    c.row.m_jacDiagABInv = std::uniform_real_distribution<float>(0.01f, 5)(random);
    // Limits tight enough that sums fall below, inside and above them.
    const float middle = value(random);
    const float half = std::uniform_real_distribution<float>(0, 30)(random);
    // With middle 20 and half 5 the row may hold 15 to 25: a sum of 12 ends at 15, one of 30 at
    // 25.
    c.row.m_lowerLimit = middle - half;
    c.row.m_upperLimit = middle + half;
    return c;
}

/// x, y and z; the fourth lane is padding that Bullet never reads.
bool Same(const btVector3& x, const btVector3& y) { return std::memcmp(x.m_floats, y.m_floats, 3 * sizeof(btScalar)) == 0; }

// Compares the two velocity changes, which are what solving a row alters in a body. The casts are
// needed because Bullet's accessors are not const; nothing is written.
bool Same(const btSolverBody& x, const btSolverBody& y) {
    return Same(const_cast<btSolverBody&>(x).internalGetDeltaLinearVelocity(),
                const_cast<btSolverBody&>(y).internalGetDeltaLinearVelocity()) &&
           Same(const_cast<btSolverBody&>(x).internalGetDeltaAngularVelocity(),
                const_cast<btSolverBody&>(y).internalGetDeltaAngularVelocity());
}

TEST(SolverRowsTest, RowsAgreeWithBulletsOwnBitForBit) {
    btSphereShape shape(1);
    // Never simulated; it only gives the solver bodies a non-null original.
    btRigidBody moving(1, nullptr, &shape);
    btSequentialImpulseConstraintSolver bullet;
    std::mt19937 random(7);
    int clampedLow = 0, clampedHigh = 0;
    for (int i = 0; i < 20000; ++i) {
        const Case start = Make(random, &moving);
        for (bool lowerOnly : {false, true}) {
            Case ours = start, theirs = start;
            const btScalar ourResidual = lowerOnly ? engine::SolverRows::LowerLimit(ours.a, ours.b, ours.row)
                                                   : engine::SolverRows::Generic(ours.a, ours.b, ours.row);
            const btScalar theirResidual =
                lowerOnly ? bullet.getScalarConstraintRowSolverLowerLimit()(theirs.a, theirs.b, theirs.row)
                          : bullet.getScalarConstraintRowSolverGeneric()(theirs.a, theirs.b, theirs.row);
            ASSERT_EQ(std::memcmp(&ourResidual, &theirResidual, sizeof ourResidual), 0) << "case " << i;
            ASSERT_EQ(std::memcmp(&ours.row.m_appliedImpulse, &theirs.row.m_appliedImpulse, sizeof(btScalar)), 0)
                << "case " << i;
            ASSERT_TRUE(Same(ours.a, theirs.a)) << "case " << i;
            ASSERT_TRUE(Same(ours.b, theirs.b)) << "case " << i;
            // A clamped impulse takes the limit's own value, so exact equality detects it. The
            // lower-limit pass does not enforce the upper limit, so the high count rests on the
            // Generic pass.
            if (theirs.row.m_appliedImpulse == start.row.m_lowerLimit) ++clampedLow;
            if (theirs.row.m_appliedImpulse == start.row.m_upperLimit) ++clampedHigh;
        }
    }
    // The cases reached both clamps, not only the free middle.
    EXPECT_GT(clampedLow, 1000);
    EXPECT_GT(clampedHigh, 1000);
}

}  // namespace
