#include "keywords/PushLines.h"

namespace corvane {

namespace {

constexpr const char* kNoteLine = " Error = note Line = ' ";

// Row 1 closes its quoted text after "deltap"; every other row closes it with blank, quote,
// blank.
std::string RowEnding(int row) {
  return row == 1 ? " deltap'" : " ' ";
}

}  // namespace

std::string FormatPushNumber(const RegionalSettings& regional, double value, int decimals) {
  if (decimals == kDefaultDecimals) decimals = regional.DefaultDecimals();
  return FormatNumber(regional, value, decimals);
}

std::string PushPrefix(const std::string& mainCode, const std::string& layerName) {
  std::string prefix = "PUSH maincode = " + mainCode;
  if (!layerName.starts_with("NONE")) prefix += " label = '" + layerName + "' ";
  return prefix;
}

std::string OilTableHeaderLine(const std::string& mainCode, const std::string& layerName) {
  return PushPrefix(mainCode, layerName) + kNoteLine + "IFPTAB EXECUTE '";
}

std::string GasTableHeaderLine(const std::string& mainCode, const std::string& layerName) {
  return PushPrefix(mainCode, layerName) + kNoteLine + "GIFPTAB EXECUTE '";
}

std::string OilTableRowLine(const RegionalSettings& regional, const std::string& mainCode,
                            const std::string& layerName, int row, double rate,
                            double pressureDifference,
                            const std::optional<ProducerColumns>& producer) {
  std::string line = PushPrefix(mainCode, layerName) + kNoteLine + "IFPTAB " +
                     FormatPushNumber(regional, row, 0) + " " + " " +
                     FormatPushNumber(regional, rate, 3) + " stb/d" + " " +
                     FormatPushNumber(regional, pressureDifference, 3) + " psi";
  if (producer) {
    line += " " + FormatPushNumber(regional, producer->gasOilRatio, 3) + " scf/stb" + " " +
            FormatPushNumber(regional, producer->waterCut, 3);
  }
  return line + RowEnding(row);
}

std::string GasTableRowLine(const RegionalSettings& regional, const std::string& mainCode,
                            const std::string& layerName, int row, double rate,
                            double pressureDifference) {
  return PushPrefix(mainCode, layerName) + kNoteLine + "GIFPTAB " +
         FormatPushNumber(regional, row, 0) + " " + " " + FormatPushNumber(regional, rate, 3) +
         " mmscf/d" + " " + FormatPushNumber(regional, pressureDifference, 3) + " psi" +
         RowEnding(row);
}

std::string StaticPressureLine(const RegionalSettings& regional, const std::string& mainCode,
                               const std::string& layerName, double staticPressure) {
  return PushPrefix(mainCode, layerName) + kNoteLine +
         "LAYER PWS = " + FormatPushNumber(regional, staticPressure, 3) + " psia ' ";
}

std::string RemoveLine(const std::string& mainCode, const std::string& layerName) {
  return PushPrefix(mainCode, layerName) + " REMOVE";
}

std::string CondensateRatioLine(const RegionalSettings& regional, double condensateGasRatio) {
  return "RATE LGR bbl/mmscf = " + FormatPushNumber(regional, condensateGasRatio, kDefaultDecimals);
}

std::string WaterRatioLine(const RegionalSettings& regional, double waterGasRatio) {
  return "RATE LGR bbl/mmscf = " + FormatPushNumber(regional, waterGasRatio, kDefaultDecimals) +
         " wcut =100.0";
}

}  // namespace corvane
