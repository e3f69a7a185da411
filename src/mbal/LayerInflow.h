#pragma once

#include <cstdint>

#include "state/LinkState.h"

namespace corvane {

// What MBAL tells of a layer before its inflow table is built.
struct LayerInflow {
  enum class Answer {
    Found,        // the layer is selected and the values below are read
    ServerLost,   // the server dropped out while the layer was selected
    NoSuchLayer,  // MBAL has no data for the layer
  };
  Answer answer = Answer::Found;
  std::int16_t wellTypeCode = 0;
  // The tank pressure as MBAL gives it (gauge); only read when the layer was found.
  double resPress = 0.0;
};

// Reads the well type of the layer slot's well, then selects the slot's layer and reads its
// tank pressure. The layer stays selected for ReadRatesAtFlowingPressure.
LayerInflow ReadLayerInflow(LinkState& link, std::int16_t slot);

// Which ratios a rate read brings back with the total rate (None: the total rate alone).
enum class InflowRatios { Condensate, Water, GasOilAndWaterCut, None };

// The selected layer's answers at one flowing bottom-hole pressure, as MBAL gives them; only the
// ratios asked for are read.
struct LayerRates {
  double qTot = 0.0;
  double gor = 0.0;
  double waterCutFraction = 0.0;
  double cgr = 0.0;
  double wgr = 0.0;
};

// Sets the flowing bottom-hole pressure (gauge) of the selected layer and reads its rates.
LayerRates ReadRatesAtFlowingPressure(LinkState& link, double fbhp, InflowRatios ratios);

}  // namespace corvane
