#include "sim/OilPvt.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "core/PortableMath.h"
#include "sim/Pvt.h"

namespace corvane::sim {

double StandingRs(double p, double api, double gasGravity, double temperatureF) {
  const double x = 0.0125 * api - 0.00091 * temperatureF;
  return gasGravity * Pow((p / 18.2 + 1.4) * Pow(10.0, x), 1.2048);
}

double StandingBubblePoint(double rs, double api, double gasGravity, double temperatureF) {
  // The inverse of StandingRs (Standing rounds the exponent 1/1.2048 to 0.83).
  const double a = 0.00091 * temperatureF - 0.0125 * api;
  return 18.2 * (Pow(rs / gasGravity, 1 / 1.2048) * Pow(10.0, a) - 1.4);
}

double StandingBo(double rs, double api, double gasGravity, double temperatureF) {
  const double oilGravity = 141.5 / (131.5 + api);
  return 0.9759 + 0.00012 * Pow(rs * std::sqrt(gasGravity / oilGravity) + 1.25 * temperatureF, 1.2);
}

double StandingBoPerRs(double rs, double api, double gasGravity, double temperatureF) {
  const double ratio = std::sqrt(gasGravity / (141.5 / (131.5 + api)));
  return 0.00012 * 1.2 * Pow(rs * ratio + 1.25 * temperatureF, 0.2) * ratio;
}

double BeggsRobinsonDeadOilViscosity(double api, double temperatureF) {
  const double y = Pow(10.0, 3.0324 - 0.02023 * api);
  return Pow(10.0, y * Pow(temperatureF, -1.163)) - 1;
}

double BeggsRobinsonLiveOilViscosity(double deadOilViscosity, double rs) {
  const double a = 10.715 * Pow(rs + 100, -0.515);
  const double b = 5.44 * Pow(rs + 150, -0.338);
  return a * Pow(deadOilViscosity, b);
}

double LeeGonzalezEakinViscosity(double p, double temperatureF, double gasGravity) {
  return LeeGonzalezEakinViscosityOfZ(p, temperatureF, gasGravity,
                                      ZFactor(p, temperatureF, gasGravity));
}

double LeeGonzalezEakinViscosityOfZ(double p, double temperatureF, double gasGravity, double z) {
  const double t = temperatureF + 459.67;
  const double m = kAirMolarMass * gasGravity;
  const double density = p * m / (z * kGasConstant * t) / kWaterDensity;
  const double k = (9.4 + 0.02 * m) * Pow(t, 1.5) / (209 + 19 * m + t);
  const double x = 3.5 + 986 / t + 0.01 * m;
  const double y = 2.4 - 0.2 * x;
  return 1e-4 * k * Exp(x * Pow(density, y));
}

OilPvt OilPvt::FromTable(std::vector<PvtRow> rows) {
  OilPvt pvt;
  pvt.minPressure_ = rows.front().pressure;
  pvt.maxPressure_ = rows.back().pressure;
  pvt.rows_ = std::move(rows);
  return pvt;
}

OilPvt OilPvt::FromCorrelations(const OilCorrelationInputs& inputs) {
  OilPvt pvt;
  pvt.inputs_ = inputs;
  pvt.rsb_ = StandingRs(inputs.bubblePoint, inputs.api, inputs.gasGravity, inputs.temperature);
  pvt.bob_ = StandingBo(pvt.rsb_, inputs.api, inputs.gasGravity, inputs.temperature);
  pvt.deadOilViscosity_ = BeggsRobinsonDeadOilViscosity(inputs.api, inputs.temperature);
  pvt.mub_ = BeggsRobinsonLiveOilViscosity(pvt.deadOilViscosity_, pvt.rsb_);
  pvt.vasquezBeggsA_ = (-1433 + 5 * pvt.rsb_ + 17.2 * inputs.temperature -
                        1180 * inputs.gasGravity + 12.61 * inputs.api) /
                       1e5;
  pvt.minPressure_ = kStandardPressure;
  // Bg comes from z, which holds up to its reduced-pressure limit.
  pvt.maxPressure_ = kMaxReducedPressure * SuttonPseudoCritical(inputs.gasGravity).pressure;
  return pvt;
}

OilProperties OilPvt::Correlated(double p) const {
  const OilCorrelationInputs& in = inputs_;
  OilProperties o;
  if (p <= in.bubblePoint) {
    o.rs = StandingRs(p, in.api, in.gasGravity, in.temperature);
    o.bo = StandingBo(o.rs, in.api, in.gasGravity, in.temperature);
    o.oilViscosity = BeggsRobinsonLiveOilViscosity(deadOilViscosity_, o.rs);
  } else {
    // Vasquez and Beggs (1980): co = A / p above the bubble point, so Bo = Bob (pb / p)^A.
    o.rs = rsb_;
    o.bo = bob_ * Pow(in.bubblePoint / p, vasquezBeggsA_);
    // Vasquez and Beggs (1980): the undersaturated oil's viscosity.
    const double m = 2.6 * Pow(p, 1.187) * Exp(-11.513 - 8.98e-5 * p);
    o.oilViscosity = mub_ * Pow(p / in.bubblePoint, m);
  }
  // One z serves Bg and the gas viscosity.
  const double z = ZFactor(p, in.temperature, in.gasGravity);
  o.bg = GasFvfOfZ(p, in.temperature, z);
  o.gasViscosity = LeeGonzalezEakinViscosityOfZ(p, in.temperature, in.gasGravity, z);
  return o;
}

const char* OilPvt::CorrelationShapeFault() const {
  if (!rows_.empty()) return nullptr;
  if (vasquezBeggsA_ <= 0) return "Bo does not fall as the pressure rises above the bubble point";
  // Below the bubble point Standing's dBo/dRs rises with the pressure and Bg falls, so Bo rises
  // by less than Bg times Rs everywhere there when it does at the bubble point.
  const OilCorrelationInputs& in = inputs_;
  const double boPerRs = StandingBoPerRs(rsb_, in.api, in.gasGravity, in.temperature);
  if (boPerRs >= At(in.bubblePoint).bg) {
    return "Bo rises by more than Bg times Rs as the pressure rises below the bubble point";
  }
  return nullptr;
}

OilProperties OilPvt::At(double p) const {
  if (!(p >= minPressure_ && p <= maxPressure_)) {
    throw std::domain_error("a PVT pressure outside the range of " + std::string(Source()));
  }
  if (rows_.empty()) return Correlated(p);
  const auto upper = std::upper_bound(rows_.begin(), rows_.end(), p,
                                      [](double v, const PvtRow& r) { return v < r.pressure; });
  if (upper == rows_.end()) return rows_.back().properties;
  const PvtRow& a = *(upper - 1);
  const PvtRow& b = *upper;
  const double w = (p - a.pressure) / (b.pressure - a.pressure);
  auto mix = [w](double x, double y) { return x + w * (y - x); };
  const OilProperties& x = a.properties;
  const OilProperties& y = b.properties;
  return {mix(x.rs, y.rs), mix(x.bo, y.bo), mix(x.bg, y.bg), mix(x.oilViscosity, y.oilViscosity),
          mix(x.gasViscosity, y.gasViscosity)};
}

double OilPvt::BubblePointBelow(double initialPressure) const {
  if (rows_.empty()) return std::min(inputs_.bubblePoint, initialPressure);
  const double rsi = At(initialPressure).rs;
  for (std::size_t i = 0; i < rows_.size() && rows_[i].pressure <= initialPressure; ++i) {
    if (rows_[i].properties.rs < rsi) continue;
    if (i == 0) return rows_[0].pressure;
    const PvtRow& a = rows_[i - 1];
    const PvtRow& b = rows_[i];
    return a.pressure + (rsi - a.properties.rs) / (b.properties.rs - a.properties.rs) *
                            (b.pressure - a.pressure);
  }
  return initialPressure;
}

}  // namespace corvane::sim
