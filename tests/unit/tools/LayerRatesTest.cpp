#include <gtest/gtest.h>

#include "corvane-host/run/LayerRates.h"

namespace corvane::host {
namespace {

// Two rows: nothing at no drawdown, 1000 (stb/d or MMscf/d) at 1000 psi; the producer columns
// go from GOR 400 and 0 % water to GOR 600 and 20 %.
PushBlock Table(bool gas) {
  PushBlock b;
  b.table = true;
  b.gas = gas;
  b.rows = {{1, 0, 0, 400, 0}, {2, 1000, 1000, 600, 20}};
  return b;
}

TEST(LayerRates, SplitsTheTableRateAtTheDrawdownAndKeepsToTheNetworksLimit) {
  const struct {
    const char* what;
    bool gas;
    bool injection;
    double ps, fbhp, maxRate;
    std::optional<double> lgr;
    bool lgrIsWater;
    double rate, oil, gasRate, water;
  } cases[] = {
      // 500 psi of drawdown: half way, GOR 500, 10 % water; oil producers report their oil.
      {"oil producer", false, false, 3000, 2500, 0, {}, false, 450, 450, 225000, 50},
      {"oil producer at its limit", false, false, 3000, 2500, 300, {}, false, 270, 270, 135000, 30},
      {"no drawdown", false, false, 2500, 2600, 0, {}, false, 0, 0, 0, 0},
      {"beyond the table", false, false, 5000, 1000, 0, {}, false, 800, 800, 480000, 200},
      // Injectors push from the network's pressure into the tank.
      {"water injector", false, true, 2000, 2250, 0, {}, false, 250, 0, 0, 250},
      {"gas producer", true, false, 3000, 2000, 0, {}, false, 1000, 0, 1e9, 0},
      {"gas producer with condensate", true, false, 3000, 2900, 0, 4.5, false, 100, 450, 1e8, 0},
      {"gas producer with water", true, false, 3000, 2900, 50, 2.0, true, 50, 0, 5e7, 100},
  };
  for (const auto& c : cases) {
    PushBlock block = Table(c.gas);
    block.lgr = c.lgr;
    block.lgrIsWater = c.lgrIsWater;
    CaseLayer layer;
    layer.fbhp = c.fbhp;
    layer.maxRate = c.maxRate;
    LayerStep s;
    s.table = true;
    s.gas = c.gas;
    s.injection = c.injection;
    s.ps = c.ps;
    SolveRates(block, layer, s);
    EXPECT_DOUBLE_EQ(s.rate, c.rate) << c.what;
    EXPECT_DOUBLE_EQ(s.oil, c.oil) << c.what;
    EXPECT_DOUBLE_EQ(s.gas_, c.gasRate) << c.what;
    EXPECT_DOUBLE_EQ(s.water, c.water) << c.what;
  }
}

}  // namespace
}  // namespace corvane::host
