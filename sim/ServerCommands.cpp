#include "sim/ServerCommands.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <optional>
#include <string_view>

#include "core/Text.h"
#include "sim/ModelFile.h"
#include "sim/ServerProtocol.h"
#include "sim/SimulatedServer.h"

namespace corvane::sim {

namespace {

constexpr std::string_view kInitialise = "MBAL.RL.INITIALISE(";
constexpr std::string_view kSaveFile = "MBAL.RL.SAVEFILE(";

void Initialise(ServerState& s, const std::string& command) {
  const std::string path = QuotedArgument(command, kInitialise.size());
  s.Unload();
  if (path.empty()) {
    throw Failure{kErrorModelFileUnreadable, "MBAL.RL.INITIALISE: no model file named"};
  }
  ModelFileOutcome loaded = LoadModelFile(path);
  if (!loaded.model) {
    throw Failure{loaded.readable ? kErrorModelFileInvalid : kErrorModelFileUnreadable,
                  "MBAL.RL.INITIALISE: " + loaded.error};
  }
  ModelDefinition& definition = *loaded.model;
  double start = definition.historyEndDay - definition.startDay;
  if (s.endHistory >= 0) {
    start = s.endHistory - definition.startDay;
    if (start < 0) {
      const std::int32_t day = static_cast<std::int32_t>(std::floor(s.endHistory));
      throw Failure{kErrorBadValue,
                    "MBAL.RL.INITIALISE: the prediction start (MBAL.RL.SMBDATA.ENDHISTORY = " +
                        NumberText(s.endHistory) + ", " + DateText(day) +
                        ") is before the model's start date " + DateText(definition.startDay) +
                        " in \"" + InputExcerpt(path) + "\""};
    }
  }
  s.model.emplace(std::move(definition), start);
  s.handle = s.nextHandle;
  s.nextHandle = s.nextHandle == 32767 ? 1 : static_cast<std::int16_t>(s.nextHandle + 1);
  s.flows.Reset(s.model->Definition());
}

void SaveFile(ServerState& s, const std::string& command) {
  const std::string path = QuotedArgument(command, kSaveFile.size());
  const Reservoir& m = s.Model("MBAL.RL.SAVEFILE");
  if (path.empty()) {
    throw Failure{kErrorResultsFileUnwritable, "MBAL.RL.SAVEFILE: no results file named"};
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << m.ResultsCsv();
  out.close();
  if (!out) {
    throw Failure{kErrorResultsFileUnwritable,
                  "MBAL.RL.SAVEFILE: cannot write results file \"" + InputExcerpt(path) + "\""};
  }
}

void AllReset(ServerState& s) {
  if (!s.model) return;
  s.model->Reset();
  s.ForgetFlows();
  s.staged = {};
}

void GetData(ServerState& s) {
  const Reservoir& m = s.Model("MBAL.RL.GETDATA");
  if (s.dataCommandId != 11) {
    throw Failure{kErrorUnknownCommandId, "MBAL.RL.GETDATA: MBAL.RL.SMBDATA.COMMANDID " +
                                              std::to_string(s.dataCommandId) +
                                              " is not known (11 = number of tanks)"};
  }
  s.dataIntData = static_cast<std::int32_t>(m.NumTanks());
}

void ResCalc(ServerState& s) {
  Reservoir& m = s.Model("MBAL.RL.RESCALC");
  const std::size_t tanks = m.NumTanks();
  if (s.resTank < 0 || static_cast<std::size_t>(s.resTank) > tanks) {
    throw Failure{kErrorNoSuchTank, "MBAL.RL.RESCALC: MBAL.RL.SMBRESDATA.TANKNUM " +
                                        std::to_string(s.resTank) + " does not exist (tanks 1 to " +
                                        std::to_string(tanks) + ", 0 = the whole field)"};
  }
  if (s.resCommand == 8) {
    // Read: the tank's cumulatives (the field's sums for tank 0) into the record.
    Cumulatives c;
    for (std::size_t i = 0; i < tanks; ++i) {
      if (s.resTank != 0 && i + 1 != static_cast<std::size_t>(s.resTank)) continue;
      const Cumulatives& t = m.TankAt(i).Cum();
      c.oil += t.oil;
      c.gas += t.gas;
      c.water += t.water;
      c.gasInjected += t.gasInjected;
      c.waterInjected += t.waterInjected;
    }
    s.record = c;
    s.staged = {};
    return;
  }
  if (s.resCommand == 9) {
    if (s.resTank == 0) {
      throw Failure{kErrorNoSuchTank,
                    "MBAL.RL.RESCALC: cumulatives are written to one tank (TANKNUM 1 to " +
                        std::to_string(tanks) + "); tank 0 stands for the whole field"};
    }
    Tank& tank = m.TankAt(static_cast<std::size_t>(s.resTank - 1));
    // Values not written since the last read keep the tank's own.
    Cumulatives c = tank.Cum();
    if (s.staged[0]) c.oil = s.record.oil;
    if (s.staged[1]) c.gas = s.record.gas;
    if (s.staged[2]) c.water = s.record.water;
    if (s.staged[3]) c.gasInjected = s.record.gasInjected;
    if (s.staged[4]) c.waterInjected = s.record.waterInjected;
    tank.Book(c);
    s.staged = {};
    s.ForgetFlows();
    return;
  }
  throw Failure{kErrorUnknownCommandId, "MBAL.RL.RESCALC: request " + std::to_string(s.resCommand) +
                                            " is not known (SMBRESDATA.COMMAND 8 = read the "
                                            "tank's results, 9 = write its cumulatives)"};
}

void DoStep(ServerState& s) {
  Reservoir& m = s.Model("MBAL.RL.DOSTEP");
  if (!s.cumTimTarget) {
    throw Failure{kErrorBadValue,
                  "MBAL.RL.DOSTEP: MBAL.RL.SMBRESDATA.CUMTIM (the time to step to) is not set"};
  }
  if (*s.cumTimTarget < m.Time() - 1e-9) {
    throw Failure{kErrorTimeBackwards, "MBAL.RL.DOSTEP: cannot step back in time to CUMTIM " +
                                           NumberText(*s.cumTimTarget) +
                                           " days; the model stands at " + NumberText(m.Time()) +
                                           " days"};
  }
  m.StepTo(std::max(*s.cumTimTarget, m.Time()));
  s.ForgetFlows();
}

void UpdateLayers(ServerState& s) {
  s.WellIndex("MBAL.RL.UPDATELAYERS");
}

void WellData(ServerState& s) {
  const Reservoir& m = s.Model("MBAL.RL.WELLDATA");
  s.errorCode = 0;
  switch (s.wellCommandId) {
    case 4:
      s.wellIntData = static_cast<std::int32_t>(m.Definition().wells.size());
      return;
    case 10:
      s.wellName = m.Definition().wells[s.WellIndex("MBAL.RL.WELLDATA (well name)")].name;
      return;
    case 37:
      s.wellType = static_cast<std::int16_t>(
          m.Definition().wells[s.WellIndex("MBAL.RL.WELLDATA (well type)")].type);
      return;
    case 34: {
      const std::size_t w = s.WellIndex("MBAL.RL.WELLDATA (layer data)");
      // A selection that fails (its tank cannot give the layer's flow) leaves none.
      s.selected.reset();
      if (!s.LayerExists(w)) {
        s.selected = ServerState::Selection{w, s.iprNum, std::nullopt};
        s.errorCode = kErrorNoSuchLayer;  // an answer, not a failure of the command
        return;
      }
      const std::size_t l = static_cast<std::size_t>(s.iprNum);
      const FlowPoint* stored = s.flows.Find(w, l);
      const FlowPoint flow =
          stored ? *stored : m.Flow(w, l, m.TankAt(s.Layer(w, l).tank).Pressure());
      s.selected = ServerState::Selection{w, s.iprNum, flow};
      return;
    }
    case 38: {
      const std::size_t w = s.WellIndex("MBAL.RL.WELLDATA (rate at FBHP)");
      if (!s.LayerExists(w)) {
        throw Failure{kErrorNoSuchLayer, "MBAL.RL.WELLDATA (rate at FBHP): layer " +
                                             std::to_string(s.iprNum) + " of well \"" +
                                             m.Definition().wells[w].name + "\" does not exist"};
      }
      if (!s.fbhp) {
        throw Failure{kErrorBadValue,
                      "MBAL.RL.WELLDATA (rate at FBHP): MBAL.RAWVAL(RL.SMBWELLDATA.FBHP) is "
                      "not set"};
      }
      const std::size_t l = static_cast<std::size_t>(s.iprNum);
      s.flows.Store(w, l, m.Flow(w, l, *s.fbhp + kAtmosphere));
      return;
    }
    default:
      throw Failure{kErrorUnknownCommandId,
                    "MBAL.RL.WELLDATA: MBAL.RL.SMBWELLDATA.COMMANDID " +
                        std::to_string(s.wellCommandId) +
                        " is not known (4 well count, 10 well name, 34 layer data, 37 well "
                        "type, 38 rate at FBHP)"};
  }
}

}  // namespace

void RunCommand(ServerState& s, const std::string& command) {
  const auto is = [&](std::string_view name) { return EqualIgnoringCase(command, name); };
  const auto starts = [&](std::string_view prefix) {
    return command.size() >= prefix.size() &&
           EqualIgnoringCase(std::string_view(command).substr(0, prefix.size()), prefix);
  };
  // A command matches one test at most: those of every layer and step come first.
  if (is("MBAL.RL.WELLDATA")) {
    // SMBERRORDATA.CODE answers the outcome of the last well-data command.
    try {
      WellData(s);
    } catch (const Failure& e) {
      s.errorCode = e.code;
      throw;
    } catch (const TankError&) {
      s.errorCode = kErrorNoTankState;
      throw;
    }
    return;
  }
  if (is("MBAL.RL.RESCALC")) return ResCalc(s);
  if (is("MBAL.RL.UPDATELAYERS")) return UpdateLayers(s);
  if (starts(kInitialise)) return Initialise(s, command);
  if (starts(kSaveFile)) return SaveFile(s, command);
  if (is("MBAL.RL.ALLRESET")) return AllReset(s);
  if (is("MBAL.RL.GETDATA")) return GetData(s);
  if (is("MBAL.RL.DOSTEP")) return DoStep(s);
  throw Failure{kErrorUnknownCommand, "unknown command \"" + InputExcerpt(command) + "\""};
}

}  // namespace corvane::sim
