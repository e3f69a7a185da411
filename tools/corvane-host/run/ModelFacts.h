#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "corvane-host/run/CaseFile.h"

namespace corvane::host {

// What a run on the simulated server learns from the model file before the prediction starts.
struct ModelFacts {
  // "FILE:LINE: what": the model file (or a PVT table it names) cannot be used, or the case
  // starts before the model's tanks do.
  std::optional<std::string> error;
  // Whether the model was read: a run on another server knows none of what follows.
  bool read = false;
  // Per case layer, the tank its MBAL layer draws on; empty where the case names no such layer.
  std::vector<std::string> layerTanks;
  // The day number of the prediction's first day (1 January 1900 is day 2): the case's start
  // date, or the end of the model's history for "Default".
  std::optional<std::int32_t> startDay;
  // "FILE:LINE: warning: ...": a well typed producer whose layer draws on an MBAL injector, or
  // the other way round.
  std::vector<std::string> warnings;
};

// Reads the model file at modelPath as the simulated server will, and checks the case against it.
ModelFacts ReadModelFacts(const Case& c, const std::string& casePath, const std::string& modelPath);

}  // namespace corvane::host
