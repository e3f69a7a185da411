#pragma once

#include <windows.h>

#include "platform/DialogView.h"

namespace corvane::win {

// The link dialog as a Win32 window with the standard and common controls. One window per
// host thread, created at its first show and kept, hidden, afterwards, like the dialog model.
// The controls' identifiers are DialogControlId's (dialog/Bindings.h).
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

// Gives the window a taskbar button of its own: hide it, let pending messages be processed, set
// its extended style to exactly WS_EX_APPWINDOW, let messages be processed again, show it.
void ShowFormInTaskbar(HWND hWnd);

}  // namespace corvane::win
