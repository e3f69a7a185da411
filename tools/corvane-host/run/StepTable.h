#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "corvane-host/run/CaseFile.h"
#include "corvane-host/run/LayerRates.h"

namespace corvane::host {

// The table `corvane-host run` prints on standard output, one row per step and a column per
// host layer; linked[i] tells whether layer i draws on MBAL.

// The list of layers, the units and the two heading lines.
void PrintTableHead(std::ostream& out, const Case& c, const std::vector<bool>& linked);
// Step t's row ("end" for the closing step, which has no rates).
void PrintTableRow(std::ostream& out, int t, double days, const std::vector<LayerStep>& row,
                   const std::vector<bool>& linked, bool closing);

}  // namespace corvane::host
