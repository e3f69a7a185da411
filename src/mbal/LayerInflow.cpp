#include "mbal/LayerInflow.h"

#include "mbal/Connection.h"
#include "mbal/Protocol.h"

namespace corvane {

LayerInflow ReadLayerInflow(LinkState& link, std::int16_t slot) {
  LayerInflow inflow;
  WellDataOfWell(link, link.MbalWellIndex[slot] - 1L, -1L, kWellTypeData);
  inflow.wellTypeCode = GetServerInt16(link, smbwelldata::WellType);
  WellDataOfLayer(link, link.MbalLayerIndex[slot] - 1L, kLayerData);
  if (link.ServerActive == 0) {
    inflow.answer = LayerInflow::Answer::ServerLost;
    return inflow;
  }
  // The IPR type only has to be a number.
  GetServerInt16(link, smbwelldata::IprType);
  if (GetServerInt16(link, smberrordata::Code) == smberrordata::kNoSuchLayer) {
    inflow.answer = LayerInflow::Answer::NoSuchLayer;
    return inflow;
  }
  inflow.resPress = GetServerNumber(link, smbwelldata::ResPress);
  return inflow;
}

LayerRates ReadRatesAtFlowingPressure(LinkState& link, double fbhp, InflowRatios ratios) {
  LayerRates rates;
  OSSetValue(link, smbwelldata::CommandId, std::int16_t{kRatesAtFlowingPressure});
  OSSetValue(link, smbwelldata::Fbhp, fbhp);
  OSDoCommand(link, command::WellData);
  RunWellData(link, kLayerData);
  switch (ratios) {
    case InflowRatios::Condensate:
      rates.cgr = GetServerNumber(link, smbwelldata::Cgr);
      break;
    case InflowRatios::Water:
      rates.wgr = GetServerNumber(link, smbwelldata::Wgr);
      break;
    case InflowRatios::GasOilAndWaterCut:
      rates.gor = GetServerNumber(link, smbwelldata::Gor);
      rates.waterCutFraction = GetServerNumber(link, smbwelldata::WaterCut);
      break;
    case InflowRatios::None:
      break;
  }
  rates.qTot = GetServerNumber(link, smbwelldata::QTot);
  return rates;
}

}  // namespace corvane
