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
void AddLine(PlotPanel& panel, const PlotSeries& series) {
  auto same = std::find_if(panel.series.begin(), panel.series.end(),
                           [&](const PlotSeries& line) { return SameLine(line.y, series.y); });
  if (same == panel.series.end()) {
    panel.series.push_back(series);
  } else {
    same->label += ", " + series.label;
  }
}

// The pressure panel's lines: a line per tank, named by the tank and its layers ("South
// (A-1:Lower)"), and tanks whose pressures are the same at every step share a line.
class PressureLines {
 public:
  void Add(const std::string& tank, const std::string& layer, const std::vector<double>& y) {
    auto line =
        std::find_if(lines_.begin(), lines_.end(), [&](const Line& l) { return SameLine(l.y, y); });
    if (line == lines_.end()) line = lines_.insert(lines_.end(), Line{{}, y});
    auto group = std::find_if(line->groups.begin(), line->groups.end(),
                              [&](const Group& g) { return g.tank == tank; });
    if (group == line->groups.end()) {
      line->groups.push_back({tank, layer});
    } else {
      group->layers += ", " + layer;
    }
  }
  void Into(PlotPanel& panel) const {
    for (const Line& line : lines_) {
      std::string label;
      for (const Group& g : line.groups) {
        if (!label.empty()) label += ", ";
        label += g.tank.empty() ? g.layers : g.tank + " (" + g.layers + ")";
      }
      panel.series.push_back({label, line.y});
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

std::string PredictionSvg(const Case& c, const std::string& caseName,
                          const std::vector<bool>& linked,
                          const std::vector<std::string>& layerTanks,
                          const std::vector<double>& years,
                          const std::vector<std::vector<LayerStep>>& rows) {
  PlotPanel pressure{"Tank pressure (layers on one tank share a line)", "psia", {}};
  PressureLines pressureLines;
  std::vector<PlotPanel> rates;
  for (int kind = 0; kind < kRateKinds; ++kind) rates.push_back(RatePanel(RateKind(kind)));
  PlotPanel gor{"Producing GOR of the oil layers", "scf/stb", {}};
  PlotPanel waterCut{"Water cut of the oil layers", "fraction", {}};
  waterCut.fromZero = true;
  for (std::size_t i = 0; i < c.layers.size(); ++i) {
    if (!linked[i]) continue;
    const std::string label = LayerLabel(c, i);
    PlotSeries ps{label, {}};
    PlotSeries rate{label, {}};
    PlotSeries layerGor{label, {}};
    PlotSeries layerWaterCut{label, {}};
    bool gas = false;
    bool injection = false;
    for (std::size_t r = 0; r < rows.size(); ++r) {
      const LayerStep& s = rows[r][i];
      ps.y.push_back(s.table && !s.failed ? s.ps : kGap);
      if (s.table) {
        gas = s.gas;
        injection = s.injection;
      }
      // The closing step books the last one and has no rates.
      const bool closing = r + 1 == rows.size() && static_cast<int>(r) == c.steps;
      rate.y.push_back(closing || s.failed ? kGap : s.table ? s.rate : 0);
      layerGor.y.push_back(s.gor);
      layerWaterCut.y.push_back(s.waterCut);
    }
    // An injector's pressure is its well's, not a tank's.
    if (!injection) pressureLines.Add(i < layerTanks.size() ? layerTanks[i] : "", label, ps.y);
    const RateKind kind = injection ? (gas ? kGasInjection : kWaterInjection)
                                    : (gas ? kGasProduction : kOilProduction);
    AddLine(rates[kind], rate);
    if (kind == kOilProduction) {
      AddLine(gor, layerGor);
      AddLine(waterCut, layerWaterCut);
    }
  }
  pressureLines.Into(pressure);
  std::vector<PlotPanel> panels{pressure};
  for (const PlotPanel& panel : rates) {
    if (!panel.series.empty()) panels.push_back(panel);
  }
  if (!gor.series.empty()) panels.push_back(gor);
  if (!waterCut.series.empty()) panels.push_back(waterCut);
  // A step whose server failed is marked where it stands.
  std::vector<PlotMark> marks;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (std::any_of(rows[r].begin(), rows[r].end(), [](const LayerStep& s) { return s.failed; })) {
      marks.push_back({years[r], "step " + std::to_string(r + 1) + " failed"});
    }
  }
  return PlotSvg("Coupled prediction: " + caseName, "years from the start of the prediction", years,
                 panels, marks);
}

}  // namespace corvane::host
