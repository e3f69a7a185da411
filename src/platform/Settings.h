#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// One setting of the link: the environment variable that sets it for a process, and the value
// name in the user's own store (on Windows under HKCU\Software\Corvane) that sets it for a user;
// a setting with no stored name is read from the environment alone.
struct SettingName {
  std::string_view environment;
  std::string_view stored;
};

// Where a platform keeps settings. Either may hold nothing; the environment wins.
class SettingsSource {
 public:
  virtual ~SettingsSource() = default;
  virtual std::optional<std::string> Environment(std::string_view variable) const = 0;
  virtual std::optional<std::string> Stored(std::string_view valueName) const = 0;
};

// The process environment alone, as a portable program has it: no user's store.
class EnvironmentSettings : public SettingsSource {
 public:
  std::optional<std::string> Environment(std::string_view variable) const override;
  std::optional<std::string> Stored(std::string_view) const override { return std::nullopt; }
};

// How the inflow tables place their rows and take their rates.
enum class InflowTableMode { Exact, Graded, StepAverage };

inline constexpr SettingName kInflowTablesSetting{"CORVANE_INFLOW_TABLES", "InflowTables"};
// The folder each link records its session into (docs/replay.md); a recording is asked for one
// process at a time, so the environment alone sets it.
inline constexpr SettingName kRecordSetting{"CORVANE_RECORD", ""};
// "0" writes recordings as plain text; they are gzip otherwise.
inline constexpr SettingName kRecordCompressSetting{"CORVANE_RECORD_COMPRESS", ""};
inline constexpr SettingName kServerTimeoutSetting{"CORVANE_SERVER_TIMEOUT", "ServerTimeout"};
inline constexpr SettingName kDiagnosticsSetting{"CORVANE_DIAGNOSTICS", "Diagnostics"};

// The settings that change the link's behaviour. Every default is the behaviour an existing host
// was written against.
struct LinkSettings {
  InflowTableMode inflowTables = InflowTableMode::Exact;
  // Where recordings go; empty: nothing is recorded.
  std::string recordFolder;
  bool compressRecordings = true;
  // How long one call to a reservoir server in a process of its own may take before the link
  // gives it up and treats the server as lost; 0 for no limit.
  std::chrono::seconds serverTimeout{300};
  // "1": a property call whose name matches no row adds one WARNING message, once per name and
  // method; the call's answer is the same either way. "0" or nothing: no such message.
  bool diagnostics = false;
  // One text per setting whose value could not be read (the default then holds), for the link
  // to report as a WARNING message.
  std::vector<std::string> problems;
};

// The text of one setting: the environment first, then the user's store; nullopt when neither
// holds it (an empty text counts as none).
std::optional<std::string> ReadSetting(const SettingsSource& source, const SettingName& name);

// Every setting of the link; with no source, the defaults.
LinkSettings ReadLinkSettings(const SettingsSource* source);

// The settings that change what the link answers, as a recording's header names them after
// kSettingsLineStart: "CORVANE_INFLOW_TABLES=exact CORVANE_DIAGNOSTICS=0", one NAME=VALUE per
// setting, separated by blanks.
std::string BehaviourSettingsText(const LinkSettings& settings);
inline constexpr std::string_view kSettingsLineStart = "# settings: ";

// The inflow table mode named by a settings line among the comment lines that open a session
// text; nullopt when there is none.
std::optional<std::string> RecordedInflowTables(std::string_view session);

// The name a mode has in a setting and on a command line ("exact", "graded", "step-average").
std::string_view InflowTableModeName(InflowTableMode mode);
std::optional<InflowTableMode> InflowTableModeFromName(std::string_view name);

}  // namespace corvane
