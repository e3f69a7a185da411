#include "corvane-host/run/Plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace corvane::host {

namespace {

std::string Escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string Fixed(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

// Tick spacing of 1, 2 or 5 times a power of ten giving about n ticks over span.
double TickStep(double span, int n) {
  if (!(span > 0)) return 1;
  const double raw = span / n;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0, 10.0}) {
    if (m * power >= raw) return m * power;
  }
  return 10 * power;
}

// Held to the 17 digits a double has: a step that underflowed to 0 would ask for infinitely many.
int DecimalsOf(double step) {
  return step >= 1 ? 0 : static_cast<int>(std::min(17.0, std::ceil(-std::log10(step))));
}

const char* const kColours[] = {"#1f77b4", "#d62728", "#2ca02c", "#ff7f0e", "#9467bd",
                                "#8c564b", "#e377c2", "#17becf", "#7f7f7f", "#bcbd22"};

}  // namespace

std::string PlotSvg(const std::string& title, const std::string& xLabel,
                    const std::vector<double>& x, const std::vector<PlotPanel>& panels,
                    const std::vector<PlotMark>& marks) {
  const double width = 960;
  const double left = 80;
  const double plotWidth = 600;
  const double panelHeight = 260;
  const double top = 50;
  const double gap = 70;
  const double height = top + panels.size() * (panelHeight + gap) + 10;
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Fixed(width, 0) +
                    "\" height=\"" + Fixed(height, 0) +
                    "\" font-family=\"sans-serif\" "
                    "font-size=\"12\">\n<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
  svg += "<text x=\"" + Fixed(left, 0) + "\" y=\"28\" font-size=\"16\" font-weight=\"bold\">" +
         Escape(title) + "</text>\n";
  double xMin = x.empty() ? 0 : *std::min_element(x.begin(), x.end());
  double xMax = x.empty() ? 1 : *std::max_element(x.begin(), x.end());
  if (xMax <= xMin) xMax = xMin + 1;
  const double xStep = TickStep(xMax - xMin, 8);

  for (std::size_t p = 0; p < panels.size(); ++p) {
    const PlotPanel& panel = panels[p];
    const double y0 = top + p * (panelHeight + gap) + 20;
    double yMin = std::numeric_limits<double>::infinity();
    double yMax = -yMin;
    for (const PlotSeries& s : panel.series) {
      for (double v : s.y) {
        if (std::isfinite(v)) {
          yMin = std::min(yMin, v);
          yMax = std::max(yMax, v);
        }
      }
    }
    if (!std::isfinite(yMin)) {
      yMin = 0;
      yMax = 1;
    }
    // From zero (or below), with room above the highest value and below the lowest one when it
    // is the axis' foot, so that no line, a flat one least of all, hides in the frame.
    const double foot = std::min(yMin, 0.0);
    const bool touchesFoot = yMin == foot && !panel.fromZero;
    yMin = foot;
    if (yMax <= yMin) yMax = yMin + 1;
    const double pad = 0.04 * (yMax - yMin);
    if (touchesFoot) yMin -= pad;
    yMax += pad;
    const double yStep = TickStep(yMax - yMin, 5);
    yMin = std::floor(yMin / yStep) * yStep;
    yMax = std::ceil(yMax / yStep) * yStep;
    auto px = [&](double v) { return left + (v - xMin) / (xMax - xMin) * plotWidth; };
    auto py = [&](double v) { return y0 + panelHeight - (v - yMin) / (yMax - yMin) * panelHeight; };

    svg += "<text x=\"" + Fixed(left, 0) + "\" y=\"" + Fixed(y0 - 8, 1) +
           "\" font-weight=\"bold\">" + Escape(panel.title) + "</text>\n";
    svg += "<rect x=\"" + Fixed(left, 1) + "\" y=\"" + Fixed(y0, 1) + "\" width=\"" +
           Fixed(plotWidth, 1) + "\" height=\"" + Fixed(panelHeight, 1) +
           "\" fill=\"none\" stroke=\"#444\"/>\n";
    for (double v = std::ceil(yMin / yStep) * yStep; v <= yMax + yStep * 1e-9; v += yStep) {
      svg += "<line x1=\"" + Fixed(left, 1) + "\" x2=\"" + Fixed(left + plotWidth, 1) + "\" y1=\"" +
             Fixed(py(v), 1) + "\" y2=\"" + Fixed(py(v), 1) + "\" stroke=\"#ddd\"/>\n<text x=\"" +
             Fixed(left - 6, 1) + "\" y=\"" + Fixed(py(v) + 4, 1) + "\" text-anchor=\"end\">" +
             Fixed(v, DecimalsOf(yStep)) + "</text>\n";
    }
    for (double v = std::ceil(xMin / xStep) * xStep; v <= xMax + xStep * 1e-9; v += xStep) {
      svg += "<line x1=\"" + Fixed(px(v), 1) + "\" x2=\"" + Fixed(px(v), 1) + "\" y1=\"" +
             Fixed(y0, 1) + "\" y2=\"" + Fixed(y0 + panelHeight, 1) +
             "\" stroke=\"#eee\"/>\n<text x=\"" + Fixed(px(v), 1) + "\" y=\"" +
             Fixed(y0 + panelHeight + 16, 1) + "\" text-anchor=\"middle\">" +
             Fixed(v, DecimalsOf(xStep)) + "</text>\n";
    }
    svg += "<text x=\"" + Fixed(left + plotWidth / 2, 1) + "\" y=\"" +
           Fixed(y0 + panelHeight + 34, 1) + "\" text-anchor=\"middle\">" + Escape(xLabel) +
           "</text>\n";
    svg += "<text transform=\"translate(" + Fixed(22, 0) + "," + Fixed(y0 + panelHeight / 2, 1) +
           ") rotate(-90)\" text-anchor=\"middle\">" + Escape(panel.yLabel) + "</text>\n";
    for (const PlotMark& mark : marks) {
      // The label stands inside the frame, on the side of the line with more room.
      const bool right = px(mark.x) < left + plotWidth / 2;
      svg += "<line x1=\"" + Fixed(px(mark.x), 1) + "\" x2=\"" + Fixed(px(mark.x), 1) + "\" y1=\"" +
             Fixed(y0, 1) + "\" y2=\"" + Fixed(y0 + panelHeight, 1) +
             "\" stroke=\"#d62728\" stroke-dasharray=\"4,3\"/>\n<text x=\"" +
             Fixed(px(mark.x) + (right ? 4 : -4), 1) + "\" y=\"" + Fixed(y0 + 14, 1) +
             "\" text-anchor=\"" + (right ? "start" : "end") + "\" fill=\"#d62728\">" +
             Escape(mark.label) + "</text>\n";
    }
    for (std::size_t s = 0; s < panel.series.size(); ++s) {
      const PlotSeries& series = panel.series[s];
      const char* colour = kColours[s % (sizeof kColours / sizeof kColours[0])];
      std::string points;
      std::size_t pointCount = 0;
      double lastX = 0, lastY = 0;
      // A value between gaps has no line to be part of: it is drawn as a dot.
      auto flush = [&] {
        if (pointCount == 1) {
          svg += "<circle cx=\"" + Fixed(lastX, 1) + "\" cy=\"" + Fixed(lastY, 1) +
                 "\" r=\"2.5\" fill=\"" + std::string(colour) + "\"/>\n";
        } else if (pointCount > 1) {
          svg += "<polyline fill=\"none\" stroke=\"" + std::string(colour) +
                 "\" stroke-width=\"1.8\" points=\"" + points + "\"/>\n";
        }
        points.clear();
        pointCount = 0;
      };
      for (std::size_t i = 0; i < x.size() && i < series.y.size(); ++i) {
        if (!std::isfinite(series.y[i])) {
          flush();
          continue;
        }
        lastX = px(x[i]);
        lastY = py(series.y[i]);
        points += Fixed(lastX, 1) + "," + Fixed(lastY, 1) + " ";
        ++pointCount;
      }
      flush();
      const double ly = y0 + 14 + s * 18;
      svg += "<line x1=\"" + Fixed(left + plotWidth + 20, 1) + "\" x2=\"" +
             Fixed(left + plotWidth + 44, 1) + "\" y1=\"" + Fixed(ly - 4, 1) + "\" y2=\"" +
             Fixed(ly - 4, 1) + "\" stroke=\"" + colour + "\" stroke-width=\"2.5\"/>\n<text x=\"" +
             Fixed(left + plotWidth + 50, 1) + "\" y=\"" + Fixed(ly, 1) + "\">" +
             Escape(series.label) + "</text>\n";
    }
  }
  svg += "</svg>\n";
  return svg;
}

}  // namespace corvane::host
