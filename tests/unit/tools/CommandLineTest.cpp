#include <gtest/gtest.h>

#include <sstream>

#include "corvane-host/shared/CommandLine.h"

namespace corvane::host {
namespace {

TEST(CommandLine, ReadsTheOptionsEachCommandTakes) {
  std::ostringstream err;
  const auto replay = ReadCommandLine(
      {"--trace", "--server", "script:s.txt", "--fail-call", "7", "-"}, kReplayCommand, err);
  ASSERT_TRUE(replay) << err.str();
  EXPECT_EQ(replay->server.kind, ServerOptions::Kind::Script);
  EXPECT_EQ(replay->server.scriptFile, "s.txt");
  EXPECT_TRUE(replay->server.trace);
  EXPECT_EQ(replay->server.failCall, 7);
  EXPECT_EQ(replay->input, "-");

  const auto run = ReadCommandLine(
      {"c.case", "--quiet", "--server", "none", "--results", "r.mbr", "--plot", "p.svg"},
      kRunCommand, err);
  ASSERT_TRUE(run) << err.str();
  EXPECT_EQ(run->server.kind, ServerOptions::Kind::None);
  EXPECT_TRUE(run->quiet);
  EXPECT_EQ(run->results, "r.mbr");
  EXPECT_EQ(run->plot, "p.svg");
  EXPECT_EQ(run->input, "c.case");
  EXPECT_EQ(err.str(), "");
}

TEST(CommandLine, NamesWhatIsWrongAndShowsTheUsage) {
  const struct {
    std::vector<std::string> args;
    const CommandSyntax* command;
    const char* error;  // how standard error begins
  } cases[] = {
      {{}, &kReplayCommand, "corvane-host: no SESSION given"},
      {{"--trace"}, &kRunCommand, "corvane-host: no CASE given"},
      {{"--server", "mbal", "s"},
       &kReplayCommand,
       "corvane-host: --server takes sim, none or script:FILE, not \"mbal\""},
      {{"--server", "script:f", "c"},
       &kRunCommand,
       "corvane-host: --server takes sim or none, not \"script:f\""},
      {{"--server", "script:", "s"},
       &kReplayCommand,
       "corvane-host: --server takes sim, none or script:FILE, not \"script:\""},
      {{"--fail-call", "0", "s"},
       &kReplayCommand,
       "corvane-host: --fail-call takes a whole number from 1, not \"0\""},
      {{"--fail-call", "3x", "c"},
       &kRunCommand,
       "corvane-host: --fail-call takes a whole number from 1, not \"3x\""},
      {{"--quiet", "s"}, &kReplayCommand, "corvane-host: unknown or incomplete option --quiet"},
      {{"c", "--plot"}, &kRunCommand, "corvane-host: unknown or incomplete option --plot"},
      {{"a", "b"}, &kReplayCommand, "corvane-host: one session only, not also \"b\""},
      {{"a", "b"}, &kRunCommand, "corvane-host: one case file only, not also \"b\""},
  };
  for (const auto& c : cases) {
    std::ostringstream err;
    EXPECT_FALSE(ReadCommandLine(c.args, *c.command, err));
    const std::string text = err.str();
    EXPECT_EQ(text.rfind(c.error, 0), 0u) << text;
    EXPECT_NE(text.find(std::string(c.command->usage) + "\n"), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace corvane::host
