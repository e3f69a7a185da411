// Fuzz target: any model file, read by the simulated server and solved through a short coupled
// prediction: every MBAL layer linked to a host layer, three monthly steps with PUSH blocks,
// rates from their inflow tables, offtakes booked and the results written. Nothing may crash
// or raise a sanitizer report, whatever the model holds.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <new>
#include <sstream>
#include <string>
#include <system_error>

#include "corvane-host/replay/Replay.h"
#include "corvane-host/run/Prediction.h"
#include "corvane-host/shared/ServerChoice.h"
#include "fuzz/Findings.h"
#include "fuzz/MemoryBudget.h"
#include "sim/ModelFile.h"

namespace corvane::fuzz {
namespace {

// A case that links every layer of the model and holds each at a pressure from its tank's.
host::Case CaseFor(const sim::ModelDefinition& model) {
  host::Case c;
  c.steps = 3;
  c.stepDays = 30.4375;
  for (const sim::WellDefinition& w : model.wells) {
    host::CaseWell well;
    well.name = w.name;
    well.producer = !sim::IsInjector(w.type);
    c.wells.push_back(well);
    for (std::size_t k = 0; k < w.layers.size(); ++k) {
      host::CaseLayer layer;
      layer.name = w.name + "/" + std::to_string(k + 1);
      layer.well = c.wells.size() - 1;
      layer.mainCode = layer.name;
      layer.mbalWell = w.name;
      layer.mbalLayer = static_cast<int>(k) + 1;
      const double tank = model.tanks.at(w.layers[k].tank).initialPressure;
      layer.fbhp = well.producer ? 0.6 * tank : 1.2 * tank;
      c.layers.push_back(layer);
    }
  }
  return c;
}

// The files of one input, the model the server reads and the results it writes: gone again when
// the input is done, however it ends.
class InputFiles {
 public:
  explicit InputFiles(const std::string& model) : model_(model), results_(model + ".mbr") {}
  ~InputFiles() {
    std::error_code ignored;
    std::filesystem::remove(model_, ignored);
    std::filesystem::remove(results_, ignored);
  }
  InputFiles(const InputFiles&) = delete;
  InputFiles& operator=(const InputFiles&) = delete;

  const std::string& Model() const { return model_; }
  const std::string& Results() const { return results_; }

 private:
  std::string model_;
  std::string results_;
};

void Solve(const std::string& text, const std::string& modelPath) {
  const sim::ParseOutcome parsed = sim::ParseModel(text, "fuzz.mbi");
  if (!parsed.model) return;
  const InputFiles written(modelPath);
  std::ofstream(written.Model(), std::ios::binary | std::ios::trunc) << text;
  const host::Case c = CaseFor(*parsed.model);
  host::PredictionFiles files;
  files.model = written.Model();
  files.results = written.Results();
  host::ServerStats stats;
  const std::unique_ptr<host::LinkDoor> door =
      host::MakeNativeDoor(host::MakeServerFactory(host::ServerOptions{}, std::cout));
  host::CommandLine options;
  options.quiet = true;
  options.input = "fuzz.case";
  std::ostringstream out, err;
  const int status = host::PlayPrediction(c, files, {}, options, *door, stats, out, err);
  // A model the server read must also run: only the server's own refusals may stop it.
  if (status != 0 && out.str().find("OPENSERVER : ") == std::string::npos) {
    Finding("a model that reads stopped without a server message:\n" + out.str());
  }
}

}  // namespace
}  // namespace corvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string modelPath = (std::filesystem::temp_directory_path() /
                                        ("corvane-fuzz-" + std::to_string(getpid()) + ".mbi"))
                                           .string();
  return corvane::fuzz::PlayWithinBudget(
      data, size, [](const std::string& input) { corvane::fuzz::Solve(input, modelPath); });
}
