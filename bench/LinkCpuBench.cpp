// The link's own CPU per server call on the oil-field case, and a server round trip in process.
//
// The case is played once as the tool plays it, against the simulated server, with the link's
// recorder writing the session and the server's answers. The benchmarks then replay the
// recorded session into a fresh link: against the scripted server answering from the recording
// (the link's own work is that time less the time the scripted server alone takes for the same
// server calls), and against the simulated server (a whole round trip, server work included).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "corvane-host/replay/Replay.h"
#include "corvane-host/replay/SessionScript.h"
#include "corvane-host/run/CaseFile.h"
#include "corvane-host/run/Prediction.h"
#include "corvane-host/shared/ScriptedServer.h"
#include "io/InputFile.h"
#include "platform/ForwardingServer.h"
#include "platform/Settings.h"
#include "sim/SimulatedServer.h"

namespace {

using namespace corvane;
using namespace corvane::host;
using Clock = std::chrono::steady_clock;

// Keeps the files of the one recording in memory.
class MemoryRecordings : public Recordings {
 public:
  std::map<RecordingFile, std::string> text;

  std::unique_ptr<RecordingSink> Open(const LinkSettings&, std::string&) override {
    return std::make_unique<Sink>(text);
  }

 private:
  class Sink : public RecordingSink {
   public:
    explicit Sink(std::map<RecordingFile, std::string>& text) : text_(text) {}
    bool Write(RecordingFile file, std::string_view text) override {
      text_[file] += text;
      return true;
    }

   private:
    std::map<RecordingFile, std::string>& text_;
  };
};

// One call the link made to its server. The recording keeps the server's answers only, not
// the calls that were answered, which the server's share of the time is measured on.
struct ServerCall {
  enum class Kind { Do, SetInt, SetDouble, Get, LastError, Describe } kind;
  std::string tag;  // the command, tag or application name
  std::int16_t whole = 0;
  double number = 0.0;
  std::int32_t code = 0;
};

// Notes every call on the way to the server it wraps.
class LoggingServer : public ForwardingServer {
 public:
  LoggingServer(std::unique_ptr<OpenServer> inner, std::vector<ServerCall>& log)
      : ForwardingServer(std::move(inner)), log_(log) {}

  std::int32_t DoCommand(const std::string& command) override {
    log_.push_back({ServerCall::Kind::Do, command});
    return ForwardingServer::DoCommand(command);
  }
  void SetValue(const std::string& tag, std::int16_t value) override {
    log_.push_back({ServerCall::Kind::SetInt, tag, value});
    ForwardingServer::SetValue(tag, value);
  }
  void SetValue(const std::string& tag, double value) override {
    log_.push_back({ServerCall::Kind::SetDouble, tag, 0, value});
    ForwardingServer::SetValue(tag, value);
  }
  std::string GetValue(const std::string& tag) override {
    log_.push_back({ServerCall::Kind::Get, tag});
    return ForwardingServer::GetValue(tag);
  }
  std::int32_t GetLastError(const std::string& appName) override {
    log_.push_back({ServerCall::Kind::LastError, appName});
    return ForwardingServer::GetLastError(appName);
  }
  std::string GetErrorDescription(std::int32_t code) override {
    log_.push_back({ServerCall::Kind::Describe, {}, 0, 0.0, code});
    return ForwardingServer::GetErrorDescription(code);
  }

 private:
  std::vector<ServerCall>& log_;
};

class LoggingFactory : public WrappingFactory {
 public:
  LoggingFactory(std::unique_ptr<OpenServerFactory> inner, std::vector<ServerCall>& log)
      : WrappingFactory(std::move(inner)), log_(log) {}

 protected:
  std::unique_ptr<OpenServer> Wrap(std::unique_ptr<OpenServer> server) override {
    return std::make_unique<LoggingServer>(std::move(server), log_);
  }

 private:
  std::vector<ServerCall>& log_;
};

struct Recording {
  std::vector<Call> hostCalls;
  ServerScript answers;
  std::vector<ServerCall> serverCalls;  // those of a replay against the scripted server
  long exchanges = 0;  // DoCommand, SetValue and GetValue (the error calls are not counted)
  long steps = 0;      // the host's time steps
};

std::vector<Call> ParseSession(const std::string& text) {
  std::vector<Call> calls;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (std::optional<Call> call = ParseCall(line)) calls.push_back(std::move(*call));
  }
  return calls;
}

// Replays the host's calls into a fresh link whose servers come from factory; returns seconds.
double ReplayHostCalls(const Recording& r, std::unique_ptr<OpenServerFactory> factory) {
  const std::unique_ptr<LinkDoor> door = MakeNativeDoor(std::move(factory));
  std::vector<Call> calls = r.hostCalls;  // every parameter is in and out
  std::vector<std::string> rendering;
  const auto start = Clock::now();
  for (Call& call : calls) benchmark::DoNotOptimize(Perform(*door, call, rendering));
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The inflow table mode of every link created from here on (they read it when created).
void UseInflowTables(InflowTableMode mode) {
  const std::string variable(kInflowTablesSetting.environment);
  const std::string name(InflowTableModeName(mode));
#ifdef _WIN32
  _putenv_s(variable.c_str(), name.c_str());
#else
  setenv(variable.c_str(), name.c_str(), 1);
#endif
}

// The oil-field case recorded with the links in the mode.
const Recording& OilField(InflowTableMode mode = InflowTableMode::Exact) {
  static std::map<InflowTableMode, Recording> recordings;
  const auto known = recordings.find(mode);
  if (known != recordings.end()) return known->second;
  UseInflowTables(mode);
  const Recording& recording = recordings[mode] = [] {
    namespace fs = std::filesystem;
    const fs::path casePath = fs::path(CORVANE_SOURCE_DIR) / "examples/cases/oil-field.case";
    const io::InputText file = io::ReadInputFile(casePath.string());
    if (!file.text) throw std::runtime_error(file.error);
    const CaseOutcome parsed = ParseCase(*file.text, casePath.string());
    if (!parsed.value) throw std::runtime_error(parsed.error);
    const fs::path scratch = fs::temp_directory_path() / "corvane-link-cpu-bench";
    fs::create_directories(scratch);
    PredictionFiles files;
    files.model = (casePath.parent_path() / parsed.value->model).string();
    files.results = (scratch / "oil-field.mbr").string();
    files.plot = (scratch / "oil-field.svg").string();
    files.caseName = "oil-field";

    MemoryRecordings recordings;
    std::unique_ptr<LinkDoor> door =
        RecordingNativeDoors(&recordings)(std::make_unique<sim::SimulatedServerFactory>());
    std::ostringstream out;
    std::ostringstream err;
    const ServerStats noStats;
    CommandLine options;
    options.quiet = true;
    options.input = casePath.string();
    if (PlayPrediction(*parsed.value, files, {}, options, *door, noStats, out, err) != 0) {
      throw std::runtime_error("the oil-field case did not run: " + err.str());
    }
    door.reset();
    fs::remove_all(scratch);

    Recording r;
    r.hostCalls = ParseSession(recordings.text[RecordingFile::Session]);
    r.answers = ParseServerScript(recordings.text[RecordingFile::Server], "oil-field.server");
    ReplayHostCalls(r, std::make_unique<LoggingFactory>(
                           std::make_unique<ScriptedServerFactory>(r.answers), r.serverCalls));
    r.exchanges = std::count_if(r.serverCalls.begin(), r.serverCalls.end(), [](const auto& c) {
      return c.kind != ServerCall::Kind::LastError && c.kind != ServerCall::Kind::Describe;
    });
    r.steps = std::count_if(r.hostCalls.begin(), r.hostCalls.end(),
                            [](const Call& c) { return c.name == "CURRENTTIMESTEP"; });
    return r;
  }();
  return recording;
}

// The server calls of the replay made straight to a scripted server: the server's share.
double ReplayServerCalls(const Recording& r) {
  ScriptedServerFactory factory(r.answers);
  const std::unique_ptr<OpenServer> server = factory.Create("", {});
  const auto start = Clock::now();
  for (const ServerCall& c : r.serverCalls) {
    switch (c.kind) {
      case ServerCall::Kind::Do:
        benchmark::DoNotOptimize(server->DoCommand(c.tag));
        break;
      case ServerCall::Kind::SetInt:
        server->SetValue(c.tag, c.whole);
        break;
      case ServerCall::Kind::SetDouble:
        server->SetValue(c.tag, c.number);
        break;
      case ServerCall::Kind::Get:
        benchmark::DoNotOptimize(server->GetValue(c.tag));
        break;
      case ServerCall::Kind::LastError:
        benchmark::DoNotOptimize(server->GetLastError(c.tag));
        break;
      case ServerCall::Kind::Describe:
        benchmark::DoNotOptimize(server->GetErrorDescription(c.code));
        break;
    }
  }
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void BM_LinkCpuPerServerCall(benchmark::State& state) {
  const Recording& r = OilField();
  UseInflowTables(InflowTableMode::Exact);
  std::vector<double> perCall;
  for (auto _ : state) {
    const double withLink = ReplayHostCalls(r, std::make_unique<ScriptedServerFactory>(r.answers));
    const double serverAlone = ReplayServerCalls(r);
    perCall.push_back(1e9 * (withLink - serverAlone) / static_cast<double>(r.exchanges));
  }
  state.counters["link_ns_per_server_call"] = Median(perCall);
  state.counters["server_calls"] = static_cast<double>(r.exchanges);
  state.counters["host_calls"] = static_cast<double>(r.hostCalls.size());
}
BENCHMARK(BM_LinkCpuPerServerCall)->Iterations(200)->Unit(benchmark::kMillisecond);

void BM_ServerRoundTripInProcess(benchmark::State& state) {
  const Recording& r = OilField();
  UseInflowTables(InflowTableMode::Exact);
  std::vector<double> perCall;
  for (auto _ : state) {
    perCall.push_back(1e9 * ReplayHostCalls(r, std::make_unique<sim::SimulatedServerFactory>()) /
                      static_cast<double>(r.exchanges));
  }
  state.counters["ns_per_server_call"] = Median(perCall);
  state.counters["server_calls"] = static_cast<double>(r.exchanges);
}
BENCHMARK(BM_ServerRoundTripInProcess)->Iterations(20)->Unit(benchmark::kMillisecond);

// The link's CPU and its server calls per time step of the oil-field case in each inflow table
// mode (0 exact, 1 graded, 2 step-average), with the recorded answers.
void BM_LinkCpuPerStep(benchmark::State& state) {
  const auto mode = static_cast<InflowTableMode>(state.range(0));
  const Recording& r = OilField(mode);
  const Recording& exact = OilField(InflowTableMode::Exact);
  UseInflowTables(mode);
  std::vector<double> perStep;
  for (auto _ : state) {
    const double withLink = ReplayHostCalls(r, std::make_unique<ScriptedServerFactory>(r.answers));
    const double serverAlone = ReplayServerCalls(r);
    perStep.push_back(1e6 * (withLink - serverAlone) / static_cast<double>(r.steps));
  }
  state.SetLabel(std::string(InflowTableModeName(mode)));
  state.counters["link_us_per_step"] = Median(perStep);
  state.counters["server_calls_per_step"] =
      static_cast<double>(r.exchanges) / static_cast<double>(r.steps);
  state.counters["extra_server_calls_per_step"] =
      static_cast<double>(r.exchanges - exact.exchanges) / static_cast<double>(r.steps);
}
BENCHMARK(BM_LinkCpuPerStep)->Arg(0)->Arg(1)->Arg(2)->Iterations(50)->Unit(benchmark::kMillisecond);

}  // namespace
