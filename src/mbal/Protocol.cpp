#include "mbal/Protocol.h"

#include "core/RuntimeError.h"
#include "mbal/Connection.h"

namespace corvane {

void UpdateLayersOfWell(LinkState& link, long wellHandle) {
  OSSetValue(link, smbwelldata::Handle, ToInt16(wellHandle));
  OSDoCommand(link, command::UpdateLayers);
}

void WellDataOfWell(LinkState& link, long wellHandle, long iprNum, WellDataCommand id) {
  OSSetValue(link, smbwelldata::MbiHandle, link.MbalModelHandle);
  OSSetValue(link, smbwelldata::Handle, ToInt16(wellHandle));
  WellDataOfLayer(link, iprNum, id);
}

void WellDataOfLayer(LinkState& link, long iprNum, WellDataCommand id) {
  OSSetValue(link, smbwelldata::IprNum, ToInt16(iprNum));
  RunWellData(link, id);
}

void RunWellData(LinkState& link, WellDataCommand id) {
  OSSetValue(link, smbwelldata::CommandId, static_cast<std::int16_t>(id));
  OSDoCommand(link, command::WellData);
}

double GetServerNumber(LinkState& link, const std::string& tag) {
  return ReadServerNumber(link, OSGetValue(link, tag));
}

std::int16_t GetServerInt16(LinkState& link, const std::string& tag) {
  return ReadServerInt16(link, OSGetValue(link, tag));
}

}  // namespace corvane
