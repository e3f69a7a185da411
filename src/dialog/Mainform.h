#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "state/LinkState.h"

namespace corvane {

// The model of the link dialog: everything it shows and does, with no window code.
class Mainform {
 public:
  explicit Mainform(LinkState& link) : link_(link) {}

  std::int16_t LayerToDisplayDataFor = 0;
  std::int16_t TimeToDisplayDataFor = 0;

  void UpdateListBoxes();
  // Opens the dialog as CorvaneShowDialog does and returns when it is closed.
  void ShowModal();
  // What the dialog displays, one line each.
  std::vector<std::string> Render() const;

 private:
  LinkState& link_;
};

}  // namespace corvane
