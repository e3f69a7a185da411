#include "keywords/PushList.h"

#include <limits>
#include <utility>

#include "core/RuntimeError.h"

namespace corvane {

void AddPushString(LinkState& link, std::string text) {
  if (link.NumPushStrings == std::numeric_limits<std::int16_t>::max()) Raise(kErrorOverflow);
  link.PushStrings.push_back(std::move(text));
  link.NumPushStrings = static_cast<std::int16_t>(link.NumPushStrings + 1);
}

void ClearPushStrings(LinkState& link) {
  // A layer's block has a dozen lines or so.
  constexpr std::size_t kKeptRoom = 64;
  if (link.PushStrings.capacity() > kKeptRoom) {
    std::vector<std::string>().swap(link.PushStrings);
  } else {
    link.PushStrings.clear();
  }
  link.NumPushStrings = 0;
}

void SetPushLayerNumber(LinkState& link, std::int16_t number) {
  link.PushLayerNumber = number > link.NumMbalLayers ? std::int16_t{0} : number;
}

void GetNumPushStrings(const LinkState& link, std::int16_t& count) {
  count = link.NumPushStrings;
}

void GetPushString(const LinkState& link, std::int16_t index, std::string& text) {
  if (index < 1 || index > link.NumPushStrings) {
    text.clear();
    return;
  }
  text = link.PushStrings[static_cast<std::size_t>(index - 1)];
}

void SetAddPushString(LinkState& link, std::int16_t&, std::string& Value) {
  AddPushString(link, Value);
}

void GetPushStringRow(LinkState& link, std::int16_t& Num, std::string& Result) {
  GetPushString(link, Num, Result);
}

void GetNumberOfPushStrings(LinkState& link, std::int16_t& Num, double&) {
  GetNumPushStrings(link, Num);
}

void SetClearAllPushStrings(LinkState& link, std::int16_t&, double&) {
  ClearPushStrings(link);
}

void SetPushLayerNumberRow(LinkState& link, std::int16_t& Num, double&) {
  SetPushLayerNumber(link, Num);
}

}  // namespace corvane
