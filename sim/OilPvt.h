#pragma once

#include <string>
#include <vector>

namespace corvane::sim {

// The black-oil properties of an oil tank's fluids at one pressure.
struct OilProperties {
  double rs = 0;            // solution gas-oil ratio, scf/stb
  double bo = 1;            // oil formation volume factor, rb/stb
  double bg = 0;            // gas formation volume factor, rb/scf
  double oilViscosity = 1;  // cp
  double gasViscosity = 0;  // cp
};

// One line of a PVT table.
struct PvtRow {
  double pressure = 0;  // psia
  OilProperties properties;
};

// What the correlations need of a tank's oil and gas.
struct OilCorrelationInputs {
  double api = 0;          // stock-tank oil gravity, deg API
  double gasGravity = 0;   // air = 1
  double temperature = 0;  // deg F
  double bubblePoint = 0;  // psia
};

// The black-oil PVT of an oil tank: a table interpolated linearly in pressure, or the
// correlations (Standing below the bubble point, Vasquez-Beggs above it, Beggs-Robinson for
// the oil's viscosity, Lee-Gonzalez-Eakin for the gas's, Hall-Yarborough z for Bg). It answers
// only inside its pressure range: the tank's balance is searched within it, and a tank that
// would leave it fails rather than reading an extrapolated guess.
class OilPvt {
 public:
  // rows: at least two, in increasing pressure (checked by the reader of the table).
  static OilPvt FromTable(std::vector<PvtRow> rows);
  static OilPvt FromCorrelations(const OilCorrelationInputs& inputs);

  double MinPressure() const { return minPressure_; }
  double MaxPressure() const { return maxPressure_; }
  // The properties at p, which must lie in [MinPressure(), MaxPressure()].
  OilProperties At(double p) const;
  // The highest pressure at or below initialPressure where the oil holds no more gas than at
  // initialPressure (a table's bubble point as seen from that tank).
  double BubblePointBelow(double initialPressure) const;
  // The correlations: nullptr when the oil has the shapes that give a tank's balance one root
  // (Bo falls above the bubble point, and below it rises by less than Bg times Rs), else what
  // it lacks. A table's shapes are checked by its reader.
  const char* CorrelationShapeFault() const;
  // "the PVT table" or "the PVT correlations", for error texts.
  const char* Source() const { return rows_.empty() ? "the PVT correlations" : "the PVT table"; }

 private:
  OilProperties Correlated(double p) const;

  std::vector<PvtRow> rows_;  // empty: the correlations
  OilCorrelationInputs inputs_;
  double rsb_ = 0;               // correlations: Rs at the bubble point
  double bob_ = 0;               // correlations: Bo at the bubble point
  double mub_ = 0;               // correlations: oil viscosity at the bubble point
  double deadOilViscosity_ = 0;  // correlations: Beggs and Robinson's gas-free oil
  double vasquezBeggsA_ = 0;     // correlations: A of co = A / p above the bubble point
  double minPressure_ = 0;
  double maxPressure_ = 0;
};

// Standing (1947): solution gas-oil ratio (scf/stb) of a saturated oil at p (psia).
double StandingRs(double p, double api, double gasGravity, double temperatureF);
// Standing (1947): the bubble point (psia) of an oil holding rs (scf/stb); the exact inverse of
// StandingRs.
double StandingBubblePoint(double rs, double api, double gasGravity, double temperatureF);
// Standing (1947): Bo (rb/stb) of a saturated oil holding rs, and its rise per scf/stb of rs.
double StandingBo(double rs, double api, double gasGravity, double temperatureF);
double StandingBoPerRs(double rs, double api, double gasGravity, double temperatureF);
// Beggs and Robinson (1975): viscosity (cp) of the gas-free oil and of the oil holding rs.
double BeggsRobinsonDeadOilViscosity(double api, double temperatureF);
double BeggsRobinsonLiveOilViscosity(double deadOilViscosity, double rs);
// Lee, Gonzalez and Eakin (1966): viscosity (cp) of a natural gas at p (psia); the second form
// for a z already known at that pressure.
double LeeGonzalezEakinViscosity(double p, double temperatureF, double gasGravity);
double LeeGonzalezEakinViscosityOfZ(double p, double temperatureF, double gasGravity, double z);

// The ranges of the data behind the correlations; a tank outside them is refused.
struct CorrelationRange {
  const char* what;  // a key of the model file
  double min, max;
};
inline constexpr CorrelationRange kStandingApi{"api", 16.5, 58};  // with Beggs-Robinson's
inline constexpr CorrelationRange kStandingTemperature{"temperature", 100, 258};
inline constexpr CorrelationRange kStandingGasGravity{"gas-gravity", 0.59, 0.95};
inline constexpr CorrelationRange kStandingRs{"rsi", 20, 1425};
inline constexpr CorrelationRange kStandingBubblePoint{"bubble-point", 130, 7000};

}  // namespace corvane::sim
