#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "sim/Inflow.h"
#include "sim/Pvt.h"
#include "sim/Tank.h"

namespace corvane::sim {
namespace {

// Gravity 0.65: Sutton's pseudo-criticals are 365.11 deg R and 670.08 psia.
constexpr double kGravity = 0.65;
constexpr double kTpc = 169.2 + 349.5 * kGravity - 74.0 * kGravity * kGravity;
constexpr double kPpc = 756.8 - 131.07 * kGravity - 3.6 * kGravity * kGravity;

double TemperatureF(double tpr) {
  return tpr * kTpc - 459.67;
}

TEST(Pvt, ZFactorFollowsStandingKatz) {
  struct Case {
    double tpr, ppr, z;
  };
  // Dranchuk and Abou-Kassem's independent fit of the same chart.
  const Case cases[] = {
      {1.5, 2.0, 0.8215}, {2.0, 3.0, 0.9376}, {1.3, 1.0, 0.8372}, {1.5, 6.0, 0.8606}};
  for (const Case& c : cases) {
    EXPECT_NEAR(ZFactor(c.ppr * kPpc, TemperatureF(c.tpr), kGravity), c.z, 0.005)
        << "Tpr " << c.tpr << " Ppr " << c.ppr;
  }
  EXPECT_NEAR(ZFactor(1, 150, kGravity), 1.0, 1e-3);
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
  // Produced gas is solution gas: it does not move an undersaturated tank.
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
// expansion can give.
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
       "tank \"gas\": more water was drawn back into the aquifer than the tank was given at "},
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
      EXPECT_EQ(t.Cum().oil + t.Cum().gas + t.Cum().gasInjected + t.Cum().waterInjected, 0)
          << c.name;
    }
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
