#include "platform/RegionalSettings.h"
// Scaffolding: replaced by the real implementation.
#pragma GCC diagnostic ignored "-Wunused-parameter"
namespace corvane {
std::string PortableRegionalSettings::DecimalSeparator() const { return "."; }
int PortableRegionalSettings::DefaultDecimals() const { return 2; }
double PortableRegionalSettings::ReadNumber(const std::string& text) const { return 0.0; }
std::optional<CalendarDate> PortableRegionalSettings::ReadDate(const std::string& text) const { return std::nullopt; }
std::string PortableRegionalSettings::MonthAbbreviation(int month) const { return {}; }
}  // namespace corvane
