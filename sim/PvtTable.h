#pragma once

#include <string>
#include <vector>

#include "sim/OilPvt.h"

namespace corvane::sim {

// Reads a PVT table: the header, then at least two rows of six numbers in increasing pressure,
// in the shapes the balance needs (docs/simulated-server.md). Throws TextError with the line
// and the rule a row breaks.
std::vector<PvtRow> ParsePvtTable(const std::string& text);

}  // namespace corvane::sim
