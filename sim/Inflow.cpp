#include "sim/Inflow.h"

#include <algorithm>

#include "core/PortableMath.h"

namespace corvane::sim {

namespace {

double Vogel(double j, double pr, double pwf, double pb) {
  const double x = pwf / pr;
  if (pr <= pb) return j * pr / 1.8 * (1 - 0.2 * x - 0.8 * x * x);
  if (pwf >= pb) return j * (pr - pwf);
  const double y = pwf / pb;
  return j * (pr - pb) + j * pb / 1.8 * (1 - 0.2 * y - 0.8 * y * y);
}

}  // namespace

double LayerRate(const LayerDefinition& layer, WellType type, double pr, double pwf,
                 double bubblePoint) {
  pwf = std::max(pwf, 0.0);
  pr = std::max(pr, 0.0);
  if (IsInjector(type)) {
    if (pwf <= pr) return 0;
    if (layer.ipr == IprModel::BackPressure) return layer.c * Pow(pwf * pwf - pr * pr, layer.n);
    return layer.productivityIndex * (pwf - pr);
  }
  if (pwf >= pr) return 0;
  switch (layer.ipr) {
    case IprModel::BackPressure:
      return layer.c * Pow(pr * pr - pwf * pwf, layer.n);
    case IprModel::Vogel:
      return Vogel(layer.productivityIndex, pr, pwf, bubblePoint);
    case IprModel::StraightLine:
      break;
  }
  return layer.productivityIndex * (pr - pwf);
}

}  // namespace corvane::sim
