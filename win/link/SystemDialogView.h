#pragma once

#include <windows.h>

#include <string_view>
#include <vector>

#include "dialog/Layout.h"
#include "platform/DialogView.h"

namespace corvane::win {

// The link dialog as a Win32 window with the standard and common controls. One window per
// host thread, created at its first show and kept, hidden, afterwards, like the dialog model.
// The controls' identifiers follow the order of the dialog's design table, so that tools and
// tests find each control by its name.
class SystemDialogView : public DialogView {
 public:
  // module holds the window's icon and the manifest that selects the common controls'
  // version 6.
  explicit SystemDialogView(HMODULE module) : module_(module) {}
  void RunModal(Mainform& form) override;

 private:
  HMODULE module_;
};

// The window class of the dialog.
inline constexpr wchar_t kDialogWindowClass[] = L"CorvaneMainform";
inline constexpr int kFirstControlId = 1000;
// The identifier of the control of that name in the dialog's design, 0 for an unknown name.
inline int DialogControlId(std::string_view name) {
  const std::vector<ControlLayout>& layout = MainformLayout();
  for (std::size_t i = 0; i < layout.size(); ++i) {
    if (name == layout[i].name) return kFirstControlId + static_cast<int>(i);
  }
  return 0;
}

// Gives the window a taskbar button of its own: hide it, let pending messages be processed, set
// its extended style to exactly WS_EX_APPWINDOW, let messages be processed again, show it.
void ShowFormInTaskbar(HWND hWnd);

}  // namespace corvane::win
