#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>

#include "support/TestLink.h"

namespace corvane {
namespace {

using testing::TestLink;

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
