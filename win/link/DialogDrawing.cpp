#include <string>

#include "win/link/DialogWindow.h"
#include "win/shell/ComStrings.h"

namespace corvane::win {

void DialogWindow::Redraw() {
  Mainform& form = *form_;
  const std::wstring caption = WideFromUtf8(form.Caption);
  wchar_t shown[256] = {};
  GetWindowTextW(hwnd_, shown, 256);
  if (caption != shown) SetWindowTextW(hwnd_, caption.c_str());

  for (Control& control : controls_) {
    const ControlBinding& binding = *control.binding;
    if (binding.kind == ControlBinding::Kind::Text) {
      const std::wstring text = WideFromUtf8(form.*binding.text);
      const int length = GetWindowTextLengthW(control.hwnd);
      std::wstring current(static_cast<std::size_t>(length) + 1, L'\0');
      GetWindowTextW(control.hwnd, current.data(), length + 1);
      current.resize(static_cast<std::size_t>(length));
      if (current != text) {
        writingText_ = true;
        SetWindowTextW(control.hwnd, text.c_str());
        writingText_ = false;
      }
    } else if (binding.kind == ControlBinding::Kind::List) {
      const ListBox& list = form.*binding.list;
      if (control.shownItems != list.Items()) {
        SendMessageW(control.hwnd, WM_SETREDRAW, FALSE, 0);
        SendMessageW(control.hwnd, CB_RESETCONTENT, 0, 0);
        for (const std::string& item : list.Items()) {
          SendMessageW(control.hwnd, CB_ADDSTRING, 0,
                       reinterpret_cast<LPARAM>(WideFromUtf8(item).c_str()));
        }
        SendMessageW(control.hwnd, WM_SETREDRAW, TRUE, 0);
        control.shownItems = list.Items();
      }
      SendMessageW(control.hwnd, CB_SETCURSEL, static_cast<WPARAM>(list.ListIndex()), 0);
      InvalidateRect(control.hwnd, nullptr, TRUE);
    } else if (binding.kind == ControlBinding::Kind::Grid) {
      ListView_SetItemCountEx(control.hwnd, (form.*binding.grid).Rows(), LVSICF_NOSCROLL);
      InvalidateRect(control.hwnd, nullptr, TRUE);
    } else if (binding.kind == ControlBinding::Kind::Tabs) {
      TabCtrl_SetCurSel(control.hwnd, static_cast<int>(form.*binding.tab));
    }
  }
  ShowSelectedTab();

  if (form.StartupTimerEnabled && !timerRunning_) {
    timerRunning_ = SetTimer(hwnd_, kTimerId, 1, nullptr) != 0;
  } else if (!form.StartupTimerEnabled && timerRunning_) {
    KillTimer(hwnd_, kTimerId);
    timerRunning_ = false;
  }
  if (!form.Visible() && !ended_) {
    ended_ = true;
    // A handler run inside a message sent from another thread would otherwise leave the
    // message loop waiting for the next posted message.
    PostMessageW(hwnd_, WM_NULL, 0, 0);
  }
}

void DialogWindow::ShowSelectedTab() {
  const int selected = static_cast<int>(form_->SelectedTab) + 1;
  for (const Control& control : controls_) {
    const ControlLayout& entry = *control.layout;
    if (entry.tab == 0) continue;
    const bool reachable = !entry.developerPanel || Mainform::DeveloperPanelShown();
    const bool show = reachable && entry.tab == selected;
    if ((IsWindowVisible(control.hwnd) != FALSE) != show) {
      ShowWindow(control.hwnd, show ? SW_SHOWNA : SW_HIDE);
    }
  }
}

// Rows with a format of their own (the units row) are drawn bold and centred.
LRESULT DialogWindow::DrawGridItem(const Control& control, NMLVCUSTOMDRAW& draw) {
  const Grid& grid = form_->*control.binding->grid;
  const int item = static_cast<int>(draw.nmcd.dwItemSpec);
  switch (draw.nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
      return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT: {
      const RowFormat format = grid.Format(item + 1);
      if (format.centred) return CDRF_NOTIFYSUBITEMDRAW;
      if (format.bold) {
        SelectObject(draw.nmcd.hdc, Font(kDialogFontPoints, true));
        return CDRF_NEWFONT;
      }
      return CDRF_DODEFAULT;
    }
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
      const RowFormat format = grid.Format(item + 1);
      RECT cell = {};
      ListView_GetSubItemRect(control.hwnd, item, draw.iSubItem,
                              draw.iSubItem == 0 ? LVIR_LABEL : LVIR_BOUNDS, &cell);
      FillRect(draw.nmcd.hdc, &cell, GetSysColorBrush(COLOR_WINDOW));
      const std::wstring text = WideFromUtf8(
          draw.iSubItem == 0 ? grid.RowLabel(item + 1) : grid.Text(draw.iSubItem, item + 1));
      HGDIOBJ previous = SelectObject(draw.nmcd.hdc, Font(kDialogFontPoints, format.bold));
      SetBkMode(draw.nmcd.hdc, TRANSPARENT);
      SetTextColor(draw.nmcd.hdc, GetSysColor(COLOR_WINDOWTEXT));
      DrawTextW(draw.nmcd.hdc, text.c_str(), static_cast<int>(text.size()), &cell,
                DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
      SelectObject(draw.nmcd.hdc, previous);
      return CDRF_SKIPDEFAULT;
    }
    default:
      return CDRF_DODEFAULT;
  }
}

}  // namespace corvane::win
