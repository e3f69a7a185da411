#include "sim/SimulatedServer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <map>
#include <optional>
#include <vector>

#include "core/Text.h"
#include "sim/ModelFile.h"
#include "sim/Reservoir.h"

namespace corvane::sim {

namespace {

constexpr double kAtmosphere = 14.7;

// A failure of one server call: its code and its description.
struct Failure {
  std::int32_t code;
  std::string text;
};

// The variables of the protocol, by group and field.
enum class Field {
  // MBAL.RL.SMBDATA.
  UseSubsteps,
  EndHistory,
  DataHandle,
  DataCommandId,
  DataIntData,
  // MBAL.RL.SMBRESDATA.
  ResHandle,
  ResCommandId,
  ResCommand,
  ResUseSubstep,
  ResMode,
  ResTankNum,
  CumTim,
  CumOil,
  CumGas,
  CumWat,
  CumGin,
  CumWin,
  // MBAL.RL.SMBWELLDATA.
  WellCommandId,
  WellHandle,
  MbiHandle,
  IprNum,
  WellIntData,
  WellName,
  TankNum,
  WellType,
  IprType,
  Qtot,
  ResPress,
  Fbhp,
  Cgr,
  Wgr,
  Gor,
  WaterCut,
  // MBAL.RL.SMBERRORDATA.
  ErrorCode,
};

struct FieldInfo {
  const char* name;  // GROUP.FIELD
  Field field;
  bool writable;
};

const FieldInfo kFields[] = {
    {"SMBDATA.USESUBSTEPS", Field::UseSubsteps, true},
    {"SMBDATA.ENDHISTORY", Field::EndHistory, true},
    {"SMBDATA.HANDLE", Field::DataHandle, true},
    {"SMBDATA.COMMANDID", Field::DataCommandId, true},
    {"SMBDATA.INTDATA", Field::DataIntData, false},
    {"SMBRESDATA.HANDLE", Field::ResHandle, true},
    {"SMBRESDATA.COMMANDID", Field::ResCommandId, true},
    {"SMBRESDATA.COMMAND", Field::ResCommand, true},
    {"SMBRESDATA.USESUBSTEP", Field::ResUseSubstep, true},
    {"SMBRESDATA.MODE", Field::ResMode, true},
    {"SMBRESDATA.TANKNUM", Field::ResTankNum, true},
    {"SMBRESDATA.CUMTIM", Field::CumTim, true},
    {"SMBRESDATA.CUMOIL", Field::CumOil, true},
    {"SMBRESDATA.CUMGAS", Field::CumGas, true},
    {"SMBRESDATA.CUMWAT", Field::CumWat, true},
    {"SMBRESDATA.CUMGIN", Field::CumGin, true},
    {"SMBRESDATA.CUMWIN", Field::CumWin, true},
    {"SMBWELLDATA.COMMANDID", Field::WellCommandId, true},
    {"SMBWELLDATA.HANDLE", Field::WellHandle, true},
    {"SMBWELLDATA.MBIHANDLE", Field::MbiHandle, true},
    {"SMBWELLDATA.IPRNUM", Field::IprNum, true},
    {"SMBWELLDATA.INTDATA", Field::WellIntData, false},
    {"SMBWELLDATA.WELLNAME", Field::WellName, false},
    {"SMBWELLDATA.TANKNUM", Field::TankNum, false},
    {"SMBWELLDATA.WELLTYPE", Field::WellType, false},
    {"SMBWELLDATA.IPRTYPE", Field::IprType, false},
    {"SMBWELLDATA.QTOT", Field::Qtot, false},
    {"SMBWELLDATA.RESPRESS", Field::ResPress, false},
    {"SMBWELLDATA.FBHP", Field::Fbhp, true},
    {"SMBWELLDATA.CGR", Field::Cgr, false},
    {"SMBWELLDATA.WGR", Field::Wgr, false},
    {"SMBWELLDATA.GOR", Field::Gor, false},
    {"SMBWELLDATA.WATERCUT", Field::WaterCut, false},
    {"SMBERRORDATA.CODE", Field::ErrorCode, false},
};

// "MBAL.RL.GROUP.FIELD" or "MBAL.RAWVAL(RL.GROUP.FIELD)": both spellings name the same value
// (the server works in oilfield units only, so a raw value is the value).
const FieldInfo& FindField(const std::string& tag) {
  const std::string t = UpperAscii(tag);
  std::string key;
  if (t.rfind("MBAL.RL.", 0) == 0) {
    key = t.substr(8);
  } else if (t.rfind("MBAL.RAWVAL(RL.", 0) == 0 && t.size() > 16 && t.back() == ')') {
    key = t.substr(15, t.size() - 16);
  }
  for (const FieldInfo& f : kFields) {
    if (key == f.name) return f;
  }
  throw Failure{kErrorUnknownTag, "unknown tag \"" + InputExcerpt(tag) + "\""};
}

// A value handed to SetValue.
struct Value {
  double number;
  bool integer;
};

std::int16_t WholeNumber(const std::string& tag, const Value& v) {
  if (!v.integer &&
      (!(std::nearbyint(v.number) == v.number) || v.number < -32768 || v.number > 32767)) {
    throw Failure{kErrorBadValue,
                  "\"" + tag + "\" takes a whole number, not " + NumberText(v.number)};
  }
  return static_cast<std::int16_t>(v.number);
}

double Finite(const std::string& tag, const Value& v) {
  if (!std::isfinite(v.number)) {
    throw Failure{kErrorBadValue, "\"" + tag + "\" takes a finite number"};
  }
  return v.number;
}

// Times and day numbers: within about 27,000 years, so that every date the results file names
// is a day number of 32 bits.
constexpr double kLongestTimeDays = 1e7;

double Days(const std::string& tag, const Value& v) {
  const double days = Finite(tag, v);
  if (std::fabs(days) > kLongestTimeDays) {
    throw Failure{kErrorBadValue, "\"" + tag + "\" = " + NumberText(days) +
                                      " days is out of range (-1e+07 to 1e+07)"};
  }
  return days;
}

// The quoted file name of "PREFIX(\"name\")".
std::string QuotedArgument(const std::string& command, std::size_t prefixLength) {
  const std::string rest = command.substr(prefixLength);
  if (rest.size() < 3 || rest.front() != '"' || rest.substr(rest.size() - 2) != "\")") {
    throw Failure{kErrorMalformedCommand, "malformed command \"" + command +
                                              "\": the file name must stand in double "
                                              "quotes inside the parentheses"};
  }
  return rest.substr(1, rest.size() - 3);
}

class SimulatedServer : public OpenServer {
 public:
  struct Selection {
    std::size_t well;
    std::int16_t layer;
    std::optional<FlowPoint> flow;  // nullopt: the layer does not exist
  };

  std::int32_t DoCommand(const std::string& command) override {
    return Guard([&] { Command(command); });
  }
  void SetValue(const std::string& tag, std::int16_t value) override {
    Guard([&] { Set(tag, Value{static_cast<double>(value), true}); });
  }
  void SetValue(const std::string& tag, double value) override {
    Guard([&] { Set(tag, Value{value, false}); });
  }
  std::string GetValue(const std::string& tag) override {
    std::string answer;
    Guard([&] { answer = Get(tag); });
    return answer;
  }
  std::int32_t GetLastError(const std::string& appName) override {
    return UpperAscii(appName) == "MBAL" ? lastError_ : 0;
  }
  std::string GetErrorDescription(std::int32_t code) override {
    if (const auto it = descriptions_.find(code); it != descriptions_.end()) return it->second;
    if (code == 0) return "no error";
    return "error " + std::to_string(code);
  }

 private:
  // Runs one call; a failure is recorded as the last error, never thrown out.
  template <typename F>
  std::int32_t Guard(F&& f) {
    try {
      f();
      lastError_ = kErrorNone;
    } catch (const Failure& e) {
      Fail(e);
    } catch (const TankError& e) {
      Fail(Failure{kErrorNoTankState, e.what()});
    } catch (const std::exception& e) {
      Fail(Failure{kErrorInternal, std::string("internal error: ") + e.what()});
    } catch (...) {
      Fail(Failure{kErrorInternal, "internal error"});
    }
    return lastError_;
  }

  void Fail(const Failure& e) {
    lastError_ = e.code;
    descriptions_[e.code] = e.text;
  }

  Reservoir& Model(const char* what) {
    if (!model_) {
      throw Failure{kErrorNoModel, std::string(what) +
                                       ": no model is loaded (send MBAL.RL.INITIALISE(\"file\") "
                                       "first)"};
    }
    return *model_;
  }

  std::size_t WellIndex(const char* what) {
    const Reservoir& m = Model(what);
    if (wellHandle_ < 0 || static_cast<std::size_t>(wellHandle_) >= m.Definition().wells.size()) {
      throw Failure{kErrorNoSuchWell,
                    std::string(what) + ": well handle " + std::to_string(wellHandle_) +
                        " does not exist (the "
                        "model has " +
                        std::to_string(m.Definition().wells.size()) + " wells, handles from 0)"};
    }
    return static_cast<std::size_t>(wellHandle_);
  }

  // ---- commands ----

  void Command(const std::string& command) {
    const std::string c = UpperAscii(command);
    if (c.rfind("MBAL.RL.INITIALISE(", 0) == 0) return Initialise(command);
    if (c.rfind("MBAL.RL.SAVEFILE(", 0) == 0) return SaveFile(command);
    if (c == "MBAL.RL.ALLRESET") return AllReset();
    if (c == "MBAL.RL.GETDATA") return GetData();
    if (c == "MBAL.RL.RESCALC") return ResCalc();
    if (c == "MBAL.RL.WELLDATA") {
      // SMBERRORDATA.CODE answers the outcome of the last well-data command.
      try {
        WellData();
      } catch (const Failure& e) {
        errorCode_ = e.code;
        throw;
      } catch (const TankError&) {
        errorCode_ = kErrorNoTankState;
        throw;
      }
      return;
    }
    if (c == "MBAL.RL.UPDATELAYERS") return UpdateLayers();
    if (c == "MBAL.RL.DOSTEP") return DoStep();
    throw Failure{kErrorUnknownCommand, "unknown command \"" + InputExcerpt(command) + "\""};
  }

  void Initialise(const std::string& command) {
    const std::string path = QuotedArgument(command, std::string("MBAL.RL.INITIALISE(").size());
    Unload();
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
    if (endHistory_ >= 0) {
      start = endHistory_ - definition.startDay;
      if (start < 0) {
        const std::int32_t day = static_cast<std::int32_t>(std::floor(endHistory_));
        throw Failure{kErrorBadValue,
                      "MBAL.RL.INITIALISE: the prediction start (MBAL.RL.SMBDATA.ENDHISTORY = " +
                          NumberText(endHistory_) + ", " + DateText(day) +
                          ") is before the model's start date " + DateText(definition.startDay) +
                          " in \"" + InputExcerpt(path) + "\""};
      }
    }
    model_.emplace(std::move(definition), start);
    handle_ = nextHandle_;
    nextHandle_ = nextHandle_ == 32767 ? 1 : static_cast<std::int16_t>(nextHandle_ + 1);
    ForgetFlows();
  }

  void Unload() {
    model_.reset();
    handle_ = 0;
    selected_.reset();
    flows_.clear();
    wellIntData_.reset();
    wellName_.reset();
    wellType_.reset();
    dataIntData_.reset();
  }

  void ForgetFlows() {
    selected_.reset();
    flows_.clear();
    if (!model_) return;
    for (const WellDefinition& w : model_->Definition().wells) flows_.emplace_back(w.layers.size());
  }

  void SaveFile(const std::string& command) {
    const std::string path = QuotedArgument(command, std::string("MBAL.RL.SAVEFILE(").size());
    const Reservoir& m = Model("MBAL.RL.SAVEFILE");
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

  void AllReset() {
    if (!model_) return;
    model_->Reset();
    ForgetFlows();
    staged_ = {};
  }

  void GetData() {
    const Reservoir& m = Model("MBAL.RL.GETDATA");
    if (dataCommandId_ != 11) {
      throw Failure{kErrorUnknownCommandId, "MBAL.RL.GETDATA: MBAL.RL.SMBDATA.COMMANDID " +
                                                std::to_string(dataCommandId_) +
                                                " is not known (11 = number of tanks)"};
    }
    dataIntData_ = static_cast<std::int32_t>(m.NumTanks());
  }

  void ResCalc() {
    Reservoir& m = Model("MBAL.RL.RESCALC");
    const std::size_t tanks = m.NumTanks();
    if (resTank_ < 0 || static_cast<std::size_t>(resTank_) > tanks) {
      throw Failure{kErrorNoSuchTank, "MBAL.RL.RESCALC: MBAL.RL.SMBRESDATA.TANKNUM " +
                                          std::to_string(resTank_) +
                                          " does not exist (tanks 1 to " + std::to_string(tanks) +
                                          ", 0 = the whole field)"};
    }
    if (resCommand_ == 8) {
      // Read: the tank's cumulatives (the field's sums for tank 0) into the record.
      Cumulatives c;
      for (std::size_t i = 0; i < tanks; ++i) {
        if (resTank_ != 0 && i + 1 != static_cast<std::size_t>(resTank_)) continue;
        const Cumulatives& t = m.TankAt(i).Cum();
        c.oil += t.oil;
        c.gas += t.gas;
        c.water += t.water;
        c.gasInjected += t.gasInjected;
        c.waterInjected += t.waterInjected;
      }
      record_ = c;
      staged_ = {};
      return;
    }
    if (resCommand_ == 9) {
      if (resTank_ == 0) {
        throw Failure{kErrorNoSuchTank,
                      "MBAL.RL.RESCALC: cumulatives are written to one tank (TANKNUM 1 to " +
                          std::to_string(tanks) + "); tank 0 stands for the whole field"};
      }
      Tank& tank = m.TankAt(static_cast<std::size_t>(resTank_ - 1));
      // Values not written since the last read keep the tank's own.
      Cumulatives c = tank.Cum();
      if (staged_[0]) c.oil = record_.oil;
      if (staged_[1]) c.gas = record_.gas;
      if (staged_[2]) c.water = record_.water;
      if (staged_[3]) c.gasInjected = record_.gasInjected;
      if (staged_[4]) c.waterInjected = record_.waterInjected;
      tank.Book(c);
      staged_ = {};
      ForgetFlows();
      return;
    }
    throw Failure{kErrorUnknownCommandId, "MBAL.RL.RESCALC: request " +
                                              std::to_string(resCommand_) +
                                              " is not known (SMBRESDATA.COMMAND 8 = read the "
                                              "tank's results, 9 = write its cumulatives)"};
  }

  void DoStep() {
    Reservoir& m = Model("MBAL.RL.DOSTEP");
    if (!cumTimTarget_) {
      throw Failure{kErrorBadValue,
                    "MBAL.RL.DOSTEP: MBAL.RL.SMBRESDATA.CUMTIM (the time to step to) is not set"};
    }
    if (*cumTimTarget_ < m.Time() - 1e-9) {
      throw Failure{kErrorTimeBackwards, "MBAL.RL.DOSTEP: cannot step back in time to CUMTIM " +
                                             NumberText(*cumTimTarget_) +
                                             " days; the model stands at " + NumberText(m.Time()) +
                                             " days"};
    }
    m.StepTo(std::max(*cumTimTarget_, m.Time()));
    ForgetFlows();
  }

  void UpdateLayers() { WellIndex("MBAL.RL.UPDATELAYERS"); }

  void WellData() {
    const Reservoir& m = Model("MBAL.RL.WELLDATA");
    errorCode_ = 0;
    switch (wellCommandId_) {
      case 4:
        wellIntData_ = static_cast<std::int32_t>(m.Definition().wells.size());
        return;
      case 10:
        wellName_ = m.Definition().wells[WellIndex("MBAL.RL.WELLDATA (well name)")].name;
        return;
      case 37:
        wellType_ = static_cast<std::int16_t>(
            m.Definition().wells[WellIndex("MBAL.RL.WELLDATA (well type)")].type);
        return;
      case 34: {
        const std::size_t w = WellIndex("MBAL.RL.WELLDATA (layer data)");
        // A selection that fails (its tank cannot give the layer's flow) leaves none.
        selected_.reset();
        if (!LayerExists(w)) {
          selected_ = Selection{w, iprNum_, std::nullopt};
          errorCode_ = kErrorNoSuchLayer;  // an answer, not a failure of the command
          return;
        }
        const std::size_t l = static_cast<std::size_t>(iprNum_);
        const auto& stored = flows_[w][l];
        const FlowPoint flow =
            stored ? *stored : m.Flow(w, l, m.TankAt(Layer(w, l).tank).Pressure());
        selected_ = Selection{w, iprNum_, flow};
        return;
      }
      case 38: {
        const std::size_t w = WellIndex("MBAL.RL.WELLDATA (rate at FBHP)");
        if (!LayerExists(w)) {
          throw Failure{kErrorNoSuchLayer, "MBAL.RL.WELLDATA (rate at FBHP): layer " +
                                               std::to_string(iprNum_) + " of well \"" +
                                               m.Definition().wells[w].name + "\" does not exist"};
        }
        if (!fbhp_) {
          throw Failure{kErrorBadValue,
                        "MBAL.RL.WELLDATA (rate at FBHP): MBAL.RAWVAL(RL.SMBWELLDATA.FBHP) is "
                        "not set"};
        }
        const std::size_t l = static_cast<std::size_t>(iprNum_);
        flows_[w][l] = m.Flow(w, l, *fbhp_ + kAtmosphere);
        return;
      }
      default:
        throw Failure{kErrorUnknownCommandId,
                      "MBAL.RL.WELLDATA: MBAL.RL.SMBWELLDATA.COMMANDID " +
                          std::to_string(wellCommandId_) +
                          " is not known (4 well count, 10 well name, 34 layer data, 37 well "
                          "type, 38 rate at FBHP)"};
    }
  }

  bool LayerExists(std::size_t well) const {
    return iprNum_ >= 0 &&
           static_cast<std::size_t>(iprNum_) < model_->Definition().wells[well].layers.size();
  }
  const LayerDefinition& Layer(std::size_t w, std::size_t l) const {
    return model_->Definition().wells[w].layers[l];
  }

  // ---- values ----

  void CheckHandle(const std::string& tag, std::int16_t handle) {
    Model(tag.c_str());
    if (handle != handle_) {
      throw Failure{kErrorBadHandle, "\"" + tag + "\" = " + std::to_string(handle) +
                                         " is not the handle of the loaded model (" +
                                         std::to_string(handle_) + ")"};
    }
  }

  void Set(const std::string& tag, const Value& v) {
    const FieldInfo& f = FindField(tag);
    if (!f.writable) throw Failure{kErrorReadOnlyTag, "tag \"" + tag + "\" can only be read"};
    switch (f.field) {
      case Field::UseSubsteps:
      case Field::ResUseSubstep:
      case Field::ResMode: {
        const std::int16_t i = WholeNumber(tag, v);
        if (i != 0 && i != 1) {
          throw Failure{kErrorBadValue, "\"" + tag + "\" takes 0 or 1, not " + std::to_string(i)};
        }
        (f.field == Field::UseSubsteps ? useSubsteps_
         : f.field == Field::ResMode   ? mode_
                                       : useSubstep_) = i;
        return;
      }
      case Field::EndHistory:
        endHistory_ = Days(tag, v);
        return;
      case Field::DataHandle:
      case Field::ResHandle:
      case Field::MbiHandle: {
        const std::int16_t h = WholeNumber(tag, v);
        CheckHandle(tag, h);
        return;
      }
      case Field::DataCommandId:
        dataCommandId_ = WholeNumber(tag, v);
        return;
      case Field::ResCommandId:
      case Field::ResCommand:
        resCommand_ = WholeNumber(tag, v);
        return;
      case Field::ResTankNum:
        resTank_ = WholeNumber(tag, v);
        return;
      case Field::CumTim: {
        const double t = Days(tag, v);
        if (t < 0) throw Failure{kErrorBadValue, "\"" + tag + "\" cannot be negative"};
        cumTimTarget_ = t;
        return;
      }
      case Field::CumOil:
      case Field::CumGas:
      case Field::CumWat:
      case Field::CumGin:
      case Field::CumWin: {
        Model(tag.c_str());
        const double c = Finite(tag, v);
        if (c < 0) {
          throw Failure{kErrorBadValue,
                        "\"" + tag + "\" = " + NumberText(c) + ": a cumulative cannot be negative"};
        }
        const int i = static_cast<int>(f.field) - static_cast<int>(Field::CumOil);
        double* slots[] = {&record_.oil, &record_.gas, &record_.water, &record_.gasInjected,
                           &record_.waterInjected};
        *slots[i] = c;
        staged_[static_cast<std::size_t>(i)] = true;
        return;
      }
      case Field::WellCommandId:
        wellCommandId_ = WholeNumber(tag, v);
        return;
      case Field::WellHandle:
        wellHandle_ = WholeNumber(tag, v);
        return;
      case Field::IprNum:
        iprNum_ = WholeNumber(tag, v);
        return;
      case Field::Fbhp: {
        const double p = Finite(tag, v);
        if (p < -kAtmosphere) {
          throw Failure{kErrorBadValue, "\"" + tag + "\" = " + NumberText(p) +
                                            " psig lies below vacuum (-14.7 psig)"};
        }
        fbhp_ = p;
        return;
      }
      default:
        throw Failure{kErrorReadOnlyTag, "tag \"" + tag + "\" can only be read"};
    }
  }

  // A computed number as answered: never an infinity or a NaN passed off as a value.
  static std::string Answer(const std::string& tag, double value) {
    if (!std::isfinite(value)) {
      throw Failure{kErrorInternal, "\"" + tag + "\": the value computed is not finite"};
    }
    return NumberText(value);
  }

  template <typename T>
  static std::string Held(const std::optional<T>& v, const std::string& tag, const char* how) {
    if (!v) {
      throw Failure{kErrorNothingSelected, "\"" + tag + "\" holds nothing yet (" + how + ")"};
    }
    if constexpr (std::is_same_v<T, std::string>) {
      return *v;
    } else {
      return std::to_string(*v);
    }
  }

  const Selection& SelectedLayer(const std::string& tag) {
    Model(tag.c_str());
    if (!selected_) {
      throw Failure{kErrorNothingSelected,
                    "\"" + tag +
                        "\": no layer is selected (set SMBWELLDATA.HANDLE and IPRNUM, "
                        "then COMMANDID 34 and MBAL.RL.WELLDATA)"};
    }
    if (!selected_->flow) {
      throw Failure{kErrorNoSuchLayer,
                    "\"" + tag + "\": layer " + std::to_string(selected_->layer) + " of well \"" +
                        model_->Definition().wells[selected_->well].name + "\" does not exist"};
    }
    return *selected_;
  }

  std::string Get(const std::string& tag) {
    const FieldInfo& f = FindField(tag);
    switch (f.field) {
      case Field::UseSubsteps:
        return std::to_string(useSubsteps_);
      case Field::ResUseSubstep:
        return std::to_string(useSubstep_);
      case Field::ResMode:
        return std::to_string(mode_);
      case Field::EndHistory:
        return NumberText(endHistory_);
      case Field::DataHandle:
      case Field::ResHandle:
      case Field::MbiHandle:
        Model(tag.c_str());
        return std::to_string(handle_);
      case Field::DataCommandId:
        return std::to_string(dataCommandId_);
      case Field::DataIntData:
        return Held(dataIntData_, tag, "send SMBDATA.COMMANDID 11 and MBAL.RL.GETDATA first");
      case Field::ResCommandId:
      case Field::ResCommand:
        return std::to_string(resCommand_);
      case Field::ResTankNum:
        return std::to_string(resTank_);
      case Field::CumTim:
        return NumberText(Model(tag.c_str()).Time());
      case Field::CumOil:
        Model(tag.c_str());
        return NumberText(record_.oil);
      case Field::CumGas:
        Model(tag.c_str());
        return NumberText(record_.gas);
      case Field::CumWat:
        Model(tag.c_str());
        return NumberText(record_.water);
      case Field::CumGin:
        Model(tag.c_str());
        return NumberText(record_.gasInjected);
      case Field::CumWin:
        Model(tag.c_str());
        return NumberText(record_.waterInjected);
      case Field::WellCommandId:
        return std::to_string(wellCommandId_);
      case Field::WellHandle:
        return std::to_string(wellHandle_);
      case Field::IprNum:
        return std::to_string(iprNum_);
      case Field::WellIntData:
        return Held(wellIntData_, tag, "send SMBWELLDATA.COMMANDID 4 and MBAL.RL.WELLDATA first");
      case Field::WellName:
        return Held(wellName_, tag, "send SMBWELLDATA.COMMANDID 10 and MBAL.RL.WELLDATA first");
      case Field::WellType:
        return Held(wellType_, tag, "send SMBWELLDATA.COMMANDID 37 and MBAL.RL.WELLDATA first");
      case Field::IprType: {
        // A missing layer answers -1; SMBERRORDATA.CODE tells why (216).
        Model(tag.c_str());
        if (selected_ && !selected_->flow) return "-1";
        const Selection& s = SelectedLayer(tag);
        return std::to_string(static_cast<int>(Layer(s.well, s.layer).ipr));
      }
      case Field::TankNum: {
        const Selection& s = SelectedLayer(tag);
        return std::to_string(Layer(s.well, s.layer).tank + 1);
      }
      case Field::ResPress: {
        const Selection& s = SelectedLayer(tag);
        return Answer(tag, model_->TankAt(Layer(s.well, s.layer).tank).Pressure() - kAtmosphere);
      }
      case Field::Qtot:
        return Answer(tag, SelectedLayer(tag).flow->rate);
      case Field::Gor:
        return Answer(tag, SelectedLayer(tag).flow->gor);
      case Field::WaterCut:
        return Answer(tag, SelectedLayer(tag).flow->waterCut);
      case Field::Cgr:
        return Answer(tag, SelectedLayer(tag).flow->cgr);
      case Field::Wgr:
        return Answer(tag, SelectedLayer(tag).flow->wgr);
      case Field::Fbhp:
        if (!fbhp_) throw Failure{kErrorNothingSelected, "\"" + tag + "\" is not set"};
        return NumberText(*fbhp_);
      case Field::ErrorCode:
        return std::to_string(errorCode_);
    }
    throw Failure{kErrorUnknownTag, "unknown tag \"" + InputExcerpt(tag) + "\""};
  }

  std::optional<Reservoir> model_;
  std::int16_t handle_ = 0;
  std::int16_t nextHandle_ = 1;
  std::int32_t lastError_ = 0;
  std::map<std::int32_t, std::string> descriptions_;
  // SMBDATA
  std::int16_t useSubsteps_ = 0;
  double endHistory_ = -1;
  std::int16_t dataCommandId_ = 0;
  std::optional<std::int32_t> dataIntData_;
  // SMBRESDATA
  std::int16_t resCommand_ = 0;
  std::int16_t useSubstep_ = 0;
  std::int16_t mode_ = 0;
  std::int16_t resTank_ = 0;
  std::optional<double> cumTimTarget_;
  Cumulatives record_;
  std::array<bool, 5> staged_{};
  // SMBWELLDATA
  std::int16_t wellCommandId_ = 0;
  std::int16_t wellHandle_ = 0;
  std::int16_t iprNum_ = 0;
  std::optional<double> fbhp_;  // psig
  std::optional<std::int32_t> wellIntData_;
  std::optional<std::string> wellName_;
  std::optional<std::int16_t> wellType_;
  std::optional<Selection> selected_;
  // The last rate computed (COMMANDID 38) per well and layer, until the tanks change.
  std::vector<std::vector<std::optional<FlowPoint>>> flows_;
  // SMBERRORDATA
  std::int32_t errorCode_ = 0;
};

}  // namespace

std::unique_ptr<OpenServer> SimulatedServerFactory::Create(const std::string& progId,
                                                           const LinkSettings&) {
  if (UpperAscii(progId) != UpperAscii(kReservoirServerProgId)) return nullptr;
  return std::make_unique<SimulatedServer>();
}

}  // namespace corvane::sim
