#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>

#include "core/Text.h"

namespace corvane {
namespace {

TEST(Text, LetterCaseChangesOnlyAsciiLetters) {
  EXPECT_EQ(LowerAscii("Oil-Field.MBI"), "oil-field.mbi");
  EXPECT_EQ(UpperAscii("mbal.rl.dostep[0]"), "MBAL.RL.DOSTEP[0]");
  EXPECT_EQ(LowerAscii("\xC9T\xC9"), "\xC9t\xC9");  // bytes past ASCII stay as they are
  EXPECT_EQ(UpperAscii("@[`{"), "@[`{");            // the neighbours of the letters too
}

TEST(Text, ComparesIgnoringTheCaseOfAsciiLetters) {
  const struct {
    const char* a;
    const char* b;
    bool equal;
  } cases[] = {
      {"MBAL", "mbal", true}, {"Gap", "GAP", true}, {"MBAL", "MBA", false},
      {"", "", true},         {"@", "`", false},    {"\xC9", "\xE9", false},
  };
  for (const auto& c : cases) EXPECT_EQ(EqualIgnoringCase(c.a, c.b), c.equal) << c.a << c.b;
}

// The compare takes words of bytes at a time, the last overlapping those before: a difference in
// letter case, or a real one, at any place of a name of any length decides alike.
TEST(Text, ComparesIgnoringCaseAtEveryPlaceOfANameOfAnyLength) {
  for (std::size_t n = 1; n <= 26; ++n) {
    std::string name;
    for (std::size_t i = 0; i < n; ++i) name += static_cast<char>('a' + i % 26);
    for (std::size_t at = 0; at < n; ++at) {
      std::string upper = name;
      upper[at] = static_cast<char>(upper[at] - 'a' + 'A');
      std::string other = name;
      other[at] = other[at] == 'z' ? 'y' : static_cast<char>(other[at] + 1);
      // '@' and '`' differ in the bit that tells an upper-case letter from its lower-case one.
      std::string at1 = name;
      std::string at2 = name;
      at1[at] = '@';
      at2[at] = '`';
      EXPECT_TRUE(EqualIgnoringCase(name, upper)) << name << " " << upper;
      EXPECT_FALSE(EqualIgnoringCase(name, other)) << name << " " << other;
      EXPECT_FALSE(EqualIgnoringCase(at1, at2)) << at1 << " " << at2;
    }
  }
}

// Fixed text as printf's "%.*f" writes it (the step table's columns), at any size, near a tie of
// the last decimal and on it, of either sign.
TEST(Text, WritesFixedTextAsPrintfDoes) {
  std::mt19937_64 random(29);
  std::uniform_real_distribution<double> exponent(-8.0, 300.0);
  std::uniform_int_distribution<int> decimalsOf(0, 12);
  std::uniform_int_distribution<long long> whole(-3000000, 3000000);
  for (int i = 0; i < 100000; ++i) {
    const int decimals = decimalsOf(random);
    double value = std::pow(10.0, exponent(random)) * (i % 2 ? 1 : -1);
    if (i % 3 == 0) {
      const double tie = (static_cast<double>(whole(random)) + 0.5) / std::pow(10.0, decimals);
      value = i % 5 == 0 ? tie : std::nextafter(tie, i % 2 ? 1e300 : -1e300);
    }
    if (i % 97 == 0) value = i % 2 ? 0.0 : -0.0;
    char printed[400];
    std::snprintf(printed, sizeof printed, "%.*f", decimals, value);
    char written[400];
    char* end = WriteFixed(written, written + sizeof written, value, decimals);
    ASSERT_EQ(std::string(written, end), printed) << std::hexfloat << value << " with " << decimals;
  }
}

TEST(Text, TerminalTextKeepsPrintableTextAndUtf8AndEscapesTheRest) {
  const struct {
    std::string text, shown;
  } cases[] = {
      {"plain \"text\" \\ ~", "plain \"text\" \\ ~"},
      {"Ünter 15 \xC2\xB0"
       "C \xE2\x82\xAC \xF0\x9F\x9B\xA2",
       "Ünter 15 °C € \xF0\x9F\x9B\xA2"},
      {"\x1B[2J\a\t\n\r\x7F", "\\x1B[2J\\x07\\x09\\x0A\\x0D\\x7F"},
      {std::string("a\0b", 3), "a\\x00b"},
      {"\xFF\xFE", "\\xFF\\xFE"},                    // never in UTF-8
      {"\xC3", "\\xC3"},                             // a sequence cut short at the end
      {"\xE2\x82x", "\\xE2\\x82x"},                  // a sequence cut short by a plain character
      {"\x80", "\\x80"},                             // a continuation byte alone
      {"\xC0\xAF", "\\xC0\\xAF"},                    // an overlong form of "/"
      {"\xED\xA0\x80", "\\xED\\xA0\\x80"},           // a surrogate
      {"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},  // above U+10FFFF
  };
  for (const auto& c : cases) EXPECT_EQ(TerminalText(c.text), c.shown) << c.text;
}

TEST(Text, InputExcerptsAreTerminalTextCutAfter80Bytes) {
  const std::string eighty(80, 'a');
  std::string eightyBells;
  for (int i = 0; i < 80; ++i) eightyBells += "\\x07";
  const struct {
    std::string text;
    std::string excerpt;
  } cases[] = {
      {"Prod \"A\"\t1", "Prod \"A\"\\x091"},
      {eighty, eighty},
      {eighty + "b", eighty + "... (81 bytes)"},
      {std::string(100000, '\a'), eightyBells + "... (100000 bytes)"},
      // A UTF-8 character cut at the 80th byte is shown as the bytes that remain of it.
      {std::string(79, 'a') + "\xE2\x82\xAC", std::string(79, 'a') + "\\xE2... (82 bytes)"},
  };
  for (const auto& c : cases) EXPECT_EQ(InputExcerpt(c.text), c.excerpt);
}

TEST(Text, WritesHResultsAsEightHexDigits) {
  EXPECT_EQ(HResultText(0), "0x00000000");
  EXPECT_EQ(HResultText(1), "0x00000001");
  EXPECT_EQ(HResultText(static_cast<std::int32_t>(0x80020009u)), "0x80020009");
  EXPECT_EQ(HResultText(0x1234abcd), "0x1234ABCD");
  EXPECT_EQ(HResultText(-1), "0xFFFFFFFF");
}

}  // namespace
}  // namespace corvane
