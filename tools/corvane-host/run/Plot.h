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
  bool fromZero = false;  // the axis starts at 0 exactly (a fraction's), without room below
};

// A place on the x axis marked in every panel, with its label.
struct PlotMark {
  double x = 0;
  std::string label;
};

// An SVG figure of stacked panels over the same x values.
std::string PlotSvg(const std::string& title, const std::string& xLabel,
                    const std::vector<double>& x, const std::vector<PlotPanel>& panels,
                    const std::vector<PlotMark>& marks = {});

}  // namespace corvane::host
