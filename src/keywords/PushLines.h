#pragma once

#include <optional>
#include <string>

#include "platform/RegionalSettings.h"

namespace corvane {

// The keyword lines handed to the host's network simulator, letter for letter. Each function
// takes the layer's main code and name as they are stored (nothing is escaped).

// Decimals for FormatPushNumber: a fixed count, or the regional default.
inline constexpr int kDefaultDecimals = -1;

// value rounded to decimals places (kDefaultDecimals: the regional default), the regional
// separator, no grouping, no digit before the separator when the integer part is 0.
std::string FormatPushNumber(const RegionalSettings& regional, double value, int decimals);

// "PUSH maincode = " + main code + the label part (empty for names beginning with "NONE").
std::string PushPrefix(const std::string& mainCode, const std::string& layerName);

struct ProducerColumns {
  double gasOilRatio = 0.0;  // scf/stb
  double waterCut = 0.0;     // percent
};

std::string OilTableHeaderLine(const std::string& mainCode, const std::string& layerName);
std::string GasTableHeaderLine(const std::string& mainCode, const std::string& layerName);
// rate in stb/d, pressureDifference in psi; producer columns only for a producing host well.
std::string OilTableRowLine(const RegionalSettings& regional, const std::string& mainCode,
                            const std::string& layerName, int row, double rate,
                            double pressureDifference,
                            const std::optional<ProducerColumns>& producer);
// rate in mmscf/d, pressureDifference in psi.
std::string GasTableRowLine(const RegionalSettings& regional, const std::string& mainCode,
                            const std::string& layerName, int row, double rate,
                            double pressureDifference);
std::string StaticPressureLine(const RegionalSettings& regional, const std::string& mainCode,
                               const std::string& layerName, double staticPressure);
std::string RemoveLine(const std::string& mainCode, const std::string& layerName);
// Ratios in bbl/mmscf.
std::string CondensateRatioLine(const RegionalSettings& regional, double condensateGasRatio);
std::string WaterRatioLine(const RegionalSettings& regional, double waterGasRatio);

}  // namespace corvane
