// The solver's innermost step, one constraint row between two bodies, with the dot products and
// impulse updates done four lanes at a time. Bullet's packaged build solves rows one float at a
// time; these give bit for bit the same results (the same operations in the same order, lane by
// lane), so only the speed differs.
#pragma once
#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>

namespace engine::SolverRows {

/// A row clamped between its lower and upper limit (friction, joints).
btScalar Generic(btSolverBody& bodyA, btSolverBody& bodyB, const btSolverConstraint& row);
/// A row with a lower limit only (a contact's push).
btScalar LowerLimit(btSolverBody& bodyA, btSolverBody& bodyB, const btSolverConstraint& row);
}  // namespace engine::SolverRows

namespace engine {

/// Bullet's sequential impulse solver solving its rows with the ones above where the machine has
/// the lanes (elsewhere with Bullet's own). Bullet picks its row functions again as it sets up
/// each solve, so they are put back right after.
class LaneSolver : public btSequentialImpulseConstraintSolver {
public:
    /// How the pass over the rows is encoded for the processor: AVX's three-operand instructions
    /// (where the processor has them) do the same arithmetic as SSE's with fewer instructions.
    enum class Encoding { Best, Sse, Avx };
    explicit LaneSolver(Encoding encoding = Encoding::Best);

    btScalar solveGroupCacheFriendlySetup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                                          int numManifolds, btTypedConstraint** constraints, int numConstraints,
                                          const btContactSolverInfo& info, btIDebugDraw* debugDrawer) override;
    /// One pass over the rows. With contacts and their friction only (no joints, no rolling
    /// friction, Bullet's default order) the rows are solved in one loop of our own, in Bullet's
    /// order and with its arithmetic; anything else goes to Bullet's pass.
    btScalar solveSingleIteration(int iteration, btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                                  int numManifolds, btTypedConstraint** constraints, int numConstraints,
                                  const btContactSolverInfo& info, btIDebugDraw* debugDrawer) override;

private:
    btScalar ContactsThenFriction();
    btScalar ContactsThenFrictionAvx();
    btScalar Rows();
    bool avx_ = false;
};

}  // namespace engine
