#include <gtest/gtest.h>

#include <new>
#include <sstream>
#include <stdexcept>

#include "corvane-host/cli/HostMain.h"
#include "corvane-host/shared/TextFormat.h"
#include "support/TempDir.h"

namespace corvane::host {
namespace {

TEST(ErrorLine, NamesTheToolAndShowsWhatAsTerminalText) {
  EXPECT_EQ(ErrorLine("f.case:3: \"x\" = \x1B"), "corvane-host: f.case:3: \"x\" = \\x1B\n");
}

// Whatever fails inside the tool, the process goes on to exit with one error line.
TEST(ErrorLine, AFailureThatReachesTheToolIsOneErrorLineAndStatusOne) {
  testing::TempDir t;
  const std::string session = t.Write("s.session", "setnum INITIALISECORVANE\n");
  const struct {
    std::function<void()> fail;
    std::string line;
  } cases[] = {
      {[] { throw std::bad_alloc(); }, "corvane-host: out of memory\n"},
      {[] { throw std::runtime_error("no door\a"); }, "corvane-host: no door\\x07\n"},
      {[] { throw 42; }, "corvane-host: internal error\n"},
  };
  for (const auto& c : cases) {
    const DoorMaker failing = [&](std::unique_ptr<OpenServerFactory>) -> std::unique_ptr<LinkDoor> {
      c.fail();
      return nullptr;
    };
    std::ostringstream out, err;
    EXPECT_EQ(HostMain({"replay", session}, failing, out, err), 1);
    EXPECT_EQ(err.str(), c.line);
  }
}

}  // namespace
}  // namespace corvane::host
