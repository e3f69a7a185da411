#pragma once

#include <string>
#include <vector>

namespace corvane::host {

// One entry of the link's message list.
struct LinkMessage {
  std::string type;
  std::string text;
};

// One printed message: a text, the types it was filed under, and how many times it came.
struct MessageLine {
  std::string text;
  std::vector<std::string> types;
  int times = 1;

  bool operator==(const MessageLine&) const = default;
};

// The link's messages as the tool prints them. The link files some texts under two types, one
// entry each: a text that comes again in a row with another type joins the line before. A run of
// lines that comes again right after itself is kept once, with its count: the link tries to
// create its server again when it initialises the model, and each failed attempt files the same
// messages. When runs of several lengths repeat from one place, the one that covers the most
// lines wins.
std::vector<MessageLine> GroupMessages(const std::vector<LinkMessage>& messages);

// "  message (WHEN, TYPES[, N times]): TEXT" and a newline, TEXT as TerminalText shows it: the
// link's messages quote names and values the host and the server gave it.
std::string FormatMessageLine(const std::string& when, const MessageLine& line);

}  // namespace corvane::host
