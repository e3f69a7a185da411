#pragma once

#include <cstdint>

namespace corvane {

// What the rest of the link asks of the thread's dialog object, the model (the window that shows
// it is a DialogView). Each call creates the dialog,
// hidden, when it does not exist yet.
class DialogUpdates {
 public:
  virtual ~DialogUpdates() = default;
  // Sets LayerToDisplayDataFor and TimeToDisplayDataFor.
  virtual void SetDisplaySelection(std::int16_t layer, std::int16_t time) = 0;
  // Refills the two lists and redraws both data grids.
  virtual void UpdateListBoxes() = 0;
};

}  // namespace corvane
