#include "sim/RelPerm.h"

#include <algorithm>

#include "core/PortableMath.h"

namespace corvane::sim {

namespace {

// (s - from) / span, within [0, 1]; 0 when the span is empty.
double Normalised(double s, double from, double span) {
  return span > 0 ? std::clamp((s - from) / span, 0.0, 1.0) : 0.0;
}

}  // namespace

RelativePermeabilities CoreyRelativePermeabilities(const CoreyCurves& c, double swi,
                                                   const Saturations& s) {
  RelativePermeabilities kr;
  kr.water = c.krwEnd * Pow(Normalised(s.water, swi, 1 - swi - c.sorw), c.nw);
  kr.gas = c.krgEnd * Pow(Normalised(s.gas, c.sgc, 1 - swi - c.sorg - c.sgc), c.ng);
  const double a = std::clamp(s.gas / (1 - swi - c.sorg), 0.0, 1.0);
  const double residualOil = (1 - a) * c.sorw + a * c.sorg;
  kr.oil = c.kroEnd * Pow(Normalised(s.oil, residualOil, 1 - swi - residualOil), c.no);
  return kr;
}

}  // namespace corvane::sim
