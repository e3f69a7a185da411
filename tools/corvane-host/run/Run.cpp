#include "corvane-host/run/Run.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>

#include "core/Text.h"
#include "corvane-host/run/CaseFile.h"
#include "corvane-host/run/ModelFacts.h"
#include "corvane-host/run/Prediction.h"
#include "corvane-host/run/RunSummary.h"
#include "corvane-host/run/StepLengthCheck.h"
#include "corvane-host/shared/CommandLine.h"
#include "corvane-host/shared/ServerChoice.h"
#include "corvane-host/shared/TextFormat.h"
#include "corvane-host/shared/UnknownNames.h"

namespace corvane::host {

namespace {

// --refine K: the case again with its step halved 1 to K times, each run's results file beside
// the case's own (NAME-refine-J.mbr), then the step length report. The runs print nothing but
// the report; the status is the worst of theirs.
int RefineSteps(const Case& c, const PredictionFiles& files, const ModelFacts& facts,
                const CommandLine& options, const DoorMaker& makeDoor, std::ostream& out,
                std::ostream& err) {
  namespace fs = std::filesystem;
  const auto resultsText = [](const std::string& path) {
    const io::InputText text = io::ReadInputFile(path);
    return text.text ? *text.text : std::string();
  };
  std::vector<double> stepDays{c.stepDays};
  std::vector<std::vector<TankEnd>> ends{TankEnds(resultsText(files.results))};
  int status = 0;
  CommandLine quiet = options;
  quiet.quiet = true;
  for (int j = 1; j <= options.refine; ++j) {
    Case finer = c;
    finer.steps = c.steps << j;
    finer.stepDays = c.stepDays / static_cast<double>(1 << j);
    PredictionFiles finerFiles = files;
    fs::path results(files.results);
    results.replace_filename(results.stem().string() + "-refine-" + std::to_string(j) +
                             results.extension().string());
    finerFiles.results = results.string();
    finerFiles.plot.clear();
    finerFiles.table.clear();  // the CSV table is the case's own run's
    if (!options.quiet) {
      err << "corvane-host run: steps of " << finer.stepDays << " days (" << finer.steps
          << " steps)\n";
    }
    auto stats = std::make_shared<ServerStats>();
    const std::unique_ptr<LinkDoor> door =
        makeDoor(CountingFactory(MakeServerFactory(options.server, out), stats));
    std::ostringstream ignored;
    std::ostringstream ignoredErr;
    status = std::max(status, PlayPrediction(finer, finerFiles, facts, quiet, *door, *stats,
                                             ignored, ignoredErr));
    stepDays.push_back(finer.stepDays);
    ends.push_back(TankEnds(resultsText(finerFiles.results)));
  }
  out << StepLengthReport(stepDays, ends);
  return status;
}

}  // namespace

int RunMain(const std::vector<std::string>& args, const DoorMaker& makeDoor, std::ostream& out,
            std::ostream& err) {
  const std::optional<CommandLine> options = ReadCommandLine(args, kRunCommand, err);
  if (!options) return 1;
  if (options->help) {
    out << CommandHelp(kRunCommand);
    return 0;
  }
  const io::InputText file = ReadInput(options->input);
  if (!file.text) {
    err << ErrorLine(file.error);
    return 1;
  }
  const CaseOutcome parsed = ParseCase(*file.text, options->input);
  if (!parsed.value) {
    err << ErrorLine(parsed.error);
    return 2;
  }
  const Case& c = *parsed.value;
  if (options->refine > 0 && (static_cast<long>(c.steps) << options->refine) > kMostSteps) {
    err << ErrorLine("--refine " + std::to_string(options->refine) + " makes " +
                     std::to_string(static_cast<long>(c.steps) << options->refine) +
                     " steps of the case's " + std::to_string(c.steps) + ", more than " +
                     std::to_string(kMostSteps));
    return 1;
  }
  const ModelPathOutcome model = FindModel(c, options->input);
  if (!model.path) {
    err << ErrorLine(model.error);
    return 2;
  }
  // The simulated server reads the model only when the prediction initialises it: read it
  // first, so that what is wrong in it, or in the case against it, is said before anything runs.
  ModelFacts facts;
  if (options->server.kind == ServerOptions::Kind::Sim) {
    facts = ReadModelFacts(c, options->input, *model.path);
    if (facts.error) {
      err << ErrorLine(*facts.error);
      return 2;
    }
    for (const std::string& warning : facts.warnings) err << ErrorLine(warning);
  }
  namespace fs = std::filesystem;
  const fs::path casePath(options->input);
  const std::string stem = casePath.stem().string();

  ApplyLinkOptions(*options);
  auto stats = std::make_shared<ServerStats>();
  // A server script or a COM server that cannot be had ends the command in HostMain.
  std::unique_ptr<LinkDoor> door =
      makeDoor(CountingFactory(MakeServerFactory(options->server, out), stats));
  if (options->server.trace) door = MarkingUnknownNames(std::move(door), out);

  PredictionFiles files;
  files.model = *model.path;
  // Outputs that neither the command line nor the case file names go to out/ (which
  // .gitignore covers), not loose into the folder the tool runs in.
  const fs::path outputFolder = "out";
  bool defaulted = false;
  const auto output = [&](const std::string& option, const std::string& key, const char* ext) {
    if (!option.empty()) return option;
    if (!key.empty()) return key;
    defaulted = true;
    return (outputFolder / (stem + ext)).string();
  };
  files.results = output(options->results, c.results, ".mbr");
  files.plot = output(options->plot, c.plot, ".svg");
  files.table = options->table.empty() ? c.table : options->table;
  // Another run may make the folder at the same moment: only a folder still missing afterwards
  // is an error.
  std::error_code ec;
  if (defaulted && (fs::create_directory(outputFolder, ec), !fs::is_directory(outputFolder))) {
    err << ErrorLine(outputFolder.string() + ": cannot create the output folder (" + ec.message() +
                     ")");
    return 1;
  }
  files.caseName = stem;
  out << "Case " << TerminalText(options->input) << ": model " << TerminalText(files.model) << ", "
      << c.steps << " steps of " << c.stepDays << " days from " << c.startDate << ".\n";
  const int status = PlayPrediction(c, files, facts, *options, *door, *stats, out, err);
  if (options->refine == 0) return status;
  return std::max(status, RefineSteps(c, files, facts, *options, makeDoor, out, err));
}

}  // namespace corvane::host
