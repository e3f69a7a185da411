#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>

#include "core/CaughtException.h"

namespace corvane {
namespace {

TEST(ClassifyCurrentException, SortsEveryKindWithTheLinksAnswerAndText) {
  using Kind = CaughtException::Kind;
  const struct {
    const char* name;
    std::function<void()> raise;
    Kind kind;
    int number;
    std::uint32_t hresult;
    const char* text;  // nullptr: none
  } cases[] = {
      {"run-time error", [] { Raise(kErrorSubscriptOutOfRange); }, Kind::RuntimeError, 9,
       0x800A0009u, "Subscript out of range"},
      {"server's failure",
       [] { throw RuntimeError::FromServer(static_cast<HResult>(0x80004005u)); },
       Kind::RuntimeError, 0, 0x80004005u, "Automation error raised by the server object"},
      {"allocation failure", [] { throw std::bad_alloc(); }, Kind::OutOfMemory, 7, 0x800A0007u,
       std::bad_alloc().what()},
      {"standard exception", [] { throw std::out_of_range("no such row"); }, Kind::Other, 51,
       0x800A0033u, "no such row"},
      {"anything else", [] { throw 42; }, Kind::Other, 51, 0x800A0033u, nullptr},
  };
  for (const auto& c : cases) {
    try {
      c.raise();
      ADD_FAILURE() << c.name << " raised nothing";
    } catch (...) {
      const CaughtException caught = ClassifyCurrentException();
      EXPECT_EQ(caught.kind, c.kind) << c.name;
      EXPECT_EQ(caught.number, c.number) << c.name;
      EXPECT_EQ(static_cast<std::uint32_t>(caught.hresult), c.hresult) << c.name;
      if (c.text == nullptr) {
        EXPECT_EQ(caught.text, nullptr) << c.name;
      } else {
        ASSERT_NE(caught.text, nullptr) << c.name;
        EXPECT_EQ(std::string(caught.text), c.text) << c.name;
      }
    }
  }
}

}  // namespace
}  // namespace corvane
