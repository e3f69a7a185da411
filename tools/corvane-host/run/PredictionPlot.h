#pragma once

#include <string>
#include <vector>

#include "corvane-host/run/CaseFile.h"
#include "corvane-host/run/LayerRates.h"

namespace corvane::host {

// The SVG figure of a prediction over years from the start: the tank pressure the linked
// producing layers see (one line per tank), a panel for each kind of rate there is (oil
// production, gas production, water injection, gas injection), and the oil producers'
// producing GOR and water cut. layerTanks[i] names the tank of layer i for the pressure legend
// (empty, or fewer names than layers, when not known). rows[r] is step r + 1; the closing step
// (step steps + 1) has pressures only; a step in which the server failed is marked.
std::string PredictionSvg(const Case& c, const std::string& caseName,
                          const std::vector<bool>& linked,
                          const std::vector<std::string>& layerTanks,
                          const std::vector<double>& years,
                          const std::vector<std::vector<LayerStep>>& rows);

}  // namespace corvane::host
