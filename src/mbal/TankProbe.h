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
  // False when MBAL refused the trial: nothing below was read.
  bool answered = false;
  // The tank pressure with the trial volume booked, psia.
  double probedPressure = 0.0;
  // The layer's total rate at each flowing bottom-hole pressure asked for, with the trial
  // volume booked.
  std::vector<double> probedRates;
  // Everything read at the first of those pressures, with the ratios asked for.
  LayerRates probedFirst;
  // 1 when the trial was booked as given, -1 when it was taken back (below).
  double direction = 1.0;
  // The tank pressure with farther times the trial booked (or taken back), psia: how the
  // tank's answer changes over a larger part of the step.
  double fartherPressure = 0.0;
  double farther = 1.0;
};

// How far the probe's second, larger trial goes: at most this many times the first, and at most
// so far that the first trial's pressure change, scaled, moves the tank by this share of its
// pressure.
inline constexpr double kFartherTrials = 25.0;
inline constexpr double kFartherMoveShare = 0.1;

// Books trial into the tank of the layer slot (which must be the layer selected last), reads
// the tank pressure and the layer's rates at each of the flowing bottom-hole pressures fbhps
// (gauge) in that state, with the ratios asked for at the first of them, then writes back the
// cumulatives the tank had, which MBAL recalculates to the state it was in. Between the two it
// books a second, larger trial (kFartherTrials, kFartherMoveShare) and reads the pressure
// again; ps is the tank pressure before the probe, psia. Where the tank's
// cumulatives already hold the trial, the trial is taken back instead of added: the tank then
// moves back toward a state it has been in, never past a limit it has not reached (its bubble
// point, the end of its PVT table, its last oil), which a trial booked forward could cross
// where the host's own booking would not. A trial MBAL refuses is left out: the first, and the
// probe has no answer; the farther one, and it has the first alone.
TankProbe ProbeTank(LinkState& link, std::int16_t slot, double ps, const TankCumulatives& trial,
                    const std::vector<double>& fbhps, InflowRatios ratios);

}  // namespace corvane
