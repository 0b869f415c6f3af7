#include "engine/physics/SolverRows.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine::SolverRows {

#if defined(__SSE2__)

namespace {

/// Bullet's packaged vectors are not 16-byte aligned, so loads and stores are unaligned ones.
__m128 Load(const btVector3& v) { return _mm_loadu_ps(v.m_floats); }

/// (x * x' + y * y') + z * z' in the lowest lane, summed in the order btVector3::dot sums.
__m128 Dot(__m128 a, __m128 b) {
    const __m128 products = _mm_mul_ps(a, b);
    const __m128 y = _mm_shuffle_ps(products, products, _MM_SHUFFLE(1, 1, 1, 1));
    const __m128 z = _mm_shuffle_ps(products, products, _MM_SHUFFLE(2, 2, 2, 2));
    return _mm_add_ss(_mm_add_ss(products, y), z);
}

/// The velocity change along the row that the body's delta velocities make.
float AlongRow(btSolverBody& body, const btVector3& normal, const btVector3& relposCrossNormal) {
    const __m128 linear = Dot(Load(normal), Load(body.internalGetDeltaLinearVelocity()));
    const __m128 angular = Dot(Load(relposCrossNormal), Load(body.internalGetDeltaAngularVelocity()));
    return _mm_cvtss_f32(_mm_add_ss(linear, angular));
}

/// x, y and z kept, the fourth lane (padding that Bullet never reads) zeroed.
__m128 Xyz(__m128 v) { return _mm_and_ps(v, _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1))); }

/// btSolverBody::internalApplyImpulse(normal * invMass, angularComponent, impulse), lane by lane.
void Apply(btSolverBody& body, const btVector3& normal, const btVector3& angularComponent, float impulse) {
    if (!body.m_originalBody) return;
    const __m128 magnitude = _mm_set1_ps(impulse);
    btVector3& linear = body.internalGetDeltaLinearVelocity();
    btVector3& angular = body.internalGetDeltaAngularVelocity();
    const __m128 linearComponent = _mm_mul_ps(Load(normal), Load(body.internalGetInvMass()));
    const __m128 linearStep = _mm_mul_ps(_mm_mul_ps(linearComponent, magnitude), Load(body.m_linearFactor));
    const __m128 angularStep = _mm_mul_ps(Load(angularComponent), _mm_mul_ps(magnitude, Load(body.m_angularFactor)));
    _mm_storeu_ps(linear.m_floats, _mm_add_ps(Load(linear), Xyz(linearStep)));
    _mm_storeu_ps(angular.m_floats, _mm_add_ps(Load(angular), Xyz(angularStep)));
}

/// The row's impulse before clamping: rhs - applied * cfm - (dv1 * jac) - (dv2 * jac).
float Unclamped(btSolverBody& bodyA, btSolverBody& bodyB, const btSolverConstraint& row) {
    float delta = row.m_rhs - btScalar(row.m_appliedImpulse) * row.m_cfm;
    const float along1 = AlongRow(bodyA, row.m_contactNormal1, row.m_relpos1CrossNormal);
    const float along2 = AlongRow(bodyB, row.m_contactNormal2, row.m_relpos2CrossNormal);
    delta -= along1 * row.m_jacDiagABInv;
    delta -= along2 * row.m_jacDiagABInv;
    return delta;
}

btScalar Finish(btSolverBody& bodyA, btSolverBody& bodyB, const btSolverConstraint& row, float delta) {
    Apply(bodyA, row.m_contactNormal1, row.m_angularComponentA, delta);
    Apply(bodyB, row.m_contactNormal2, row.m_angularComponentB, delta);
    // Bullet works the residual out in double.
    return static_cast<btScalar>(delta * (1. / row.m_jacDiagABInv));
}

}  // namespace

/// One row's step; with an upper limit too when `bounded`.
template <bool bounded>
btScalar Solve(btSolverBody& bodyA, btSolverBody& bodyB, const btSolverConstraint& row) {
    float delta = Unclamped(bodyA, bodyB, row);
    const float sum = btScalar(row.m_appliedImpulse) + delta;
    if (sum < row.m_lowerLimit) {
        delta = row.m_lowerLimit - row.m_appliedImpulse;
        row.m_appliedImpulse = row.m_lowerLimit;
    } else if (bounded && sum > row.m_upperLimit) {
        delta = row.m_upperLimit - row.m_appliedImpulse;
        row.m_appliedImpulse = row.m_upperLimit;
    } else {
        row.m_appliedImpulse = sum;
    }
    return Finish(bodyA, bodyB, row, delta);
}

btScalar Generic(btSolverBody& bodyA, btSolverBody& bodyB, const btSolverConstraint& row) {
    return Solve<true>(bodyA, bodyB, row);
}

btScalar LowerLimit(btSolverBody& bodyA, btSolverBody& bodyB, const btSolverConstraint& row) {
    return Solve<false>(bodyA, bodyB, row);
}

#else

btScalar Generic(btSolverBody& bodyA, btSolverBody& bodyB, const btSolverConstraint& row) {
    static btSequentialImpulseConstraintSolver bullet;
    return bullet.getScalarConstraintRowSolverGeneric()(bodyA, bodyB, row);
}

btScalar LowerLimit(btSolverBody& bodyA, btSolverBody& bodyB, const btSolverConstraint& row) {
    static btSequentialImpulseConstraintSolver bullet;
    return bullet.getScalarConstraintRowSolverLowerLimit()(bodyA, bodyB, row);
}

#endif

}  // namespace engine::SolverRows

namespace engine {

LaneSolver::LaneSolver(Encoding encoding) {
#if defined(__SSE2__) && defined(__x86_64__)
    // A world made before main (a static one) may ask before the compiler's own start-up code has looked.
    __builtin_cpu_init();
    avx_ = encoding == Encoding::Avx || (encoding == Encoding::Best && __builtin_cpu_supports("avx"));
#else
    (void)encoding;
#endif
}

btScalar LaneSolver::solveGroupCacheFriendlySetup(btCollisionObject** bodies, int numBodies,
                                                  btPersistentManifold** manifolds, int numManifolds,
                                                  btTypedConstraint** constraints, int numConstraints,
                                                  const btContactSolverInfo& info, btIDebugDraw* debugDrawer) {
    const btScalar result = btSequentialImpulseConstraintSolver::solveGroupCacheFriendlySetup(
        bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info, debugDrawer);
#if defined(__SSE2__)
    setConstraintRowSolverGeneric(&SolverRows::Generic);
    setConstraintRowSolverLowerLimit(&SolverRows::LowerLimit);
#endif
    return result;
}

btScalar LaneSolver::solveSingleIteration(int iteration, btCollisionObject** bodies, int numBodies,
                                          btPersistentManifold** manifolds, int numManifolds,
                                          btTypedConstraint** constraints, int numConstraints,
                                          const btContactSolverInfo& info, btIDebugDraw* debugDrawer) {
#if defined(__SSE2__)
    const bool ownOrder = (info.m_solverMode & (SOLVER_RANDMIZE_ORDER | SOLVER_INTERLEAVE_CONTACT_AND_FRICTION_CONSTRAINTS)) == 0;
    const bool contactsOnly = numConstraints == 0 && m_tmpSolverNonContactConstraintPool.size() == 0 &&
                              m_tmpSolverContactRollingFrictionConstraintPool.size() == 0;
    if (ownOrder && contactsOnly && iteration < info.m_numIterations) return avx_ ? ContactsThenFrictionAvx() : ContactsThenFriction();
#endif
    return btSequentialImpulseConstraintSolver::solveSingleIteration(iteration, bodies, numBodies, manifolds, numManifolds,
                                                                     constraints, numConstraints, info, debugDrawer);
}

inline __attribute__((always_inline)) btScalar LaneSolver::Rows() {
#if defined(__SSE2__)
    // Bullet keeps the largest squared residual as btMax does: the earlier one unless the new one is larger.
    btScalar residual = 0;
    const auto keep = [&residual](btScalar r) { residual = residual > r * r ? residual : r * r; };
    const int contacts = m_tmpSolverContactConstraintPool.size();
    const int frictions = m_tmpSolverContactFrictionConstraintPool.size();
    if (contacts == 0 || m_tmpSolverBodyPool.size() == 0) return residual;
    // The pools' storage held in locals: the rows' stores could alias the pools' own pointers, which
    // would have them read again for every row.
    btSolverBody* const bodies = &m_tmpSolverBodyPool[0];
    btSolverConstraint* const pushes = &m_tmpSolverContactConstraintPool[0];
    const int* const pushOrder = &m_orderTmpConstraintPool[0];
    for (int j = 0; j < contacts; ++j) {
        const btSolverConstraint& row = pushes[pushOrder[j]];
        keep(SolverRows::Solve<false>(bodies[row.m_solverBodyIdA], bodies[row.m_solverBodyIdB], row));
    }
    if (frictions == 0) return residual;
    btSolverConstraint* const frictionRows = &m_tmpSolverContactFrictionConstraintPool[0];
    const int* const frictionOrder = &m_orderFrictionConstraintPool[0];
    // A friction row may push as hard as its contact's push times the friction coefficient, either way.
    for (int j = 0; j < frictions; ++j) {
        btSolverConstraint& row = frictionRows[frictionOrder[j]];
        const btScalar push = pushes[row.m_frictionIndex].m_appliedImpulse;
        if (!(push > btScalar(0))) continue;
        row.m_lowerLimit = -(row.m_friction * push);
        row.m_upperLimit = row.m_friction * push;
        keep(SolverRows::Solve<true>(bodies[row.m_solverBodyIdA], bodies[row.m_solverBodyIdB], row));
    }
    return residual;
#else
    return 0;
#endif
}

// Flattened: the rows' steps are inlined into the loop, so no row pays for a call. The same loop
// is built twice, once in each encoding.
__attribute__((flatten)) btScalar LaneSolver::ContactsThenFriction() { return Rows(); }

#if defined(__SSE2__) && defined(__x86_64__)
__attribute__((flatten, target("avx"))) btScalar LaneSolver::ContactsThenFrictionAvx() { return Rows(); }
#else
btScalar LaneSolver::ContactsThenFrictionAvx() { return Rows(); }
#endif

}  // namespace engine
