#pragma once

#include <memory>
#include <set>
#include <string>

#include "core/DialogUpdates.h"
#include "dialog/Mainform.h"
#include "interface/Recorder.h"
#include "platform/Platform.h"
#include "state/LinkState.h"

namespace corvane {

// Everything of one host thread: the link state, the recorder, and the dialog object, which is
// created hidden on first use and then lives as long as the link.
class Link : public DialogUpdates {
 public:
  // Starts the recording when the platform records.
  explicit Link(Platform platform);
  ~Link() override;

  // nullptr while nothing is recorded. It outlives the state, whose server objects report to it.
  std::unique_ptr<Recorder> recorder;
  LinkState state;
  // The names the diagnostics setting has warned of, as their warnings say them.
  std::set<std::string> unknownNamesWarned;

  Mainform& Dialog();
  bool HasDialog() const { return dialog_ != nullptr; }

  void SetDisplaySelection(std::int16_t layer, std::int16_t time) override;
  void UpdateListBoxes() override;

 private:
  std::unique_ptr<Mainform> dialog_;
};

// The services every thread's link uses; set once by the component or tool before the first
// object is created. Until then the portable defaults apply.
void SetProcessPlatform(const Platform& platform);
// The calling thread's link, created on first use.
Link& ThreadLink();

}  // namespace corvane
