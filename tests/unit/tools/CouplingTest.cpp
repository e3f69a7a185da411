// The figures the inflow table modes must reach on cases of their own: the host's straight lines
// between rows against the layer's own inflow relation, and coupled predictions at the usual
// steps against the same tables at quarter-day steps (docs/coupling.md).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>

#include "corvane-host/replay/Replay.h"
#include "corvane-host/run/PushBlock.h"
#include "corvane-host/run/Run.h"
#include "io/InputFile.h"
#include "sim/Inflow.h"
#include "sim/ModelFile.h"
#include "support/TempDir.h"

namespace corvane::host {
namespace {

using testing::TempDir;

// The mode of every link a test creates; the process's own setting again at the end.
class InflowTables {
 public:
  explicit InflowTables(const char* mode) { setenv("CORVANE_INFLOW_TABLES", mode, 1); }
  ~InflowTables() { unsetenv("CORVANE_INFLOW_TABLES"); }
  InflowTables(const InflowTables&) = delete;
  InflowTables& operator=(const InflowTables&) = delete;
};

// The PUSH blocks a host read, by time step and layer slot.
using Blocks = std::map<std::pair<int, int>, std::vector<std::string>>;

// The native door, keeping every PUSH block the host reads through it.
class BlockKeepingDoor : public LinkDoor {
 public:
  BlockKeepingDoor(std::unique_ptr<LinkDoor> inner, Blocks& blocks)
      : inner_(std::move(inner)), blocks_(blocks) {}
  HResult ShowDialog(std::vector<std::string>& rendering) override {
    return inner_->ShowDialog(rendering);
  }
  HResult GetPropertyNum(std::int16_t& Num, std::string& IDString, std::int16_t& IDNum,
                         double& Result) override {
    return inner_->GetPropertyNum(Num, IDString, IDNum, Result);
  }
  HResult SetPropertyNum(std::int16_t& Num, std::string& IDString, std::int16_t& IDNum,
                         double& Value) override {
    if (IDString == "CURRENTTIMESTEP") step_ = Num;
    if (IDString == "PUSHLAYERNUMBER") slot_ = Num;
    if (IDString == "CREATEPUSHSTRINGS") blocks_[{step_, slot_}].clear();
    return inner_->SetPropertyNum(Num, IDString, IDNum, Value);
  }
  HResult GetPropertyString(std::int16_t& Num, std::string& IDString, std::int16_t& IDNum,
                            std::string& Result) override {
    const HResult hr = inner_->GetPropertyString(Num, IDString, IDNum, Result);
    if (IDString == "PUSHSTRING") blocks_[{step_, slot_}].push_back(Result);
    return hr;
  }
  HResult SetPropertyString(std::int16_t& Num, std::string& IDString, std::int16_t& IDNum,
                            std::string& Value) override {
    return inner_->SetPropertyString(Num, IDString, IDNum, Value);
  }

 private:
  std::unique_ptr<LinkDoor> inner_;
  Blocks& blocks_;
  int step_ = 0;
  int slot_ = 0;
};

struct Outcome {
  int status = 0;
  std::string out;
  Blocks blocks;
};

Outcome RunKeepingBlocks(const std::vector<std::string>& args) {
  Outcome o;
  const DoorMaker keeping = [&](std::unique_ptr<OpenServerFactory> servers) {
    return std::make_unique<BlockKeepingDoor>(MakeNativeDoor(std::move(servers)), o.blocks);
  };
  std::ostringstream out, err;
  o.status = RunMain(args, keeping, out, err);
  o.out = out.str() + err.str();
  return o;
}

// A big gas tank and two oil tanks (one a black oil at its bubble point), with a layer of each
// inflow relation the simulated server knows: back-pressure producers of n from 0.5 to 1 with an
// open flow of 50 MMscf/d at 3000 psia, a gas injector, straight-line and Vogel oil producers (the
// tank at and above its bubble point) and a water injector.
const char* const kRelationsModel = R"([model]
start-date = 2025-01-01
[tank Gas]
type = gas
pressure = 3000
temperature = 200
giip = 1e9
[tank Oil]
type = oil
pressure = 3000
temperature = 200
ooip = 1e5
boi = 1.2
ct = 1.5e-5
bubble-point = 1500
[tank Saturated]
type = oil
pressure = 3000
temperature = 200
ooip = 1e5
api = 35
bubble-point = 3000
[well G50]
type = gas-producer
[layer G50]
tank = Gas
ipr = back-pressure
aof = 50
n = 0.5
[well G65]
type = gas-producer
[layer G65]
tank = Gas
ipr = back-pressure
aof = 50
n = 0.65
[well G80]
type = gas-producer
[layer G80]
tank = Gas
ipr = back-pressure
aof = 50
n = 0.8
[well G100]
type = gas-producer
[layer G100]
tank = Gas
ipr = back-pressure
aof = 50
n = 1
[well GI]
type = gas-injector
[layer GI]
tank = Gas
ipr = back-pressure
c = 10000
n = 0.5
[well Line]
type = oil-producer
[layer Line]
tank = Oil
ipr = straight-line
pi = 10
[well Composite]
type = oil-producer
[layer Composite]
tank = Oil
ipr = vogel
pi = 10
[well Vogel]
type = oil-producer
[layer Vogel]
tank = Saturated
ipr = vogel
pi = 10
[well WI]
type = water-injector
[layer WI]
tank = Oil
ipr = straight-line
pi = 10
)";

// The case of one step that builds every layer's table at the tanks' initial pressure.
std::string RelationsCase(const sim::ModelDefinition& model) {
  std::string text =
      "[case]\nmodel = relations.mbi\nstart-date = 2025-01-01\nsteps = 1\n"
      "step-days = 1\n";
  for (const sim::WellDefinition& w : model.wells) {
    const bool injector = sim::IsInjector(w.type);
    text += "[well " + w.name + "]\ntype = " + (injector ? "injector" : "producer") + "\n";
    text += "[layer " + w.name + "]\nwell = " + w.name +
            "\nfbhp = " + (injector ? "4000" : "1000") + "\n";
  }
  return text;
}

// The largest error of the host's straight lines between a table's rows against the layer's
// own relation, over bottom-hole pressures across the table's range: relative to the layer's
// rate, except within 3 % of the static pressure, where the rate goes to 0 and the error is
// taken relative to the rate at the far end of the table (the open flow of a producer).
double InterpolationError(const PushBlock& table, const sim::LayerDefinition& layer,
                          sim::WellType type, const sim::TankDefinition& tank) {
  const double ps = tank.initialPressure;
  const bool injector = sim::IsInjector(type);
  const double scale = sim::IsGasWell(type) ? 1e6 : 1.0;
  const auto exact = [&](double pwf) {
    return sim::LayerRate(layer, type, ps, pwf, tank.bubblePoint);
  };
  const double far = exact(injector ? 2.0 * ps : 14.7);
  double worst = 0.0;
  constexpr int kPoints = 20000;
  for (int k = 0; k <= kPoints; ++k) {
    const double s = static_cast<double>(k) / kPoints;
    const double pwf = injector ? ps * (1.0 + s) : 14.7 + s * (ps - 14.7);
    const double q = exact(pwf);
    const double reference = std::abs(pwf - ps) >= 0.03 * ps ? q : far;
    if (!(reference > 0.0)) continue;
    const double tableRate = AtDrawdown(table, std::abs(ps - pwf))->rate * scale;
    worst = std::max(worst, std::abs(tableRate - q) / reference);
  }
  return worst;
}

TEST(Coupling, GradedRowsFollowEveryInflowRelationWithinTwoPercent) {
  TempDir dir;
  const sim::ParseOutcome parsed = sim::ParseModel(kRelationsModel, "relations.mbi");
  ASSERT_TRUE(parsed.model) << parsed.error;
  const sim::ModelDefinition& model = *parsed.model;
  dir.Write("relations.mbi", kRelationsModel);
  const std::string casePath = dir.Write("relations.case", RelationsCase(model));
  const std::string results = (dir.dir / "relations.mbr").string();
  const std::string plot = (dir.dir / "relations.svg").string();
  for (const char* mode : {"graded", "step-average"}) {
    SCOPED_TRACE(mode);
    const InflowTables tables(mode);
    const Outcome o = RunKeepingBlocks({"--quiet", "--results", results, "--plot", plot, casePath});
    ASSERT_EQ(o.status, 0) << o.out;
    for (std::size_t w = 0; w < model.wells.size(); ++w) {
      const sim::WellDefinition& well = model.wells[w];
      SCOPED_TRACE(well.name);
      const PushBlock table = ReadPushBlock(o.blocks.at({1, static_cast<int>(w) + 1}));
      ASSERT_EQ(table.rows.size(), 10u);
      const sim::LayerDefinition& layer = well.layers[0];
      EXPECT_LE(InterpolationError(table, layer, well.type, model.tanks[layer.tank]), 0.02);
    }
  }
}

// A tank at each line of the results file: its time and cumulative oil.
struct TankPoint {
  double days = 0;
  double oil = 0;
};

std::map<std::string, std::vector<TankPoint>> ResultsByTank(const std::string& text) {
  std::map<std::string, std::vector<TankPoint>> tanks;
  std::istringstream in(text);
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    std::vector<std::string> f;
    std::stringstream fields(line);
    for (std::string each; std::getline(fields, each, ',');) f.push_back(each);
    tanks[f[3]].push_back({std::stod(f[1]), std::stod(f[5])});
  }
  return tanks;
}

// The cumulative oil of a fine run at a time of a coarse one (both step onto it).
double OilAt(const std::vector<TankPoint>& fine, double days) {
  const auto at = std::min_element(fine.begin(), fine.end(), [&](const auto& a, const auto& b) {
    return std::abs(a.days - days) < std::abs(b.days - days);
  });
  return at->oil;
}

struct StepCase {
  const char* name;
  std::string coarse;          // the case at the usual steps
  std::string fine;            // the same at quarter-day steps
  double rateTolerance;        // each of the first three steps' mean oil rate; 0: not checked
  double cumulativeTolerance;  // each tank's cumulative oil at the end
};

// A sample case as it is, with its steps set and its model named by its full path.
std::string ExampleCase(const std::string& name, int steps, double days) {
  const io::InputText text = io::ReadInputFile(CORVANE_EXAMPLES_DIR "/cases/" + name + ".case");
  std::string c = *text.text;
  const auto set = [&](const std::string& key, const std::string& value) {
    const std::size_t at = c.find("\n" + key + " = ") + 1;
    c.replace(at, c.find('\n', at) - at, key + " = " + value);
  };
  const std::size_t model = c.find("model = ../models/");
  c.replace(model, std::string("model = ../").size(), "model = " CORVANE_EXAMPLES_DIR "/");
  set("steps", std::to_string(steps));
  std::ostringstream d;
  d.precision(17);
  d << days;
  set("step-days", d.str());
  return c;
}

// In step-average, what the issue asks of a stiff tank and of the oil-field sample against the
// graded tables at quarter-day steps (a table averaged over a step of no length is the graded
// one).
TEST(Coupling, StepAveragedTablesKeepThePredictionOnTheFineStepOne) {
  const StepCase cases[] = {
      {"stiff straight line, monthly", ExampleCase("stiff-line", 6, 30),
       ExampleCase("stiff-line", 720, 0.25), 0.05, 0.001},
      {"stiff Vogel, quarterly", ExampleCase("stiff-vogel", 8, 90),
       ExampleCase("stiff-vogel", 2880, 0.25), 0.10, 0.005},
      // 30.4375 days are 128 steps of 0.2378 days.
      {"oil-field sample, monthly", ExampleCase("oil-field", 60, 30.4375),
       ExampleCase("oil-field", 7680, 30.4375 / 128), 0.0, 0.0005},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const auto play = [&](const char* mode, const std::string& text, const char* name) {
      const InflowTables tables(mode);
      const std::string path = dir.Write(std::string(name) + ".case", text);
      const std::string results = (dir.dir / (std::string(name) + ".mbr")).string();
      const std::string plot = (dir.dir / (std::string(name) + ".svg")).string();
      const Outcome o = RunKeepingBlocks({"--quiet", "--results", results, "--plot", plot, path});
      EXPECT_EQ(o.status, 0) << o.out;
      return ResultsByTank(dir.Read(std::string(name) + ".mbr"));
    };
    const auto fine = play("graded", c.fine, "fine");
    const auto coarse = play("step-average", c.coarse, "coarse");
    for (const auto& [tank, points] : coarse) {
      if (points.back().oil == 0.0) continue;
      SCOPED_TRACE(tank);
      const std::vector<TankPoint>& reference = fine.at(tank);
      const double end = OilAt(reference, points.back().days);
      EXPECT_NEAR(points.back().oil / end, 1.0, c.cumulativeTolerance);
      if (c.rateTolerance == 0.0) continue;
      for (std::size_t k = 1; k <= 3; ++k) {
        const double days = points[k].days - points[k - 1].days;
        const double rate = (points[k].oil - points[k - 1].oil) / days;
        const double meanFine =
            (OilAt(reference, points[k].days) - OilAt(reference, points[k - 1].days)) / days;
        EXPECT_NEAR(rate / meanFine, 1.0, c.rateTolerance) << "step " << k;
      }
    }
  }
}

// The lag warning names the layer of a stiff tank in graded tables and stays away from the
// oil-field sample on its monthly steps in either mode.
TEST(Coupling, TheLagWarningComesForStiffTanksAndNotForTheSample) {
  TempDir dir;
  const std::string stiff = dir.Write("stiff.case", ExampleCase("stiff-line", 3, 30));
  const std::string sample = dir.Write("sample.case", ExampleCase("oil-field", 60, 30.4375));
  const std::string results = (dir.dir / "any.mbr").string();
  const std::string plot = (dir.dir / "any.svg").string();
  const auto warnings = [&](const char* mode, const std::string& path) {
    const InflowTables tables(mode);
    const Outcome o = RunKeepingBlocks({"--results", results, "--plot", plot, path});
    EXPECT_EQ(o.status, 0) << o.out;
    std::size_t n = 0;
    for (std::size_t at = o.out.find("WARNING : Layer "); at != std::string::npos;
         at = o.out.find("WARNING : Layer ", at + 1)) {
      ++n;
    }
    return n;
  };
  EXPECT_GE(warnings("graded", stiff), 1u);
  EXPECT_EQ(warnings("graded", sample), 0u);
  EXPECT_EQ(warnings("step-average", sample), 0u);
  EXPECT_EQ(warnings("exact", stiff), 0u);
}

}  // namespace
}  // namespace corvane::host
