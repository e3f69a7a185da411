#pragma once

#include <string>
#include <vector>

#include "corvane-host/run/CaseFile.h"
#include "corvane-host/run/LayerRates.h"
#include "corvane-host/run/Plot.h"

namespace corvane::host {

// What the plot of a prediction draws, gathered step by step: the x value of every step, per
// linked layer the series of its panels, and the steps in which the server failed, so that the
// run keeps no step's rows beyond the step itself.
class PredictionSeries {
 public:
  PredictionSeries(const Case& c, const std::vector<bool>& linked);

  // The next step's row (one LayerStep per host layer), at `years` from the start; the step after
  // the last (step steps + 1) has pressures only.
  void Add(double years, const std::vector<LayerStep>& row);
  bool Empty() const { return years_.empty(); }

 private:
  friend std::string PredictionSvg(const std::string& caseName,
                                   const std::vector<std::string>& layerTanks,
                                   PredictionSeries&& series);
  struct Layer {
    std::size_t index;  // of the host layer
    PlotSeries ps, rate, gor, waterCut;
    bool gas = false;  // of the last table: the layer's kind
    bool injection = false;
  };
  const Case& case_;
  std::vector<double> years_;
  std::vector<Layer> layers_;
  std::vector<PlotMark> marks_;
};

// The SVG figure of a prediction over years from the start: the tank pressure the linked
// producing layers see (one line per tank), a panel for each kind of rate there is (oil
// production, gas production, water injection, gas injection), and the oil producers'
// producing GOR and water cut; a step in which the server failed is marked. layerTanks[i] names
// the tank of layer i for the pressure legend (empty, or fewer names than layers, when not
// known). The series move into the figure.
std::string PredictionSvg(const std::string& caseName, const std::vector<std::string>& layerTanks,
                          PredictionSeries&& series);

}  // namespace corvane::host
