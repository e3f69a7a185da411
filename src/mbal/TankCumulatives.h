#pragma once

#include <cstdint>

#include "state/LinkState.h"

namespace corvane {

// The five cumulatives of one tank as MBAL keeps them: MMstb of oil and water, MMscf of gas.
struct TankCumulatives {
  double oil = 0.0;
  double gas = 0.0;
  double water = 0.0;
  double gasInjected = 0.0;
  double waterInjected = 0.0;
};

// Which tank of which model a layer draws on, as MBAL names them after the layer is selected.
struct TankOfLayer {
  std::int16_t handle = 0;
  std::int16_t tank = 0;
};

// The tank of the layer selected last (its TANKNUM and MBIHANDLE).
TankOfLayer ReadTankOfSelectedLayer(LinkState& link);

// Reads the tank's five cumulatives (RESCALC 8).
TankCumulatives ReadTankCumulatives(LinkState& link, const TankOfLayer& tank);

// Writes the five cumulatives into the tank and has MBAL recalculate it (RESCALC 9).
void WriteTankCumulatives(LinkState& link, const TankOfLayer& tank, const TankCumulatives& cum);

// The same as a question: false when MBAL refuses the cumulatives (a state the tank cannot be
// in), which then leaves the tank as it was and the server in use.
bool TryTankCumulatives(LinkState& link, const TankOfLayer& tank, const TankCumulatives& cum);

}  // namespace corvane
