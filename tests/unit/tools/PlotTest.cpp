#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "corvane-host/run/Plot.h"

namespace corvane::host {
namespace {

// The y values of the panel frames (top, bottom) and of every polyline's points, in order.
struct Drawn {
  std::vector<std::pair<double, double>> frames;
  std::vector<std::vector<double>> lines;
};

Drawn Read(const std::string& svg) {
  Drawn d;
  const std::regex frame(R"re(<rect x="[^"]*" y="([^"]*)" width="[^"]*" height="([^"]*)")re");
  for (auto m = std::sregex_iterator(svg.begin(), svg.end(), frame); m != std::sregex_iterator();
       ++m) {
    const double top = std::stod((*m)[1]);
    d.frames.push_back({top, top + std::stod((*m)[2])});
  }
  const std::regex line(R"re(<polyline [^>]*points="([^"]*)")re");
  for (auto m = std::sregex_iterator(svg.begin(), svg.end(), line); m != std::sregex_iterator();
       ++m) {
    std::vector<double> ys;
    std::istringstream points((*m)[1]);
    for (std::string point; points >> point;)
      ys.push_back(std::stod(point.substr(point.find(',') + 1)));
    d.lines.push_back(ys);
  }
  return d;
}

TEST(Plot, FlatSeriesStayInsideTheFrame) {
  // A flat line at zero (a shut layer's rate) sits on the axis' foot, one on a round value on
  // the axis' top unless the range is padded.
  const std::vector<double> x{0, 1, 2};
  const std::vector<PlotPanel> panels{
      {"zero", "stb/d", {{"shut", {0, 0, 0}}}},
      {"round", "psia", {{"held", {1000, 1000, 1000}}}},
      {"both", "stb/d", {{"a", {0, 0, 0}}, {"b", {500, 400, 200}}}}};
  const Drawn d = Read(PlotSvg("t", "years", x, panels));
  ASSERT_EQ(d.frames.size(), 3u);
  ASSERT_EQ(d.lines.size(), 4u);
  const std::size_t panelOf[] = {0, 1, 2, 2};
  for (std::size_t l = 0; l < d.lines.size(); ++l) {
    const auto [top, bottom] = d.frames[panelOf[l]];
    for (double y : d.lines[l]) {
      EXPECT_GT(y, top + 1) << "line " << l;
      EXPECT_LT(y, bottom - 1) << "line " << l;
    }
  }
}

}  // namespace
}  // namespace corvane::host
