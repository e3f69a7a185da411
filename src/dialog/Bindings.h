#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dialog/Controls.h"
#include "dialog/Layout.h"
#include "dialog/Mainform.h"
#include "platform/RegionalSettings.h"

namespace corvane {

// What each control of the layout stands for in the model, one binding per control, so that a
// view only creates, draws and forwards: it draws what the binding's member holds and hands the
// user's event to the binding's handler.
struct ControlBinding {
  enum class Kind {
    Caption,   // a label that shows its caption from the layout
    Text,      // a text box the user types into, or a label showing a text of the model
    Button,    // runs click
    List,      // a drop-down list: the model's list, and click when the user chooses an item
    Grid,      // draws one of the model's grids
    Tabs,      // the tab control: the model's selected tab
    Calendar,  // a calendar: dateChosen when the user picks a day
  };
  const char* name;  // the control's name in the layout
  Kind kind;
  std::string Mainform::*text = nullptr;
  ListBox Mainform::*list = nullptr;
  Grid Mainform::*grid = nullptr;
  DialogTab Mainform::*tab = nullptr;
  void (Mainform::*click)() = nullptr;
  void (Mainform::*dateChosen)(const CalendarDate&) = nullptr;
};

// The bindings of the controls of MainformLayout().
const std::vector<ControlBinding>& MainformBindings();
// The binding of the control of that name, nullptr for a name the layout lacks.
const ControlBinding* BindingOf(std::string_view name);

// A control's identifier follows its place in the layout, so that tools and tests find each
// control by its name.
inline constexpr int kFirstControlId = 1000;
// The identifier of the control of that name, 0 for a name the layout lacks.
int DialogControlId(std::string_view name);

}  // namespace corvane
