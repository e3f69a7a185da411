#pragma once

#include <optional>
#include <string>
#include <vector>

namespace corvane::host {

// A coupled prediction as `corvane-host run` plays it: the host's wells and layers, which MBAL
// layer each layer draws on, the network's constraint on each layer, and the time steps.
// docs/prediction-cases.md describes the file.

// The most time steps a case may have (the link counts them in 16 bits).
inline constexpr int kMostSteps = 32000;

struct CaseWell {
  std::string name;
  bool producer = true;
  double downtime = 0;  // fraction of every step during which the well does not flow
  int typeLine = 0;     // the line that gives its type (the header when it is the default)
};

struct CaseLayer {
  std::string name;
  std::size_t well = 0;  // index into Case::wells
  std::string mainCode;
  int modelIndex = 1;
  std::string mbalWell;  // empty: the layer is not linked to MBAL
  int mbalLayer = 1;     // 1-based layer of that MBAL well
  double fbhp = 0;       // flowing bottom-hole pressure the network holds, psia
  double maxRate = 0;    // the network's rate limit (0 = none): stb/d liquid, MMscf/d gas
  int line = 0;
  int mbalWellLine = 0;   // the line that names mbalWell (the header when it is the default)
  int mbalLayerLine = 0;  // the line that names mbalLayer (likewise)
};

struct Case {
  std::string model = "sample.mbi";
  int modelLine = 0;  // 0 when the model is the default
  std::string startDate = "Default";
  int startDateLine = 0;  // 0 when the start date is the default
  int steps = 0;
  double stepDays = 0;
  std::string results;  // empty: NAME.mbr in the current folder
  std::string plot;     // empty: NAME.svg in the current folder
  std::string table;    // the step table as CSV; empty: none
  std::vector<CaseWell> wells;
  std::vector<CaseLayer> layers;
};

struct CaseOutcome {
  std::optional<Case> value;
  std::string error;  // "FILE:LINE: what is wrong"
};

// "WELL:LAYER", the name the tool prints for host layer i.
std::string LayerLabel(const Case& c, std::size_t i);

CaseOutcome ParseCase(const std::string& text, const std::string& fileName);

struct ModelPathOutcome {
  std::optional<std::string> path;
  std::string error;  // "FILE:LINE: what is wrong"
};

// The model file the run hands to the server. A relative path is taken from the case file's
// folder when the file is there, otherwise from the current folder; a bare name found in
// neither may still name a sample built into the simulated server. Any other path that names
// no file is an error that names the case line and the paths tried.
ModelPathOutcome FindModel(const Case& c, const std::string& casePath);

}  // namespace corvane::host
