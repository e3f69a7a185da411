#include "corvane-host/run/LinkMessages.h"

#include <algorithm>
#include <cstddef>

#include "core/Text.h"

namespace corvane::host {

namespace {

// Whether lines [at, at + length) come again right after themselves.
bool RepeatsAt(const std::vector<MessageLine>& lines, std::size_t at, std::size_t length) {
  if (at + 2 * length > lines.size()) return false;
  return std::equal(lines.begin() + at, lines.begin() + at + length, lines.begin() + at + length);
}

}  // namespace

std::vector<MessageLine> GroupMessages(const std::vector<LinkMessage>& messages) {
  std::vector<MessageLine> lines;
  for (const LinkMessage& m : messages) {
    if (!lines.empty() && lines.back().text == m.text &&
        std::find(lines.back().types.begin(), lines.back().types.end(), m.type) ==
            lines.back().types.end()) {
      lines.back().types.push_back(m.type);
    } else {
      lines.push_back({m.text, {m.type}});
    }
  }
  std::vector<MessageLine> kept;
  for (std::size_t at = 0; at < lines.size();) {
    std::size_t bestLength = 1;
    std::size_t bestTimes = 1;
    for (std::size_t length = 1; at + 2 * length <= lines.size(); ++length) {
      std::size_t times = 1;
      while (RepeatsAt(lines, at + (times - 1) * length, length)) ++times;
      if (times > 1 && times * length > bestTimes * bestLength) {
        bestLength = length;
        bestTimes = times;
      }
    }
    for (std::size_t k = 0; k < bestLength; ++k) {
      kept.push_back(lines[at + k]);
      kept.back().times = static_cast<int>(bestTimes);
    }
    at += bestLength * bestTimes;
  }
  return kept;
}

std::string FormatMessageLine(const std::string& when, const MessageLine& line) {
  std::string types;
  for (const std::string& t : line.types) types += (types.empty() ? "" : "+") + t;
  const std::string times = line.times > 1 ? ", " + std::to_string(line.times) + " times" : "";
  return "  message (" + when + ", " + types + times + "): " + TerminalText(line.text) + "\n";
}

}  // namespace corvane::host
