#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "sim/ModelFile.h"
#include "sim/OilPvt.h"
#include "sim/Pvt.h"
#include "sim/Reservoir.h"
#include "sim/Tank.h"

namespace corvane::sim {
namespace {

// Worked by hand from the published equations (not from this code): a 30 API oil, gas of
// gravity 0.7 at 200 deg F and 2000 psia.
//   Standing: x = 0.0125 * 30 - 0.00091 * 200 = 0.193; Rs = 0.7 ((2000/18.2 + 1.4) 10^x)^1.2048
//   = 349.30 scf/stb; Bo = 0.9759 + 0.00012 (349.30 sqrt(0.7/0.8762) + 1.25 * 200)^1.2 = 1.2153.
//   Beggs-Robinson: dead oil 10^(10^(3.0324 - 0.6069) 200^-1.163) - 1 = 2.644 cp; live oil
//   10.715 (449.30)^-0.515 * 2.644^(5.44 (499.30)^-0.338) = 0.8815 cp.
//   Lee-Gonzalez-Eakin at 14.7 psia: M = 20.279, K = 9.8056 * 659.67^1.5 / 1254.0 = 132.49, so
//   the gas viscosity is 1e-4 K exp(X rho^Y) = 0.013252 cp (rho = 6.8e-4 g/cm3).
TEST(OilPvt, CorrelationsMatchHandCalculations) {
  const double rs = StandingRs(2000, 30, 0.7, 200);
  EXPECT_NEAR(rs, 349.30, 0.01);
  EXPECT_NEAR(StandingBo(rs, 30, 0.7, 200), 1.2153, 1e-4);
  EXPECT_NEAR(StandingBubblePoint(rs, 30, 0.7, 200), 2000, 1e-6);
  const double dead = BeggsRobinsonDeadOilViscosity(30, 200);
  EXPECT_NEAR(dead, 2.644, 1e-3);
  EXPECT_NEAR(BeggsRobinsonLiveOilViscosity(dead, rs), 0.8815, 1e-4);
  EXPECT_NEAR(LeeGonzalezEakinViscosity(14.7, 200, 0.7), 0.013252, 2e-6);
}

OilCorrelationInputs Oil() {
  return {35, 0.75, 200, 2500};
}

TEST(OilPvt, CorrelatedPropertiesAreContinuousAcrossTheBubblePoint) {
  const OilPvt pvt = OilPvt::FromCorrelations(Oil());
  const OilProperties below = pvt.At(2500 * (1 - 1e-9));
  const OilProperties above = pvt.At(2500 * (1 + 1e-9));
  EXPECT_NEAR(below.rs, above.rs, 1e-5);
  EXPECT_NEAR(below.bo, above.bo, 1e-8);
  EXPECT_NEAR(below.oilViscosity, above.oilViscosity, 1e-8);
  EXPECT_NEAR(below.bg, above.bg, 1e-10);
  // Below the bubble point the oil shrinks and gives off gas as the pressure falls; above it
  // the oil is compressed as the pressure rises.
  double lastRs = 0;
  double lastBo = 0;
  for (double p = 200; p <= 2500; p += 100) {
    const OilProperties o = pvt.At(p);
    EXPECT_GT(o.rs, lastRs) << p;
    EXPECT_GT(o.bo, lastBo) << p;
    lastRs = o.rs;
    lastBo = o.bo;
  }
  for (double p = 2600; p <= 6000; p += 100) {
    const OilProperties o = pvt.At(p);
    EXPECT_EQ(o.rs, lastRs) << p;
    EXPECT_LT(o.bo, lastBo) << p;
    lastBo = o.bo;
  }
}

// A black-oil tank on the correlations, starting at pressure with bubble point pb.
TankDefinition BlackOilTank(double pressure, double pb, double gasCap) {
  TankDefinition t;
  t.name = "B";
  t.kind = TankKind::Oil;
  t.initialPressure = pressure;
  t.temperature = 200;
  t.gasGravity = 0.75;
  t.inPlace = 50;
  t.bw = 1.02;
  t.swi = 0.2;
  t.cw = 3e-6;
  t.cf = 5e-6;
  t.gasCapRatio = gasCap;
  t.pvt = OilPvt::FromCorrelations({35, 0.75, 200, pb});
  t.boi = t.pvt->At(pressure).bo;
  t.rsi = t.pvt->At(pressure).rs;
  t.bubblePoint = pb;
  return t;
}

// The terms of Havlena and Odeh's balance at the tank's pressure, worked out here from the PVT
// rather than taken from the tank.
struct Terms {
  double f, eo, eg, efw;
};

Terms HavlenaOdeh(const Tank& tank) {
  const TankDefinition& d = tank.Definition();
  const OilProperties o = d.pvt->At(tank.Pressure());
  const OilProperties i = d.pvt->At(d.initialPressure);
  const Cumulatives& c = tank.Cum();
  Terms t;
  t.f = c.oil * (o.bo + (c.gas / c.oil - o.rs) * o.bg) + (c.water - c.waterInjected) * d.bw -
        c.gasInjected * o.bg;
  t.eo = (o.bo - i.bo) + (i.rs - o.rs) * o.bg;
  t.eg = i.bo * (o.bg / i.bg - 1);
  t.efw = (1 + d.gasCapRatio) * i.bo * (d.cw * d.swi + d.cf) *
          (d.initialPressure - tank.Pressure()) / (1 - d.swi);
  return t;
}

TEST(BlackOilTank, HavlenaOdehLinesAndDriveIndices) {
  struct Case {
    const char* name;
    TankDefinition definition;
    bool aquifer;
  };
  TankDefinition gasCapNoCompaction = BlackOilTank(2500, 2500, 0.4);
  gasCapNoCompaction.cw = gasCapNoCompaction.cf = 0;
  TankDefinition withAquifer = BlackOilTank(2500, 2500, 0.3);
  withAquifer.aquifer = AquiferDefinition{400, 8e-6, 20};
  const Case cases[] = {
      {"undersaturated, falls below pb", BlackOilTank(3500, 2500, 0), false},
      {"saturated", BlackOilTank(2500, 2500, 0), false},
      {"gas cap", gasCapNoCompaction, false},
      {"gas cap, aquifer and compaction", withAquifer, true},
  };
  for (const Case& c : cases) {
    Tank tank(c.definition);
    const double n = c.definition.inPlace;
    const double m = c.definition.gasCapRatio;
    Cumulatives cum;
    bool crossed = false;
    for (int step = 1; step <= 12; ++step) {
      cum.oil = 0.25 * step;
      // Gas cap gas is produced too.
      cum.gas = cum.oil * c.definition.rsi * (1 + (m > 0 ? 0.05 * step : 0));
      cum.water = 0.01 * step;
      tank.Book(cum);
      tank.Advance(91.25);
      crossed = crossed || tank.Pressure() < c.definition.bubblePoint;
      const Terms t = HavlenaOdeh(tank);
      const double we = tank.AquiferInflux();
      // Drive indices: depletion, segregation (gas cap), water and compaction.
      const double sum = (n * t.eo + n * m * t.eg + we + n * t.efw) / t.f;
      EXPECT_NEAR(sum, 1, 1e-9) << c.name << " step " << step;
      if (c.aquifer) continue;
      // F = N Et: every step gives the same N.
      EXPECT_NEAR(t.f / (t.eo + m * t.eg + t.efw) / n, 1, 1e-9) << c.name << " step " << step;
      // F / Eo = N + m N (Eg / Eo): the straight line of slope m N through N.
      if (m > 0 && t.efw == 0) {
        EXPECT_NEAR(t.f / t.eo, n + m * n * t.eg / t.eo, 1e-9 * t.f / t.eo) << c.name << step;
      }
    }
    EXPECT_TRUE(crossed || c.aquifer) << c.name << " stays above its bubble point";
    if (c.aquifer) {
      EXPECT_GT(tank.AquiferInflux(), 0);
    }
  }
}

TEST(BlackOilTank, PressureAndGorAreContinuousAcrossTheBubblePoint) {
  TankDefinition d = BlackOilTank(2600, 2500, 0);
  d.relPerm = CoreyCurves{0.8, 0.3, 0.6, 2, 3, 2, 0.25, 0.15, 0.05};
  Tank tank(d);
  Cumulatives cum;
  double lastP = tank.Pressure();
  double lastGor = tank.FractionalFlow()->gor;
  // Small bookings that take the tank through its bubble point, gas at the producing GOR.
  for (int i = 0; i < 1000 && tank.Pressure() > 2400; ++i) {
    const double dNp = 0.005;
    cum.oil += dNp;
    cum.gas += dNp * tank.FractionalFlow()->gor;
    tank.Book(cum);
    EXPECT_LT(tank.Pressure(), lastP);
    EXPECT_LT(lastP - tank.Pressure(), 10) << "a jump at " << tank.Pressure();
    const double gor = tank.FractionalFlow()->gor;
    EXPECT_LT(std::fabs(gor - lastGor), 1) << "a jump at " << tank.Pressure();
    lastP = tank.Pressure();
    lastGor = gor;
  }
  EXPECT_LT(tank.Pressure(), 2400);
}

TEST(BlackOilTank, GorStaysAtRsUntilCriticalGasThenRisesWaterCutRisesWithInflux) {
  struct Case {
    const char* name;
    AquiferDefinition aquifer;
    double offtake;  // MMstb per step
  };
  const Case cases[] = {{"solution gas drive", {}, 0.08}, {"water drive", {5000, 1e-5, 200}, 0.3}};
  for (const Case& c : cases) {
    TankDefinition d = BlackOilTank(2600, 2500, 0);
    d.relPerm = CoreyCurves{0.8, 0.3, 0.6, 2, 3, 2, 0.25, 0.15, 0.05};
    d.aquifer = c.aquifer;
    Tank tank(d);
    Cumulatives cum;
    bool flowedGas = false;
    double lastWaterCut = 0;
    double lastGor = d.rsi;
    for (int step = 0; step < 60; ++step) {
      const OilStream s = *tank.FractionalFlow();
      const Saturations sat = tank.OilZoneSaturations();
      const double rs = tank.SolutionGor();
      if (sat.gas <= d.relPerm->sgc) {
        EXPECT_EQ(s.gor, rs) << c.name << " step " << step << " Sg " << sat.gas;
      } else {
        EXPECT_GT(s.gor, rs) << c.name << " step " << step;
        flowedGas = true;
      }
      EXPECT_GE(s.gor, rs);
      EXPECT_GE(s.waterCut, lastWaterCut) << c.name << " step " << step;
      EXPECT_LE(s.waterCut, 1);
      lastWaterCut = s.waterCut;
      lastGor = s.gor;
      cum.oil += c.offtake;
      cum.gas += c.offtake * s.gor;
      cum.water += c.offtake * s.waterCut / (1 - s.waterCut);
      tank.Book(cum);
      tank.Advance(91.25);
    }
    if (c.aquifer.Present()) {
      EXPECT_GT(lastWaterCut, 0.05) << c.name;
    } else {
      EXPECT_TRUE(flowedGas) << c.name;
      EXPECT_GT(lastGor, 1.5 * tank.SolutionGor()) << c.name;
      EXPECT_EQ(lastWaterCut, 0) << c.name;
    }
  }
}

// The table of the worked example below: a saturated oil, linear between its rows.
const std::string kTable =
    "pressure_psia,rs_scf_stb,bo_rb_stb,bg_rb_scf,oil_viscosity_cp,gas_viscosity_cp\n"
    "1000,300,1.20,0.0028,1.0,0.015\n"
    "2000,500,1.30,0.0012,0.8,0.018\n"
    "3000,500,1.29,0.0008,0.9,0.020\n";

std::string Model(const std::string& tankKeys) {
  return "[model]\nstart-date = 2020-01-01\n[tank T]\ntype = oil\npressure = 2000\n"
         "temperature = 200\nooip = 10\npvt-table = t.csv\n" +
         tankKeys;
}

ParseOutcome Parse(const std::string& model, const std::string& table) {
  return ParseModel(model, "t.mbi", [&](const std::string& name) -> std::optional<std::string> {
    if (name == "t.csv") return table;
    return std::nullopt;
  });
}

// A solution-gas-drive tank and a gas-cap tank worked by hand (not a book's figures). The
// table above, N = 10 MMstb at its bubble point 2000 psia (Boi 1.30, Rsi 500, Bgi 0.0012); at
// 1500 psia it gives Rs 400, Bo 1.25, Bg 0.002, so
//   Eo = (1.25 - 1.30) + (500 - 400) 0.002 = 0.15 rb/stb, Eg = 1.30 (0.002/0.0012 - 1) = 0.8667.
// With Np = 1 MMstb, F = 1 (1.25 - 400 * 0.002) + Gp 0.002 = 0.45 + 0.002 Gp (MMrb), so
//   m = 0:    N Eo = 1.5 MMrb, balanced by Gp = 525 MMscf;
//   m = 0.3:  N (Eo + m Eg) = 10 (0.15 + 0.26) = 4.1 MMrb, balanced by Gp = 1825 MMscf.
// Either tank, booked that much, stands at 1500 psia.
TEST(BlackOilTank, WorkedExampleBalancesAt1500Psia) {
  struct Case {
    const char* keys;
    double gp;
  };
  const Case cases[] = {{"", 525}, {"gas-cap-ratio = 0.3\n", 1825}};
  for (const Case& c : cases) {
    const ParseOutcome parsed = Parse(Model(c.keys), kTable);
    ASSERT_TRUE(parsed.model) << parsed.error;
    const TankDefinition& d = parsed.model->tanks[0];
    EXPECT_EQ(d.bubblePoint, 2000);
    EXPECT_EQ(d.boi, 1.30);
    EXPECT_EQ(d.rsi, 500);
    Tank tank(d);
    Cumulatives cum;
    cum.oil = 1;
    cum.gas = c.gp;
    tank.Book(cum);
    EXPECT_NEAR(tank.Pressure(), 1500, 1e-8) << c.keys;
  }
}

// A layer of a tank with relative permeabilities delivers in proportion to the mobility:
// q = J (pr - pwf) (kro / (muo Bo) + krw / (muw Bw)) / (kro / (muo Bo))_initial, so that the
// oil rate (1 - WC) q follows the oil's mobility; other tanks keep J. Worked by hand on the table
// above (N = 10 MMstb at 2000 psia, swi = 0, so the oil zone's pore volume is 13 MMrb), with
// kro = So^2 (kro-end 1, no 2, no residual oil) and krw = 0.3 Sw (nw 1), muw Bw = 0.5:
//   initially kro = 1, muo Bo = 0.8 * 1.30 = 1.04;
//   Np = 1 MMstb, Gp = 525 MMscf (1500 psia): So = 9 * 1.25 / 13, muo Bo = 0.9 * 1.25, so the
//     ratio is (11.25 / 13)^2 * 1.04 / 1.125 = 9 / 13, which scales the straight line's
//     2 * 500 and Vogel's (2 * 1500 / 1.8) (1 - 0.2 (2/3) - 0.8 (2/3)^2) = 851.85 (pwf 1000);
//   Winj = 0.05 MMstb (2500 psia, where N (Bo - Boi) = -0.05 MMrb): So = 12.95 / 13,
//     Sw = 0.05 / 13, muo Bo = 0.85 * 1.295: oil (12.95 / 13)^2 * 1.04 / 1.10075 = 0.937557,
//     water 0.3 (0.05 / 13) / 0.5 * 1.04 = 0.0024.
TEST(BlackOilTank, LayerRatesFollowTheOilMobility) {
  const std::string corey =
      "kro-end = 1\nkrw-end = 0.3\nkrg-end = 0.6\nno = 2\nnw = 1\nng = 2\nsorw = 0\nsorg = 0\n"
      "sgc = 0.05\n";
  struct Case {
    const char* name;
    std::string keys;
    const char* ipr;
    Cumulatives cum;
    double fbhp, rate, waterCut;
  };
  const double oil = 12.95 * 12.95 / 169 * 1.04 / (0.85 * 1.295);
  const Case cases[] = {
      {"no relative permeabilities", "", "straight-line", {1, 525}, 1000, 1000, 0},
      {"initial state", corey, "straight-line", {}, 1000, 2000, 0},
      {"solution gas", corey, "straight-line", {1, 525}, 1000, 1000.0 * 9 / 13, 0},
      {"solution gas, Vogel", corey, "vogel", {1, 525}, 1000, 5000.0 / 3 * 23 / 45 * 9 / 13, 0},
      {"water injected",
       corey,
       "straight-line",
       {0, 0, 0, 0, 0.05},
       2000,
       1000 * (oil + 0.0024),
       0.0024 / (oil + 0.0024)},
  };
  for (const Case& c : cases) {
    const ParseOutcome parsed = Parse(Model(c.keys +
                                            "[well W]\ntype = oil-producer\n[layer W]\n"
                                            "tank = T\nipr = " +
                                            c.ipr + "\npi = 2\n"),
                                      kTable);
    ASSERT_TRUE(parsed.model) << c.name << ": " << parsed.error;
    Reservoir reservoir(*parsed.model, 0);
    reservoir.TankAt(0).Book(c.cum);
    const FlowPoint f = reservoir.Flow(0, 0, c.fbhp);
    EXPECT_NEAR(f.rate, c.rate, 1e-9 * c.rate) << c.name;
    EXPECT_NEAR(f.waterCut, c.waterCut, 1e-12) << c.name;
  }
}

TEST(BlackOilTank, BadTablesAndKeysAreNamedByFileAndLine) {
  struct Case {
    const char* name;
    std::string keys, table, error;
  };
  const std::string header =
      "pressure_psia,rs_scf_stb,bo_rb_stb,bg_rb_scf,oil_viscosity_cp,gas_viscosity_cp\n";
  const Case cases[] = {
      {"pressure not increasing", "",
       header + "2000,500,1.3,0.0012,0.8,0.018\n1000,300,1.2,0.0028,1,0.015\n",
       "t.mbi:8: bad PVT table: t.csv:3: pressure_psia must increase"},
      {"Rs falling", "", kTable + "4000,450,1.28,0.0006,1,0.022\n",
       "t.mbi:8: bad PVT table: t.csv:5: rs_scf_stb cannot fall as the pressure rises"},
      {"Bg not falling", "", kTable + "4000,500,1.28,0.0008,1,0.022\n",
       "t.mbi:8: bad PVT table: t.csv:5: bg_rb_scf must fall as the pressure rises"},
      {"negative Bo", "", header + "1000,300,-1.2,0.0028,1,0.015\n2000,500,1.3,0.0012,0.8,0.018\n",
       "t.mbi:8: bad PVT table: t.csv:2: bo_rb_stb = -1.2 is not physically possible"},
      {"missing column", "",
       "pressure_psia,rs_scf_stb,bo_rb_stb,bg_rb_scf,oil_viscosity_cp\n1000,300,1.2,0.0028,1\n",
       "t.mbi:8: bad PVT table: t.csv:1: the header must be " +
           header.substr(0, header.size() - 1) + "; column 6 \"gas_viscosity_cp\" is missing"},
      {"extra column", "", header.substr(0, header.size() - 1) + ", rs2\n",
       "t.mbi:8: bad PVT table: t.csv:1: the header must be " +
           header.substr(0, header.size() - 1) + "; column 7 \"rs2\" is one too many"},
      {"misspelt column", "", "Pressure_PSIA , rs_scf_stb,bo,bg_rb_scf,oil_viscosity_cp,x\n",
       "t.mbi:8: bad PVT table: t.csv:1: the header must be " +
           header.substr(0, header.size() - 1) + "; column 3 is \"bo\", not \"bo_rb_stb\""},
      {"short row", "", header + "1000,300,1.2,0.0028,1\n2000,500,1.3,0.0012,0.8,0.018\n",
       "t.mbi:8: bad PVT table: t.csv:2: a row has 6 numbers"},
      {"not a number", "", header + "1000,300,1.2,0.0028,1,x\n2000,500,1.3,0.0012,0.8,0.018\n",
       "t.mbi:8: bad PVT table: t.csv:2: \"x\" is not a number"},
      {"a long cell with a bell", "",
       header + "1000,300,1.2,0.0028,1,\a" + std::string(99, '9') +
           "\n2000,500,1.3,0.0012,0.8,0.018\n",
       "t.mbi:8: bad PVT table: t.csv:2: \"\\x07" + std::string(79, '9') +
           "... (100 bytes)\" is not a number"},
      // The shapes that give the balance one root.
      {"Bo not falling above the bubble point", "",
       header + "2100,480,1.30,0.0014,0.6,0.017\n3900,480,1.25,0.0008,0.7,0.024\n"
                "4200,480,1.40,0.00073,0.74,0.025\n4600,480,1.20,0.0007,0.78,0.027\n",
       "t.mbi:8: bad PVT table: t.csv:4: bo_rb_stb must fall as the pressure rises above the "
       "bubble point (where rs_scf_stb stays)"},
      {"Bo not rising below the bubble point", "",
       header + "1000,300,1.32,0.0028,1.0,0.015\n2000,500,1.30,0.0012,0.8,0.018\n",
       "t.mbi:8: bad PVT table: t.csv:3: bo_rb_stb must rise with the pressure below the bubble "
       "point (where rs_scf_stb rises)"},
      {"oil swelling by more than its gas", "",
       header + "1000,300,1.20,0.0028,1.0,0.015\n2000,500,1.45,0.0012,0.8,0.018\n",
       "t.mbi:8: bad PVT table: t.csv:3: bo_rb_stb rises by more than bg_rb_scf times the rise "
       "of rs_scf_stb"},
      {"one row", "", header + "2000,500,1.3,0.0012,0.8,0.018\n",
       "t.mbi:8: bad PVT table: t.csv: a PVT table needs at least two rows"},
      {"pressure outside", "",
       header + "500,100,1.1,0.005,1.2,0.013\n1500,400,1.25,0.002,0.9,0.016\n",
       "t.mbi:5: \"pressure\" = 2000 lies outside the PVT table \"t.csv\" (500 to 1500 psia)"},
      {"gas cap on undersaturated oil", "gas-cap-ratio = 0.2\n",
       header + "1000,300,1.2,0.0028,1,0.015\n1500,500,1.3,0.0018,0.8,0.017\n3000,500,1.28,0.0008,"
                "0.9,0.02\n",
       "t.mbi:9: a gas cap needs oil saturated at the initial pressure"},
      {"ct with a table", "ct = 1e-5\n", kTable,
       "t.mbi:9: \"ct\" describes a tank by its compressibility alone"},
      {"boi with a table", "boi = 1.3\n", kTable, "t.mbi:9: \"boi\" comes from the tank's PVT"},
      {"incomplete relative permeabilities", "kro-end = 0.8\n", kTable,
       "t.mbi:3: [tank T] has relative permeabilities but lacks \"krw-end\""},
  };
  for (const Case& c : cases) {
    const ParseOutcome out = Parse(Model(c.keys), c.table);
    EXPECT_FALSE(out.model) << c.name;
    EXPECT_EQ(out.error.rfind(c.error, 0), 0u)
        << c.name << "\ngot:    " << out.error << "\nwanted: " << c.error;
  }
  const ParseOutcome missing = ParseModel(
      Model(""), "t.mbi", [](const std::string&) { return std::optional<std::string>(); });
  EXPECT_EQ(missing.error, "t.mbi:8: cannot read the PVT table \"t.csv\"");
}

// The table's name, as the model gives it, is shown escaped and cut in every message.
TEST(BlackOilTank, MessagesShowTheTablesNameEscapedAndCut) {
  const std::string name = "P\x1B" + std::string(98, 'p');
  const std::string shown = "P\\x1B" + std::string(78, 'p') + "... (100 bytes)";
  const std::string header =
      "pressure_psia,rs_scf_stb,bo_rb_stb,bg_rb_scf,oil_viscosity_cp,gas_viscosity_cp\n";
  struct Case {
    std::optional<std::string> table;
    std::string error;
  };
  const Case cases[] = {
      {std::nullopt, "t.mbi:8: cannot read the PVT table \"" + shown + "\""},
      {header + "2000,500,1.3,0.0012,0.8,0.018\n1000,300,1.2,0.0028,1,0.015\n",
       "t.mbi:8: bad PVT table: " + shown + ":3: pressure_psia must increase from row to row"},
      {header + "500,100,1.1,0.005,1.2,0.013\n1500,400,1.25,0.002,0.9,0.016\n",
       "t.mbi:5: \"pressure\" = 2000 lies outside the PVT table \"" + shown +
           "\" (500 to 1500 psia)"},
  };
  std::string model = Model("");
  model.replace(model.find("t.csv"), 5, name);
  for (const Case& c : cases) {
    const ParseOutcome out =
        ParseModel(model, "t.mbi", [&](const std::string& asked) -> std::optional<std::string> {
          EXPECT_EQ(asked, name);
          return c.table;
        });
    EXPECT_EQ(out.error, c.error);
  }
}

TEST(BlackOilTank, ModelsOutsideTheCorrelationsAreRefused) {
  struct Case {
    const char* name;
    std::string tank, error;
  };
  const std::string oil = "type = oil\npressure = 3000\nooip = 10\n";
  const Case cases[] = {
      {"cold heavy gas",
       "type = gas\npressure = 1000\ntemperature = 32\ngas-gravity = 1.8\ngiip = 100\n",
       "t.mbi:6: \"temperature\" = 32 with \"gas-gravity\" = 1.8 gives a pseudo-reduced "
       "temperature "
       "of 0.88, outside the range of the z-factor correlation (1.2 to 3)"},
      // Tpr 1.10, Ppr 1.50, where Hall-Yarborough gives 0.473 and the chart 0.426.
      {"gas near its critical temperature",
       "type = gas\npressure = 891.5\ntemperature = 70.57\ngas-gravity = 1.2\ngiip = 100\n",
       "t.mbi:6: \"temperature\" = 70.57 with \"gas-gravity\" = 1.2 gives a pseudo-reduced "
       "temperature of 1.1, outside the range of the z-factor correlation (1.2 to 3)"},
      {"condensate half described",
       "type = gas\npressure = 5000\ntemperature = 250\ngiip = 100\ncgr = 60\n",
       "t.mbi:3: [tank T] needs both \"condensate-api\" and \"cgr\""},
      {"condensate too heavy for a gas",
       "type = gas\npressure = 5000\ntemperature = 250\ngiip = 100\ncgr = 900\n"
       "condensate-api = 35\n",
       "t.mbi:8: \"cgr\" = 900 with \"condensate-api\" = 35 gives a well stream of gravity "},
      {"Bo rising above the bubble point",
       oil + "temperature = 100\napi = 16.5\ngas-gravity = 0.95\nrsi = 20\n",
       "t.mbi:8: \"api\" = 16.5 with this \"temperature\", \"gas-gravity\" and bubble point "
       "(149.58 psia) gives an oil whose Bo does not fall as the pressure rises above the bubble "
       "point: its balance would have more than one root"},
      {"oil swelling by more than its gas",
       "type = oil\npressure = 5000\nooip = 10\ntemperature = 100\napi = 16.5\n"
       "gas-gravity = 0.95\nrsi = 1000\n",
       "t.mbi:8: \"api\" = 16.5 with this \"temperature\", \"gas-gravity\" and bubble point "
       "(4475.95 psia) gives an oil whose Bo rises by more than Bg times Rs"},
      {"api", oil + "temperature = 200\napi = 12\nrsi = 400\n",
       "t.mbi:8: \"api\" = 12 lies outside the range of the PVT correlations (16.5 to 58)"},
      {"temperature", oil + "temperature = 300\napi = 35\nrsi = 400\n",
       "t.mbi:7: \"temperature\" = 300 lies outside the range of the PVT correlations (100 to "
       "258)"},
      {"rsi", oil + "temperature = 200\napi = 35\nrsi = 2000\n",
       "t.mbi:9: \"rsi\" = 2000 lies outside the range of the PVT correlations (20 to 1425)"},
      {"bubble point above pressure", oil + "temperature = 200\napi = 35\nrsi = 1000\n",
       "t.mbi:9: the bubble point ("},
      {"rsi and bubble point",
       oil + "temperature = 200\napi = 35\nrsi = 400\nbubble-point = 2000\n",
       "t.mbi:3: [tank T] needs exactly one of \"rsi\" and \"bubble-point\""},
      {"productivity index",
       oil + "temperature = 200\nboi = 1.2\nct = 1e-5\n[well W]\ntype = oil-producer\n"
             "[layer W]\ntank = T\nipr = straight-line\npi = 1e306\n",
       "t.mbi:15: \"pi\" = 1e306 is out of range; it must be above 0 and at most 1e+05"},
      {"aquifer volume",
       oil + "temperature = 200\nboi = 1.2\nct = 1e-5\naquifer-volume = 1e308\naquifer-ct = "
             "1e-3\naquifer-pi = 1\n",
       "t.mbi:10: \"aquifer-volume\" = 1e308 is out of range; it must be above 0 and at most "
       "1e+07"},
  };
  for (const Case& c : cases) {
    const ParseOutcome out =
        ParseModel("[model]\nstart-date = 2020-01-01\n[tank T]\n" + c.tank, "t.mbi");
    EXPECT_FALSE(out.model) << c.name;
    EXPECT_EQ(out.error.rfind(c.error, 0), 0u)
        << c.name << "\ngot:    " << out.error << "\nwanted: " << c.error;
  }
}

// Where the free gas would be negative the balance can have roots that are no state. With the
// table below, N = 10 MMstb at 5000 psia (Boi 1.25), Np = 0.01 MMstb and Gp = 1503.5 MMscf, the
// free gas 5000 - 9.99 Rs - 1503.5 runs out at 1250 psia (Rs 350), and the balance
// 9.99 Bo + Gf Bg = 12.5 holds at 1222.48 psia, where y = p - 1000 and Rs = 300 + 0.2 y,
// Bo = 1.22 + 8e-5 y, Bg = 0.0028 - 1.6e-6 y; but Bg falling steeply above the bubble point
// lets -1498.5 Bg bring it back to 0 near 3000 psia too, where a search of the whole table
// lands first. The tank stands at the state with free gas.
TEST(BlackOilTank, TheRootIsTheOneWithFreeGasNotNegative) {
  const std::string table =
      "pressure_psia,rs_scf_stb,bo_rb_stb,bg_rb_scf,oil_viscosity_cp,gas_viscosity_cp\n"
      "1000,300,1.22,0.0028,1.0,0.015\n2000,500,1.30,0.0012,0.8,0.018\n"
      "3000,500,1.299,0.0003,0.85,0.02\n5000,500,1.25,0.00029,0.9,0.022\n";
  const ParseOutcome parsed = Parse(
      "[model]\nstart-date = 2020-01-01\n[tank T]\ntype = oil\npressure = 5000\n"
      "temperature = 200\nooip = 10\npvt-table = t.csv\n",
      table);
  ASSERT_TRUE(parsed.model) << parsed.error;
  Tank tank(parsed.model->tanks[0]);
  Cumulatives cum;
  cum.oil = 0.01;
  cum.gas = 1503.5;
  tank.Book(cum);
  EXPECT_NEAR(tank.Pressure(), 1222.4778469966, 1e-6);
}

// A tank above its bubble point holds no free gas: its pores compact and its connate water
// expands as the balance's Efw term has them, and the oil fills the rest. South's table with a
// pore compressibility of 4e-5 and a straight-line layer (pi 3, 800 psia, at most 3000 stb/d)
// runs ten years of monthly steps through its bubble point, its GOR Rsi until then.
TEST(BlackOilTank, AboveTheBubblePointTheOilZoneHoldsNoGas) {
  const ParseOutcome parsed = ParseModel(
      "[model]\nstart-date = 2020-01-01\n[tank South]\ntype = oil\npressure = 3900\n"
      "temperature = 198\nooip = 40\npvt-table = south-pvt.csv\nswi = 0.2\ncw = 3e-6\n"
      "cf = 4e-5\nkro-end = 0.8\nkrw-end = 0.3\nkrg-end = 0.6\nno = 2.5\nnw = 3\nng = 2\n"
      "sorw = 0.25\nsorg = 0.15\nsgc = 0.05\n",
      "south.mbi");
  ASSERT_TRUE(parsed.model) << parsed.error;
  const TankDefinition& d = parsed.model->tanks[0];
  Tank tank(d);
  Cumulatives cum;
  int above = 0;
  for (int step = 0; step < 120; ++step) {
    const OilStream s = *tank.FractionalFlow();
    if (tank.Pressure() >= d.bubblePoint) {
      ++above;
      EXPECT_EQ(tank.OilZoneSaturations().gas, 0) << "step " << step;
      EXPECT_EQ(s.gor, d.rsi) << "step " << step;
    }
    const double liquid = std::min(3000.0, 3 * s.productivity * (tank.Pressure() - 800));
    const double days = 30.4375;
    cum.oil += liquid * (1 - s.waterCut) * days / 1e6;
    cum.water += liquid * s.waterCut * days / 1e6;
    cum.gas += liquid * (1 - s.waterCut) * s.gor * days / 1e6;
    ASSERT_NO_THROW(tank.Book(cum)) << "step " << step;
    ASSERT_NO_THROW(tank.Advance(days)) << "step " << step;
  }
  EXPECT_GT(above, 12);
  EXPECT_LT(tank.Pressure(), d.bubblePoint - 300);
  EXPECT_GT(tank.OilZoneSaturations().gas, 0);
}

// Water that a black-oil tank does not hold fails with 217: produced beyond its connate water
// and what flowed in, or drawn back into its aquifer when injection lifts the tank above it.
TEST(BlackOilTank, WaterItDoesNotHoldFails) {
  TankDefinition dry = BlackOilTank(2600, 2500, 0);
  dry.swi = 0;
  Tank produced(dry);
  Cumulatives water;
  water.water = 0.5;
  try {
    produced.Book(water);
    ADD_FAILURE() << "booked at " << produced.Pressure();
  } catch (const TankError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("tank \"B\": more water was produced or drawn back into "
                                          "the aquifer than the tank holds at ",
                                          0),
              0u)
        << e.what();
  }
  EXPECT_EQ(produced.Pressure(), 2600);
  dry.aquifer = {2000, 8e-6, 30};
  Tank drawnBack(dry);
  Cumulatives gas;
  gas.gasInjected = 3000;
  drawnBack.Book(gas);
  const double booked = drawnBack.Pressure();
  EXPECT_GT(booked, 2600);
  EXPECT_THROW(drawnBack.Advance(365), TankError);
  EXPECT_EQ(drawnBack.Pressure(), booked);
  EXPECT_EQ(drawnBack.AquiferInflux(), 0);
}

}  // namespace
}  // namespace corvane::sim
