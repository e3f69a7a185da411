#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/RuntimeError.h"

namespace corvane::host {

// The five methods as the replay tool calls them: directly on the core in the native build,
// through COM on Windows. Strings are UTF-8.
class LinkDoor {
 public:
  virtual ~LinkDoor() = default;

  // Opens the dialog; where no window can be shown it is closed at once by its close box.
  // rendering receives what the dialog displayed, one line each (without the "  dialog: ").
  virtual HResult ShowDialog(std::vector<std::string>& rendering) = 0;
  virtual HResult GetPropertyNum(std::int16_t& Num, std::string& IDString, std::int16_t& IDNum,
                                 double& Result) = 0;
  virtual HResult SetPropertyNum(std::int16_t& Num, std::string& IDString, std::int16_t& IDNum,
                                 double& Value) = 0;
  virtual HResult GetPropertyString(std::int16_t& Num, std::string& IDString, std::int16_t& IDNum,
                                    std::string& Result) = 0;
  virtual HResult SetPropertyString(std::int16_t& Num, std::string& IDString, std::int16_t& IDNum,
                                    std::string& Value) = 0;
};

}  // namespace corvane::host
