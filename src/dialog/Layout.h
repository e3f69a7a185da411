#pragma once

#include <string>
#include <vector>

namespace corvane {

// The fixed design of the link dialog: every control's name, kind, caption, place and tooltip,
// in twips (1/1440 inch). A view creates its windows from this table; the model fills them.
enum class ControlKind { Label, Button, TextBox, DropDownList, Grid, TabControl, MonthCalendar };

struct ControlLayout {
  const char* name;
  ControlKind kind;
  const char* caption;
  int tab;  // 0: on the dialog itself; 1..4: on that tab of the tab control
  int left;
  int top;
  int width;
  int height;
  const char* tooltip = "";
  double fontPoints = 0.0;  // 0: the dialog's font
  bool bold = false;
  bool singleBorder = false;
  // Controls of the developer test panel: hidden or covered by a grid unless the developer
  // panel is shown.
  bool developerPanel = false;
};

inline constexpr int kDialogClientWidth = 10410;
inline constexpr int kDialogClientHeight = 7665;
inline constexpr const char* kGridFont = "MS Sans Serif";

// The four tab captions, in order.
const std::vector<std::string>& MainformTabCaptions();
// Every control of the dialog (the file dialog and the timer have no window of their own).
const std::vector<ControlLayout>& MainformLayout();

}  // namespace corvane
