#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "corvane-host/run/CaseFile.h"
#include "corvane-host/run/PushBlock.h"
#include "corvane-host/run/Run.h"
#include "corvane-host/shared/FailAtCall.h"
#include "keywords/PushLines.h"
#include "platform/RegionalSettings.h"
#include "support/TempDir.h"

namespace corvane::host {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

TEST(CaseFile, ReadsWellsLayersAndDefaults) {
  const CaseOutcome c = ParseCase(
      "[case]\nsteps = 3\nstep-days = 30\n[well W]\ntype = injector\n"
      "[layer L]\nwell = W\nfbhp = 5000\n[layer M]\nwell = W\nmbal-well = none\nfbhp = 20\n",
      "c.case");
  ASSERT_TRUE(c.value) << c.error;
  EXPECT_EQ(c.value->model, "sample.mbi");
  EXPECT_EQ(c.value->startDate, "Default");
  EXPECT_FALSE(c.value->wells[0].producer);
  const CaseLayer& l = c.value->layers[0];
  EXPECT_EQ(l.mainCode, "L");
  EXPECT_EQ(l.mbalWell, "W");
  EXPECT_EQ(l.mbalLayer, 1);
  EXPECT_EQ(l.modelIndex, 1);
  EXPECT_EQ(c.value->layers[1].mbalWell, "");
}

TEST(CaseFile, BadCasesAreNamedByLine) {
  struct Case {
    std::string text, error;
  };
  const std::string head = "[case]\nsteps = 3\nstep-days = 30\n[well W]\n";
  // A name or value of 100 bytes with an escape in it, and how a message shows it.
  const std::string junk = "J\x1B" + std::string(98, 'x');
  const std::string shown = "J\\x1B" + std::string(78, 'x') + "... (100 bytes)";
  const std::string junkWell = "[case]\nsteps = 3\nstep-days = 30\n[well " + junk + "]\n";
  const Case cases[] = {
      {"[case]\nstep-days = 30\n[well W]\n[layer L]\nwell = W\nfbhp = 1\n",
       "c.case:1: [case] lacks \"steps\""},
      {head + "[layer L]\nwell = X\nfbhp = 100\n", "c.case:6: no [well X] for this layer"},
      {head + "[layer L]\nwell = W\n", "c.case:5: [layer L] lacks \"fbhp\""},
      {head + "[layer L]\nwell = W\nfbhp = 10\n", "c.case:7: \"fbhp\" = 10 is out of range"},
      {head + "[layer L]\nwell = W\nfbhp = 100\nfbhp = 200\n", "c.case:8: \"fbhp\" is given twice"},
      {head + "[layer L]\nwell = W\nfbhp = 100\nmax = 5\n", "c.case:8: unknown key \"max\""},
      {head + "[layer L]\nwell = W\nfbhp = 100\n[layer L]\nwell = W\nfbhp = 100\n",
       "c.case:8: well \"W\" has a second layer named \"L\""},
      {"[case]\nsteps = 2.5\nstep-days = 30\n", "c.case:2: \"steps\" must be a whole number"},
      {head + "type = both\n", "c.case:5: \"type\" must be producer or injector"},
      {head, "c.case: the file has no [layer NAME] section"},
      {"[case]\nstart-date = " + junk + "\n",
       "c.case:2: \"start-date\" = " + shown +
           " is not a date (dd mmm yyyy, yyyy-mm-dd or Default)\n"},
      {head + "[layer L]\nwell = " + junk + "\nfbhp = 100\n",
       "c.case:6: no [well " + shown + "] for this layer\n"},
      {junkWell + "[well " + junk + "]\n", "c.case:5: a second well named \"" + shown + "\"\n"},
      {junkWell + "[layer " + junk + "]\nwell = " + junk + "\nfbhp = 100\n[layer " + junk +
           "]\nwell = " + junk + "\nfbhp = 100\n",
       "c.case:8: well \"" + shown + "\" has a second layer named \"" + shown +
           "\" (the first is at line 5)\n"},
  };
  // An error that ends in "\n" is the whole message; the others are its start.
  for (const Case& k : cases) {
    const CaseOutcome c = ParseCase(k.text, "c.case");
    EXPECT_FALSE(c.value);
    EXPECT_EQ((c.error + "\n").rfind(k.error, 0), 0u) << c.error << "\nwanted " << k.error;
  }
}

TEST(PushBlock, AtDrawdownInterpolatesTheTable) {
  // The table as the link writes it; the round trip of every line form is PushRoundTripTest's.
  const PortableRegionalSettings regional;
  const PushBlock oil = ReadPushBlock({
      OilTableHeaderLine("M7", "Upper"),
      OilTableRowLine(regional, "M7", "Upper", 10, 150.0, 1000.0, ProducerColumns{500.0, 20.0}),
      OilTableRowLine(regional, "M7", "Upper", 1, 0.0, 0.0, ProducerColumns{600.0, 0.0}),
  });
  // Halfway along the pressure difference: halfway in rate, GOR and water cut.
  const auto mid = AtDrawdown(oil, 500);
  ASSERT_TRUE(mid);
  EXPECT_DOUBLE_EQ(mid->rate, 75);
  EXPECT_DOUBLE_EQ(mid->gor, 550);
  EXPECT_DOUBLE_EQ(mid->waterCut, 10);
  EXPECT_EQ(AtDrawdown(oil, -5)->rate, 0);
  EXPECT_EQ(AtDrawdown(oil, 4000)->rate, 150);
  EXPECT_FALSE(AtDrawdown(ReadPushBlock({RemoveLine("G", "NONE")}), 100));
  EXPECT_FALSE(ReadPushBlock({RemoveLine("G", "NONE")}).table);
}

const char* const kShortCase = R"([case]
model = oil-field.mbi
start-date = 01 Jan 2025
steps = 2
step-days = 30
results = short.mbr
plot = short.svg

[well A-2]
[layer Upper]
well = A-2
fbhp = 1600
max-rate = 5000
)";

struct Outcome {
  int status;
  std::string out, err;
};

Outcome RunCase(const std::vector<std::string>& args, const DoorMaker& maker) {
  std::ostringstream out, err;
  const int status = RunMain(args, maker, out, err);
  return {status, out.str(), err.str()};
}

TEST(Run, ShortPredictionWritesTableResultsAndPlot) {
  TempDir s;
  const std::string path = s.Write("short.case", kShortCase);
  const fs::path before = fs::current_path();
  fs::current_path(s.dir);
  const Outcome o = RunCase({"--quiet", "--strict", path}, MakeNativeDoor);
  fs::current_path(before);
  ASSERT_EQ(o.status, 0) << o.out << o.err;
  // A-2 draws on North at 4200 psia; Vogel J 4.5, pb 2400: 4.5 * 2600 > 5000, held at the
  // limit; 5 % water: 4750 stb/d of oil.
  EXPECT_NE(o.out.find("1          0.0 |  4200.0     4750.0"), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("\nend       60.0 |"), std::string::npos) << o.out;
  const std::string results = s.Read("short.mbr");
  EXPECT_NE(results.find("\n1887,60,2025-03-02,North,"), std::string::npos) << results;
  // Two steps of 30 days at 5000 stb/d of liquid: 0.3 MMstb booked in North.
  EXPECT_NE(results.find(",North,"), std::string::npos);
  std::istringstream lines(results);
  std::string line, last;
  while (std::getline(lines, line)) {
    if (line.find(",North,") != std::string::npos) last = line;
  }
  std::vector<std::string> cells;
  std::istringstream cellStream(last);
  for (std::string cell; std::getline(cellStream, cell, ',');) cells.push_back(cell);
  ASSERT_GE(cells.size(), 8u);
  EXPECT_NEAR(std::stod(cells[5]) + std::stod(cells[7]), 0.3, 1e-9) << last;
  EXPECT_NE(s.Read("short.svg").find("<polyline"), std::string::npos);
}

// The step table as CSV (--table, or the case's "table"): a line per step and host layer, names
// quoted as CSV quotes them, empty fields for what a layer lacks, the step that stopped the
// failed step (the server failed at its 195th call, in step 2) marked on its lines.
TEST(Run, TheTableAsCsvHasALinePerStepAndLayer) {
  TempDir s;
  const std::string path = s.Write("short.case", std::string(kShortCase) +
                                                     "[layer B, \"the\" other]\nwell = A-2\n"
                                                     "mbal-well = none\nfbhp = 1600\n");
  const std::string heading = "step,days,date,host layer,tank,Ps,rate,unit,GOR,water cut,failed\n";
  const std::string other = ",\"A-2:B, \"\"the\"\" other\",,,,,,,";
  const fs::path before = fs::current_path();
  fs::current_path(s.dir);
  const Outcome clean = RunCase({"--quiet", "--table", "t.csv", path}, MakeNativeDoor);
  const Outcome stopped =
      RunCase({"--quiet", "--fail-call", "195", "--table", "f.csv", path}, MakeNativeDoor);
  fs::current_path(before);
  ASSERT_EQ(clean.status, 0) << clean.out << clean.err;
  EXPECT_NE(clean.out.find("\nTable: t.csv\n"), std::string::npos) << clean.out;
  EXPECT_EQ(s.Read("t.csv"),
            heading +
                "1,0.0,2025-01-01,A-2:Upper,North,4200.0,4750.0,stb/d,620,0.050,0\n"
                "1,0.0,2025-01-01" +
                other +
                "0\n"
                "2,30.0,2025-01-31,A-2:Upper,North,4163.7,4744.3,stb/d,620,0.051,0\n"
                "2,30.0,2025-01-31" +
                other +
                "0\n"
                "end,60.0,2025-03-02,A-2:Upper,North,4129.1,,,,,0\n"
                "end,60.0,2025-03-02" +
                other + "0\n");
  ASSERT_EQ(stopped.status, 3) << stopped.out << stopped.err;
  EXPECT_EQ(s.Read("f.csv"),
            heading +
                "1,0.0,2025-01-01,A-2:Upper,North,4200.0,4750.0,stb/d,620,0.050,0\n"
                "1,0.0,2025-01-01" +
                other +
                "0\n"
                "2,30.0,2025-01-31,A-2:Upper,North,,,,,,1\n"
                "2,30.0,2025-01-31" +
                other + "1\n");

  // The case's key, and a start at the end of the model's history ("Default").
  const std::string keyed = s.Write(
      "keyed.case", "[case]\nmodel = oil-field.mbi\nsteps = 1\nstep-days = 10\nresults = " +
                        (s.dir / "k.mbr").string() + "\nplot = " + (s.dir / "k.svg").string() +
                        "\ntable = " + (s.dir / "k.csv").string() +
                        "\n[well A-1]\n[layer Lower]\nwell = A-1\nmbal-layer = 2\nfbhp = 800\n");
  const Outcome k = RunCase({"--quiet", keyed}, MakeNativeDoor);
  ASSERT_EQ(k.status, 0) << k.out << k.err;
  EXPECT_NE(s.Read("k.csv").find("\n1,0.0,2025-01-01,A-1:Lower,South,"), std::string::npos)
      << s.Read("k.csv");
}

TEST(Run, OilLayersShowTheirGorAndWaterCutInTheTableAndThePlot) {
  TempDir s;
  const std::string path = s.Write("short.case", kShortCase);
  const fs::path before = fs::current_path();
  fs::current_path(s.dir);
  const Outcome o = RunCase({"--quiet", "--strict", path}, MakeNativeDoor);
  fs::current_path(before);
  ASSERT_EQ(o.status, 0) << o.out << o.err;
  // North gives its Rsi, 620 scf/stb, and A-2's layer its starting water cut of 5 %.
  EXPECT_NE(o.out.find("1          0.0 |  4200.0     4750.0      620  0.050"), std::string::npos)
      << o.out;
  const std::string svg = s.Read("short.svg");
  EXPECT_NE(svg.find("Producing GOR of the oil layers"), std::string::npos);
  EXPECT_NE(svg.find("Water cut of the oil layers"), std::string::npos);
}

// A dead oil whose table reaches down to 1 psia, Bo = 1.2 - 1e-4 (p - 1): the first month's
// 2.8 x (1001 - 14.7) stb/d, 0.0828 MMstb, leaves it at about 7.4 psia.
void WriteTankFallingBelowAtmospheric(const TempDir& s) {
  s.Write("tiny.csv",
          "pressure_psia,rs_scf_stb,bo_rb_stb,bg_rb_scf,oil_viscosity_cp,gas_viscosity_cp\n"
          "1,0,1.2,0.6,1,0.01\n1001,0,1.1,0.003,1,0.015\n");
  s.Write("tiny.mbi",
          "[model]\nstart-date = 2020-01-01\n[tank T]\ntype = oil\npressure = 1001\n"
          "temperature = 150\nooip = 1\npvt-table = tiny.csv\n[well W]\ntype = oil-producer\n"
          "[layer W]\ntank = T\nipr = straight-line\npi = 2.8\n");
}

TEST(Run, ATankBelowAtmosphericGetsItsLayerShut) {
  TempDir s;
  WriteTankFallingBelowAtmospheric(s);
  const std::string path = s.Write(
      "tiny.case", "[case]\nmodel = tiny.mbi\nsteps = 3\nstep-days = 30\nplot = " +
                       (s.dir / "t.svg").string() + "\nresults = " + (s.dir / "t.mbr").string() +
                       "\n[well W]\n[layer L]\nwell = W\nfbhp = 14.7\n");
  const Outcome o = RunCase({"--quiet", "--strict", path}, MakeNativeDoor);
  ASSERT_EQ(o.status, 0) << o.out << o.err;
  EXPECT_NE(o.out.find("WARNING : Static pressure of tank linked to well W is below "
                       "atmospheric. Layer has been shut."),
            std::string::npos)
      << o.out;
  EXPECT_NE(o.out.find("\n2         30.0 |      shut"), std::string::npos) << o.out;
  // Shut it stays: the open status is copied on.
  EXPECT_NE(o.out.find("\n3         60.0 |      shut"), std::string::npos) << o.out;
}

// Names from the case reach the terminal with their control bytes escaped: in the report and in
// the link's messages, which quote them.
TEST(Run, ControlBytesInNamesReachTheTerminalEscaped) {
  TempDir s;
  WriteTankFallingBelowAtmospheric(s);
  const std::string well = "W\a" + std::string(100, 'x');
  const std::string path = s.Write(
      "tiny.case",
      "[case]\nmodel = tiny.mbi\nsteps = 2\nstep-days = 30\nplot = " + (s.dir / "t.svg").string() +
          "\nresults = " + (s.dir / "t.mbr").string() + "\n[well " + well +
          "]\n[layer L]\nwell = " + well + "\nmbal-well = W\nfbhp = 14.7\n");
  const Outcome o = RunCase({"--quiet", "--strict", path}, MakeNativeDoor);
  ASSERT_EQ(o.status, 0) << o.out << o.err;
  const std::string escaped = "W\\x07" + std::string(100, 'x');
  EXPECT_NE(o.out.find("\n  1  " + escaped + ":L (main code L): MBAL well W layer 1"),
            std::string::npos)
      << o.out;
  EXPECT_NE(o.out.find("(step 2, ERROR+EVENT): WARNING : Static pressure of tank linked to well " +
                       escaped + " is below atmospheric."),
            std::string::npos)
      << o.out;
  for (const std::string& stream : {o.out, o.err}) {
    EXPECT_EQ(
        std::count_if(stream.begin(), stream.end(),
                      [](char c) { return c != '\n' && static_cast<unsigned char>(c) < 0x20; }),
        0);
  }
}

TEST(Run, CommandLineAndCaseFileFaults) {
  TempDir s;
  const std::string bad = s.Write("bad.case", "[case]\nsteps = 0\nstep-days = 1\n");
  EXPECT_EQ(RunCase({bad}, MakeNativeDoor).status, 2);
  EXPECT_EQ(RunCase({(s.dir / "none.case").string()}, MakeNativeDoor).status, 1);
  EXPECT_EQ(RunCase({}, MakeNativeDoor).status, 1);
  EXPECT_EQ(RunCase({"--server", "mbal", bad}, MakeNativeDoor).status, 1);
  // A model name longer than the system takes is a model that is not there, named in one short
  // line.
  const std::string longModel = s.Write(
      "long.case", "[case]\nmodel = " + std::string(100000, 'M') +
                       "\nsteps = 1\nstep-days = 1\n[well W]\n[layer L]\nwell = W\nfbhp = 100\n");
  const Outcome missing = RunCase({longModel}, MakeNativeDoor);
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.err.rfind("corvane-host: " + longModel + ":2: no model file \"" +
                                  std::string(80, 'M') + "... (100000 bytes)\" (tried ",
                              0),
            0u)
      << missing.err.substr(0, 300);
  EXPECT_LT(missing.err.size(), 500u);
  // No server at all: the link reports it, and the run stops.
  const std::string path = s.Write("short.case", kShortCase);
  const Outcome none = RunCase({"--quiet", "--server", "none", path}, MakeNativeDoor);
  EXPECT_EQ(none.status, 3);
  EXPECT_NE(none.out.find("MBAL server could not be initialised"), std::string::npos) << none.out;
}

TEST(Run, AFailureAtAnyServerCallNeverCrashesTheLinkOrTheTool) {
  TempDir s;
  std::string text = kShortCase;
  text.replace(text.find("short.mbr"), 9, (s.dir / "f.mbr").string());
  text.replace(text.find("short.svg"), 9, (s.dir / "f.svg").string());
  const std::string path = s.Write("f.case", text);
  // Count the calls of a clean run first.
  long calls = 0;
  const DoorMaker counting = [&](std::unique_ptr<OpenServerFactory> f) {
    auto failing = std::make_unique<FailAtCallFactory>(std::move(f), 0);
    FailAtCallFactory* seen = failing.get();
    auto door = MakeNativeDoor(std::move(failing));
    calls = 0;
    struct Door : LinkDoor {
      std::unique_ptr<LinkDoor> inner;
      FailAtCallFactory* f;
      long* calls;
      ~Door() override { *calls = f->Calls(); }
      HResult ShowDialog(std::vector<std::string>& r) override { return inner->ShowDialog(r); }
      HResult GetPropertyNum(std::int16_t& n, std::string& s, std::int16_t& i, double& r) override {
        return inner->GetPropertyNum(n, s, i, r);
      }
      HResult SetPropertyNum(std::int16_t& n, std::string& s, std::int16_t& i, double& v) override {
        return inner->SetPropertyNum(n, s, i, v);
      }
      HResult GetPropertyString(std::int16_t& n, std::string& s, std::int16_t& i,
                                std::string& r) override {
        return inner->GetPropertyString(n, s, i, r);
      }
      HResult SetPropertyString(std::int16_t& n, std::string& s, std::int16_t& i,
                                std::string& v) override {
        return inner->SetPropertyString(n, s, i, v);
      }
    };
    auto wrapper = std::make_unique<Door>();
    wrapper->inner = std::move(door);
    wrapper->f = seen;
    wrapper->calls = &calls;
    return wrapper;
  };
  ASSERT_EQ(RunCase({"--quiet", "--strict", path}, counting).status, 0);
  ASSERT_GT(calls, 300);
  for (long n = 1; n <= calls; ++n) {
    const DoorMaker failing = [n](std::unique_ptr<OpenServerFactory> f) {
      return MakeNativeDoor(std::make_unique<FailAtCallFactory>(std::move(f), n));
    };
    const Outcome o = RunCase({"--quiet", "--strict", path}, failing);
    ASSERT_EQ(o.status, 3) << "call " << n << "\n" << o.out;
    EXPECT_NE(o.out.find("OPENSERVER : injected failure"), std::string::npos) << "call " << n;
    // A call that fails only because the server failed before it names the server failure.
    const std::size_t failedCall = o.out.find(" failed with 0x");
    if (failedCall != std::string::npos) {
      EXPECT_NE(o.out.find("the reservoir server reported a failure (SERVERSTATUS 1, "
                           "ABORTLEVEL 1), after which the call "),
                std::string::npos)
          << "call " << n << "\n"
          << o.out;
    }
  }
}

}  // namespace
}  // namespace corvane::host
