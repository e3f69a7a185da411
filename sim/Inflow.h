#pragma once

#include "sim/ModelFile.h"

namespace corvane::sim {

// The rate of a layer whose tank stands at pr when the well flows at pwf (both psia).
// Producers flow when pwf < pr, injectors take fluid when pwf > pr; otherwise the rate is 0.
// Units: liquid stb/d for oil producers, water stb/d for water injectors, scf/d for gas wells.
//   straight line:  q = J (pr - pwf)                                (injectors: J (pwf - pr))
//   Vogel:          above the bubble point the straight line; below it
//                   q = qb + (J pb / 1.8) (1 - 0.2 (pwf/pb) - 0.8 (pwf/pb)^2),  qb = J (pr - pb)
//                   and for a tank at or below the bubble point
//                   q = (J pr / 1.8) (1 - 0.2 (pwf/pr) - 0.8 (pwf/pr)^2)
//   back-pressure:  q = C (pr^2 - pwf^2)^n                          (injectors: C (pwf^2 - pr^2)^n)
double LayerRate(const LayerDefinition& layer, WellType type, double pr, double pwf,
                 double bubblePoint);

}  // namespace corvane::sim
