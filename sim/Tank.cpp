#include "sim/Tank.h"

#include <algorithm>
#include <cmath>

#include "sim/Pvt.h"

namespace corvane::sim {

FetkovichAquifer::FetkovichAquifer(const AquiferDefinition& definition, double initialPressure)
    : initialPressure_(initialPressure),
      maxInflux_(definition.Present()
                     ? definition.compressibility * definition.volume * initialPressure
                     : 0),
      productivity_(definition.productivity) {}

double FetkovichAquifer::InfluxAfter(double days, double pStart, double pEnd) const {
  if (!Present() || days <= 0) return influx_;
  // Fetkovich (1971): dWe = Wei/pi (pa - p_mean) (1 - exp(-J pi dt / Wei)).
  const double aquiferPressure = initialPressure_ * (1 - influx_ / maxInflux_);
  const double meanPressure = 0.5 * (pStart + pEnd);
  const double decay = 1 - std::exp(-productivity_ * initialPressure_ * days / (maxInflux_ * 1e6));
  return influx_ + maxInflux_ / initialPressure_ * (aquiferPressure - meanPressure) * decay;
}

Tank::Tank(const TankDefinition& definition)
    : definition_(definition),
      aquifer_(definition.aquifer, definition.initialPressure),
      bgi_(GasFvf(definition.initialPressure, definition.temperature, definition.gasGravity)),
      pressure_(definition.initialPressure),
      pressureAtStep_(definition.initialPressure) {}

double Tank::RecoveryFactor() const {
  if (definition_.kind == TankKind::Oil) return cum_.oil / definition_.inPlace;
  return (cum_.gas - cum_.gasInjected) / definition_.inPlace;
}

double Tank::Residual(double p, double influx) const {
  const double bw = definition_.bw;
  if (definition_.kind == TankKind::Oil) {
    const double expansion = definition_.inPlace * definition_.boi *
                             definition_.totalCompressibility * (definition_.initialPressure - p);
    const double injected =
        cum_.waterInjected * bw +
        (cum_.gasInjected > 0
             ? cum_.gasInjected * GasFvf(p, definition_.temperature, definition_.gasGravity)
             : 0);
    return expansion + influx + injected - cum_.oil * definition_.boi - cum_.water * bw;
  }
  const double poreVolume =
      definition_.inPlace * bgi_ - influx + (cum_.water - cum_.waterInjected) * bw;
  const double gas = definition_.inPlace - cum_.gas + cum_.gasInjected;
  return poreVolume - gas * GasFvf(p, definition_.temperature, definition_.gasGravity);
}

double Tank::Balance(double days, double& influx) const {
  const bool oil = definition_.kind == TankKind::Oil;
  // r(p) > 0 means the tank would hold more at p than it has: the balance lies above p for oil
  // (residual decreasing) and below p for gas (residual increasing). Normalise to "decreasing".
  auto r = [&](double p) {
    const double we = aquifer_.InfluxAfter(days, pressureAtStep_, p);
    const double v = Residual(p, we);
    return oil ? v : -v;
  };
  // A tank already in balance keeps its pressure exactly (no drift from the search).
  if (r(pressure_) == 0) {
    influx = aquifer_.InfluxAfter(days, pressureAtStep_, pressure_);
    return pressure_;
  }
  constexpr double kMaxPressure = 50000;
  double lo = 0;
  if (!oil && definition_.inPlace - cum_.gas + cum_.gasInjected <= 0) {
    influx = aquifer_.InfluxAfter(days, pressureAtStep_, 0);
    return 0;  // no gas left
  }
  if (r(1e-6) <= 0) {
    influx = aquifer_.InfluxAfter(days, pressureAtStep_, 0);
    return 0;  // the tank cannot give what was taken
  }
  double hi = definition_.initialPressure * 1.5;
  while (r(hi) > 0 && hi < kMaxPressure) hi = std::min(hi * 2, kMaxPressure);
  if (r(hi) > 0) {
    influx = aquifer_.InfluxAfter(days, pressureAtStep_, hi);
    return hi;  // overfilled; held at the ceiling
  }
  // Bisection to a relative width of 1e-12 (the residual is monotonic).
  for (int i = 0; i < 200 && hi - lo > 1e-12 * hi; ++i) {
    const double mid = 0.5 * (lo + hi);
    (r(mid) > 0 ? lo : hi) = mid;
  }
  const double p = 0.5 * (lo + hi);
  influx = aquifer_.InfluxAfter(days, pressureAtStep_, p);
  return p;
}

void Tank::Book(const Cumulatives& cum) {
  if (cum.oil == cum_.oil && cum.gas == cum_.gas && cum.water == cum_.water &&
      cum.gasInjected == cum_.gasInjected && cum.waterInjected == cum_.waterInjected) {
    return;  // nothing changed
  }
  cum_ = cum;
  double influx = 0;
  pressure_ = Balance(0, influx);
}

void Tank::Advance(double days) {
  double influx = 0;
  pressure_ = Balance(days, influx);
  aquifer_.Accept(influx);
  pressureAtStep_ = pressure_;
}

void Tank::Reset() {
  cum_ = Cumulatives{};
  aquifer_.Reset();
  pressure_ = definition_.initialPressure;
  pressureAtStep_ = definition_.initialPressure;
}

}  // namespace corvane::sim
