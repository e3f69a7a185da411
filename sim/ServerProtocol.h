#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace corvane::sim {

// A failure of one server call: its code (ServerError) and its description.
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
  std::string_view name;  // GROUP.FIELD
  Field field;
  bool writable;
};

// The field a tag names, in either spelling and any letter case: "MBAL.RL.GROUP.FIELD" or
// "MBAL.RAWVAL(RL.GROUP.FIELD)" (the server works in oilfield units only, so a raw value is the
// value). Throws Failure kErrorUnknownTag for any other tag.
const FieldInfo& FindField(std::string_view tag);

// A value handed to SetValue.
struct Value {
  double number;
  bool integer;
};

// The value as the field's type takes it, or a Failure kErrorBadValue naming the tag: a whole
// number of 16 bits, a finite number, a time in days within about 27,000 years (so that every
// date the results file names is a day number of 32 bits).
std::int16_t WholeNumber(const std::string& tag, const Value& v);
double Finite(const std::string& tag, const Value& v);
double Days(const std::string& tag, const Value& v);

// The quoted file name of "PREFIX(\"name\")", the prefix prefixLength characters long.
std::string QuotedArgument(const std::string& command, std::size_t prefixLength);

}  // namespace corvane::sim
