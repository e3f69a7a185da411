#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/MemoryRecordings.h"
#include "support/TestLink.h"

namespace corvane {
namespace {

using testing::Messages;
using testing::TestLink;

// CORVANE_DIAGNOSTICS as a process sets it; no user's store.
class DiagnosticsSetting : public SettingsSource {
 public:
  explicit DiagnosticsSetting(std::string value) : value_(std::move(value)) {}
  std::optional<std::string> Environment(std::string_view variable) const override {
    if (variable == "CORVANE_DIAGNOSTICS") return value_;
    return std::nullopt;
  }
  std::optional<std::string> Stored(std::string_view) const override { return std::nullopt; }

 private:
  std::string value_;
};

// A few calls, among them names that match no row: a typo, a lower-case name, a get-only name
// through a set method and a string property through the number method; each is made twice.
std::vector<std::string> PlayTypos(TestLink& t) {
  std::vector<std::string> answers;
  for (int round = 0; round < 2; ++round) {
    const auto typo = t.SetStr("ADDZORLAYERNAM", 1, "Upper A");
    const auto lower = t.SetNum("abortlevel", 0, 1.0);
    const auto getOnly = t.SetNum("TOTALNUMOFZORLAYERS", 4, 2.0);
    const auto wrongMethod = t.GetNum("MBALMODELNAME", 0, 7.5);
    const auto known = t.GetNum("ABORTLEVEL", 0, 7.5);
    for (const auto& o : {lower, getOnly, wrongMethod, known}) {
      answers.push_back(std::to_string(o.hr) + " " + std::to_string(o.num) + " " +
                        std::to_string(o.datum));
    }
    answers.push_back(std::to_string(typo.hr) + " " + typo.datum);
  }
  return answers;
}

// The diagnostics setting adds one WARNING message per unknown name and method, the first time;
// every call answers as without it. Off (unset or "0"), no message at all.
TEST(Door, DiagnosticsWarnOnceOfEachUnknownNameAndChangeNoAnswer) {
  TestLink plain;
  const std::vector<std::string> answers = PlayTypos(plain);
  EXPECT_EQ(Messages(plain), std::vector<std::string>{});
  const DiagnosticsSetting off("0");
  const DiagnosticsSetting on("1");
  const auto withSetting = [](const SettingsSource& setting) {
    Platform platform = PortablePlatform();
    platform.settings = &setting;
    return platform;
  };
  TestLink quiet(withSetting(off));
  EXPECT_EQ(PlayTypos(quiet), answers);
  EXPECT_EQ(Messages(quiet), std::vector<std::string>{});
  TestLink t(withSetting(on));
  EXPECT_EQ(PlayTypos(t), answers);
  EXPECT_EQ(Messages(t),
            (std::vector<std::string>{
                "WARNING: WARNING : no property named \"ADDZORLAYERNAM\" for "
                "CorvaneSetPropertyString",
                "WARNING: WARNING : no property named \"abortlevel\" for CorvaneSetPropertyNum",
                "WARNING: WARNING : no property named \"TOTALNUMOFZORLAYERS\" for "
                "CorvaneSetPropertyNum",
                "WARNING: WARNING : no property named \"MBALMODELNAME\" for "
                "CorvaneGetPropertyNum",
            }));
}

// A server factory whose creation throws what the test asks for.
class ThrowingFactory : public OpenServerFactory {
 public:
  explicit ThrowingFactory(std::function<void()> fail) : fail_(std::move(fail)) {}
  std::unique_ptr<OpenServer> Create(const std::string&, const LinkSettings&) override {
    fail_();
    return nullptr;
  }

 private:
  std::function<void()> fail_;
};

TEST(Door, NoCxxExceptionLeavesAPropertyCallAndChangesBeforeItStay) {
  const struct {
    const char* what;
    std::function<void()> fail;
    std::uint32_t hr;
  } cases[] = {
      {"allocation failure", [] { throw std::bad_alloc(); }, 0x800A0007u},
      {"array too long", [] { throw std::length_error("vector"); }, 0x800A0033u},
      {"a non-standard exception", [] { throw 42; }, 0x800A0033u},
  };
  for (const auto& c : cases) {
    ThrowingFactory factory(c.fail);
    Platform platform = PortablePlatform();
    platform.servers = &factory;
    TestLink t(platform);
    t.Set("MBALMODELNAME", 0, std::string("field.mbi"));
    // The link's initialisation resets the settings before it creates the server.
    EXPECT_EQ(static_cast<std::uint32_t>(t.SetNum("INITIALISECORVANE").hr), c.hr) << c.what;
    EXPECT_EQ(t.Str("MBALMODELNAME"), "sample.mbi") << c.what;
    EXPECT_EQ(t.GetNum("SERVERSTATUS").num, 1) << c.what;
  }
}

}  // namespace
}  // namespace corvane
