#include "sim/ServerProtocol.h"

#include <array>
#include <cmath>
#include <cstdlib>

#include "core/NameHash.h"
#include "core/Text.h"
#include "sim/Reservoir.h"
#include "sim/SimulatedServer.h"

namespace corvane::sim {

namespace {

constexpr FieldInfo kFields[] = {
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

bool StartsIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualIgnoringCase(text.substr(0, prefix.size()), prefix);
}

// The fields by the hash of their names in any letter case, open addressing in a table four
// times their number: one hash of a few words of the tag and, but for a rare collision, one
// compare.
class FieldTable {
 public:
  constexpr FieldTable() {
    for (const FieldInfo& f : kFields) {
      std::size_t i = NameHash(f.name, LetterCase::Folded) % kSlots;
      while (slots_[i] != nullptr) i = (i + 1) % kSlots;
      slots_[i] = &f;
    }
  }
  const FieldInfo* Find(std::string_view key) const {
    for (std::size_t i = NameHash(key, LetterCase::Folded) % kSlots; slots_[i] != nullptr;
         i = (i + 1) % kSlots) {
      if (EqualIgnoringCase(slots_[i]->name, key)) return slots_[i];
    }
    return nullptr;
  }

 private:
  static constexpr std::size_t kSlots = 4 * std::size(kFields);
  std::array<const FieldInfo*, kSlots> slots_{};
};

constexpr FieldTable kFieldTable;

}  // namespace

const FieldInfo& FindField(std::string_view tag) {
  std::string_view key;
  constexpr std::string_view kPlain = "MBAL.RL.";
  constexpr std::string_view kRaw = "MBAL.RAWVAL(RL.";
  if (StartsIgnoringCase(tag, kPlain)) {
    key = tag.substr(kPlain.size());
  } else if (StartsIgnoringCase(tag, kRaw) && tag.size() > kRaw.size() + 1 && tag.back() == ')') {
    key = tag.substr(kRaw.size(), tag.size() - kRaw.size() - 1);
  }
  if (const FieldInfo* f = kFieldTable.Find(key)) return *f;
  throw Failure{kErrorUnknownTag, "unknown tag \"" + InputExcerpt(tag) + "\""};
}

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

double Days(const std::string& tag, const Value& v) {
  constexpr double kLongestTimeDays = 1e7;
  const double days = Finite(tag, v);
  if (std::fabs(days) > kLongestTimeDays) {
    throw Failure{kErrorBadValue, "\"" + tag + "\" = " + NumberText(days) +
                                      " days is out of range (-1e+07 to 1e+07)"};
  }
  return days;
}

std::string QuotedArgument(const std::string& command, std::size_t prefixLength) {
  const std::string rest = command.substr(prefixLength);
  if (rest.size() < 3 || rest.front() != '"' || rest.substr(rest.size() - 2) != "\")") {
    throw Failure{kErrorMalformedCommand, "malformed command \"" + command +
                                              "\": the file name must stand in double "
                                              "quotes inside the parentheses"};
  }
  return rest.substr(1, rest.size() - 3);
}

}  // namespace corvane::sim
