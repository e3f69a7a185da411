#include "state/Messages.h"

namespace corvane {

namespace {

bool IsMessage(const LinkState& link, std::int16_t n) {
  return n >= 1 && n <= link.NumTextStrings;
}

}  // namespace

void ResizeMessageList(LinkState& link) {
  link.TextStrings.Resize(link.NumTextStrings);
  link.TextTypes.Resize(link.NumTextStrings);
}

void AddTextString(LinkState& link, const std::string& text, const std::string& type) {
  if (link.NumTextStrings == 32767) Raise(kErrorOverflow);
  ++link.NumTextStrings;
  ResizeMessageList(link);
  link.TextStrings[link.NumTextStrings] = text;
  link.TextTypes[link.NumTextStrings] = type;
}

void GetNumberOfTextStrings(LinkState& link, std::int16_t& Num, double&) {
  Num = link.NumTextStrings;
}

void GetTextString(LinkState& link, std::int16_t& Num, std::string& Result) {
  Result = IsMessage(link, Num) ? link.TextStrings[Num] : std::string();
}

void GetTextType(LinkState& link, std::int16_t& Num, std::string& Result) {
  Result = IsMessage(link, Num) ? link.TextTypes[Num] : std::string();
}

void DeleteTextString(LinkState& link, std::int16_t& Num, double&) {
  if (!IsMessage(link, Num)) return;
  for (int i = Num; i < link.NumTextStrings; ++i) {
    link.TextStrings[i] = std::move(link.TextStrings[i + 1]);
    link.TextTypes[i] = std::move(link.TextTypes[i + 1]);
  }
  --link.NumTextStrings;
  ResizeMessageList(link);
}

void DeleteAllTextStrings(LinkState& link, std::int16_t&, double&) {
  link.NumTextStrings = 0;
  ResizeMessageList(link);
}

void SetNumberOfTextStrings(LinkState& link, std::int16_t& Num, double&) {
  // A negative count is refused before it is stored, so the list stays as it was.
  if (Num < 0) Raise(kErrorSubscriptOutOfRange);
  link.NumTextStrings = Num;
  ResizeMessageList(link);
}

}  // namespace corvane
