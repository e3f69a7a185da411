#include "mbal/Stepping.h"

#include "mbal/Connection.h"
#include "mbal/Model.h"
#include "mbal/Protocol.h"
#include "state/Messages.h"

namespace corvane {

namespace {

constexpr const char* kResultsLost =
    "ERROR : The MBAL server that ran the prediction was lost, and its results with it. The "
    "results file was not written: run the prediction again.";

// A step the server took. The first of a server's model starts the prediction's results on it:
// again from the start when it is at or before the prediction's first step, else as the rest of
// a prediction whose first steps were lost.
void NoteStep(LinkState& link, double time) {
  if (!link.ServerHoldsSteps) {
    if (link.PredictionResultsLost && time <= link.PredictionFirstStepTime) {
      link.PredictionResultsLost = false;
    }
    if (!link.PredictionResultsLost) link.PredictionFirstStepTime = time;
  }
  link.ServerHoldsSteps = true;
}

// A save of results lost with their server says so, and that is all it does: no file passes
// for the prediction's results, and no call answers as if it had saved them.
void SaveResults(LinkState& link) {
  if (link.PredictionResultsLost) {
    AddTextString(link, kResultsLost, "ERROR");
    return;
  }
  if (link.ServerActive != 0) OSDoFileCommand(link, command::SaveFile, link.MbalResultsFileName);
}

}  // namespace

void GoToNextTimeStep(LinkState& link) {
  if (link.ServerActive == 0) return;
  OSSetValue(link, smbresdata::Handle, link.MbalModelHandle);
  const double time = link.TimeInDays[link.CurrentTimeStep] + link.MbalStartTime;
  OSSetValue(link, smbresdata::CumTim, time);
  OSDoCommand(link, command::DoStep);
  if (link.ServerActive != 0) NoteStep(link, time);
}

void WriteResultsFile(LinkState& link) {
  if (!link.MbalResultsFileName.empty()) SaveResults(link);
}

void SaveResultsFile(LinkState& link) {
  SaveResults(link);
}

void SetGoToNextTimeStep(LinkState& link, std::int16_t&, double&) {
  GoToNextTimeStep(link);
}

void SetWriteMbalResultsFile(LinkState& link, std::int16_t&, double&) {
  WriteResultsFile(link);
}

void SetSimulationFinished(LinkState& link, std::int16_t&, double&) {
  SaveResultsFile(link);
  ResetModel(link);
}

}  // namespace corvane
