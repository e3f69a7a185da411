#include "mbal/Stepping.h"

#include "mbal/Connection.h"
#include "mbal/Model.h"

namespace corvane {

namespace {

constexpr const char* kSaveFile = "MBAL.RL.SAVEFILE(";

}  // namespace

void GoToNextTimeStep(LinkState& link) {
  if (link.ServerActive == 0) return;
  OSSetValue(link, "MBAL.RL.SMBRESDATA.HANDLE", link.MbalModelHandle);
  const double time = link.TimeInDays[link.CurrentTimeStep] + link.MbalStartTime;
  OSSetValue(link, "MBAL.RL.SMBRESDATA.CUMTIM", time);
  OSDoCommand(link, "MBAL.RL.DOSTEP");
}

void WriteResultsFile(LinkState& link) {
  if (link.ServerActive != 0 && !link.MbalResultsFileName.empty()) {
    OSDoFileCommand(link, kSaveFile, link.MbalResultsFileName);
  }
}

void SaveResultsFile(LinkState& link) {
  if (link.ServerActive != 0) OSDoFileCommand(link, kSaveFile, link.MbalResultsFileName);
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
