#include "platform/Settings.h"

#include <array>
#include <cstdlib>
#include <utility>

namespace corvane {

namespace {

constexpr std::array<std::pair<InflowTableMode, std::string_view>, 3> kInflowTableModes{{
    {InflowTableMode::Exact, "exact"},
    {InflowTableMode::Graded, "graded"},
    {InflowTableMode::StepAverage, "step-average"},
}};

// A whole number of seconds, at most a day, in decimal digits alone.
std::optional<std::chrono::seconds> SecondsFromText(const std::string& text) {
  constexpr long kMaxSeconds = 86400;
  if (text.empty() || text.size() > 5) return std::nullopt;
  long seconds = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    seconds = seconds * 10 + (c - '0');
  }
  if (seconds > kMaxSeconds) return std::nullopt;
  return std::chrono::seconds{seconds};
}

}  // namespace

std::optional<std::string> EnvironmentSettings::Environment(std::string_view variable) const {
  const char* text = std::getenv(std::string(variable).c_str());
  if (text == nullptr) return std::nullopt;
  return std::string(text);
}

std::optional<std::string> ReadSetting(const SettingsSource& source, const SettingName& name) {
  std::optional<std::string> text = source.Environment(name.environment);
  if (text && !text->empty()) return text;
  if (name.stored.empty()) return std::nullopt;
  text = source.Stored(name.stored);
  if (text && !text->empty()) return text;
  return std::nullopt;
}

LinkSettings ReadLinkSettings(const SettingsSource* source) {
  LinkSettings settings;
  if (source == nullptr) return settings;
  if (const auto text = ReadSetting(*source, kInflowTablesSetting)) {
    if (const auto mode = InflowTableModeFromName(*text)) {
      settings.inflowTables = *mode;
    } else {
      settings.problems.push_back("unknown inflow table mode \"" + *text +
                                  "\" (exact, graded or step-average); the tables are exact");
    }
  }
  if (const auto folder = ReadSetting(*source, kRecordSetting)) settings.recordFolder = *folder;
  if (const auto text = ReadSetting(*source, kRecordCompressSetting)) {
    if (*text == "0" || *text == "1") {
      settings.compressRecordings = *text == "1";
    } else {
      settings.problems.push_back(std::string(kRecordCompressSetting.environment) + " is \"" +
                                  *text + "\", not 0 or 1; recordings are compressed");
    }
  }
  if (const auto text = ReadSetting(*source, kServerTimeoutSetting)) {
    if (const auto seconds = SecondsFromText(*text)) {
      settings.serverTimeout = *seconds;
    } else {
      settings.problems.push_back("server timeout \"" + *text +
                                  "\" is no whole number of seconds from 0 to 86400; it stays " +
                                  std::to_string(settings.serverTimeout.count()) + " s");
    }
  }
  if (const auto text = ReadSetting(*source, kDiagnosticsSetting)) {
    if (*text == "1" || *text == "0") {
      settings.diagnostics = *text == "1";
    } else {
      settings.problems.push_back("unknown diagnostics setting \"" + *text +
                                  "\" (1 or 0); no diagnostic messages");
    }
  }
  return settings;
}

std::string BehaviourSettingsText(const LinkSettings& settings) {
  return std::string(kInflowTablesSetting.environment) + "=" +
         std::string(InflowTableModeName(settings.inflowTables)) + " " +
         std::string(kDiagnosticsSetting.environment) + "=" + (settings.diagnostics ? "1" : "0");
}

std::optional<std::string> RecordedInflowTables(std::string_view session) {
  const std::string key = std::string(kInflowTablesSetting.environment) + "=";
  while (!session.empty() && session.front() == '#') {
    const std::size_t end = session.find('\n');
    std::string_view line = session.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.substr(0, kSettingsLineStart.size()) == kSettingsLineStart) {
      line.remove_prefix(kSettingsLineStart.size());
      if (line.substr(0, key.size()) == key) {
        line.remove_prefix(key.size());
        return std::string(line.substr(0, line.find(' ')));
      }
    }
    if (end == std::string_view::npos) break;
    session.remove_prefix(end + 1);
  }
  return std::nullopt;
}

std::string_view InflowTableModeName(InflowTableMode mode) {
  for (const auto& [each, name] : kInflowTableModes) {
    if (each == mode) return name;
  }
  return "exact";
}

std::optional<InflowTableMode> InflowTableModeFromName(std::string_view name) {
  for (const auto& [mode, each] : kInflowTableModes) {
    if (each == name) return mode;
  }
  return std::nullopt;
}

}  // namespace corvane
