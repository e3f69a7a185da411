#pragma once

#include <deque>
#include <string>
#include <vector>

#include "sim/ModelFile.h"
#include "sim/Tank.h"

namespace corvane::sim {

// What a layer gives at one flowing pressure.
struct FlowPoint {
  double fbhp = 0;      // psia
  double rate = 0;      // stb/d (oil producers: liquid; water injectors: water) or scf/d (gas)
  double gor = 0;       // scf/stb
  double waterCut = 0;  // fraction of the liquid
  double cgr = 0;       // stb/MMscf
  double wgr = 0;       // stb/MMscf
};

// One line of the results: the state of every tank at one time.
struct ResultRow {
  double time = 0;  // days since the model's start date
  std::vector<double> pressure;
  std::vector<Cumulatives> cum;
  std::vector<double> influx;
};

// A loaded model in prediction: its tanks at the present time, and the results of its steps.
class Reservoir {
 public:
  // startTime: days since the model's start date at which the prediction starts.
  Reservoir(ModelDefinition definition, double startTime);

  const ModelDefinition& Definition() const { return definition_; }
  double Time() const { return time_; }
  std::size_t NumTanks() const { return tanks_.size(); }
  Tank& TankAt(std::size_t i) { return tanks_[i]; }
  const Tank& TankAt(std::size_t i) const { return tanks_[i]; }

  // Every tank back to its initial state, the time to the start of the prediction.
  void Reset();
  // Steps every tank to time (not before Time()) and records a results row; throws TankError,
  // and changes nothing, when a tank has no state at that time.
  void StepTo(double time);

  // The flow of layer `layer` of well `well` at flowing pressure fbhp (psia), with its tank as
  // it stands now; throws TankError when the tank cannot give it.
  FlowPoint Flow(std::size_t well, std::size_t layer, double fbhp) const;

  // The results as CSV text (docs/simulated-server.md).
  std::string ResultsCsv() const;

 private:
  void Record();

  ModelDefinition definition_;
  std::vector<Tank> tanks_;
  double startTime_;
  double time_;
  // A deque: a long run's rows never move, so no step pays for copying the ones before it.
  std::deque<ResultRow> results_;
};

// Numbers as the server writes them: the shortest text that reads back as the same double.
std::string NumberText(double value);

}  // namespace corvane::sim
