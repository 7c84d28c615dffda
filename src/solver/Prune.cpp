#include "solver/SolverInternal.h"

namespace SolverInternal {

bool IsDead() { return false; }

}  // namespace SolverInternal
