#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "sim/Inflow.h"
#include "sim/ModelFile.h"
#include "sim/Samples.h"
#include "sim/SimulatedServer.h"
#include "support/TempDir.h"

namespace corvane::sim {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

const char* const kTank = "MBAL.RL.SMBRESDATA.TANKNUM";
const char* const kCum[] = {
    "MBAL.RAWVAL(RL.SMBRESDATA.CUMOIL)", "MBAL.RAWVAL(RL.SMBRESDATA.CUMGAS)",
    "MBAL.RAWVAL(RL.SMBRESDATA.CUMWAT)", "MBAL.RAWVAL(RL.SMBRESDATA.CUMGIN)",
    "MBAL.RAWVAL(RL.SMBRESDATA.CUMWIN)"};

// The server as the link drives it, with every answer checked for failure.
struct Client {
  std::unique_ptr<OpenServer> server = SimulatedServerFactory().Create("PX32.OpenServer.1", {});

  std::int32_t Do(const std::string& c) { return server->DoCommand(c); }
  std::int32_t Set(const std::string& tag, int v) {
    server->SetValue(tag, static_cast<std::int16_t>(v));
    return server->GetLastError("MBAL");
  }
  std::int32_t SetD(const std::string& tag, double v) {
    server->SetValue(tag, v);
    return server->GetLastError("MBAL");
  }
  std::string Get(const std::string& tag) {
    std::string v = server->GetValue(tag);
    EXPECT_EQ(server->GetLastError("MBAL"), 0) << tag << ": " << Describe();
    return v;
  }
  double Num(const std::string& tag) {
    const std::string v = Get(tag);
    char* end = nullptr;
    const double d = std::strtod(v.c_str(), &end);
    EXPECT_TRUE(!v.empty() && *end == 0) << tag << " = \"" << v << "\"";
    return d;
  }
  std::string Describe() { return server->GetErrorDescription(server->GetLastError("MBAL")); }

  // The model initialisation as the link sends it; returns the model handle.
  int Load(const std::string& file, double endHistory = -1) {
    EXPECT_EQ(Do("MBAL.RL.ALLRESET"), 0);
    EXPECT_EQ(Set("MBAL.RL.SMBDATA.USESUBSTEPS", 0), 0);
    EXPECT_EQ(SetD("MBAL.RL.SMBDATA.ENDHISTORY", endHistory), 0);
    EXPECT_EQ(Do("MBAL.RL.INITIALISE(\"" + file + "\")"), 0) << Describe();
    const int handle = static_cast<int>(Num("MBAL.RL.SMBDATA.HANDLE"));
    EXPECT_EQ(Set("MBAL.RL.SMBDATA.HANDLE", handle), 0);
    EXPECT_EQ(Set("MBAL.RL.SMBDATA.COMMANDID", 11), 0);
    EXPECT_EQ(Do("MBAL.RL.GETDATA"), 0);
    Num("MBAL.RL.SMBDATA.INTDATA");
    EXPECT_EQ(Set("MBAL.RL.SMBRESDATA.HANDLE", handle), 0);
    EXPECT_EQ(Set("MBAL.RL.SMBRESDATA.COMMANDID", 8), 0);
    EXPECT_EQ(Set(kTank, 0), 0);
    EXPECT_EQ(Do("MBAL.RL.RESCALC"), 0);
    Num("MBAL.RL.SMBRESDATA.CUMTIM");
    return handle;
  }

  // COMMANDID 34 for (well handle, layer number); returns SMBERRORDATA.CODE.
  int Select(int handle, int well, int layer) {
    EXPECT_EQ(Set("MBAL.RL.SMBWELLDATA.MBIHANDLE", handle), 0);
    EXPECT_EQ(Set("MBAL.RL.SMBWELLDATA.HANDLE", well), 0);
    EXPECT_EQ(Set("MBAL.RL.SMBWELLDATA.IPRNUM", layer), 0);
    EXPECT_EQ(Set("MBAL.RL.SMBWELLDATA.COMMANDID", 34), 0);
    EXPECT_EQ(Do("MBAL.RL.WELLDATA"), 0) << Describe();
    return static_cast<int>(Num("MBAL.RL.SMBERRORDATA.CODE"));
  }

  // The row exchange of the inflow table: rate at a gauge FBHP of the selected layer.
  double RateAt(double fbhpGauge) {
    EXPECT_EQ(Set("MBAL.RL.SMBWELLDATA.COMMANDID", 38), 0);
    EXPECT_EQ(SetD("MBAL.RAWVAL(RL.SMBWELLDATA.FBHP)", fbhpGauge), 0);
    EXPECT_EQ(Do("MBAL.RL.WELLDATA"), 0) << Describe();
    EXPECT_EQ(Set("MBAL.RL.SMBWELLDATA.COMMANDID", 34), 0);
    EXPECT_EQ(Do("MBAL.RL.WELLDATA"), 0);
    return Num("MBAL.RL.SMBWELLDATA.QTOT");
  }

  std::array<double, 5> ReadCum(int handle, int tank) {
    EXPECT_EQ(Set("MBAL.RL.SMBRESDATA.HANDLE", handle), 0);
    EXPECT_EQ(Set("MBAL.RL.SMBRESDATA.COMMAND", 8), 0);
    EXPECT_EQ(Set(kTank, tank), 0);
    EXPECT_EQ(Do("MBAL.RL.RESCALC"), 0) << Describe();
    std::array<double, 5> c{};
    for (int i = 0; i < 5; ++i) c[i] = Num(kCum[i]);
    return c;
  }

  void WriteCum(int handle, int tank, const std::array<double, 5>& c) {
    EXPECT_EQ(Set("MBAL.RL.SMBRESDATA.HANDLE", handle), 0);
    EXPECT_EQ(Set("MBAL.RL.SMBRESDATA.COMMAND", 9), 0);
    EXPECT_EQ(Set(kTank, tank), 0);
    EXPECT_EQ(Set("MBAL.RL.SMBRESDATA.USESUBSTEP", 0), 0);
    EXPECT_EQ(Set("MBAL.RL.SMBRESDATA.MODE", 0), 0);
    for (int i : {3, 4, 1, 0, 2}) EXPECT_EQ(SetD(kCum[i], c[i]), 0);
    EXPECT_EQ(Do("MBAL.RL.RESCALC"), 0) << Describe();
  }

  double StaticPressure(int handle, int well, int layer) {
    Select(handle, well, layer);
    return Num("MBAL.RAWVAL(RL.SMBWELLDATA.RESPRESS)") + 14.7;
  }

  void StepTo(int handle, double time) {
    EXPECT_EQ(Set("MBAL.RL.SMBRESDATA.HANDLE", handle), 0);
    EXPECT_EQ(SetD("MBAL.RL.SMBRESDATA.CUMTIM", time), 0);
    EXPECT_EQ(Do("MBAL.RL.DOSTEP"), 0) << Describe();
  }
};

TEST(SimulatedServer, OnlyTheOpenServerProgIdCreatesAServer) {
  SimulatedServerFactory f;
  EXPECT_NE(f.Create("PX32.OpenServer.1", {}), nullptr);
  EXPECT_EQ(f.Create("Excel.Application", {}), nullptr);
}

// Every field in both spellings and any letter case is one value; a tag that only resembles one
// (another prefix, a RAWVAL without its parenthesis or its field, a field of another group)
// is unknown.
TEST(SimulatedServer, TagsNameTheirFieldInEitherSpellingAndAnyCase) {
  Client c;
  for (const char* tag :
       {"MBAL.RL.SMBWELLDATA.IPRNUM", "mbal.rl.smbwelldata.iprnum",
        "MBAL.RAWVAL(RL.SMBWELLDATA.IPRNUM)", "Mbal.RawVal(rl.SmbWellData.IprNum)"}) {
    EXPECT_EQ(c.Set("MBAL.RL.SMBWELLDATA.IPRNUM", 0), 0);
    EXPECT_EQ(c.Set(tag, 3), 0) << tag;
    EXPECT_EQ(c.Get("MBAL.RAWVAL(RL.SMBWELLDATA.IPRNUM)"), "3") << tag;
  }
  for (const char* tag : {"MBAL.RL.SMBWELLDATA.IPRNU", "MBAL.RL.SMBWELLDATA.IPRNUMS",
                          "MBAL.RAWVAL(RL.SMBWELLDATA.IPRNUM", "MBAL.RAWVAL(RL.)",
                          "MBAL.RL.SMBRESDATA.IPRNUM", "MBAL.SMBWELLDATA.IPRNUM", "MBAL.RL.", ""}) {
    EXPECT_EQ(c.Set(tag, 1), kErrorUnknownTag) << tag;
    c.server->GetValue(tag);
    EXPECT_EQ(c.server->GetLastError("MBAL"), kErrorUnknownTag) << tag;
  }
}

TEST(SimulatedServer, DefaultModelNameFindsTheBuiltInSampleFromAnyFolder) {
  TempDir scratch;
  const fs::path before = fs::current_path();
  fs::current_path(scratch.dir);
  Client c;
  const int handle = c.Load("sample.mbi");
  fs::current_path(before);
  EXPECT_GT(handle, 0);
  c.Set("MBAL.RL.SMBWELLDATA.COMMANDID", 4);
  EXPECT_EQ(c.Do("MBAL.RL.WELLDATA"), 0);
  EXPECT_EQ(c.Num("MBAL.RL.SMBWELLDATA.INTDATA"), 2);
  // A path with a folder is taken as it is.
  EXPECT_EQ(c.Do("MBAL.RL.INITIALISE(\"" + (scratch.dir / "sample.mbi").string() + "\")"),
            kErrorModelFileUnreadable);
}

TEST(SimulatedServer, StartTimeComesFromTheEndOfHistory) {
  Client c;
  // Oil field: start 2020-01-01, history to 2025-01-01.
  const double start = DayNumber(2020, 1, 1);
  c.Load("oil-field.mbi");
  EXPECT_EQ(c.Num("MBAL.RL.SMBRESDATA.CUMTIM"), DayNumber(2025, 1, 1) - start);
  c.Load("oil-field.mbi", DayNumber(2026, 7, 1));
  EXPECT_EQ(c.Num("MBAL.RL.SMBRESDATA.CUMTIM"), DayNumber(2026, 7, 1) - start);
  // A new initialisation gives a new handle; the old one is refused.
  const int h1 = c.Load("oil-field.mbi");
  const int h2 = c.Load("oil-field.mbi");
  EXPECT_NE(h1, h2);
  EXPECT_EQ(c.Set("MBAL.RL.SMBWELLDATA.MBIHANDLE", h1), kErrorBadHandle);
  // Before the model's start date: refused, naming the dates.
  c.SetD("MBAL.RL.SMBDATA.ENDHISTORY", DayNumber(2019, 12, 31));
  EXPECT_EQ(c.Do("MBAL.RL.INITIALISE(\"oil-field.mbi\")"), kErrorBadValue);
  EXPECT_NE(c.Describe().find("2019-12-31) is before the model's start date 2020-01-01"),
            std::string::npos)
      << c.Describe();
}

TEST(SimulatedServer, DiscoveryFindsWellsAndLayersEndingIn216) {
  struct Case {
    std::string model;
    std::vector<std::string> wells;
    std::vector<int> layers;
  };
  const Case cases[] = {{"oil-field.mbi", {"A-1", "A-2"}, {2, 1}},
                        {"gas-condensate.mbi", {"G-1", "G-2"}, {2, 1}},
                        {"waterflood.mbi", {"P-1", "P-2", "WI-1", "GI-1"}, {1, 1, 1, 1}}};
  for (const Case& k : cases) {
    Client c;
    const int h = c.Load(k.model);
    c.Set("MBAL.RL.SMBWELLDATA.COMMANDID", 4);
    EXPECT_EQ(c.Do("MBAL.RL.WELLDATA"), 0);
    ASSERT_EQ(c.Num("MBAL.RL.SMBWELLDATA.INTDATA"), static_cast<double>(k.wells.size()));
    for (std::size_t w = 0; w < k.wells.size(); ++w) {
      c.Set("MBAL.RL.SMBWELLDATA.MBIHANDLE", h);
      c.Set("MBAL.RL.SMBWELLDATA.COMMANDID", 10);
      c.Set("MBAL.RL.SMBWELLDATA.HANDLE", static_cast<int>(w));
      EXPECT_EQ(c.Do("MBAL.RL.WELLDATA"), 0);
      EXPECT_EQ(c.Get("MBAL.RL.SMBWELLDATA.WELLNAME"), k.wells[w]);
      EXPECT_EQ(c.Do("MBAL.RL.UPDATELAYERS"), 0);
      int layers = 0;
      while (c.Select(h, static_cast<int>(w), layers) != 216) {
        ASSERT_LT(++layers, 10);
      }
      EXPECT_EQ(layers, k.layers[w]) << k.model << " " << k.wells[w];
      // A missing layer has no inflow model; the code says why.
      EXPECT_EQ(c.Get("MBAL.RL.SMBWELLDATA.IPRTYPE"), "-1");
      c.server->GetValue("MBAL.RL.SMBWELLDATA.TANKNUM");
      EXPECT_EQ(c.server->GetLastError("MBAL"), kErrorNoSuchLayer);
    }
    EXPECT_EQ(c.Do("MBAL.RL.ALLRESET"), 0);
  }
}

TEST(SimulatedServer, WellTypeCodes) {
  struct Case {
    std::string model;
    int well;
    int code;
  };
  const Case cases[] = {{"oil-field.mbi", 0, 1},      {"gas-condensate.mbi", 0, 5},
                        {"gas-condensate.mbi", 1, 0}, {"waterflood.mbi", 0, 1},
                        {"waterflood.mbi", 2, 2},     {"waterflood.mbi", 3, 3}};
  for (const Case& k : cases) {
    Client c;
    const int h = c.Load(k.model);
    c.Set("MBAL.RL.SMBWELLDATA.MBIHANDLE", h);
    c.Set("MBAL.RL.SMBWELLDATA.HANDLE", k.well);
    c.Set("MBAL.RL.SMBWELLDATA.IPRNUM", -1);
    c.Set("MBAL.RL.SMBWELLDATA.COMMANDID", 37);
    EXPECT_EQ(c.Do("MBAL.RL.WELLDATA"), 0);
    EXPECT_EQ(c.Get("MBAL.RL.SMBWELLDATA.WELLTYPE"), std::to_string(k.code)) << k.model;
  }
}

TEST(SimulatedServer, LayerDataAndRatesAtFlowingPressure) {
  Client c;
  const int h = c.Load("oil-field.mbi");
  ASSERT_EQ(c.Select(h, 0, 1), 0);  // A-1 layer 2: tank South, straight line, J = 3
  EXPECT_EQ(c.Get("MBAL.RL.SMBWELLDATA.TANKNUM"), "2");
  EXPECT_EQ(c.Get("MBAL.RL.SMBWELLDATA.IPRTYPE"), "0");
  EXPECT_EQ(c.Num("MBAL.RL.SMBWELLDATA.MBIHANDLE"), h);
  EXPECT_EQ(c.Num("MBAL.RAWVAL(RL.SMBWELLDATA.RESPRESS)"), 3900 - 14.7);
  // Before any rate is asked for, the layer stands at its static pressure.
  EXPECT_EQ(c.Num("MBAL.RL.SMBWELLDATA.QTOT"), 0);
  EXPECT_DOUBLE_EQ(c.RateAt(2000 - 14.7), 3 * 1900);
  EXPECT_EQ(c.Num("MBAL.RAWVAL(RL.SMBWELLDATA.GOR)"), 480);
  EXPECT_EQ(c.RateAt(3900 - 14.7), 0);
  EXPECT_EQ(c.RateAt(5000), 0);

  ASSERT_EQ(c.Select(h, 0, 0), 0);  // A-1 layer 1: tank North, Vogel, J = 6, pb 2400
  EXPECT_EQ(c.Get("MBAL.RL.SMBWELLDATA.IPRTYPE"), "1");
  EXPECT_NEAR(
      c.RateAt(0),
      6 * (4200 - 2400) + 6 * 2400 / 1.8 * (1 - 0.2 * 14.7 / 2400 - 0.8 * std::pow(14.7 / 2400, 2)),
      1e-6);
  EXPECT_EQ(c.Num("MBAL.RAWVAL(RL.SMBWELLDATA.WATERCUT)"), 0.02);

  Client g;
  const int gh = g.Load("gas-condensate.mbi");
  ASSERT_EQ(g.Select(gh, 0, 0), 0);  // G-1 layer 1: condensate, aof 90 MMscf/d
  EXPECT_EQ(g.Get("MBAL.RL.SMBWELLDATA.IPRTYPE"), "2");
  EXPECT_NEAR(g.RateAt(0), 90e6, 1);
  EXPECT_EQ(g.Num("MBAL.RAWVAL(RL.SMBWELLDATA.CGR)"), 60);
  EXPECT_EQ(g.Num("MBAL.RAWVAL(RL.SMBWELLDATA.WGR)"), 2);

  Client w;
  const int wh = w.Load("waterflood.mbi");
  ASSERT_EQ(w.Select(wh, 2, 0), 0);  // WI-1: injectivity 10 stb/d/psi
  EXPECT_EQ(w.RateAt(4500 - 14.7), 0);
  EXPECT_DOUBLE_EQ(w.RateAt(5500 - 14.7), 10 * 1000);
  EXPECT_EQ(w.RateAt(4000), 0);
}

TEST(SimulatedServer, BookedCumulativesEqualTheSumOfTheOfftakes) {
  Client c;
  const int h = c.Load("oil-field.mbi");
  // The link's way: read, add the step's volume, write back; many times, two tanks.
  std::array<double, 5> expected1{}, expected2{};
  for (int step = 1; step <= 60; ++step) {
    for (int tank : {1, 2}) {
      std::array<double, 5>& e = tank == 1 ? expected1 : expected2;
      std::array<double, 5> cum = c.ReadCum(h, tank);
      for (int i = 0; i < 5; ++i) EXPECT_EQ(cum[i], e[i]) << "step " << step << " tank " << tank;
      for (int i = 0; i < 3; ++i) {
        const double v = (1 - 0.25 * (step % 3)) * (1234.5 + 10.1 * i * step) / 1e6 * 30.4375;
        cum[i] += v;
        e[i] += v;
      }
      c.WriteCum(h, tank, cum);
    }
  }
  EXPECT_EQ(c.ReadCum(h, 1), expected1);
  EXPECT_EQ(c.ReadCum(h, 2), expected2);
  // Tank 0 is the whole field.
  const std::array<double, 5> field = c.ReadCum(h, 0);
  for (int i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(field[i], expected1[i] + expected2[i]);
}

TEST(SimulatedServer, PressureFallsWithProductionAndRisesWithInjection) {
  Client c;
  const int h = c.Load("waterflood.mbi");
  const double t0 = c.Num("MBAL.RL.SMBRESDATA.CUMTIM");
  const double p0 = c.StaticPressure(h, 0, 0);
  EXPECT_EQ(p0, 4500);
  // Writing back what was read changes nothing.
  c.WriteCum(h, 1, c.ReadCum(h, 1));
  c.StepTo(h, t0);
  EXPECT_EQ(c.StaticPressure(h, 0, 0), p0);

  std::array<double, 5> cum = c.ReadCum(h, 1);
  cum[0] += 0.3;  // MMstb of oil
  c.WriteCum(h, 1, cum);
  c.StepTo(h, t0 + 30);
  const double p1 = c.StaticPressure(h, 0, 0);
  EXPECT_LT(p1, p0 - 100);
  EXPECT_EQ(c.Num("MBAL.RL.SMBRESDATA.CUMTIM"), t0 + 30);
  // The inflow shrinks with the tank.
  EXPECT_LT(c.RateAt(2000), 5 * (p0 - 2014.7));

  cum = c.ReadCum(h, 1);
  cum[4] += 0.5;  // MMstb of water injected
  c.WriteCum(h, 1, cum);
  c.StepTo(h, t0 + 60);
  EXPECT_GT(c.StaticPressure(h, 0, 0), p1 + 50);

  // ALLRESET: back to the start of the prediction.
  EXPECT_EQ(c.Do("MBAL.RL.ALLRESET"), 0);
  EXPECT_EQ(c.StaticPressure(h, 0, 0), p0);
  EXPECT_EQ(c.Num("MBAL.RL.SMBRESDATA.CUMTIM"), t0);
  EXPECT_EQ(c.ReadCum(h, 1), (std::array<double, 5>{}));
}

TEST(SimulatedServer, SaveFileWritesOneRowPerTankAndTime) {
  TempDir scratch;
  Client c;
  const int h = c.Load("oil-field.mbi");
  const double t0 = c.Num("MBAL.RL.SMBRESDATA.CUMTIM");
  for (int step = 1; step <= 3; ++step) {
    std::array<double, 5> cum = c.ReadCum(h, 1);
    cum[0] += 0.1;
    c.WriteCum(h, 1, cum);
    c.StepTo(h, t0 + 30 * step);
  }
  const std::string path = (scratch.dir / "run.mbr").string();
  ASSERT_EQ(c.Do("MBAL.RL.SAVEFILE(\"" + path + "\")"), 0) << c.Describe();
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 1u + 4 * 2);  // header; start and 3 steps, two tanks each
  EXPECT_EQ(lines[0].rfind("time_days,prediction_days,date,tank,pressure_psia,cum_oil_MMstb", 0),
            0u);
  EXPECT_EQ(lines[1], "1827,0,2025-01-01,North,4200,0,0,0,0,0,0");
  EXPECT_EQ(lines[7].rfind("1917,90,2025-04-01,North,", 0), 0u) << lines[7];
  EXPECT_NE(lines[7].find(",0.30000000000000004,"), std::string::npos) << lines[7];
  EXPECT_EQ(c.Do("MBAL.RL.SAVEFILE(\"" + (scratch.dir / "no/such/dir.mbr").string() + "\")"),
            kErrorResultsFileUnwritable);
  EXPECT_NE(c.Describe().find("no/such/dir.mbr"), std::string::npos);
  EXPECT_EQ(c.Do("MBAL.RL.SAVEFILE(\"\")"), kErrorResultsFileUnwritable);
}

TEST(SimulatedServer, FailuresAreCodesAndDescriptionsNeverExceptions) {
  TempDir scratch;
  const std::string bad = scratch.Write("bad.mbi",
                                        "[model]\nstart-date = 2020-01-01\n"
                                        "[tank T]\ntype = oil\npresure = 3000\n");
  struct Case {
    const char* name;
    std::function<std::int32_t(Client&, int)> act;  // returns the code of the failing call
    std::int32_t code;
    std::string text;
  };
  auto get = [](const std::string& tag) {
    return [tag](Client& c, int) {
      c.server->GetValue(tag);
      return c.server->GetLastError("MBAL");
    };
  };
  const Case cases[] = {
      {"unknown command", [](Client& c, int) { return c.Do("MBAL.RL.NOSUCH"); },
       kErrorUnknownCommand, "unknown command \"MBAL.RL.NOSUCH\""},
      {"unknown tag", get("MBAL.RL.SMBWELLDATA.NOSUCH"), kErrorUnknownTag,
       "unknown tag \"MBAL.RL.SMBWELLDATA.NOSUCH\""},
      {"read-only tag", [](Client& c, int) { return c.SetD("MBAL.RL.SMBWELLDATA.QTOT", 5); },
       kErrorReadOnlyTag, "\"MBAL.RL.SMBWELLDATA.QTOT\" can only be read"},
      {"missing model file",
       [](Client& c, int) { return c.Do("MBAL.RL.INITIALISE(\"none/such.mbi\")"); },
       kErrorModelFileUnreadable, "cannot open model file \"none/such.mbi\""},
      {"unwritable results file of a long name",
       [](Client& c, int) {
         return c.Do("MBAL.RL.SAVEFILE(\"no/such/\x1B" + std::string(100, 'r') + "\")");
       },
       kErrorResultsFileUnwritable,
       "cannot write results file \"no/such/\\x1B" + std::string(71, 'r') + "... (109 bytes)\""},
      {"malformed initialise", [](Client& c, int) { return c.Do("MBAL.RL.INITIALISE(such.mbi)"); },
       kErrorMalformedCommand, "double quotes"},
      {"bad model file",
       [bad](Client& c, int) { return c.Do("MBAL.RL.INITIALISE(\"" + bad + "\")"); },
       kErrorModelFileInvalid, bad + ":5: unknown key \"presure\" in [tank T]"},
      {"wrong handle", [](Client& c, int h) { return c.Set("MBAL.RL.SMBRESDATA.HANDLE", h + 1); },
       kErrorBadHandle, "is not the handle of the loaded model"},
      {"no such well",
       [](Client& c, int) {
         c.Set("MBAL.RL.SMBWELLDATA.HANDLE", 7);
         c.Set("MBAL.RL.SMBWELLDATA.COMMANDID", 10);
         return c.Do("MBAL.RL.WELLDATA");
       },
       kErrorNoSuchWell, "well handle 7 does not exist"},
      {"update layers of well -1",
       [](Client& c, int) {
         c.Set("MBAL.RL.SMBWELLDATA.HANDLE", -1);
         return c.Do("MBAL.RL.UPDATELAYERS");
       },
       kErrorNoSuchWell, "well handle -1 does not exist"},
      {"rate before a layer is chosen", get("MBAL.RL.SMBWELLDATA.QTOT"), kErrorNothingSelected,
       "no layer is selected"},
      {"well count before it is asked", get("MBAL.RL.SMBWELLDATA.INTDATA"), kErrorNothingSelected,
       "holds nothing yet"},
      {"unknown command id",
       [](Client& c, int) {
         c.Set("MBAL.RL.SMBWELLDATA.COMMANDID", 99);
         return c.Do("MBAL.RL.WELLDATA");
       },
       kErrorUnknownCommandId, "COMMANDID 99 is not known"},
      {"rate of a missing layer",
       [](Client& c, int) {
         c.Set("MBAL.RL.SMBWELLDATA.HANDLE", 1);
         c.Set("MBAL.RL.SMBWELLDATA.IPRNUM", 3);
         c.SetD("MBAL.RAWVAL(RL.SMBWELLDATA.FBHP)", 1000);
         c.Set("MBAL.RL.SMBWELLDATA.COMMANDID", 38);
         return c.Do("MBAL.RL.WELLDATA");
       },
       kErrorNoSuchLayer, "layer 3 of well \"A-2\" does not exist"},
      {"no such tank",
       [](Client& c, int) {
         c.Set(kTank, 9);
         c.Set("MBAL.RL.SMBRESDATA.COMMAND", 8);
         return c.Do("MBAL.RL.RESCALC");
       },
       kErrorNoSuchTank, "TANKNUM 9 does not exist"},
      {"write to the field",
       [](Client& c, int) {
         c.Set(kTank, 0);
         c.Set("MBAL.RL.SMBRESDATA.COMMAND", 9);
         return c.Do("MBAL.RL.RESCALC");
       },
       kErrorNoSuchTank, "tank 0 stands for the whole field"},
      {"negative cumulative", [](Client& c, int) { return c.SetD(kCum[0], -1e-3); }, kErrorBadValue,
       "a cumulative cannot be negative"},
      {"FBHP below vacuum",
       [](Client& c, int) { return c.SetD("MBAL.RAWVAL(RL.SMBWELLDATA.FBHP)", -20); },
       kErrorBadValue, "below vacuum"},
      {"not a whole number",
       [](Client& c, int) { return c.SetD("MBAL.RL.SMBWELLDATA.IPRNUM", 1.5); }, kErrorBadValue,
       "takes a whole number"},
      {"not finite", [](Client& c, int) { return c.SetD("MBAL.RL.SMBRESDATA.CUMTIM", NAN); },
       kErrorBadValue, "takes a finite number"},
      {"time beyond any date",
       [](Client& c, int) { return c.SetD("MBAL.RL.SMBRESDATA.CUMTIM", 1e300); }, kErrorBadValue,
       "1e+300 days is out of range"},
      {"start beyond any date",
       [](Client& c, int) { return c.SetD("MBAL.RL.SMBDATA.ENDHISTORY", -1e300); }, kErrorBadValue,
       "-1e+300 days is out of range"},
      {"step back in time",
       [](Client& c, int) {
         c.SetD("MBAL.RL.SMBRESDATA.CUMTIM", 10);
         return c.Do("MBAL.RL.DOSTEP");
       },
       kErrorTimeBackwards, "cannot step back in time"},
  };
  for (const Case& k : cases) {
    Client c;
    const int h = c.Load("oil-field.mbi");
    EXPECT_EQ(k.act(c, h), k.code) << k.name;
    const std::string text = c.server->GetErrorDescription(k.code);
    EXPECT_NE(text.find(k.text), std::string::npos) << k.name << ": " << text;
    // Another application's last error is not MBAL's.
    EXPECT_EQ(c.server->GetLastError("GAP"), 0) << k.name;
    // The next good call clears the last error.
    c.Get("MBAL.RL.SMBDATA.USESUBSTEPS");
  }
}

// A saturated oil below 2000 psia and undersaturated above, linear between its rows.
const char* const kPvtTable =
    "pressure_psia,rs_scf_stb,bo_rb_stb,bg_rb_scf,oil_viscosity_cp,gas_viscosity_cp\n"
    "1000,300,1.20,0.0028,1.0,0.015\n2000,500,1.30,0.0012,0.8,0.018\n"
    "3000,500,1.29,0.0008,0.9,0.020\n";

// A tank that cannot take what is booked fails the call with 217 and a text naming it, and
// keeps the state it had.
//   Black holds no water (swi = 0): 0.5 MMstb of water produced balances where
//   N Eo = 0.5 MMrb, Eo = (1.2 + 1e-4 y - 1.295) + (200 - 0.2 y)(0.0028 - 1.6e-6 y) with
//   y = p - 1000, at 1784.61 psia.
//   All the oil (Np = N = 10 MMstb, Gp = 0) still balances, at 1131.25 psia: with Np = N the
//   balance is N Rsi Bg = N Boi, Bg = 12.95 / 5000.
//   Above the bubble point the oil keeps Rsi, so of Gp = 12.5 MMscf with Np = 0.015625 MMstb,
//   12.5 - 0.015625 * 500 = 4.6875 MMscf does not exist; the balance, with y = p - 2000,
//   -1e-4 (y - 500) = 0.015625 (1.30 - 1e-5 y) + 4.6875 (0.0012 - 4e-7 y), puts the tank at
//   y = 0.0240625 / 9.796875e-5, p = 2245.61 psia.
TEST(SimulatedServer, ATankWithoutAPhysicalStateFailsAndKeepsItsState) {
  TempDir scratch;
  scratch.Write("t.csv", kPvtTable);
  const std::string model = scratch.Write(
      "m.mbi",
      "[model]\nstart-date = 2020-01-01\n"
      "[tank Black]\ntype = oil\npressure = 2500\ntemperature = 200\nooip = 10\n"
      "pvt-table = t.csv\n"
      "[tank Legacy]\ntype = oil\npressure = 3000\ntemperature = 200\nooip = 10\nboi = 1.2\n"
      "ct = 1e-5\n"
      "[tank Gas]\ntype = gas\npressure = 3000\ntemperature = 200\ngiip = 1000\n"
      "[tank Cold]\ntype = oil\npressure = 3000\ntemperature = 32\ngas-gravity = 1.5\n"
      "ooip = 10\nboi = 1.2\nct = 1e-5\n"
      "[well W]\ntype = oil-producer\n[layer W]\ntank = Black\nipr = straight-line\npi = 1\n"
      "[layer W]\ntank = Legacy\nipr = straight-line\npi = 1\n"
      "[layer W]\ntank = Cold\nipr = straight-line\npi = 1\n"
      "[well G]\ntype = gas-producer\n[layer G]\ntank = Gas\nipr = back-pressure\nc = 1\n"
      "n = 1\n");
  struct Case {
    const char* name;
    int tank;
    std::array<double, 5> cum;  // oil, gas, water, gas injected, water injected
    std::string text;
  };
  const Case cases[] = {
      {"below the table",
       1,
       {4, 2000, 0, 0, 0},
       "tank \"Black\": the pressure would fall below 1000 psia, the lowest pressure of the PVT "
       "table"},
      {"above the table",
       1,
       {0, 0, 0, 0, 1},
       "tank \"Black\": what it holds does not fit below 3000 psia, the highest pressure of the "
       "PVT table"},
      {"overfilled",
       2,
       {0, 0, 0, 0, 10},
       "tank \"Legacy\": what it holds does not fit below 30000 psia, the highest pressure a tank "
       "is searched to"},
      {"overfilled gas",
       3,
       {0, 0, 0, 0, 5},
       "tank \"Gas\": what it holds does not fit below 10051.25 psia, the highest pressure the "
       "tank's gas volumes are known for"},
      {"all the oil",
       1,
       {10, 0, 0, 0, 0},
       "tank \"Black\": the oil produced (10 MMstb) is not less than the oil in place (10 MMstb)"},
      {"more gas than the tank holds",
       1,
       {0.015625, 12.5, 0, 0, 0},
       "tank \"Black\": more gas was produced than the tank holds at 2245.61 psia (4.6875 MMscf "
       "too much)"},
      {"oil beyond injection",
       2,
       {10.5, 0, 0, 0, 14},
       "tank \"Legacy\": the oil produced (10.5 MMstb) is not less than the oil in place (10 "
       "MMstb)"},
      {"beyond a ct tank's expansion",
       4,
       {2, 0, 0, 0, 0},
       "tank \"Cold\": its oil and water cannot give what was taken out, even at 0 psia"},
      {"gas out of nothing",
       3,
       {0, 1500, 0, 0, 0},
       "tank \"Gas\": the gas produced (1500 MMscf) is more than the tank held (1000 MMscf in "
       "place and injected)"},
      {"water it does not hold",
       1,
       {0, 0, 0.5, 0, 0},
       "tank \"Black\": more water was produced or drawn back into the aquifer than the tank "
       "holds at 1784.61 psia (0.5 MMrb too much)"},
      // A tank described by "ct" needs z only for gas injected into it.
      {"gas into a cold tank",
       4,
       {0, 0, 0, 1, 0},
       "tank \"Cold\": the gas injected has no volume here: \"temperature\" and \"gas-gravity\" "
       "give a pseudo-reduced temperature of 0.933, outside the range of the z-factor correlation "
       "(1.2 to 3)"},
  };
  for (const Case& k : cases) {
    Client c;
    const int h = c.Load(model);
    const int well = k.tank == 3 ? 1 : 0;
    const int layer = k.tank == 3 ? 0 : k.tank == 4 ? 2 : k.tank - 1;
    const double before = c.StaticPressure(h, well, layer);
    c.Set("MBAL.RL.SMBRESDATA.HANDLE", h);
    c.Set("MBAL.RL.SMBRESDATA.COMMAND", 9);
    c.Set(kTank, k.tank);
    for (int i = 0; i < 5; ++i) c.SetD(kCum[i], k.cum[i]);
    EXPECT_EQ(c.Do("MBAL.RL.RESCALC"), kErrorNoTankState) << k.name;
    const std::string text = c.server->GetErrorDescription(kErrorNoTankState);
    EXPECT_EQ(text, k.text) << k.name;
    EXPECT_EQ(c.StaticPressure(h, well, layer), before) << k.name;
    EXPECT_EQ(c.ReadCum(h, k.tank), (std::array<double, 5>{})) << k.name;
  }
}

// A step that leaves one tank without a state fails with 217 and changes no tank: neither the
// pressures, the cumulatives and the time, nor the aquifers' influx and where the next interval
// starts, so that the next steps answer as if the failed one had not been asked for. "Filled"
// stands at the top of its PVT table with a large aquifer: over a day the influx is about
// 0.02 MMrb and the tank takes it, over a year it is about 3 MMrb and cannot fit below 3000 psia.
TEST(SimulatedServer, AFailedStepLeavesEveryTankAsItWas) {
  TempDir scratch;
  scratch.Write("t.csv", kPvtTable);
  const std::string model = scratch.Write(
      "m.mbi",
      "[model]\nstart-date = 2020-01-01\n"
      "[tank Held]\ntype = oil\npressure = 3000\ntemperature = 200\nooip = 10\nboi = 1.2\n"
      "ct = 1e-5\naquifer-volume = 500\naquifer-ct = 1e-5\naquifer-pi = 20\n"
      "[tank Filled]\ntype = oil\npressure = 3000\ntemperature = 200\nooip = 10\n"
      "pvt-table = t.csv\naquifer-volume = 1000\naquifer-ct = 1e-5\naquifer-pi = 100\n"
      "[tank Gas]\ntype = gas\npressure = 3000\ntemperature = 200\ngiip = 1000\n"
      "aquifer-volume = 50\naquifer-ct = 1e-5\naquifer-pi = 20\n"
      "[well W]\ntype = oil-producer\n[layer W]\ntank = Held\nipr = straight-line\npi = 1\n"
      "[layer W]\ntank = Filled\nipr = straight-line\npi = 1\n"
      "[well G]\ntype = gas-producer\n[layer G]\ntank = Gas\nipr = back-pressure\nc = 1\n"
      "n = 1\n");
  struct Where {
    int tank, well, layer;
  };
  const Where tanks[] = {{1, 0, 0}, {2, 0, 1}, {3, 1, 0}};
  // The same run with and without a failed step to day 366 after the step to day 1.
  std::string results[2];
  for (const bool fail : {false, true}) {
    Client c;
    const int h = c.Load(model);
    c.WriteCum(h, 1, {0.1, 0, 0, 0, 0});
    c.WriteCum(h, 2, {0.05, 25, 0, 0, 0});
    c.WriteCum(h, 3, {0, 300, 0, 0, 0});
    c.StepTo(h, 1);
    if (fail) {
      std::vector<double> pressures;
      std::vector<std::array<double, 5>> cums;
      for (const Where& t : tanks) {
        pressures.push_back(c.StaticPressure(h, t.well, t.layer));
        cums.push_back(c.ReadCum(h, t.tank));
      }
      EXPECT_EQ(c.SetD("MBAL.RL.SMBRESDATA.CUMTIM", 366), 0);
      EXPECT_EQ(c.Do("MBAL.RL.DOSTEP"), kErrorNoTankState);
      EXPECT_EQ(c.server->GetErrorDescription(kErrorNoTankState),
                "tank \"Filled\": what it holds does not fit below 3000 psia, the highest "
                "pressure of the PVT table");
      EXPECT_EQ(c.Num("MBAL.RL.SMBRESDATA.CUMTIM"), 1);
      for (std::size_t i = 0; i < std::size(tanks); ++i) {
        EXPECT_EQ(c.StaticPressure(h, tanks[i].well, tanks[i].layer), pressures[i]) << i;
        EXPECT_EQ(c.ReadCum(h, tanks[i].tank), cums[i]) << i;
      }
    }
    c.StepTo(h, 2);
    c.WriteCum(h, 1, {0.2, 0, 0, 0, 0});
    c.WriteCum(h, 2, {0.1, 50, 0, 0, 0});
    c.StepTo(h, 3);
    const std::string path = (scratch.dir / (fail ? "failed.mbr" : "clean.mbr")).string();
    ASSERT_EQ(c.Do("MBAL.RL.SAVEFILE(\"" + path + "\")"), 0) << c.Describe();
    results[fail] = scratch.Read(fail ? "failed.mbr" : "clean.mbr");
  }
  EXPECT_EQ(results[true], results[false]);
  // Rows at days 0, 1, 2 and 3.
  EXPECT_EQ(std::count(results[true].begin(), results[true].end(), '\n'), 1 + 4 * 3);
  EXPECT_NE(results[true].find("\n3,3,2020-01-04,Filled,"), std::string::npos) << results[true];
}

// A layer whose tank's oil no longer flows (kro = 0: the oil zone's oil at its residual
// saturation) cannot answer a rate: the well-data call fails with 217, SMBERRORDATA.CODE says
// so, and no layer stays selected. With swi = 0.2 and 4.6 of 10 MMstb produced, So = 0.40 in
// the oil zone (the tank balances at about 1031 psia), below a residual oil of 0.45.
TEST(SimulatedServer, ALayerWhoseOilNoLongerFlowsFails) {
  TempDir scratch;
  scratch.Write("t.csv", kPvtTable);
  const std::string model = scratch.Write(
      "m.mbi",
      "[model]\nstart-date = 2020-01-01\n"
      "[tank Swept]\ntype = oil\npressure = 2500\ntemperature = 200\nooip = 10\n"
      "pvt-table = t.csv\nswi = 0.2\nkro-end = 0.8\nkrw-end = 0.3\nkrg-end = 0.6\nno = 2\n"
      "nw = 3\nng = 2\nsorw = 0.45\nsorg = 0.45\nsgc = 0.05\n"
      "[well W]\ntype = oil-producer\n[layer W]\ntank = Swept\nipr = straight-line\npi = 1\n");
  Client c;
  const int h = c.Load(model);
  c.WriteCum(h, 1, {2, 400, 0, 0, 0});
  ASSERT_EQ(c.Select(h, 0, 0), 0);
  EXPECT_GT(c.RateAt(0), 0);  // the oil still flows
  c.WriteCum(h, 1, {4.6, 1000, 0, 0, 0});
  const std::string text =
      "tank \"Swept\": the oil no longer flows (its saturation is at its residual)";
  for (const int command : {34, 38}) {
    EXPECT_EQ(c.Set("MBAL.RL.SMBWELLDATA.COMMANDID", command), 0);
    EXPECT_EQ(c.SetD("MBAL.RAWVAL(RL.SMBWELLDATA.FBHP)", 0), 0);
    EXPECT_EQ(c.Do("MBAL.RL.WELLDATA"), kErrorNoTankState) << command;
    EXPECT_EQ(c.server->GetErrorDescription(kErrorNoTankState), text) << command;
    EXPECT_EQ(c.Get("MBAL.RL.SMBERRORDATA.CODE"), "217") << command;
  }
  c.server->GetValue("MBAL.RL.SMBWELLDATA.QTOT");
  EXPECT_EQ(c.server->GetLastError("MBAL"), kErrorNothingSelected);
}

TEST(SimulatedServer, CallsBeforeAModelIsLoadedAreRefused) {
  Client c;
  EXPECT_EQ(c.Do("MBAL.RL.ALLRESET"), 0);  // nothing to reset
  EXPECT_EQ(c.Set("MBAL.RL.SMBDATA.USESUBSTEPS", 0), 0);
  for (const char* command :
       {"MBAL.RL.WELLDATA", "MBAL.RL.RESCALC", "MBAL.RL.DOSTEP", "MBAL.RL.GETDATA",
        "MBAL.RL.UPDATELAYERS", "MBAL.RL.SAVEFILE(\"x.mbr\")"}) {
    EXPECT_EQ(c.Do(command), kErrorNoModel) << command;
    EXPECT_NE(c.Describe().find("no model is loaded"), std::string::npos);
  }
  EXPECT_EQ(c.server->GetValue("MBAL.RL.SMBDATA.HANDLE"), "");
  EXPECT_EQ(c.server->GetLastError("mbal"), kErrorNoModel);
  EXPECT_EQ(c.Set("MBAL.RL.SMBWELLDATA.MBIHANDLE", 1), kErrorNoModel);
  // A failed initialisation leaves no model behind.
  c.Load("oil-field.mbi");
  EXPECT_EQ(c.Do("MBAL.RL.INITIALISE(\"none.mbi\")"), kErrorModelFileUnreadable);
  EXPECT_EQ(c.Do("MBAL.RL.RESCALC"), kErrorNoModel);
}

}  // namespace
}  // namespace corvane::sim
