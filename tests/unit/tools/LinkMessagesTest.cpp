#include <gtest/gtest.h>

#include "corvane-host/run/LinkMessages.h"

namespace corvane::host {
namespace {

struct Grouping {
  const char* what;
  std::vector<LinkMessage> messages;
  std::vector<MessageLine> lines;
};

TEST(GroupMessages, JoinsTypesAndKeepsARepeatedRunOnce) {
  const std::vector<Grouping> cases = {
      {"nothing", {}, {}},
      {"one text under two types",
       {{"MESSAGE", "A"}, {"ERROR", "A"}},
       {{"A", {"MESSAGE", "ERROR"}}}},
      {"the same type again is a second filing",
       {{"ERROR", "A"}, {"ERROR", "A"}},
       {{"A", {"ERROR"}, 2}}},
      {"a failed server creation, twice",
       {{"MESSAGE", "A"},
        {"ERROR", "A"},
        {"MESSAGE", "B"},
        {"ERROR", "B"},
        {"MESSAGE", "A"},
        {"ERROR", "A"},
        {"MESSAGE", "B"},
        {"ERROR", "B"}},
       {{"A", {"MESSAGE", "ERROR"}, 2}, {"B", {"MESSAGE", "ERROR"}, 2}}},
      {"a run three times",
       {{"E", "A"}, {"E", "B"}, {"E", "A"}, {"E", "B"}, {"E", "A"}, {"E", "B"}},
       {{"A", {"E"}, 3}, {"B", {"E"}, 3}}},
      {"texts that come back later, not right after",
       {{"E", "A"}, {"E", "B"}, {"E", "A"}},
       {{"A", {"E"}}, {"B", {"E"}}, {"A", {"E"}}}},
      {"the same text under other types is not a repeat",
       {{"MESSAGE", "A"}, {"ERROR", "A"}, {"MESSAGE", "A"}},
       {{"A", {"MESSAGE", "ERROR"}}, {"A", {"MESSAGE"}}}},
      {"the longest repeated run wins over a shorter one inside it",
       {{"E", "A"}, {"E", "A"}, {"E", "B"}, {"E", "A"}, {"E", "A"}, {"E", "B"}},
       {{"A", {"E"}, 2}, {"A", {"E"}, 2}, {"B", {"E"}, 2}}},
      {"lines before and after a repeated run stay",
       {{"E", "X"}, {"E", "A"}, {"E", "B"}, {"E", "A"}, {"E", "B"}, {"E", "Y"}},
       {{"X", {"E"}}, {"A", {"E"}, 2}, {"B", {"E"}, 2}, {"Y", {"E"}}}},
  };
  for (const Grouping& c : cases) EXPECT_EQ(GroupMessages(c.messages), c.lines) << c.what;
}

TEST(GroupMessages, PrintsTheTypesAndACountAboveOne) {
  EXPECT_EQ(FormatMessageLine("discovery", {"A text", {"MESSAGE", "ERROR"}}),
            "  message (discovery, MESSAGE+ERROR): A text\n");
  EXPECT_EQ(FormatMessageLine("step 3", {"A text", {"ERROR"}, 2}),
            "  message (step 3, ERROR, 2 times): A text\n");
  EXPECT_EQ(FormatMessageLine("end", {"well \"W\a\x1B[2J\"", {"ERROR"}}),
            "  message (end, ERROR): well \"W\\x07\\x1B[2J\"\n");
}

}  // namespace
}  // namespace corvane::host
