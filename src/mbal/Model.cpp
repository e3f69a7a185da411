#include "mbal/Model.h"

#include <chrono>

#include "core/Calendar.h"
#include "core/RuntimeError.h"
#include "mbal/Connection.h"
#include "mbal/Protocol.h"
#include "state/Messages.h"
#include "state/Registry.h"

namespace corvane {

namespace {

constexpr const char* kInvalidStartDate =
    "WARNING : Start date for prediction is invalid. Please check. ZOR will default to starting "
    "prediction from the end of MBAL's history match.";

std::chrono::year_month_day YearMonthDay(const CalendarDate& date) {
  return std::chrono::year{date.year} / static_cast<unsigned>(date.month) /
         static_cast<unsigned>(date.day);
}

}  // namespace

double PredictionStartDay(LinkState& link) {
  if (link.PredictionStartDate == "Default") return -1.0;
  const auto start = link.platform.regional->ReadDate(link.PredictionStartDate);
  const auto origin = link.platform.regional->ReadDate("01 Jan 1900");
  if (!start || !origin) {
    AddTextString(link, kInvalidStartDate, "ERROR");
    return -1.0;
  }
  const std::int32_t days = DayNumber(YearMonthDay(*start)) - DayNumber(YearMonthDay(*origin));
  if (days < 0) return -1.0;
  return static_cast<double>(days + 2);
}

void InitialiseModel(LinkState& link) {
  if (link.ServerActive == 0) InitialiseServer(link);
  MarkUnlinkedHostLayers(link);
  if (link.ServerActive == 0) return;
  OSDoCommand(link, command::AllReset);
  if (link.ServerActive == 0) return;
  link.ServerHoldsSteps = false;
  OSSetValue(link, smbdata::UseSubsteps, std::int16_t{0});
  link.MbalStartTime = PredictionStartDay(link);
  OSSetValue(link, smbdata::EndHistory, link.MbalStartTime);
  OSDoFileCommand(link, command::Initialise, link.MbalModelName);
  if (link.ServerActive == 0) return;
  link.MbalModelHandle = GetServerInt16(link, smbdata::Handle);
  OSSetValue(link, smbdata::Handle, link.MbalModelHandle);
  OSSetValue(link, smbdata::CommandId, kModelData);
  OSDoCommand(link, command::GetData);
  // The answer is only checked for being a number.
  GetServerInt16(link, smbdata::IntData);
  OSSetValue(link, smbresdata::Handle, link.MbalModelHandle);
  OSSetValue(link, smbresdata::CommandId, kTankData);
  OSSetValue(link, smbresdata::TankNum, std::int16_t{0});
  OSDoCommand(link, command::ResCalc);
  link.MbalStartTime = GetServerNumber(link, smbresdata::CumTim);
}

void ResetModel(LinkState& link) {
  if (link.ServerActive == 0) return;
  OSDoCommand(link, command::AllReset);
  if (link.ServerActive != 0) link.ServerHoldsSteps = false;  // the model holds no step now
}

void SetInitialiseMbalModel(LinkState& link, std::int16_t&, double&) {
  InitialiseModel(link);
}

}  // namespace corvane
