#pragma once

#include <cstdint>
#include <vector>

#include "mbal/LayerInflow.h"
#include "mbal/TankCumulatives.h"
#include "state/LinkState.h"

namespace corvane {

// What a trial volume taken from (or put into) the tank behind a layer does to it.
struct TankProbe {
  TankOfLayer tank;
  // The tank pressure with the trial volume booked, psia.
  double probedPressure = 0.0;
  // The layer's total rate at each flowing bottom-hole pressure asked for, with the trial
  // volume booked.
  std::vector<double> probedRates;
  // Everything read at the first of those pressures, with the ratios asked for.
  LayerRates probedFirst;
};

// Books trial into the tank of the layer slot (which must be the layer selected last), reads
// the tank pressure and the layer's rates at each of the flowing bottom-hole pressures fbhps
// (gauge) in that state, with the ratios asked for at the first of them, then writes back the
// cumulatives the tank had, which MBAL recalculates to the state it was in.
TankProbe ProbeTank(LinkState& link, std::int16_t slot, const TankCumulatives& trial,
                    const std::vector<double>& fbhps, InflowRatios ratios);

}  // namespace corvane
