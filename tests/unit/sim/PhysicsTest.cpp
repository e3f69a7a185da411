#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/Text.h"
#include "sim/Inflow.h"
#include "sim/ModelFile.h"
#include "sim/Pvt.h"
#include "sim/Tank.h"

namespace corvane::sim {
namespace {

// Points read from the Standing-Katz chart (Standing and Katz 1942) across its temperatures.
// Where z holds (Tpr 1.2 to 3) it is within the 2 % that docs/simulated-server.md states; below
// Tpr 1.2, where Hall-Yarborough strays from the chart by up to a fifth, a gas tank is refused.
TEST(Pvt, ZFactorFollowsTheStandingKatzChartWhereItIsAccepted) {
  struct Point {
    double tpr, ppr, chart;
  };
  const Point points[] = {
      {1.05, 0.5, 0.829}, {1.05, 1.0, 0.589},  {1.05, 1.5, 0.253}, {1.05, 3.0, 0.407},
      {1.05, 6.0, 0.786}, {1.1, 0.5, 0.854},   {1.1, 1.0, 0.669},  {1.1, 1.5, 0.426},
      {1.1, 2.0, 0.369},  {1.1, 3.0, 0.440},   {1.1, 5.0, 0.673},  {1.2, 0.5, 0.893},
      {1.2, 1.0, 0.779},  {1.2, 1.5, 0.657},   {1.2, 2.0, 0.554},  {1.2, 2.5, 0.519},
      {1.2, 3.0, 0.534},  {1.2, 4.0, 0.607},   {1.2, 5.0, 0.695},  {1.2, 6.0, 0.789},
      {1.3, 7.29, 0.917}, {1.3, 10.36, 1.182}, {1.3, 15.0, 1.585}, {1.5, 7.0, 0.925},
      {1.5, 7.8, 0.977},  {1.5, 12.81, 1.334}, {1.5, 15.0, 1.492}, {2.0, 0.5, 0.982},
      {2.0, 1.0, 0.969},  {2.0, 2.0, 0.947},   {2.0, 3.0, 0.937},  {2.0, 4.0, 0.939},
      {2.0, 5.0, 0.955},  {2.0, 6.0, 0.986},   {2.0, 7.0, 1.021},  {2.0, 8.2, 1.066},
      {2.0, 13.0, 1.291}, {2.0, 15.0, 1.388},  {3.0, 0.5, 1.002},  {3.0, 1.0, 1.006},
      {3.0, 2.0, 1.013},  {3.0, 3.0, 1.023},   {3.0, 4.0, 1.034},  {3.0, 5.0, 1.048},
      {3.0, 6.0, 1.065},  {3.0, 7.0, 1.086},   {3.0, 8.2, 1.115},  {3.0, 14.1, 1.302},
      {3.0, 15.0, 1.332},
  };
  int refused = 0;
  for (const Point& c : points) {
    // A tank at 100 or 600 deg F, of the gravity whose pseudo-critical temperature gives Tpr.
    const double t = c.tpr < 1.6 ? 100 : 600;
    // The range's ends a hair inside, so that rounding does not take them out.
    const double tpr =
        c.tpr < kMinReducedTemperature
            ? c.tpr
            : std::clamp(c.tpr, kMinReducedTemperature + 1e-9, kMaxReducedTemperature - 1e-9);
    const double tpc = (t + 459.67) / tpr;
    const double gravity = (349.5 - std::sqrt(349.5 * 349.5 - 4 * 74.0 * (tpc - 169.2))) / 148;
    const double p = c.ppr * SuttonPseudoCritical(gravity).pressure * (1 - 1e-12);
    const ParseOutcome model = ParseModel(
        "[model]\nstart-date = 2020-01-01\n[tank T]\ntype = gas\ngiip = 100\npressure = " +
            ShortestText(p) + "\ntemperature = " + ShortestText(t) +
            "\ngas-gravity = " + ShortestText(gravity) + "\n",
        "t.mbi");
    if (c.tpr < kMinReducedTemperature) {
      EXPECT_FALSE(model.model) << "Tpr " << c.tpr << " Ppr " << c.ppr;
      refused += !model.model;
      continue;
    }
    ASSERT_TRUE(model.model) << model.error;
    EXPECT_NEAR(ZFactor(p, t, gravity), c.chart, 0.02 * c.chart)
        << "Tpr " << c.tpr << " Ppr " << c.ppr;
  }
  EXPECT_EQ(refused, 11);
  EXPECT_NEAR(ZFactor(1, 150, 0.65), 1.0, 1e-3);
}

// The constants, pinned through values worked by hand to full precision: Bg at 2000 psia and
// 200 deg F with z = 0.9 is (14.7 / 519.67) 0.9 x 659.67 / 2000 ft3/scf over a barrel of
// 9702 / 1728 ft3 (42 gallons of 231 in3; the server's 5.614583 differs by 6e-8); Lee,
// Gonzalez and Eakin's viscosity of gas of gravity 0.7 there (M = 20.279, density
// 2000 M / (0.9 x 10.7316 x 659.67) / 62.428 = 0.10196787974 g/cm3); a 50 API condensate
// (go = 0.77961, Mo = 5954 / 41.189 = 144.553) as gas: 350.507 lb a barrel x go / Mo x
// 379.380 scf/lb-mol, and recombined at 60 stb/MMscf with separator gas of gravity 0.72.
TEST(Pvt, ConstantsGiveTheValuesWorkedByHand) {
  EXPECT_NEAR(GasFvfOfZ(2000, 200, 0.9) / 0.00149558604499008986, 1, 1e-7);
  EXPECT_NEAR(LeeGonzalezEakinViscosityOfZ(2000, 200, 0.7, 0.9) / 0.01672005174554074, 1, 1e-12);
  EXPECT_NEAR(CondensateGasEquivalent(50) / 717.173022563571958, 1, 1e-12);
  EXPECT_NEAR(WellStreamGravity(0.72, 60, 50) / 0.896149345647404485, 1, 1e-12);
  // Craft and Hawkins round the same derivation to (R gg + 4584 go) / (R + 132,800 go / Mo).
  EXPECT_NEAR(WellStreamGravity(0.72, 60, 50), 0.8959, 5e-4);
  EXPECT_EQ(WellStreamGravity(0.72, 0, 50), 0.72);
}

TEST(Pvt, GasDensityRisesWithPressure) {
  // p/z, proportional to the density, grows with p at every reservoir temperature.
  for (double t : {120.0, 200.0, 300.0}) {
    double last = 0;
    for (double p = 15; p < 15000; p += 50) {
      const double pz = p / ZFactor(p, t, 0.7);
      EXPECT_GT(pz, last) << "T " << t << " p " << p;
      last = pz;
    }
  }
  // At standard conditions a standard cubic foot is one cubic foot.
  EXPECT_NEAR(GasFvf(14.7, 60, 0.65) * kCubicFeetPerBarrel, 1.0, 3e-3);
}

TankDefinition OilTank() {
  TankDefinition t;
  t.name = "oil";
  t.kind = TankKind::Oil;
  t.initialPressure = 4000;
  t.temperature = 200;
  t.inPlace = 100;  // MMstb
  t.boi = 1.3;
  t.totalCompressibility = 1.5e-5;
  t.bubblePoint = 2000;
  t.rsi = 600;  // scf/stb
  t.bw = 1.02;
  t.gasGravity = 0.7;
  return t;
}

TankDefinition GasTank() {
  TankDefinition t;
  t.name = "gas";
  t.kind = TankKind::Gas;
  t.initialPressure = 5000;
  t.temperature = 220;
  t.inPlace = 200000;  // MMscf
  t.gasGravity = 0.68;
  t.bw = 1.03;
  return t;
}

AquiferDefinition Aquifer() {
  return AquiferDefinition{2000, 8e-6, 30};
}

double PoverZ(const Tank& t) {
  return t.Pressure() /
         ZFactor(t.Pressure(), t.Definition().temperature, t.Definition().gasGravity);
}

TEST(Tank, ZeroOfftakeLeavesPressureUnchanged) {
  for (TankDefinition definition : {OilTank(), GasTank()}) {
    for (bool aquifer : {false, true}) {
      if (aquifer) definition.aquifer = Aquifer();
      Tank t(definition);
      t.Book(Cumulatives{});
      EXPECT_EQ(t.Pressure(), definition.initialPressure) << definition.name << aquifer;
      t.Advance(3650);
      EXPECT_EQ(t.Pressure(), definition.initialPressure) << definition.name << aquifer;
      EXPECT_NEAR(t.AquiferInflux(), 0, 1e-9);
    }
  }
}

TEST(Tank, OilPressureFallsByTheTotalCompressibility) {
  Tank t(OilTank());
  Cumulatives c;
  c.oil = 1.5;  // MMstb
  c.water = 0.2;
  t.Book(c);
  // N Boi ct (pi - p) = Np Boi + Wp Bw.
  const double drop = (1.5 * 1.3 + 0.2 * 1.02) / (100 * 1.3 * 1.5e-5);
  EXPECT_NEAR(t.Pressure(), 4000 - drop, 1e-6);
  // Produced gas is solution gas (1.5 MMstb at 600 scf/stb): it does not move an
  // undersaturated tank.
  c.gas = 900;
  t.Book(c);
  EXPECT_NEAR(t.Pressure(), 4000 - drop, 1e-6);
}

TEST(Tank, VolumetricGasTankHasPoverZLinearInCumulativeGas) {
  Tank t(GasTank());
  const double piz = PoverZ(t);
  for (double gp : {1000.0, 20000.0, 60000.0, 120000.0, 180000.0}) {
    Cumulatives c;
    c.gas = gp;
    t.Book(c);
    EXPECT_NEAR(PoverZ(t) / piz, 1 - gp / 200000, 1e-9) << gp;
  }
  Cumulatives all;
  all.gas = 200000;
  t.Book(all);
  EXPECT_EQ(t.Pressure(), 0);
}

// A condensate tank withdraws its condensate as gas too, by its gas equivalent, and its z is the
// well stream's (Craft and Hawkins 1991, ch. 4): p/z = (pi/zi) (1 - (Gp + GE Np) / G).
TEST(Tank, CondensateTankCountsItsCondensateAsGasAndTakesTheWellStreamsZ) {
  const ParseOutcome parsed = ParseModel(
      "[model]\nstart-date = 2020-01-01\n[tank Rich]\ntype = gas\npressure = 5600\n"
      "temperature = 250\ngiip = 300000\ngas-gravity = 0.72\ncondensate-api = 50\ncgr = 60\n",
      "rich.mbi");
  ASSERT_TRUE(parsed.model) << parsed.error;
  const TankDefinition& d = parsed.model->tanks[0];
  EXPECT_EQ(d.ZGasGravity(), WellStreamGravity(0.72, 60, 50));
  Tank t(d);
  auto poverZ = [&] { return t.Pressure() / ZFactor(t.Pressure(), 250, d.ZGasGravity()); };
  const double piz = poverZ();
  Cumulatives c;
  c.gas = 100000;
  c.oil = 6;  // MMstb of condensate
  t.Book(c);
  EXPECT_NEAR(poverZ() / piz, 1 - (100000 + 6 * CondensateGasEquivalent(50)) / 300000, 1e-9);
}

TEST(Tank, InjectionRaisesPressure) {
  struct Case {
    TankDefinition definition;
    Cumulatives cum;
  };
  Cumulatives water;
  water.waterInjected = 1.0;
  Cumulatives gas;
  gas.gasInjected = 2000;
  Cumulatives produceAndInject;
  produceAndInject.oil = 1.0;
  produceAndInject.waterInjected = 1.0;
  const Case cases[] = {{OilTank(), water}, {OilTank(), gas}, {GasTank(), water}, {GasTank(), gas}};
  for (const Case& c : cases) {
    Tank t(c.definition);
    t.Book(c.cum);
    EXPECT_GT(t.Pressure(), c.definition.initialPressure + 1) << c.definition.name;
  }
  // Injection makes up for production: 1 MMstb of oil is 1.3 MMrb, 1 MMstb of water 1.02.
  Tank t(OilTank());
  t.Book(produceAndInject);
  EXPECT_NEAR(t.Pressure(), 4000 - (1.3 - 1.02) / (100 * 1.3 * 1.5e-5), 1e-6);
}

TEST(Tank, FetkovichAquiferSupportsPressureAndIsBounded) {
  TankDefinition withAquifer = OilTank();
  withAquifer.aquifer = Aquifer();
  Tank supported(withAquifer);
  Tank alone(OilTank());
  Cumulatives c;
  c.oil = 0.05;
  for (int step = 0; step < 40; ++step) {
    supported.Book(c);
    alone.Book(c);
    supported.Advance(91.25);
    alone.Advance(91.25);
    c.oil += 0.05;
  }
  EXPECT_GT(supported.Pressure(), alone.Pressure() + 100);
  EXPECT_GT(supported.AquiferInflux(), 0);
  // The aquifer can never give more than Wei = ct Wi pi.
  EXPECT_LT(supported.AquiferInflux(), 8e-6 * 2000 * 4000);
  // The balance holds with the influx: N Boi ct (pi - p) + We = Np Boi.
  const Cumulatives& last = supported.Cum();
  EXPECT_NEAR(100 * 1.3 * 1.5e-5 * (4000 - supported.Pressure()) + supported.AquiferInflux(),
              last.oil * 1.3, 1e-6);
}

TEST(Tank, FetkovichInfluxReachesTheAquiferEquilibrium) {
  // Held at a fixed pressure drop for long enough, the aquifer gives Wei dp / pi.
  const AquiferDefinition definition = Aquifer();
  FetkovichAquifer a(definition, 4000);
  const double wei = 8e-6 * 2000 * 4000;
  double we = 0;
  for (int i = 0; i < 2000; ++i) {
    we = a.InfluxAfter(365, 3000, 3000);
    a.Accept(we);
  }
  EXPECT_NEAR(we, wei * 1000 / 4000, 1e-6);
}

// What a tank cannot hold fails with a text naming the tank, and the tank keeps its state:
// more of a phase taken out than it holds, more put in than fits, water drawn back into the
// aquifer that the tank was never given, a "ct" tank below its bubble point or beyond what its
// expansion can give. Just within what it holds, the same phase books.
TEST(Tank, WhatATankCannotHoldFailsAndKeepsItsState) {
  struct Case {
    const char* name;
    TankDefinition tank;
    Cumulatives cum;
    double days;  // the aquifer flows for this long after the booking; 0: the booking fails
    const char* text;
  };
  TankDefinition noBubblePoint = OilTank();
  noBubblePoint.bubblePoint = 0;
  TankDefinition oilWithAquifer = OilTank();
  oilWithAquifer.aquifer = Aquifer();
  TankDefinition gasWithAquifer = GasTank();
  gasWithAquifer.aquifer = Aquifer();
  Cumulatives allTheOil, injectedPastItsOil, pastItsExpansion, belowBubblePoint;
  allTheOil.oil = 100;
  // 180 % of the oil while water injection holds the pressure up.
  injectedPastItsOil.oil = 180;
  injectedPastItsOil.waterInjected = 180 * 1.3 / 1.02;
  pastItsExpansion.oil = 100 * 1.5e-5 * 4000 * 1.01;
  // 3.9 MMrb of the 100 * 1.3 * 1.5e-5 MMrb/psi fall to 2000 psia, 0.05 MMstb more below.
  belowBubblePoint.oil = 3.95 / 1.3;
  Cumulatives gasIntoOil, twiceTheGas, overfilledGas, gasIntoGas;
  gasIntoOil.gasInjected = 500;
  // A GIIP of 200 MMscf meant as 200 Bscf.
  TankDefinition smallGas = GasTank();
  smallGas.inPlace = 200;
  twiceTheGas.gas = 1492.6;
  overfilledGas.gasInjected = 400000;
  gasIntoGas.gasInjected = 20000;
  // A "ct" tank holds the gas of its oil at rsi (none without it) and the gas injected.
  TankDefinition noSolutionGas = OilTank();
  noSolutionGas.rsi = 0;
  Cumulatives gasOfNoOil, pastItsSolutionGas, justItsSolutionGas;
  gasOfNoOil.oil = 1.5;
  gasOfNoOil.gas = 900;
  justItsSolutionGas.gas = 100 * 600 + 400;
  justItsSolutionGas.gasInjected = 400;
  pastItsSolutionGas = justItsSolutionGas;
  pastItsSolutionGas.gas += 0.5;
  // A gas tank's connate water is "swi" of its pores, G Bgi / (1 - swi) (the Lean tank of the
  // gas-condensate sample produces its WGR from it).
  TankDefinition connateWater = GasTank();
  connateWater.swi = 0.2;
  const double connate = 200000 * GasFvf(5000, 220, 0.68) * 0.2 / 0.8;  // MMrb
  Cumulatives pastItsWater, justItsWater;
  pastItsWater.gas = 1000;
  pastItsWater.water = connate / 1.03 * 1.001;
  justItsWater = pastItsWater;
  justItsWater.water = connate / 1.03 * 0.999;
  const Case cases[] = {
      {"all the oil", OilTank(), allTheOil, 0,
       "tank \"oil\": the oil produced (100 MMstb) is not less than the oil in place (100 MMstb)"},
      {"oil beyond injection", OilTank(), injectedPastItsOil, 0,
       "tank \"oil\": the oil produced (180 MMstb) is not less than the oil in place (100 "
       "MMstb)"},
      {"beyond its expansion", noBubblePoint, pastItsExpansion, 0,
       "tank \"oil\": its oil and water cannot give what was taken out, even at 0 psia"},
      {"below the bubble point", OilTank(), belowBubblePoint, 0,
       "tank \"oil\": the pressure would fall below its \"bubble-point\" (2000 psia), where a "
       "tank described by \"ct\" would give off gas that it does not describe; describe its oil "
       "with \"pvt-table\" or \"api\""},
      {"oil tank's backflow", oilWithAquifer, gasIntoOil, 365,
       "tank \"oil\": more water was drawn back into the aquifer than the tank was given at "},
      {"gas out of nothing", smallGas, twiceTheGas, 0,
       "tank \"gas\": the gas produced (1492.6 MMscf) is more than the tank held (200 MMscf in "
       "place and injected)"},
      {"overfilled gas", GasTank(), overfilledGas, 0,
       "tank \"gas\": what it holds does not fit below "},
      {"gas tank's backflow", gasWithAquifer, gasIntoGas, 365,
       "tank \"gas\": more water was produced or drawn back into the aquifer than the tank "
       "holds at "},
      {"gas of a ct tank without rsi", noSolutionGas, gasOfNoOil, 0,
       "tank \"oil\": the gas produced (900 MMscf) is more than the tank held (0 MMscf in its "
       "oil at \"rsi\" and injected)"},
      {"gas of a ct tank beyond its oil's", OilTank(), pastItsSolutionGas, 0,
       "tank \"oil\": the gas produced (60400.5 MMscf) is more than the tank held (60400 MMscf "
       "in its oil at \"rsi\" and injected)"},
      {"gas tank's water beyond its connate water", connateWater, pastItsWater, 0,
       "tank \"gas\": more water was produced or drawn back into the aquifer than the tank "
       "holds at "},
  };
  for (const Case& c : cases) {
    Tank t(c.tank);
    try {
      t.Book(c.cum);
      ASSERT_GT(c.days, 0) << c.name << ": booked at " << t.Pressure();
      const double booked = t.Pressure();
      EXPECT_THROW(
          {
            try {
              t.Advance(c.days);
            } catch (const TankError& e) {
              EXPECT_EQ(std::string(e.what()).rfind(c.text, 0), 0u) << c.name << ": " << e.what();
              throw;
            }
          },
          TankError)
          << c.name;
      EXPECT_EQ(t.Pressure(), booked) << c.name;
      EXPECT_EQ(t.AquiferInflux(), 0) << c.name;
    } catch (const TankError& e) {
      EXPECT_EQ(c.days, 0) << c.name << ": " << e.what();
      EXPECT_EQ(std::string(e.what()).rfind(c.text, 0), 0u) << c.name << ": " << e.what();
      EXPECT_EQ(t.Pressure(), c.tank.initialPressure) << c.name;
      EXPECT_EQ(
          t.Cum().oil + t.Cum().gas + t.Cum().water + t.Cum().gasInjected + t.Cum().waterInjected,
          0)
          << c.name;
    }
  }
  for (const auto& [tank, cum] :
       {std::pair{OilTank(), justItsSolutionGas}, std::pair{connateWater, justItsWater}}) {
    Tank t(tank);
    EXPECT_NO_THROW(t.Book(cum)) << tank.name;
    EXPECT_EQ(t.Cum().gas, cum.gas) << tank.name;
  }
}

TEST(Tank, ResetRestoresTheInitialState) {
  TankDefinition definition = GasTank();
  definition.aquifer = Aquifer();
  Tank t(definition);
  Cumulatives c;
  c.gas = 5000;
  t.Book(c);
  t.Advance(365);
  t.Reset();
  EXPECT_EQ(t.Pressure(), 5000);
  EXPECT_EQ(t.Cum().gas, 0);
  EXPECT_EQ(t.AquiferInflux(), 0);
}

struct InflowCase {
  const char* name;
  WellType type;
  LayerDefinition layer;
  double pr, pb;
};

std::vector<InflowCase> InflowCases() {
  LayerDefinition line;
  line.ipr = IprModel::StraightLine;
  line.productivityIndex = 4;
  LayerDefinition vogel = line;
  vogel.ipr = IprModel::Vogel;
  LayerDefinition bp;
  bp.ipr = IprModel::BackPressure;
  bp.c = 0.05;
  bp.n = 0.8;
  return {
      {"straight line", WellType::OilProducer, line, 3000, 0},
      {"vogel above pb", WellType::OilProducer, vogel, 3000, 2000},
      {"vogel at pb", WellType::OilProducer, vogel, 2000, 2000},
      {"vogel below pb", WellType::OilProducer, vogel, 1500, 2000},
      {"back-pressure gas", WellType::GasProducer, bp, 4000, 0},
      {"back-pressure condensate", WellType::CondensateProducer, bp, 4000, 0},
      {"water injector", WellType::WaterInjector, line, 3000, 0},
      {"gas injector", WellType::GasInjector, bp, 3000, 0},
  };
}

TEST(Inflow, EveryCurveIsMonotonicWithRateZeroAtTheStaticPressure) {
  for (const InflowCase& c : InflowCases()) {
    EXPECT_EQ(LayerRate(c.layer, c.type, c.pr, c.pr, c.pb), 0) << c.name;
    const bool injector = IsInjector(c.type);
    // Producers: the rate rises as pwf falls to 0; injectors: as pwf rises to 2 pr.
    double last = 0;
    for (int i = 1; i <= 200; ++i) {
      const double pwf = injector ? c.pr * (1 + i / 200.0) : c.pr * (1 - i / 200.0);
      const double q = LayerRate(c.layer, c.type, c.pr, pwf, c.pb);
      EXPECT_GT(q, last) << c.name << " pwf " << pwf;
      last = q;
    }
    // No flow the wrong way.
    const double wrongWay = injector ? c.pr * 0.5 : c.pr * 1.5;
    EXPECT_EQ(LayerRate(c.layer, c.type, c.pr, wrongWay, c.pb), 0) << c.name;
  }
}

TEST(Inflow, VogelOpenFlowIsJprOver18) {
  LayerDefinition vogel;
  vogel.ipr = IprModel::Vogel;
  vogel.productivityIndex = 4;
  for (double pr : {1000.0, 2000.0}) {
    EXPECT_NEAR(LayerRate(vogel, WellType::OilProducer, pr, 0, 2000), 4 * pr / 1.8, 1e-9);
  }
  // Above the bubble point: the straight line to pb, then Vogel's curve below it.
  EXPECT_NEAR(LayerRate(vogel, WellType::OilProducer, 3000, 2500, 2000), 4 * 500, 1e-9);
  EXPECT_NEAR(LayerRate(vogel, WellType::OilProducer, 3000, 2000, 2000), 4 * 1000, 1e-9);
  EXPECT_NEAR(LayerRate(vogel, WellType::OilProducer, 3000, 0, 2000), 4 * 1000 + 4 * 2000 / 1.8,
              1e-9);
}

TEST(Inflow, BackPressureCoefficientsStayAsThePressureFalls) {
  LayerDefinition bp;
  bp.ipr = IprModel::BackPressure;
  bp.c = 0.05;
  bp.n = 0.8;
  for (double pr : {5000.0, 3000.0, 1000.0}) {
    EXPECT_NEAR(LayerRate(bp, WellType::GasProducer, pr, 0.5 * pr, 0),
                0.05 * std::pow(0.75 * pr * pr, 0.8), 1e-6);
  }
}

}  // namespace
}  // namespace corvane::sim
