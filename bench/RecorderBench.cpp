// The recorder's cost per host call: the same calls on a link that records nothing, on one that
// records into a sink that keeps nothing (the text of the lines alone), on one that records into
// gzip files (the default: the lines, their compression and flush, and the system calls) and on
// one that records into plain files; and a call with server answers in it. The files are the
// tool's POSIX ones, and on Windows those the DLL records through.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "interface/CorvaneInterface.h"
#ifdef _WIN32
#include "win/link/RecordingFiles.h"
#else
#include "corvane-host/cli/RecordingFiles.h"
#endif

namespace {

using corvane::CorvaneInterface;
using corvane::Link;
using corvane::Platform;

#ifdef _WIN32
using SystemFiles = corvane::win::WindowsRecordingFiles;
#else
using SystemFiles = corvane::host::PosixRecordingFiles;
#endif

// The settings of a link that records into a folder, compressed or not.
class RecordingSettings : public corvane::SettingsSource {
 public:
  RecordingSettings(std::string folder, bool compressed)
      : folder_(std::move(folder)), compressed_(compressed) {}
  std::optional<std::string> Environment(std::string_view variable) const override {
    if (variable == corvane::kRecordSetting.environment) return folder_;
    if (variable == corvane::kRecordCompressSetting.environment) return compressed_ ? "1" : "0";
    return std::nullopt;
  }
  std::optional<std::string> Stored(std::string_view) const override { return std::nullopt; }

 private:
  std::string folder_;
  bool compressed_;
};

class DiscardingSink : public corvane::RecordingSink {
 public:
  bool Write(corvane::RecordingFile, std::string_view) override { return true; }
};

class DiscardingRecordings : public corvane::Recordings {
 public:
  std::unique_ptr<corvane::RecordingSink> Open(const corvane::LinkSettings&,
                                               std::string&) override {
    return std::make_unique<DiscardingSink>();
  }
};

// Answers every GetValue with a number.
class NumberServer : public corvane::OpenServer {
 public:
  std::int32_t DoCommand(const std::string&) override { return 0; }
  void SetValue(const std::string&, std::int16_t) override {}
  void SetValue(const std::string&, double) override {}
  std::string GetValue(const std::string&) override { return "2519.5"; }
  std::int32_t GetLastError(const std::string&) override { return 0; }
  std::string GetErrorDescription(std::int32_t) override { return ""; }
};

class NumberServers : public corvane::OpenServerFactory {
 public:
  std::unique_ptr<corvane::OpenServer> Create(const std::string&,
                                              const corvane::LinkSettings&) override {
    return std::make_unique<NumberServer>();
  }
};

// 0, 1, 2, 3 as the benchmarks' argument.
enum class Recording { Off, Discarded, Files, PlainFiles };

// A link recording as asked; files go to a fresh folder under the system's temporary one.
struct Host {
  explicit Host(Recording recording) {
    Platform platform = corvane::PortablePlatform();
    platform.servers = &servers;
    if (recording == Recording::Discarded) platform.recordings = &discarding;
    if (recording == Recording::Files || recording == Recording::PlainFiles) {
      folder = std::filesystem::temp_directory_path() / "corvane-recorder-bench";
      std::filesystem::remove_all(folder);
      std::filesystem::create_directories(folder);
      settings =
          std::make_unique<RecordingSettings>(folder.string(), recording == Recording::Files);
      platform.settings = settings.get();
      platform.recordings = &files;
    }
    link = std::make_unique<Link>(platform);
    door = std::make_unique<CorvaneInterface>(*link);
  }
  ~Host() {
    door.reset();
    link.reset();
    if (!folder.empty()) std::filesystem::remove_all(folder);
  }

  NumberServers servers;
  DiscardingRecordings discarding;
  SystemFiles system;
  corvane::FolderRecordings files{system};
  std::unique_ptr<RecordingSettings> settings;
  std::filesystem::path folder;
  std::unique_ptr<Link> link;
  std::unique_ptr<CorvaneInterface> door;
};

void BM_SetNumber(benchmark::State& state) {
  Host host(static_cast<Recording>(state.range(0)));
  std::string name = "TIMESTEPSIZE";
  for (auto _ : state) {
    std::int16_t num = 0;
    std::int16_t idnum = 0;
    double value = 30.4375;
    benchmark::DoNotOptimize(host.door->CorvaneSetPropertyNum(num, name, idnum, value));
  }
}

void BM_SetString(benchmark::State& state) {
  Host host(static_cast<Recording>(state.range(0)));
  std::string name = "MBALMODELNAME";
  for (auto _ : state) {
    std::int16_t num = 0;
    std::int16_t idnum = 0;
    std::string value = "C:\\Models\\Oil field \"North\".mbi";
    benchmark::DoNotOptimize(host.door->CorvaneSetPropertyString(num, name, idnum, value));
  }
}

// A host call during which the link reads six values from the server, each with its
// GetLastError, as a time step does for each tank.
void BM_CallWithServerReads(benchmark::State& state) {
  Host host(static_cast<Recording>(state.range(0)));
  const std::unique_ptr<corvane::OpenServer> server =
      host.link->state.platform.servers->Create("PX32.OpenServer.1", {});
  std::string name = "TIMESTEPSIZE";
  const std::string tag = "MBAL.MB[0].TANK[1].PRESSURE";
  for (auto _ : state) {
    for (int i = 0; i < 6; ++i) {
      benchmark::DoNotOptimize(server->GetValue(tag));
      benchmark::DoNotOptimize(server->GetLastError("MBAL"));
    }
    std::int16_t num = 0;
    std::int16_t idnum = 0;
    double value = 30.4375;
    benchmark::DoNotOptimize(host.door->CorvaneSetPropertyNum(num, name, idnum, value));
  }
}

BENCHMARK(BM_SetNumber)->ArgName("recording")->Arg(0)->Arg(1)->Arg(2)->Arg(3);
BENCHMARK(BM_SetString)->ArgName("recording")->Arg(0)->Arg(1)->Arg(2)->Arg(3);
BENCHMARK(BM_CallWithServerReads)->ArgName("recording")->Arg(0)->Arg(1)->Arg(2)->Arg(3);

}  // namespace
