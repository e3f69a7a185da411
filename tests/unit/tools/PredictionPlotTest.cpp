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

// A producing oil layer's step, at a GOR of 480.
LayerStep Producer(double ps, double rate, double waterCut) {
  LayerStep s;
  s.table = true;
  s.ps = ps;
  s.rate = rate;
  s.gor = 480;
  s.waterCut = waterCut;
  return s;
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
  LayerStep injector = Producer(5000, 900, 0);
  injector.injection = true;
  const std::vector<std::vector<LayerStep>> rows = {
      {Producer(4000, 100, 0.1), Producer(4000, 50, 0.2), injector},
      {Producer(3900, 90, 0.1), Producer(3900, 45, 0.3), injector},
      {Producer(3850, 0, 0.1), Producer(3850, 0, 0.3), injector},  // the closing step
  };
  const std::string svg =
      PredictionSvg(c, "t", {true, true, true}, {"South", "South", "North"}, {0, 0.1, 0.2}, rows);
  EXPECT_EQ(Texts(svg, R"re(font-weight="bold">([^<]*)<)re"),
            (std::vector<std::string>{
                "Coupled prediction: t", "Tank pressure (layers on one tank share a line)",
                "Oil production of the oil layers", "Water injection",
                "Producing GOR of the oil layers", "Water cut of the oil layers"}));
  // The legend: one pressure line for the tank, named by it and its layers, then each layer's
  // rate, then one GOR line for the two producers and each one's water cut.
  EXPECT_EQ(Texts(svg, R"re(<text x="730[^>]*>([^<]*)<)re"),
            (std::vector<std::string>{"South (P:Upper, P:Lower)", "P:Upper", "P:Lower", "I:W",
                                      "P:Upper, P:Lower", "P:Upper", "P:Lower"}));
  EXPECT_EQ(Texts(svg, R"re((<polyline))re").size(), 7u);
}

// The lowest tick of each panel's y axis, in panel order.
std::vector<std::string> AxisFeet(const std::string& svg) {
  std::vector<std::string> feet;
  std::string last;
  bool inAxis = false;
  const std::regex re(R"re(text-anchor="end">([^<]*)<|(font-weight="bold")|(<polyline))re");
  for (auto m = std::sregex_iterator(svg.begin(), svg.end(), re); m != std::sregex_iterator();
       ++m) {
    if ((*m)[1].matched && !inAxis) {
      feet.push_back((*m)[1]);
      inAxis = true;
    } else if (!(*m)[1].matched) {
      inAxis = false;
    }
  }
  return feet;
}

TEST(PredictionPlot, AFailedStepIsMarkedAndDrawsNoValueAndTheWaterCutAxisStartsAtZero) {
  Case c;
  c.steps = 3;
  c.wells = {{"P", true, 0}, {"Q", true, 0}};
  c.layers.resize(2);
  c.layers[0].name = "Upper";
  c.layers[1].name = "Lower";
  c.layers[1].well = 1;
  LayerStep failed;
  failed.failed = true;
  // Step 2 failed in the server once Upper's table was built: Lower has no value there.
  const std::vector<std::vector<LayerStep>> rows = {
      {Producer(4000, 100, 0), Producer(3000, 50, 0)},
      {Producer(3900, 90, 0.01), failed},
  };
  const std::string svg = PredictionSvg(c, "t", {true, true}, {}, {0, 0.1}, rows);
  EXPECT_EQ(Texts(svg, R"re(fill="#d62728">([^<]*)<)re"),
            (std::vector<std::string>(4, "step 2 failed")));
  // Lower's lines end before the failed step: each is a dot at step 1 in its four panels.
  EXPECT_EQ(Texts(svg, R"re(<circle cx="([^"]*)")re"), (std::vector<std::string>(4, "80.0")));
  // The water cut, a fraction that starts at 0, has its axis start at 0, not below it.
  const std::vector<std::string> feet = AxisFeet(svg);
  ASSERT_EQ(feet.size(), 4u);
  EXPECT_EQ(feet[3], "0.000");
}

}  // namespace
}  // namespace corvane::host
