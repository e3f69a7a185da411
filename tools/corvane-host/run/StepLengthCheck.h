#pragma once

#include <string>
#include <vector>

namespace corvane::host {

// A tank at the end of a prediction, from the last of its lines in the results file.
struct TankEnd {
  std::string tank;
  double pressure = 0;  // psia
  // MMstb of oil and water, MMscf of gas: produced, then injected.
  double oil = 0, gas = 0, water = 0, gasInjected = 0, waterInjected = 0;
};

// The tanks at the end of the run whose results file holds text (the simulated server's CSV,
// docs/simulated-server.md), in the order they first appear; empty when it holds none.
std::vector<TankEnd> TankEnds(const std::string& resultsText);

// What --refine prints: per tank, the cumulatives and the final pressure at each step length
// (ends[j] ran with steps of stepDays[j], each half the one before), the values extrapolated to
// steps of no length (Richardson, with the order the three finest runs show, else order 1) and
// the error that extrapolation gives each step length.
std::string StepLengthReport(const std::vector<double>& stepDays,
                             const std::vector<std::vector<TankEnd>>& ends);

}  // namespace corvane::host
