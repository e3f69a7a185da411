#include "sim/ServerValues.h"

#include <cmath>
#include <type_traits>

#include "core/Text.h"
#include "sim/SimulatedServer.h"

namespace corvane::sim {

namespace {

void CheckHandle(ServerState& s, const std::string& tag, std::int16_t handle) {
  s.Model(tag.c_str());
  if (handle != s.handle) {
    throw Failure{kErrorBadHandle, "\"" + tag + "\" = " + std::to_string(handle) +
                                       " is not the handle of the loaded model (" +
                                       std::to_string(s.handle) + ")"};
  }
}

// A computed number as answered: never an infinity or a NaN passed off as a value.
std::string Answer(const std::string& tag, double value) {
  if (!std::isfinite(value)) {
    throw Failure{kErrorInternal, "\"" + tag + "\": the value computed is not finite"};
  }
  return NumberText(value);
}

template <typename T>
std::string Held(const std::optional<T>& v, const std::string& tag, const char* how) {
  if (!v) {
    throw Failure{kErrorNothingSelected, "\"" + tag + "\" holds nothing yet (" + how + ")"};
  }
  if constexpr (std::is_same_v<T, std::string>) {
    return *v;
  } else {
    return std::to_string(*v);
  }
}

const ServerState::Selection& SelectedLayer(ServerState& s, const std::string& tag) {
  s.Model(tag.c_str());
  if (!s.selected) {
    throw Failure{kErrorNothingSelected,
                  "\"" + tag +
                      "\": no layer is selected (set SMBWELLDATA.HANDLE and IPRNUM, "
                      "then COMMANDID 34 and MBAL.RL.WELLDATA)"};
  }
  if (!s.selected->flow) {
    throw Failure{kErrorNoSuchLayer,
                  "\"" + tag + "\": layer " + std::to_string(s.selected->layer) + " of well \"" +
                      s.model->Definition().wells[s.selected->well].name + "\" does not exist"};
  }
  return *s.selected;
}

// The definition of the selected layer.
const LayerDefinition& SelectedDefinition(ServerState& s, const std::string& tag) {
  const ServerState::Selection& layer = SelectedLayer(s, tag);
  return s.Layer(layer.well, static_cast<std::size_t>(layer.layer));
}

}  // namespace

void SetTagValue(ServerState& s, const std::string& tag, const Value& v) {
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
      (f.field == Field::UseSubsteps ? s.useSubsteps
       : f.field == Field::ResMode   ? s.mode
                                     : s.useSubstep) = i;
      return;
    }
    case Field::EndHistory:
      s.endHistory = Days(tag, v);
      return;
    case Field::DataHandle:
    case Field::ResHandle:
    case Field::MbiHandle: {
      const std::int16_t h = WholeNumber(tag, v);
      CheckHandle(s, tag, h);
      return;
    }
    case Field::DataCommandId:
      s.dataCommandId = WholeNumber(tag, v);
      return;
    case Field::ResCommandId:
    case Field::ResCommand:
      s.resCommand = WholeNumber(tag, v);
      return;
    case Field::ResTankNum:
      s.resTank = WholeNumber(tag, v);
      return;
    case Field::CumTim: {
      const double t = Days(tag, v);
      if (t < 0) throw Failure{kErrorBadValue, "\"" + tag + "\" cannot be negative"};
      s.cumTimTarget = t;
      return;
    }
    case Field::CumOil:
    case Field::CumGas:
    case Field::CumWat:
    case Field::CumGin:
    case Field::CumWin: {
      s.Model(tag.c_str());
      const double c = Finite(tag, v);
      if (c < 0) {
        throw Failure{kErrorBadValue,
                      "\"" + tag + "\" = " + NumberText(c) + ": a cumulative cannot be negative"};
      }
      const int i = static_cast<int>(f.field) - static_cast<int>(Field::CumOil);
      double* slots[] = {&s.record.oil, &s.record.gas, &s.record.water, &s.record.gasInjected,
                         &s.record.waterInjected};
      *slots[i] = c;
      s.staged[static_cast<std::size_t>(i)] = true;
      return;
    }
    case Field::WellCommandId:
      s.wellCommandId = WholeNumber(tag, v);
      return;
    case Field::WellHandle:
      s.wellHandle = WholeNumber(tag, v);
      return;
    case Field::IprNum:
      s.iprNum = WholeNumber(tag, v);
      return;
    case Field::Fbhp: {
      const double p = Finite(tag, v);
      if (p < -kAtmosphere) {
        throw Failure{kErrorBadValue, "\"" + tag + "\" = " + NumberText(p) +
                                          " psig lies below vacuum (-14.7 psig)"};
      }
      s.fbhp = p;
      return;
    }
    default:
      throw Failure{kErrorReadOnlyTag, "tag \"" + tag + "\" can only be read"};
  }
}

std::string TagValue(ServerState& s, const std::string& tag) {
  const FieldInfo& f = FindField(tag);
  switch (f.field) {
    case Field::UseSubsteps:
      return std::to_string(s.useSubsteps);
    case Field::ResUseSubstep:
      return std::to_string(s.useSubstep);
    case Field::ResMode:
      return std::to_string(s.mode);
    case Field::EndHistory:
      return NumberText(s.endHistory);
    case Field::DataHandle:
    case Field::ResHandle:
    case Field::MbiHandle:
      s.Model(tag.c_str());
      return std::to_string(s.handle);
    case Field::DataCommandId:
      return std::to_string(s.dataCommandId);
    case Field::DataIntData:
      return Held(s.dataIntData, tag, "send SMBDATA.COMMANDID 11 and MBAL.RL.GETDATA first");
    case Field::ResCommandId:
    case Field::ResCommand:
      return std::to_string(s.resCommand);
    case Field::ResTankNum:
      return std::to_string(s.resTank);
    case Field::CumTim:
      return NumberText(s.Model(tag.c_str()).Time());
    case Field::CumOil:
      s.Model(tag.c_str());
      return NumberText(s.record.oil);
    case Field::CumGas:
      s.Model(tag.c_str());
      return NumberText(s.record.gas);
    case Field::CumWat:
      s.Model(tag.c_str());
      return NumberText(s.record.water);
    case Field::CumGin:
      s.Model(tag.c_str());
      return NumberText(s.record.gasInjected);
    case Field::CumWin:
      s.Model(tag.c_str());
      return NumberText(s.record.waterInjected);
    case Field::WellCommandId:
      return std::to_string(s.wellCommandId);
    case Field::WellHandle:
      return std::to_string(s.wellHandle);
    case Field::IprNum:
      return std::to_string(s.iprNum);
    case Field::WellIntData:
      return Held(s.wellIntData, tag, "send SMBWELLDATA.COMMANDID 4 and MBAL.RL.WELLDATA first");
    case Field::WellName:
      return Held(s.wellName, tag, "send SMBWELLDATA.COMMANDID 10 and MBAL.RL.WELLDATA first");
    case Field::WellType:
      return Held(s.wellType, tag, "send SMBWELLDATA.COMMANDID 37 and MBAL.RL.WELLDATA first");
    case Field::IprType: {
      // A missing layer answers -1; SMBERRORDATA.CODE tells why (216).
      s.Model(tag.c_str());
      if (s.selected && !s.selected->flow) return "-1";
      return std::to_string(static_cast<int>(SelectedDefinition(s, tag).ipr));
    }
    case Field::TankNum: {
      return std::to_string(SelectedDefinition(s, tag).tank + 1);
    }
    case Field::ResPress: {
      return Answer(tag, s.model->TankAt(SelectedDefinition(s, tag).tank).Pressure() - kAtmosphere);
    }
    case Field::Qtot:
      return Answer(tag, SelectedLayer(s, tag).flow->rate);
    case Field::Gor:
      return Answer(tag, SelectedLayer(s, tag).flow->gor);
    case Field::WaterCut:
      return Answer(tag, SelectedLayer(s, tag).flow->waterCut);
    case Field::Cgr:
      return Answer(tag, SelectedLayer(s, tag).flow->cgr);
    case Field::Wgr:
      return Answer(tag, SelectedLayer(s, tag).flow->wgr);
    case Field::Fbhp:
      if (!s.fbhp) throw Failure{kErrorNothingSelected, "\"" + tag + "\" is not set"};
      return NumberText(*s.fbhp);
    case Field::ErrorCode:
      return std::to_string(s.errorCode);
  }
  throw Failure{kErrorUnknownTag, "unknown tag \"" + InputExcerpt(tag) + "\""};
}

}  // namespace corvane::sim
