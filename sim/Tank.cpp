#include "sim/Tank.h"

#include <algorithm>
#include <cmath>

#include "core/PortableMath.h"
#include "core/Text.h"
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
  const double decay = 1 - Exp(-productivity_ * initialPressure_ * days / (maxInflux_ * 1e6));
  return influx_ + maxInflux_ / initialPressure_ * (aquiferPressure - meanPressure) * decay;
}

namespace {

// A balance is searched to this relative width in pressure.
constexpr double kPressureTolerance = 1e-12;
// No tank is searched above the highest initial pressure a model may give.
constexpr double kMaxTankPressure = 30000;

}  // namespace

Tank::Tank(const TankDefinition& definition)
    : definition_(definition),
      aquifer_(definition.aquifer, definition.initialPressure),
      bgi_(definition.pvt ? definition.pvt->At(definition.initialPressure).bg
                          : GasFvf(definition.initialPressure, definition.temperature,
                                   definition.ZGasGravity())),
      pressure_(definition.initialPressure),
      pressureAtStep_(definition.initialPressure) {
  // Worked out as at any later state, so that a layer's productivity starts at exactly 1.
  if (definition_.pvt && definition_.relPerm) {
    initialOilMobility_ =
        PhaseMobilities(definition_.pvt->At(pressure_), OilZoneRelativePermeabilities()).oil;
  }
}

double Tank::RecoveryFactor() const {
  if (definition_.kind == TankKind::Oil) return cum_.oil / definition_.inPlace;
  return (cum_.gas - cum_.gasInjected) / definition_.inPlace;
}

std::string Tank::Named() const {
  return "tank \"" + definition_.name + "\"";
}

double Tank::GasWithdrawn(const Cumulatives& cum) const {
  return cum.gas + definition_.condensateGasEquivalent * cum.oil;
}

double Tank::FreeGas(double p, const Cumulatives& cum) const {
  const TankDefinition& d = definition_;
  return d.gasCapRatio * d.inPlace * d.boi / bgi_ + d.inPlace * d.rsi -
         (d.inPlace - cum.oil) * d.pvt->At(p).rs - cum.gas + cum.gasInjected;
}

Tank::OilZoneVolumes Tank::OilZone(double p, double influx, const Cumulatives& cum) const {
  const TankDefinition& d = definition_;
  const double drop = d.initialPressure - p;
  const double initialPore = d.inPlace * d.boi / (1 - d.swi);
  OilZoneVolumes v;
  v.pore = initialPore * (1 - d.cf * drop);
  v.oil = (d.inPlace - cum.oil) * d.pvt->At(p).bo;
  v.connateWater = d.swi * initialPore * (1 + d.cw * drop);
  v.water = v.connateWater + influx + (cum.waterInjected - cum.water) * d.bw;
  return v;
}

double Tank::Residual(double p, double influx, const Cumulatives& cum) const {
  const TankDefinition& d = definition_;
  const double bw = d.bw;
  if (d.kind == TankKind::Oil && d.pvt) {
    const OilProperties o = d.pvt->At(p);
    const double m = d.gasCapRatio;
    const double eo = (o.bo - d.boi) + (d.rsi - o.rs) * o.bg;
    const double eg = d.boi * (o.bg / bgi_ - 1);
    const double efw =
        (1 + m) * d.boi * (d.cw * d.swi + d.cf) * (d.initialPressure - p) / (1 - d.swi);
    const double withdrawal = cum.oil * (o.bo - o.rs * o.bg) + cum.gas * o.bg + cum.water * bw -
                              cum.waterInjected * bw - cum.gasInjected * o.bg;
    return d.inPlace * (eo + m * eg + efw) + influx - withdrawal;
  }
  if (d.kind == TankKind::Oil) {
    const double expansion = d.inPlace * d.boi * d.totalCompressibility * (d.initialPressure - p);
    const double injected =
        cum.waterInjected * bw +
        (cum.gasInjected > 0 ? cum.gasInjected * GasFvf(p, d.temperature, d.gasGravity) : 0);
    return expansion + influx + injected - cum.oil * d.boi - cum.water * bw;
  }
  const double poreVolume = d.inPlace * bgi_ - influx + (cum.water - cum.waterInjected) * bw;
  const double gas = d.inPlace - GasWithdrawn(cum) + cum.gasInjected;
  return poreVolume - gas * GasFvf(p, d.temperature, d.ZGasGravity());
}

double Tank::Ceiling(const Cumulatives& cum) const {
  const TankDefinition& d = definition_;
  if (d.pvt) return d.pvt->MaxPressure();
  const bool usesZ = d.kind == TankKind::Gas || cum.gasInjected > 0;
  const double gravity = d.kind == TankKind::Gas ? d.ZGasGravity() : d.gasGravity;
  return usesZ ? std::min(kMaxTankPressure,
                          kMaxReducedPressure * SuttonPseudoCritical(gravity).pressure)
               : kMaxTankPressure;
}

void Tank::CheckWithdrawal(const Cumulatives& cum) const {
  const TankDefinition& d = definition_;
  if (d.kind == TankKind::Oil && cum.oil >= d.inPlace) {
    throw TankError(Named() + ": the oil produced (" + ShortestText(cum.oil) +
                    " MMstb) is not less than the oil in place (" + ShortestText(d.inPlace) +
                    " MMstb)");
  }
  // Black-oil tanks hold their gas as the balance has it (CheckPhysical). A tank described by
  // "ct" holds the gas of its oil at "rsi" (none without it) and what was injected.
  if (d.pvt) return;
  const bool gas = d.kind == TankKind::Gas;
  const double held = (gas ? d.inPlace : d.inPlace * d.rsi) + cum.gasInjected;
  if (GasWithdrawn(cum) > held) {
    throw TankError(
        Named() + ": the gas produced (" + ShortestText(GasWithdrawn(cum)) + " MMscf" +
        (d.condensateGasEquivalent > 0 ? " with its condensate" : "") +
        ") is more than the tank held (" + ShortestText(held) +
        (gas ? " MMscf in place and injected)" : " MMscf in its oil at \"rsi\" and injected)"));
  }
}

void Tank::CheckPhysical(double p, double influx, const Cumulatives& cum) const {
  const TankDefinition& d = definition_;
  auto at = [&] { return " at " + ShortestText(std::round(p * 100) / 100) + " psia ("; };
  auto lessThanNoWater = [&](double water) {
    return TankError(Named() +
                     ": more water was produced or drawn back into the aquifer than the tank "
                     "holds" +
                     at() + ShortestText(-water) + " MMrb too much)");
  };
  if (d.kind == TankKind::Oil && d.pvt) {
    const double freeGas = FreeGas(p, cum);
    if (freeGas < -1e-9 * d.inPlace * std::max(d.rsi, 1.0)) {
      throw TankError(Named() + ": more gas was produced than the tank holds" + at() +
                      ShortestText(-freeGas) + " MMscf too much)");
    }
    const OilZoneVolumes v = OilZone(p, influx, cum);
    if (v.water < -1e-9 * v.pore) throw lessThanNoWater(v.water);
    return;
  }
  const double water = influx + (cum.waterInjected - cum.water) * d.bw;
  // A gas tank's water: its connate water ("swi" of the pores; its gas fills the rest, G Bgi),
  // what flowed in and what was injected, less what was produced.
  if (d.kind == TankKind::Gas) {
    const double connate = d.inPlace * bgi_ * d.swi / (1 - d.swi);
    if (connate + water < 0) throw lessThanNoWater(connate + water);
    return;
  }
  // A tank described by "ct" does not describe its connate water: it can give back to its
  // aquifer only water that was put in.
  if (influx < 0 && water < 0) {
    throw TankError(Named() +
                    ": more water was drawn back into the aquifer than the tank was given" + at() +
                    ShortestText(-water) + " MMrb too much)");
  }
  if (p < d.bubblePoint) {
    throw TankError(Named() + ": the pressure would fall below its \"bubble-point\" (" +
                    ShortestText(d.bubblePoint) +
                    " psia), where a tank described by \"ct\" would give off gas that it does "
                    "not describe; describe its oil with \"pvt-table\" or \"api\"");
  }
}

TankState Tank::Balance(double days, const Cumulatives& cum) const {
  const TankDefinition& d = definition_;
  const bool oil = d.kind == TankKind::Oil;
  CheckWithdrawal(cum);
  if (oil && !d.pvt && cum.gasInjected > 0) {
    const double tpr = PseudoReducedTemperature(d.temperature, d.gasGravity);
    if (!ZFactorHoldsAt(tpr)) {
      throw TankError(Named() +
                      ": the gas injected has no volume here: \"temperature\" and "
                      "\"gas-gravity\" give a pseudo-reduced temperature of " +
                      ShortestText(std::round(tpr * 1000) / 1000) +
                      ", outside the range of the z-factor correlation (" +
                      ShortestText(kMinReducedTemperature) + " to " +
                      ShortestText(kMaxReducedTemperature) + ")");
    }
  }
  auto influxAt = [&](double p) { return aquifer_.InfluxAfter(days, pressureAtStep_, p); };
  auto accepted = [&](double p) {
    const TankState state{p, influxAt(p)};
    CheckPhysical(state.pressure, state.influx, cum);
    return state;
  };
  // r(p) > 0 means the tank would hold more at p than it has: the balance lies above p for oil
  // (residual decreasing) and below p for gas (residual increasing). Normalise to "decreasing".
  auto r = [&](double p) {
    const double v = Residual(p, influxAt(p), cum);
    return oil ? v : -v;
  };
  // A tank already in balance keeps its pressure exactly (no drift from the search).
  if (r(pressure_) == 0) return accepted(pressure_);
  if (!oil && d.inPlace - GasWithdrawn(cum) + cum.gasInjected <= 0) return accepted(0);
  double lo = d.pvt ? d.pvt->MinPressure() : 0;
  if (r(std::max(lo, 1e-6)) <= 0) {
    // A tank described by "ct" with a bubble point says so first: it has fallen below it.
    if (oil && !d.pvt && d.bubblePoint > 0) CheckPhysical(0, influxAt(0), cum);
    throw TankError(Named() + (d.pvt ? ": the pressure would fall below " + ShortestText(lo) +
                                           " psia, the lowest pressure of " + d.pvt->Source()
                               : oil ? ": its oil and water cannot give what was taken out, "
                                       "even at 0 psia"
                                     : ": the water in the tank fills its pore volume"));
  }
  const double ceiling = Ceiling(cum);
  double hi = std::min(d.initialPressure * 1.5, ceiling);
  while (r(hi) > 0 && hi < ceiling) hi = std::min(hi * 2, ceiling);
  if (r(hi) > 0) {
    const char* const limit = d.pvt                        ? d.pvt->Source()
                              : ceiling < kMaxTankPressure ? "the tank's gas volumes are known for"
                                                           : "a tank is searched to";
    throw TankError(Named() + ": what it holds does not fit below " +
                    ShortestText(std::round(ceiling * 100) / 100) + " psia, the highest pressure " +
                    (d.pvt ? "of " : "") + limit);
  }
  auto bisect = [](double from, double to, const auto& positive) {
    for (int i = 0; i < 200 && to - from > kPressureTolerance * to; ++i) {
      const double mid = 0.5 * (from + to);
      (positive(mid) ? from : to) = mid;
    }
    return 0.5 * (from + to);
  };
  const auto holdsMore = [&](double p) { return r(p) > 0; };
  double p = bisect(lo, hi, holdsMore);
  if (oil && d.pvt && FreeGas(p, cum) < 0 && FreeGas(lo, cum) >= 0) {
    // Where the free gas is not negative (up to the pressure where it runs out) the residual
    // falls strictly with p, so it has one root there at most; a root above it is not a state.
    const double saturated = bisect(lo, p, [&](double q) { return FreeGas(q, cum) >= 0; });
    if (r(saturated) <= 0) p = bisect(lo, saturated, holdsMore);
  }
  return accepted(p);
}

void Tank::Book(const Cumulatives& cum) {
  if (cum.oil == cum_.oil && cum.gas == cum_.gas && cum.water == cum_.water &&
      cum.gasInjected == cum_.gasInjected && cum.waterInjected == cum_.waterInjected) {
    return;  // nothing changed
  }
  pressure_ = Balance(0, cum).pressure;
  cum_ = cum;
}

TankState Tank::Stepped(double days) const {
  return Balance(days, cum_);
}

void Tank::Accept(const TankState& state) {
  pressure_ = state.pressure;
  aquifer_.Accept(state.influx);
  pressureAtStep_ = pressure_;
}

void Tank::Reset() {
  cum_ = Cumulatives{};
  aquifer_.Reset();
  pressure_ = definition_.initialPressure;
  pressureAtStep_ = definition_.initialPressure;
}

Saturations Tank::OilZoneSaturations() const {
  const TankDefinition& d = definition_;
  if (!d.pvt) return {};
  const OilZoneVolumes v = OilZone(pressure_, aquifer_.Influx(), cum_);
  Saturations s;
  s.water = std::clamp(v.water / v.pore, 0.0, 1.0);
  // Above the bubble point (the oil holds all its gas, and there is no gas cap) the oil fills
  // what the water leaves: the balance's Efw term makes the two add up to the pore volume.
  if (d.gasCapRatio == 0 && d.pvt->At(pressure_).rs >= d.rsi) {
    s.oil = 1 - s.water;
    s.gas = 0;
    return s;
  }
  s.oil = std::clamp(v.oil / v.pore, 0.0, 1.0 - s.water);
  s.gas = std::max(1 - s.oil - s.water, 0.0);
  return s;
}

double Tank::SolutionGor() const {
  return definition_.pvt ? definition_.pvt->At(pressure_).rs : definition_.rsi;
}

RelativePermeabilities Tank::OilZoneRelativePermeabilities() const {
  // The connate water, expanded in the compacted pores, stays immobile: water flows only beyond
  // it.
  const OilZoneVolumes v = OilZone(pressure_, aquifer_.Influx(), cum_);
  return CoreyRelativePermeabilities(*definition_.relPerm, v.connateWater / v.pore,
                                     OilZoneSaturations());
}

Tank::Mobilities Tank::PhaseMobilities(const OilProperties& o,
                                       const RelativePermeabilities& kr) const {
  return {kr.oil / (o.oilViscosity * o.bo),
          kr.water / (definition_.waterViscosity * definition_.bw)};
}

std::optional<OilStream> Tank::FractionalFlow() const {
  const TankDefinition& d = definition_;
  if (!d.pvt || !d.relPerm) return std::nullopt;
  const OilProperties o = d.pvt->At(pressure_);
  const RelativePermeabilities kr = OilZoneRelativePermeabilities();
  if (kr.oil <= 0) {
    throw TankError(Named() + ": the oil no longer flows (its saturation is at its residual)");
  }
  OilStream s;
  // Free gas flows beside the oil by the ratio of their mobilities (surface volumes).
  s.gor = o.rs + kr.gas / kr.oil * (o.oilViscosity * o.bo) / (o.gasViscosity * o.bg);
  const Mobilities m = PhaseMobilities(o, kr);
  s.waterCut = m.water / (m.water + m.oil);
  s.productivity = (m.oil + m.water) / initialOilMobility_;
  return s;
}

}  // namespace corvane::sim
