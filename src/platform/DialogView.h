#pragma once

namespace corvane {

class Mainform;

// A window that shows the link dialog. The view only draws what the Mainform model holds and
// forwards every user event to the model's handler of that control; all texts and rules live
// in the model.
class DialogView {
 public:
  virtual ~DialogView() = default;
  // Shows the dialog modally, without an owner window, and returns once the model is no longer
  // visible (OK hid it) or the user pressed the close box (the view then calls form.Close()).
  // The view starts its 1 ms timer while form.StartupTimerEnabled is set and calls
  // form.OnStartupTimer() at its tick; on activation and at that tick it gives the window a
  // taskbar button of its own.
  virtual void RunModal(Mainform& form) = 0;
};

}  // namespace corvane
