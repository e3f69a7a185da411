#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "platform/Recordings.h"
#include "platform/Settings.h"

namespace corvane {
namespace {

// Settings held in two maps: the process environment and the user's store.
class MapSettings : public SettingsSource {
 public:
  std::map<std::string, std::string, std::less<>> environment, stored;

  std::optional<std::string> Environment(std::string_view variable) const override {
    return Find(environment, variable);
  }
  std::optional<std::string> Stored(std::string_view valueName) const override {
    return Find(stored, valueName);
  }

 private:
  static std::optional<std::string> Find(const std::map<std::string, std::string, std::less<>>& map,
                                         std::string_view key) {
    const auto found = map.find(key);
    if (found == map.end()) return std::nullopt;
    return found->second;
  }
};

TEST(ReadLinkSettings, TakesTheEnvironmentFirstThenTheUsersStore) {
  const struct {
    const char* environment;  // nullptr: not set
    const char* stored;
    InflowTableMode expected;
    bool problem;
  } cases[] = {
      {nullptr, nullptr, InflowTableMode::Exact, false},
      {"graded", nullptr, InflowTableMode::Graded, false},
      {nullptr, "step-average", InflowTableMode::StepAverage, false},
      {"exact", "graded", InflowTableMode::Exact, false},  // the environment wins
      {"", "graded", InflowTableMode::Graded, false},      // an empty variable sets nothing
      {"Graded", nullptr, InflowTableMode::Exact, true},   // names are exact
      {"linear", "graded", InflowTableMode::Exact, true},  // a wrong variable is not passed over
  };
  for (const auto& c : cases) {
    MapSettings source;
    if (c.environment) source.environment["CORVANE_INFLOW_TABLES"] = c.environment;
    if (c.stored) source.stored["InflowTables"] = c.stored;
    const LinkSettings settings = ReadLinkSettings(&source);
    SCOPED_TRACE(std::string(c.environment ? c.environment : "-") + " / " +
                 (c.stored ? c.stored : "-"));
    EXPECT_EQ(settings.inflowTables, c.expected);
    ASSERT_EQ(settings.problems.size(), c.problem ? 1U : 0U);
    if (c.problem) {
      EXPECT_NE(settings.problems[0].find(c.environment), std::string::npos);
    }
  }
}

// The recording's folder and compression come from the environment alone, never the store.
TEST(ReadLinkSettings, TakesTheRecordingFromTheEnvironmentOnly) {
  const struct {
    const char* folder;    // CORVANE_RECORD; nullptr: not set
    const char* compress;  // CORVANE_RECORD_COMPRESS
    std::string expectedFolder;
    bool compressed;
    bool problem;
  } cases[] = {
      {nullptr, nullptr, "", true, false}, {"rec", nullptr, "rec", true, false},
      {"rec", "0", "rec", false, false},   {"rec", "1", "rec", true, false},
      {"rec", "off", "rec", true, true},   {"", "0", "", false, false},
  };
  for (const auto& c : cases) {
    MapSettings source;
    if (c.folder) source.environment["CORVANE_RECORD"] = c.folder;
    if (c.compress) source.environment["CORVANE_RECORD_COMPRESS"] = c.compress;
    source.stored["CORVANE_RECORD"] = "stored";
    source.stored[""] = "stored";
    SCOPED_TRACE(std::string(c.folder ? c.folder : "-") + " / " + (c.compress ? c.compress : "-"));
    const LinkSettings settings = ReadLinkSettings(&source);
    EXPECT_EQ(settings.recordFolder, c.expectedFolder);
    EXPECT_EQ(settings.compressRecordings, c.compressed);
    EXPECT_EQ(settings.problems.size(), c.problem ? 1U : 0U);
  }
}

TEST(ReadLinkSettings, ServerTimeoutIsWholeSecondsUpToADay) {
  const struct {
    const char* environment;  // nullptr: not set
    const char* stored;
    long expected;
    bool problem;
  } cases[] = {
      {nullptr, nullptr, 300, false},   {"5", nullptr, 5, false},
      {nullptr, "0", 0, false},         {"2", "7", 2, false},
      {"86400", nullptr, 86400, false}, {"86401", nullptr, 300, true},
      {"-1", nullptr, 300, true},       {"1.5", "7", 300, true},
      {"5s", nullptr, 300, true},       {"999999999999", nullptr, 300, true},
  };
  for (const auto& c : cases) {
    MapSettings source;
    if (c.environment) source.environment["CORVANE_SERVER_TIMEOUT"] = c.environment;
    if (c.stored) source.stored["ServerTimeout"] = c.stored;
    const LinkSettings settings = ReadLinkSettings(&source);
    SCOPED_TRACE(std::string(c.environment ? c.environment : "-") + " / " +
                 (c.stored ? c.stored : "-"));
    EXPECT_EQ(settings.serverTimeout.count(), c.expected);
    ASSERT_EQ(settings.problems.size(), c.problem ? 1U : 0U);
    if (c.problem) {
      EXPECT_NE(settings.problems[0].find(c.environment), std::string::npos);
    }
  }
}

TEST(ReadLinkSettings, DiagnosticsAreOnOnlyForOne) {
  const struct {
    const char* environment;  // nullptr: not set
    const char* stored;
    bool expected;
    bool problem;
  } cases[] = {
      {nullptr, nullptr, false, false}, {"1", nullptr, true, false}, {nullptr, "1", true, false},
      {"0", "1", false, false},         {"yes", "1", false, true},
  };
  for (const auto& c : cases) {
    MapSettings source;
    if (c.environment) source.environment["CORVANE_DIAGNOSTICS"] = c.environment;
    if (c.stored) source.stored["Diagnostics"] = c.stored;
    const LinkSettings settings = ReadLinkSettings(&source);
    SCOPED_TRACE(std::string(c.environment ? c.environment : "-") + " / " +
                 (c.stored ? c.stored : "-"));
    EXPECT_EQ(settings.diagnostics, c.expected);
    EXPECT_EQ(settings.problems.size(), c.problem ? 1U : 0U);
  }
}

TEST(ReadLinkSettings, WithoutASourceGivesTheDefaults) {
  const LinkSettings settings = ReadLinkSettings(nullptr);
  EXPECT_EQ(settings.inflowTables, InflowTableMode::Exact);
  EXPECT_EQ(settings.recordFolder, "");
  EXPECT_TRUE(settings.compressRecordings);
  EXPECT_EQ(settings.serverTimeout.count(), 300);
  EXPECT_FALSE(settings.diagnostics);
  EXPECT_TRUE(settings.problems.empty());
}

TEST(InflowTableModeName, RoundTripsEveryMode) {
  for (const InflowTableMode mode :
       {InflowTableMode::Exact, InflowTableMode::Graded, InflowTableMode::StepAverage}) {
    EXPECT_EQ(InflowTableModeFromName(InflowTableModeName(mode)), mode);
  }
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

// A recording opens with its header, which names the settings; its replay finds the mode
// there among the comment lines that open the session.
TEST(RecordedInflowTables, AreFoundInTheRecordingsHeader) {
  EXPECT_EQ(RecordedInflowTables("setnum INITIALISECORVANE\n"), std::nullopt);
  const RecordingStamp stamp{{2027, 1, 5, 9, 30, 12}, {2027, 1, 5, 8, 30, 12}, 4242, 4243, "h"};
  for (const InflowTableMode mode :
       {InflowTableMode::Exact, InflowTableMode::Graded, InflowTableMode::StepAverage}) {
    LinkSettings settings;
    settings.inflowTables = mode;
    const std::string header = RecordingHeader(stamp, settings);
    const std::string name(InflowTableModeName(mode));
    EXPECT_EQ(header.substr(header.find('\n') + 1),
              "# settings: CORVANE_INFLOW_TABLES=" + name + " CORVANE_DIAGNOSTICS=0\n");
    EXPECT_EQ(RecordedInflowTables(header + "setnum INITIALISECORVANE\n"), name);
    // Behind other comment lines, and with a carriage return, it is still found; behind a call
    // it is a comment like any other.
    EXPECT_EQ(RecordedInflowTables("# made by hand\r\n# settings: CORVANE_INFLOW_TABLES=" + name +
                                   "\r\n"),
              name);
    EXPECT_EQ(RecordedInflowTables("setnum INITIALISECORVANE\n" + header), std::nullopt);
  }
}

}  // namespace
}  // namespace corvane
