#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/OpenServer.h"
#include "platform/Platform.h"
#include "state/Arrays.h"
#include "state/WellLayerIndex.h"

namespace corvane {

// The link's flags (SimulationRunning, ServerActive) as automation encodes a Boolean, which the
// host reads back as a number: true is every bit set.
inline constexpr std::int16_t kVariantTrue = -1;
inline constexpr std::int16_t kVariantFalse = 0;

// The last inflow table the link built for a layer slot, kept in the modes other than exact: the
// lag warning compares the next table with it, and a table averaged over the step allows for
// the other layers on the same tank.
struct InflowTableMemory {
  std::int16_t step = -1;  // the time step it was built at; -1 for none
  bool gas = false;
  bool injection = false;
  std::int16_t tank = 0;  // the tank behind the layer, once a probe has read it; 0 unknown
  double ps = 0.0;        // the tank pressure the table was built at, psia
  // What the probe found the tank to do then (step-average): psi per rate-day, and its change
  // per psi of drawdown.
  double drawdownPerRateDay = 0.0;
  double answerChangePerPsi = 0.0;
  std::vector<double> pwf;   // the rows' bottom-hole pressures, psia, rows 10 to 1
  std::vector<double> rate;  // the rows' rates, stb/d (scf/d for gas), rows 10 to 1
};

// The one record of everything the link knows, one per host thread. Counts and settings are 0
// or empty before the first initialisation and no array exists until it is first resized.
struct LinkState {
  explicit LinkState(Platform services)
      : platform(services), settings(ReadLinkSettings(services.settings)) {}

  // The services the link reaches the outside world through.
  Platform platform;
  // Read once, when the link is created.
  LinkSettings settings;

  // Counts.
  std::int16_t NumHostLayers = 0;
  std::int16_t NumNetWells = 0;
  std::int16_t NumMbalLayers = 0;
  std::int16_t NumMbalWells = 0;
  std::int16_t StoredNumHostLayers = 0;
  std::int16_t StoredNumMbalLayers = 0;

  // Time steps and settings.
  std::int16_t MaxLayers = 0;
  std::int16_t CurrentTimeStep = 0;
  std::int16_t MaxTimeStep = 0;
  std::int16_t CurrentWell = 0;
  double TimeInterval = 0.0;
  std::int16_t UnitSystem = 0;
  std::int16_t AbortLevel = 0;
  std::int16_t SimulationRunning = kVariantFalse;
  std::string MbalModelName;
  std::string MbalResultsFileName;
  std::string PredictionStartDate;

  // The reservoir server connection.
  std::unique_ptr<OpenServer> ServerObject;
  // False when the server object put in place never gives a note (OpenServer::GivesNotes).
  bool ServerGivesNotes = true;
  std::int16_t ServerActive = kVariantFalse;
  std::int16_t MbalModelHandle = 0;
  double MbalStartTime = 0.0;
  // Whether the server object has been stepped since its model was initialised: its results
  // then hold part of the prediction.
  bool ServerHoldsSteps = false;
  // Set when a server object holding steps is lost, or dropped (failed and replaced, or ended):
  // the prediction's results went with it, and no later server holds them until the prediction
  // is run again from its first step (a first step at or before PredictionFirstStepTime).
  bool PredictionResultsLost = false;
  double PredictionFirstStepTime = 0.0;

  // Host layers and MBAL layer slots (bound A = max(NumHostLayers, NumMbalLayers)).
  Array<std::string> HostLayerName;
  Array<std::string> HostLayerMainCode;
  VersionedArray<std::int16_t> HostLayerWell;  // written through Set, see HostLayersByWell
  Array<std::int16_t> HostLayerModelIndex;
  Array<std::string> MbalLayerName;
  Array<double> LayerTankPressure;

  // Net wells and MBAL wells (bound W = max(NumNetWells, NumMbalWells)).
  Array<std::string> NetWellName;
  Array<std::int16_t> NetWellType;
  Array<double> WellStaticPressure;
  Array<std::string> MbalWellName;

  // MBAL layer slots (bound NumMbalLayers).
  Array<std::int16_t> MbalWellIndex;
  Array<std::int16_t> MbalLayerIndex;

  // Snapshot for re-mapping (bound S = max(StoredNumMbalLayers, StoredNumHostLayers)).
  Array<std::string> StoredHostLayerName;
  Array<std::string> StoredMbalLayerName;
  Array<std::int16_t> StoredHostLayerWell;
  Array<std::int16_t> StoredHostLayerModelIndex;
  Array<std::int16_t> StoredMbalWellIndex;

  // Per time step (bound MaxTimeStep) and per (host layer, time step).
  Array<double> TimeInDays;
  LayerTimeArray<double> LayerOilRate;
  LayerTimeArray<double> LayerWaterRate;
  LayerTimeArray<double> LayerGasRate;
  LayerTimeArray<double> LayerStaticPressure;
  LayerTimeArray<double> LayerFlowPressure;
  LayerTimeArray<double> LayerDowntime;
  LayerTimeArray<bool> LayerOpenStatus;

  // The host layers of each net well, derived from HostLayerWell; reach it through
  // HostLayersByWell.For(...), which rebuilds it after a change of the registry.
  WellLayerIndex HostLayersByWell;

  // Message list.
  std::int16_t NumTextStrings = 0;
  Array<std::string> TextStrings;
  Array<std::string> TextTypes;

  // PUSH string list.
  std::int16_t PushLayerNumber = 0;
  std::int16_t NumPushStrings = 0;
  std::vector<std::string> PushStrings;

  // Per layer slot, grown as slots are built.
  std::vector<InflowTableMemory> InflowTables;
};

}  // namespace corvane
