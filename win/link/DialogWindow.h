#pragma once

// The dialog's window, inside Corvane.dll: SystemDialogView.cpp holds the window and its
// message loop, DialogControls.cpp the controls it creates and the events it forwards to the
// model, DialogDrawing.cpp what it draws of the model.
#include <windows.h>
// windows.h comes before the other system headers, which build on it.
#include <commctrl.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "dialog/Bindings.h"
#include "dialog/Layout.h"
#include "dialog/Mainform.h"
#include "win/shell/ComHandles.h"

namespace corvane::win {

inline constexpr UINT_PTR kTimerId = 6234;
inline constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
inline constexpr double kDialogFontPoints = 8.25;
// The identifier of the icon in Corvane.rc and of the manifest of a DLL.
inline constexpr int kIconId = 1;
inline constexpr int kManifestId = 2;
// The drop-down part of a list, below its selection field.
inline constexpr int kDropDownTwips = 3000;
// The width of a grid's row-label column.
inline constexpr int kRowLabelTwips = 600;

// What one window of the design shows of the model.
struct Control {
  const ControlLayout* layout = nullptr;
  const ControlBinding* binding = nullptr;
  HWND hwnd = nullptr;
  // The items last put into a drop-down list, so that a redraw refills only a changed list.
  std::vector<std::string> shownItems;
};

class DialogWindow {
 public:
  explicit DialogWindow(HMODULE module);

  void Run(Mainform& form);

 private:
  static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

  int Px(int twips) const { return MulDiv(twips, dpi_, 1440); }
  HFONT Font(double points, bool bold);
  void CreateControls();
  void CreateGridColumns(const Control& control);
  void AddTooltip(HWND control, const char* text);
  void FitClientArea();
  void Centre();

  // Runs a handler of the model for one control, then shows what it changed.
  template <typename Body>
  void Forward(const Control& control, Body&& body);
  void Redraw();
  void ShowSelectedTab();
  void OnCommand(Control& control, int code);
  bool TurnPage(const MSG& message);
  void ShowOkAsDefault();
  LRESULT OnNotify(Control& control, NMHDR& header);
  LRESULT DrawGridItem(const Control& control, NMLVCUSTOMDRAW& draw);
  void OnTimer();

  HMODULE module_;
  HWND hwnd_ = nullptr;
  HWND tooltip_ = nullptr;
  int dpi_ = 96;
  std::map<std::pair<int, bool>, UniqueHfont> fonts_;
  std::vector<Control> controls_;
  Mainform* form_ = nullptr;
  bool centred_ = false;
  bool ended_ = true;
  bool running_ = false;  // inside Run
  bool timerRunning_ = false;
  bool activationPending_ = false;
  bool inTaskbarRoutine_ = false;
  // Set while the view itself writes a text box, whose change is then not the user's.
  bool writingText_ = false;
  const char* currentControl_ = "Mainform";
  int okId_ = 0;  // the OK button's control identifier
};

}  // namespace corvane::win
