#pragma once

#include <limits>

#include "corvane-host/run/CaseFile.h"
#include "corvane-host/run/PushBlock.h"

namespace corvane::host {

// What one layer did in one step of a prediction.
struct LayerStep {
  bool failed = false;  // the server had failed before the layer's table could be built
  bool built = false;   // a PUSH block was built
  bool open = false;    // open after the build
  bool table = false;
  bool gas = false;  // rates in MMscf/d
  bool injection = false;
  double ps = std::numeric_limits<double>::quiet_NaN();
  double rate = 0;                      // in the table's unit, after the network's limit
  double oil = 0, gas_ = 0, water = 0;  // stb/d, scf/d, stb/d
  // Oil producers: the table's producing GOR (scf/stb) and water cut (fraction of the liquid)
  // at the drawdown; NaN for other layers.
  double gor = std::numeric_limits<double>::quiet_NaN();
  double waterCut = std::numeric_limits<double>::quiet_NaN();
};

// Where the layer's inflow table meets the network: the table's row at the drawdown between
// step.ps and the pressure the network holds, the rate capped at the network's limit, split into
// oil, gas and water. Oil producers report their oil rate, GOR and water cut. Leaves the rates at 0
// when the table has no rows.
void SolveRates(const PushBlock& block, const CaseLayer& layer, LayerStep& step);

}  // namespace corvane::host
