#include <gtest/gtest.h>

#include <regex>

#include "corvane-host/run/PredictionPlot.h"

namespace corvane::host {
namespace {

// The texts of the SVG that match pattern's first group, in order.
std::vector<std::string> Texts(const std::string& svg, const std::string& pattern) {
  std::vector<std::string> found;
  const std::regex re(pattern);
  for (auto m = std::sregex_iterator(svg.begin(), svg.end(), re); m != std::sregex_iterator();
       ++m) {
    found.push_back((*m)[1]);
  }
  return found;
}

TEST(PredictionPlot, PanelsByWhatTheyDrawAndOneLineForLayersThatMatch) {
  Case c;
  c.steps = 2;
  c.wells = {{"P", true, 0}, {"I", false, 0}};
  c.layers.resize(3);
  c.layers[0].name = "Upper";
  c.layers[1].name = "Lower";
  c.layers[1].well = 0;
  c.layers[2].name = "W";
  c.layers[2].well = 1;
  // Upper and Lower draw on one tank and produce at one GOR, each with its own water cut; the
  // injector sees its well's pressure.
  const auto producer = [](double ps, double rate, double waterCut) {
    LayerStep s;
    s.table = true;
    s.ps = ps;
    s.rate = rate;
    s.gor = 480;
    s.waterCut = waterCut;
    return s;
  };
  LayerStep injector = producer(5000, 900, 0);
  injector.injection = true;
  const std::vector<std::vector<LayerStep>> rows = {
      {producer(4000, 100, 0.1), producer(4000, 50, 0.2), injector},
      {producer(3900, 90, 0.1), producer(3900, 45, 0.3), injector},
      {producer(3850, 0, 0.1), producer(3850, 0, 0.3), injector},  // the closing step
  };
  const std::string svg = PredictionSvg(c, "t", {true, true, true}, {0, 0.1, 0.2}, rows);
  EXPECT_EQ(Texts(svg, R"re(font-weight="bold">([^<]*)<)re"),
            (std::vector<std::string>{
                "Coupled prediction: t", "Tank pressure (layers on one tank share a line)",
                "Oil production of the oil layers", "Water injection",
                "Producing GOR of the oil layers", "Water cut of the oil layers"}));
  // The legend: one pressure line for the tank, then each layer's rate, then one GOR line for
  // the two producers and each one's water cut.
  EXPECT_EQ(Texts(svg, R"re(<text x="730[^>]*>([^<]*)<)re"),
            (std::vector<std::string>{"P:Upper, P:Lower", "P:Upper", "P:Lower", "I:W",
                                      "P:Upper, P:Lower", "P:Upper", "P:Lower"}));
  EXPECT_EQ(Texts(svg, R"re((<polyline))re").size(), 7u);
}

}  // namespace
}  // namespace corvane::host
