#include "keywords/PushLines.h"
// Scaffolding: replaced by the real implementation.
#pragma GCC diagnostic ignored "-Wunused-parameter"
namespace corvane {
std::string FormatPushNumber(const RegionalSettings& regional, double value, int decimals) { return {}; }
std::string PushPrefix(const std::string& mainCode, const std::string& layerName) { return {}; }
std::string OilTableHeaderLine(const std::string& mainCode, const std::string& layerName) { return {}; }
std::string GasTableHeaderLine(const std::string& mainCode, const std::string& layerName) { return {}; }
std::string OilTableRowLine(const RegionalSettings& regional, const std::string& mainCode, const std::string& layerName, int row, double rate, double pressureDifference, const std::optional<ProducerColumns>& producer) { return {}; }
std::string GasTableRowLine(const RegionalSettings& regional, const std::string& mainCode, const std::string& layerName, int row, double rate, double pressureDifference) { return {}; }
std::string StaticPressureLine(const RegionalSettings& regional, const std::string& mainCode, const std::string& layerName, double staticPressure) { return {}; }
std::string RemoveLine(const std::string& mainCode, const std::string& layerName) { return {}; }
std::string CondensateRatioLine(const RegionalSettings& regional, double condensateGasRatio) { return {}; }
std::string WaterRatioLine(const RegionalSettings& regional, double waterGasRatio) { return {}; }
}  // namespace corvane
