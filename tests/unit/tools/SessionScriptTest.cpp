#include <gtest/gtest.h>

#include <cmath>

#include "core/Text.h"
#include "corvane-host/replay/SessionScript.h"
#include "corvane-host/shared/TextFormat.h"

namespace corvane::host {
namespace {

TEST(SessionScript, ReadsVerbsNamesAndKeywordArgumentsInAnyOrder) {
  const auto call = ParseCall("  setstr \"Upper A\"\tvalue=\"x \\\"y\\\"\\n\" idnum=-7 num=+3  ");
  ASSERT_TRUE(call);
  EXPECT_EQ(call->verb, Call::Verb::SetStr);
  EXPECT_EQ(call->name, "Upper A");
  EXPECT_EQ(call->num, 3);
  EXPECT_EQ(call->idnum, -7);
  EXPECT_EQ(call->text, "x \"y\"\n");

  const auto number = ParseCall("getnum ABORTLEVEL result=-inf num=-32768");
  ASSERT_TRUE(number);
  EXPECT_EQ(number->num, -32768);
  EXPECT_TRUE(std::isinf(number->number) && number->number < 0);
  EXPECT_TRUE(std::isnan(ParseCall("setnum X value=nan")->number));
  EXPECT_EQ(ParseCall("setnum X value=1e-7")->number, 1e-7);
  EXPECT_EQ(ParseCall("getstr \"\"")->name, "");
  EXPECT_EQ(ParseCall("dialog")->verb, Call::Verb::Dialog);
}

TEST(SessionScript, SkipsEmptyAndCommentLines) {
  for (const char* line : {"", "   ", "\t", "# comment", "   # indented comment", "\r"}) {
    EXPECT_FALSE(ParseCall(line)) << line;
  }
}

TEST(SessionScript, RejectsMalformedLines) {
  const char* lines[] = {
      "fetch X",                     // unknown verb
      "getnum",                      // no property name
      "getnum value=\"x\"",          // a keyword where the name belongs
      "getnum X value=1",            // value= is for the set verbs
      "setnum X result=1",           // result= is for the get verbs
      "setnum X num=1 num=2",        // repeated key
      "setnum X num=32768",          // outside 16 bits
      "setnum X num=1.5",            // not an integer
      "setnum X num=",               // empty integer
      "setnum X value=1x",           // not a number
      "setnum X value=\"1\"",        // a string for a number
      "setstr X value=abc",          // a bare text for a string
      "setstr X other=\"a\"",        // unknown key
      "setstr X value= \"a\"",       // blank after '='
      "setstr X \"stray\"",          // a string that is no keyword argument
      "setstr X value=\"open",       // missing closing quote
      "setstr X value=\"bad \\q\"",  // unknown escape
      "setstr X\"Y\"",               // a quote inside bare text
      "dialog X",                    // dialog takes nothing
  };
  for (const char* line : lines) {
    EXPECT_THROW(ParseCall(line), MalformedLine) << line;
  }
}

TEST(TextFormat, PrintsNamesAndNumbersAsTheReplayFormatSays) {
  EXPECT_EQ(NameText("ABORTLEVEL"), "ABORTLEVEL");
  EXPECT_EQ(NameText(""), "\"\"");
  EXPECT_EQ(NameText("a b"), "\"a b\"");
  EXPECT_EQ(NameText("tab\there"), "\"tab\\there\"");
  EXPECT_EQ(NameText("back\\slash"), "\"back\\\\slash\"");
  EXPECT_EQ(Quoted("line\r\n\"q\""), "\"line\\r\\n\\\"q\\\"\"");
  const struct {
    double value;
    const char* text;
  } numbers[] = {{30.0, "30"},        {0.0045, "0.0045"},
                 {2e6, "2e+06"},      {1e-7, "1e-07"},
                 {-0.0, "-0"},        {INFINITY, "inf"},
                 {-INFINITY, "-inf"}, {NAN, "nan"},
                 {-NAN, "nan"},       {0.1 + 0.2, "0.30000000000000004"}};
  for (const auto& n : numbers) EXPECT_EQ(ShortestText(n.value), n.text) << n.text;
}

}  // namespace
}  // namespace corvane::host
