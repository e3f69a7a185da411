#include "corvane-host/run/PredictionPlot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "corvane-host/run/Plot.h"

namespace corvane::host {

namespace {

constexpr double kGap = std::numeric_limits<double>::quiet_NaN();

// The rate panels, each titled by what it draws; a layer's rate goes to the panel of its kind.
enum RateKind { kOilProduction, kGasProduction, kWaterInjection, kGasInjection, kRateKinds };

PlotPanel RatePanel(RateKind kind) {
  switch (kind) {
    case kOilProduction:
      return {"Oil production of the oil layers", "stb/d of oil", {}};
    case kGasProduction:
      return {"Gas production of the gas layers", "MMscf/d", {}};
    case kWaterInjection:
      return {"Water injection", "stb/d injected", {}};
    default:
      return {"Gas injection", "MMscf/d injected", {}};
  }
}

bool SameLine(const std::vector<double>& a, const std::vector<double>& b) {
  for (std::size_t r = 0; r < a.size(); ++r) {
    if (!(a[r] == b[r] || (std::isnan(a[r]) && std::isnan(b[r])))) return false;
  }
  return true;
}

// Layers whose series are the same at every step (the layers of one tank in the pressure panel,
// or two layers producing alike) share one line, named by all of them, instead of drawing on top
// of each other so that a legend entry seems to have no line.
void AddLine(PlotPanel& panel, PlotSeries&& series) {
  auto same = std::find_if(panel.series.begin(), panel.series.end(),
                           [&](const PlotSeries& line) { return SameLine(line.y, series.y); });
  if (same == panel.series.end()) {
    panel.series.push_back(std::move(series));
  } else {
    same->label += ", " + series.label;
  }
}

// The pressure panel's lines: a line per tank, named by the tank and its layers ("South
// (A-1:Lower)"), and tanks whose pressures are the same at every step share a line.
class PressureLines {
 public:
  void Add(const std::string& tank, const std::string& layer, std::vector<double>&& y) {
    auto line =
        std::find_if(lines_.begin(), lines_.end(), [&](const Line& l) { return SameLine(l.y, y); });
    if (line == lines_.end()) line = lines_.insert(lines_.end(), Line{{}, std::move(y)});
    auto group = std::find_if(line->groups.begin(), line->groups.end(),
                              [&](const Group& g) { return g.tank == tank; });
    if (group == line->groups.end()) {
      line->groups.push_back({tank, layer});
    } else {
      group->layers += ", " + layer;
    }
  }
  // The lines move into the panel.
  void Into(PlotPanel& panel) {
    for (Line& line : lines_) {
      std::string label;
      for (const Group& g : line.groups) {
        if (!label.empty()) label += ", ";
        label += g.tank.empty() ? g.layers : g.tank + " (" + g.layers + ")";
      }
      panel.series.push_back({label, std::move(line.y)});
    }
  }

 private:
  struct Group {
    std::string tank;    // empty when not known: the layers alone name the line
    std::string layers;  // "A-1:Upper, A-2:Upper"
  };
  struct Line {
    std::vector<Group> groups;
    std::vector<double> y;
  };
  std::vector<Line> lines_;
};

}  // namespace

PredictionSeries::PredictionSeries(const Case& c, const std::vector<bool>& linked) : case_(c) {
  // Room for every step at once, so that no step pays for moving the series of those before it.
  const std::size_t steps = static_cast<std::size_t>(c.steps) + 1;
  years_.reserve(steps);
  for (std::size_t i = 0; i < c.layers.size(); ++i) {
    if (!linked[i]) continue;
    const std::string label = LayerLabel(c, i);
    Layer& layer =
        layers_.emplace_back(Layer{i, {label, {}}, {label, {}}, {label, {}}, {label, {}}});
    for (PlotSeries* series : {&layer.ps, &layer.rate, &layer.gor, &layer.waterCut}) {
      series->y.reserve(steps);
    }
  }
}

void PredictionSeries::Add(double years, const std::vector<LayerStep>& row) {
  // The closing step (step steps + 1) books the last one and has no rates.
  const bool closing = static_cast<int>(years_.size()) == case_.steps;
  years_.push_back(years);
  for (Layer& layer : layers_) {
    const LayerStep& s = row[layer.index];
    layer.ps.y.push_back(s.table && !s.failed ? s.ps : kGap);
    if (s.table) {
      layer.gas = s.gas;
      layer.injection = s.injection;
    }
    layer.rate.y.push_back(closing || s.failed ? kGap : s.table ? s.rate : 0);
    layer.gor.y.push_back(s.gor);
    layer.waterCut.y.push_back(s.waterCut);
  }
  // A step whose server failed is marked where it stands.
  if (std::any_of(row.begin(), row.end(), [](const LayerStep& s) { return s.failed; })) {
    marks_.push_back({years, "step " + std::to_string(years_.size()) + " failed"});
  }
}

std::string PredictionSvg(const std::string& caseName, const std::vector<std::string>& layerTanks,
                          PredictionSeries&& series) {
  PlotPanel pressure{"Tank pressure (layers on one tank share a line)", "psia", {}};
  PressureLines pressureLines;
  std::vector<PlotPanel> rates;
  for (int kind = 0; kind < kRateKinds; ++kind) rates.push_back(RatePanel(RateKind(kind)));
  PlotPanel gor{"Producing GOR of the oil layers", "scf/stb", {}};
  PlotPanel waterCut{"Water cut of the oil layers", "fraction", {}};
  waterCut.fromZero = true;
  for (PredictionSeries::Layer& layer : series.layers_) {
    // An injector's pressure is its well's, not a tank's.
    if (!layer.injection) {
      pressureLines.Add(layer.index < layerTanks.size() ? layerTanks[layer.index] : "",
                        layer.ps.label, std::move(layer.ps.y));
    }
    const RateKind kind = layer.injection ? (layer.gas ? kGasInjection : kWaterInjection)
                                          : (layer.gas ? kGasProduction : kOilProduction);
    AddLine(rates[kind], std::move(layer.rate));
    if (kind == kOilProduction) {
      AddLine(gor, std::move(layer.gor));
      AddLine(waterCut, std::move(layer.waterCut));
    }
  }
  pressureLines.Into(pressure);
  std::vector<PlotPanel> panels;
  panels.push_back(std::move(pressure));
  for (PlotPanel& panel : rates) {
    if (!panel.series.empty()) panels.push_back(std::move(panel));
  }
  if (!gor.series.empty()) panels.push_back(std::move(gor));
  if (!waterCut.series.empty()) panels.push_back(std::move(waterCut));
  return PlotSvg("Coupled prediction: " + caseName, "years from the start of the prediction",
                 series.years_, panels, series.marks_);
}

}  // namespace corvane::host
