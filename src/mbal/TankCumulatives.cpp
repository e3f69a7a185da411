#include "mbal/TankCumulatives.h"

#include "mbal/Connection.h"
#include "mbal/Protocol.h"

namespace corvane {

TankOfLayer ReadTankOfSelectedLayer(LinkState& link) {
  TankOfLayer of;
  of.tank = GetServerInt16(link, smbwelldata::TankNum);
  of.handle = GetServerInt16(link, smbwelldata::MbiHandle);
  return of;
}

TankCumulatives ReadTankCumulatives(LinkState& link, const TankOfLayer& tank) {
  OSSetValue(link, smbresdata::Handle, tank.handle);
  OSSetValue(link, smbresdata::Command, kReadCumulatives);
  OSSetValue(link, smbresdata::TankNum, tank.tank);
  OSDoCommand(link, command::ResCalc);
  TankCumulatives cum;
  cum.oil = GetServerNumber(link, smbresdata::CumOil);
  cum.gas = GetServerNumber(link, smbresdata::CumGas);
  cum.water = GetServerNumber(link, smbresdata::CumWat);
  cum.gasInjected = GetServerNumber(link, smbresdata::CumGin);
  cum.waterInjected = GetServerNumber(link, smbresdata::CumWin);
  return cum;
}

namespace {

void StageTankCumulatives(LinkState& link, const TankOfLayer& tank, const TankCumulatives& cum) {
  OSSetValue(link, smbresdata::Handle, tank.handle);
  OSSetValue(link, smbresdata::Command, kWriteCumulatives);
  OSSetValue(link, smbresdata::TankNum, tank.tank);
  OSSetValue(link, smbresdata::UseSubstep, std::int16_t{0});
  OSSetValue(link, smbresdata::Mode, std::int16_t{0});
  OSSetValue(link, smbresdata::CumGin, cum.gasInjected);
  OSSetValue(link, smbresdata::CumWin, cum.waterInjected);
  OSSetValue(link, smbresdata::CumGas, cum.gas);
  OSSetValue(link, smbresdata::CumOil, cum.oil);
  OSSetValue(link, smbresdata::CumWat, cum.water);
}

}  // namespace

void WriteTankCumulatives(LinkState& link, const TankOfLayer& tank, const TankCumulatives& cum) {
  StageTankCumulatives(link, tank, cum);
  OSDoCommand(link, command::ResCalc);
}

bool TryTankCumulatives(LinkState& link, const TankOfLayer& tank, const TankCumulatives& cum) {
  StageTankCumulatives(link, tank, cum);
  return OSTryCommand(link, command::ResCalc);
}

}  // namespace corvane
