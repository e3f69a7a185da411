#pragma once

#include <cstdint>
#include <string>

#include "state/LinkState.h"

// Every command and tag the link sends to MBAL, grouped by the server data structure it names,
// and the short call sequences that several parts of the driver repeat. The names are strings
// made once, so that a server call does not build its tag anew.
namespace corvane {

// Commands run through OSDoCommand. The two file commands take the quoted file name and ")".
namespace command {
inline const std::string AllReset = "MBAL.RL.ALLRESET";
inline const std::string Initialise = "MBAL.RL.INITIALISE(";
inline const std::string GetData = "MBAL.RL.GETDATA";
inline const std::string ResCalc = "MBAL.RL.RESCALC";
inline const std::string WellData = "MBAL.RL.WELLDATA";
inline const std::string UpdateLayers = "MBAL.RL.UPDATELAYERS";
inline const std::string DoStep = "MBAL.RL.DOSTEP";
inline const std::string SaveFile = "MBAL.RL.SAVEFILE(";
}  // namespace command

// The model: "MBAL.RL.SMBDATA.".
namespace smbdata {
inline const std::string UseSubsteps = "MBAL.RL.SMBDATA.USESUBSTEPS";
inline const std::string EndHistory = "MBAL.RL.SMBDATA.ENDHISTORY";
inline const std::string Handle = "MBAL.RL.SMBDATA.HANDLE";
inline const std::string CommandId = "MBAL.RL.SMBDATA.COMMANDID";
inline const std::string IntData = "MBAL.RL.SMBDATA.INTDATA";
}  // namespace smbdata

// A tank of the model: "MBAL.RL.SMBRESDATA." and its raw cumulatives.
namespace smbresdata {
inline const std::string Handle = "MBAL.RL.SMBRESDATA.HANDLE";
inline const std::string CommandId = "MBAL.RL.SMBRESDATA.COMMANDID";
inline const std::string Command = "MBAL.RL.SMBRESDATA.COMMAND";
inline const std::string TankNum = "MBAL.RL.SMBRESDATA.TANKNUM";
inline const std::string UseSubstep = "MBAL.RL.SMBRESDATA.USESUBSTEP";
inline const std::string Mode = "MBAL.RL.SMBRESDATA.MODE";
inline const std::string CumTim = "MBAL.RL.SMBRESDATA.CUMTIM";
inline const std::string CumOil = "MBAL.RAWVAL(RL.SMBRESDATA.CUMOIL)";
inline const std::string CumGas = "MBAL.RAWVAL(RL.SMBRESDATA.CUMGAS)";
inline const std::string CumWat = "MBAL.RAWVAL(RL.SMBRESDATA.CUMWAT)";
inline const std::string CumGin = "MBAL.RAWVAL(RL.SMBRESDATA.CUMGIN)";
inline const std::string CumWin = "MBAL.RAWVAL(RL.SMBRESDATA.CUMWIN)";
}  // namespace smbresdata

// A well and one of its layers: "MBAL.RL.SMBWELLDATA." and its raw values.
namespace smbwelldata {
inline const std::string CommandId = "MBAL.RL.SMBWELLDATA.COMMANDID";
inline const std::string Handle = "MBAL.RL.SMBWELLDATA.HANDLE";
inline const std::string MbiHandle = "MBAL.RL.SMBWELLDATA.MBIHANDLE";
inline const std::string IprNum = "MBAL.RL.SMBWELLDATA.IPRNUM";
inline const std::string IntData = "MBAL.RL.SMBWELLDATA.INTDATA";
inline const std::string WellName = "MBAL.RL.SMBWELLDATA.WELLNAME";
inline const std::string TankNum = "MBAL.RL.SMBWELLDATA.TANKNUM";
inline const std::string WellType = "MBAL.RL.SMBWELLDATA.WELLTYPE";
inline const std::string IprType = "MBAL.RL.SMBWELLDATA.IPRTYPE";
inline const std::string QTot = "MBAL.RL.SMBWELLDATA.QTOT";
inline const std::string ResPress = "MBAL.RAWVAL(RL.SMBWELLDATA.RESPRESS)";
inline const std::string Fbhp = "MBAL.RAWVAL(RL.SMBWELLDATA.FBHP)";
inline const std::string Cgr = "MBAL.RAWVAL(RL.SMBWELLDATA.CGR)";
inline const std::string Wgr = "MBAL.RAWVAL(RL.SMBWELLDATA.WGR)";
inline const std::string Gor = "MBAL.RAWVAL(RL.SMBWELLDATA.GOR)";
inline const std::string WaterCut = "MBAL.RAWVAL(RL.SMBWELLDATA.WATERCUT)";
}  // namespace smbwelldata

// The error of the last well command: "MBAL.RL.SMBERRORDATA.".
namespace smberrordata {
inline const std::string Code = "MBAL.RL.SMBERRORDATA.CODE";
// The code MBAL answers when the requested layer of a well does not exist.
inline constexpr std::int16_t kNoSuchLayer = 216;
}  // namespace smberrordata

// The codes written to SMBDATA COMMANDID, SMBRESDATA COMMANDID and SMBRESDATA COMMAND.
inline constexpr std::int16_t kModelData = 11;
inline constexpr std::int16_t kTankData = 8;
inline constexpr std::int16_t kReadCumulatives = 8;
inline constexpr std::int16_t kWriteCumulatives = 9;

// The codes written to SMBWELLDATA COMMANDID before "MBAL.RL.WELLDATA".
enum WellDataCommand : std::int16_t {
  kWellCount = 4,
  kWellName = 10,
  kLayerData = 34,
  kWellTypeData = 37,
  kRatesAtFlowingPressure = 38,
};

// The sequences below take the well handle and layer number as computed (a slot's 1-based
// number minus 1, say) and convert each to 16 bits as its own call sends it, so that a value out
// of range fails with error 6 after exactly the server calls before it.

// Sets the well handle and runs "MBAL.RL.UPDATELAYERS".
void UpdateLayersOfWell(LinkState& link, long wellHandle);

// Selects the model and the well, then runs WellDataOfLayer.
void WellDataOfWell(LinkState& link, long wellHandle, long iprNum, WellDataCommand id);

// Selects the layer iprNum of the well selected before and runs the well command.
void WellDataOfLayer(LinkState& link, long iprNum, WellDataCommand id);

// Runs a well command on the layer and well selected before.
void RunWellData(LinkState& link, WellDataCommand id);

// The value of a tag, converted through the regional settings (error 13 when it is no number).
double GetServerNumber(LinkState& link, const std::string& tag);
std::int16_t GetServerInt16(LinkState& link, const std::string& tag);

}  // namespace corvane
