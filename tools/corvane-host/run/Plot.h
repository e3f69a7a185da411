#pragma once

#include <string>
#include <vector>

namespace corvane::host {

// One line of a chart; a NaN value leaves a gap.
struct PlotSeries {
  std::string label;
  std::vector<double> y;
};

// One chart of the figure: its series share the x values of the figure.
struct PlotPanel {
  std::string title;
  std::string yLabel;
  std::vector<PlotSeries> series;
};

// An SVG figure of stacked panels over the same x values.
std::string PlotSvg(const std::string& title, const std::string& xLabel,
                    const std::vector<double>& x, const std::vector<PlotPanel>& panels);

}  // namespace corvane::host
