#include <algorithm>
#include <string>
#include <vector>

#include "win/link/DialogWindow.h"
#include "win/shell/ComStrings.h"

namespace corvane::win {

HFONT DialogWindow::Font(double points, bool bold) {
  const int hundredths = static_cast<int>(points * 100 + 0.5);
  UniqueHfont& font = fonts_[{hundredths, bold}];
  if (!font) {
    font.Reset(CreateFontW(-MulDiv(hundredths, dpi_, 7200), 0, 0, 0, bold ? FW_BOLD : FW_NORMAL,
                           FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS,
                           WideFromUtf8(kGridFont).c_str()));
  }
  return font.Get();
}

void DialogWindow::CreateControls() {
  tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_,
                             nullptr, module_, nullptr);
  SendMessageW(tooltip_, TTM_SETMAXTIPWIDTH, 0, Px(5000));

  const std::vector<ControlLayout>& layout = MainformLayout();
  const ControlLayout* tabs = nullptr;
  for (const ControlLayout& entry : layout) {
    if (entry.kind == ControlKind::TabControl) tabs = &entry;
  }
  controls_.resize(layout.size());
  for (std::size_t i = 0; i < layout.size(); ++i) {
    const ControlLayout& entry = layout[i];
    Control& control = controls_[i];
    control.layout = &entry;
    // Every control of the layout has its binding (the dialog's unit tests hold to that); one
    // without would only show its caption.
    static const ControlBinding kCaptionOnly{"", ControlBinding::Kind::Caption};
    const ControlBinding* binding = BindingOf(entry.name);
    control.binding = binding != nullptr ? binding : &kCaptionOnly;

    // Controls on a tab are siblings of the tab control, placed over it, so that their
    // notifications reach this window.
    const int left = entry.left + (entry.tab > 0 ? tabs->left : 0);
    const int top = entry.top + (entry.tab > 0 ? tabs->top : 0);
    int height = entry.height;
    DWORD style = WS_CHILD | WS_CLIPSIBLINGS;
    DWORD extended = 0;
    const wchar_t* windowClass = L"STATIC";
    switch (entry.kind) {
      case ControlKind::Label:
        // A caption too long for its place (at a high DPI) ends in an ellipsis.
        style |= SS_LEFT | SS_NOTIFY | SS_ENDELLIPSIS | (entry.singleBorder ? WS_BORDER : 0);
        break;
      case ControlKind::Button: {
        windowClass = L"BUTTON";
        // OK is the default button: Enter presses it (DM_GETDEFID).
        const bool ok = control.binding->click == &Mainform::OnOk;
        style |= WS_TABSTOP | (ok ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        if (ok) okId_ = kFirstControlId + static_cast<int>(i);
        break;
      }
      case ControlKind::TextBox:
        windowClass = L"EDIT";
        style |= WS_TABSTOP | ES_AUTOHSCROLL;
        extended = WS_EX_CLIENTEDGE;
        break;
      case ControlKind::DropDownList:
        windowClass = L"COMBOBOX";
        style |= WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
        height += kDropDownTwips;
        break;
      case ControlKind::Grid:
        windowClass = WC_LISTVIEWW;
        style |= WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA | LVS_SINGLESEL | LVS_SHOWSELALWAYS;
        extended = WS_EX_CLIENTEDGE;
        break;
      case ControlKind::TabControl:
        windowClass = WC_TABCONTROLW;
        style |= WS_TABSTOP | WS_VISIBLE;
        break;
      case ControlKind::MonthCalendar:
        windowClass = MONTHCAL_CLASSW;
        style |= WS_TABSTOP;
        break;
    }
    if (entry.tab == 0) style |= WS_VISIBLE;
    control.hwnd = CreateWindowExW(
        extended, windowClass, WideFromUtf8(entry.caption).c_str(), style, Px(left), Px(top),
        Px(entry.width), Px(height), hwnd_,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstControlId + static_cast<int>(i))),
        module_, nullptr);
    const bool grid = entry.kind == ControlKind::Grid;
    HFONT font =
        grid ? Font(kDialogFontPoints, false)
             : Font(entry.fontPoints > 0 ? entry.fontPoints : kDialogFontPoints, entry.bold);
    SendMessageW(control.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (*entry.tooltip != '\0') AddTooltip(control.hwnd, entry.tooltip);

    switch (entry.kind) {
      case ControlKind::DropDownList:
        // The selection field keeps the designed height.
        SendMessageW(control.hwnd, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), Px(entry.height) - 6);
        break;
      case ControlKind::MonthCalendar: {
        // The calendar keeps its place; where the system's calendar needs more room than the
        // design gives at this font, it gets that room rather than being cut off.
        RECT needed = {};
        if (MonthCal_GetMinReqRect(control.hwnd, &needed)) {
          SetWindowPos(control.hwnd, nullptr, 0, 0,
                       std::max<int>(Px(entry.width), needed.right - needed.left),
                       std::max<int>(Px(entry.height), needed.bottom - needed.top),
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        break;
      }
      case ControlKind::Grid:
        ListView_SetExtendedListViewStyle(
            control.hwnd, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
        break;
      case ControlKind::TabControl:
        for (const std::string& caption : MainformTabCaptions()) {
          std::wstring text = WideFromUtf8(caption);
          TCITEMW item = {};
          item.mask = TCIF_TEXT;
          item.pszText = text.data();
          TabCtrl_InsertItem(control.hwnd, TabCtrl_GetItemCount(control.hwnd), &item);
        }
        break;
      default:
        break;
    }
  }
  // The system puts each new control beneath those before it, so the stacking follows the
  // design's order (also the keyboard's order). The tab control lies beneath everything on it;
  // the test panel's buttons lie beneath the By Time grid, unless the developer panel is shown.
  for (const Control& control : controls_) {
    const ControlLayout& entry = *control.layout;
    if (entry.kind == ControlKind::TabControl) {
      SetWindowPos(control.hwnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    } else if (entry.developerPanel && Mainform::DeveloperPanelShown()) {
      SetWindowPos(control.hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
  }
}

void DialogWindow::AddTooltip(HWND control, const char* text) {
  std::wstring wide = WideFromUtf8(text);
  TTTOOLINFOW tool = {};
  tool.cbSize = sizeof(tool);
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = hwnd_;
  tool.uId = reinterpret_cast<UINT_PTR>(control);
  tool.lpszText = wide.data();  // the tooltip keeps a copy
  SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

void DialogWindow::CreateGridColumns(const Control& control) {
  const Grid& grid = form_->*control.binding->grid;
  LVCOLUMNW column = {};
  column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
  column.fmt = LVCFMT_LEFT;
  std::wstring label;
  column.pszText = label.data();
  column.cx = Px(kRowLabelTwips);
  ListView_InsertColumn(control.hwnd, 0, &column);
  for (int c = 1; c <= grid.Columns(); ++c) {
    std::wstring header = WideFromUtf8(grid.Header(c));
    column.pszText = header.data();
    // Wide enough for its header, at least the width of a number column.
    column.cx = std::max(Px(1100), ListView_GetStringWidth(control.hwnd, header.c_str()) + 16);
    ListView_InsertColumn(control.hwnd, c, &column);
  }
}

template <typename Body>
void DialogWindow::Forward(const Control& control, Body&& body) {
  currentControl_ = control.layout->name;
  body();
  Redraw();
  currentControl_ = "Mainform";
}

// Ctrl+Tab and Ctrl+PgDn go to the next page of the tab control, Ctrl+Shift+Tab and Ctrl+PgUp to
// the one before, from wherever the focus is; false for any other message.
bool DialogWindow::TurnPage(const MSG& message) {
  if (message.message != WM_KEYDOWN || form_ == nullptr || GetKeyState(VK_CONTROL) >= 0 ||
      (message.hwnd != hwnd_ && !IsChild(hwnd_, message.hwnd))) {
    return false;
  }
  int step = 0;
  if (message.wParam == VK_TAB) step = GetKeyState(VK_SHIFT) < 0 ? -1 : 1;
  if (message.wParam == VK_NEXT) step = 1;
  if (message.wParam == VK_PRIOR) step = -1;
  if (step == 0) return false;
  for (Control& control : controls_) {
    const ControlBinding& binding = *control.binding;
    if (binding.kind != ControlBinding::Kind::Tabs) continue;
    const int pages = TabCtrl_GetItemCount(control.hwnd);
    if (pages <= 0) return true;
    const int page = (static_cast<int>(form_->*binding.tab) + step + pages) % pages;
    Forward(control, [&] { form_->*binding.tab = static_cast<DialogTab>(page); });
    return true;
  }
  return false;
}

// A push button with the focus is drawn as the default; once the focus has left the push
// buttons, OK is drawn as the default again. The system's dialog manager does that for the
// windows of a dialog class (from DM_GETDEFID); Wine's does not for this window.
void DialogWindow::ShowOkAsDefault() {
  HWND ok = GetDlgItem(hwnd_, okId_);
  HWND focus = GetFocus();
  if (ok == nullptr || focus == ok) return;
  const LRESULT code = focus != nullptr ? SendMessageW(focus, WM_GETDLGCODE, 0, 0) : 0;
  if ((code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0) return;
  if ((GetWindowLongW(ok, GWL_STYLE) & BS_TYPEMASK) != BS_DEFPUSHBUTTON) {
    SendMessageW(ok, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  }
}

void DialogWindow::OnCommand(Control& control, int code) {
  Mainform& form = *form_;
  const ControlBinding& binding = *control.binding;
  if (binding.kind == ControlBinding::Kind::Button && code == BN_CLICKED) {
    Forward(control, [&] { (form.*binding.click)(); });
  } else if (binding.kind == ControlBinding::Kind::List && code == CBN_SELCHANGE) {
    Forward(control, [&] {
      (form.*binding.list)
          .SetListIndex(static_cast<int>(SendMessageW(control.hwnd, CB_GETCURSEL, 0, 0)));
      (form.*binding.click)();
    });
  } else if (binding.kind == ControlBinding::Kind::Text && code == EN_CHANGE && !writingText_) {
    const int length = GetWindowTextLengthW(control.hwnd);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    GetWindowTextW(control.hwnd, text.data(), length + 1);
    form.*binding.text = Utf8FromWide(text.c_str(), static_cast<std::size_t>(length));
  }
}

LRESULT DialogWindow::OnNotify(Control& control, NMHDR& header) {
  Mainform& form = *form_;
  const ControlBinding& binding = *control.binding;
  switch (binding.kind) {
    case ControlBinding::Kind::Tabs:
      if (header.code == TCN_SELCHANGE) {
        Forward(control, [&] {
          form.*binding.tab = static_cast<DialogTab>(TabCtrl_GetCurSel(control.hwnd));
        });
      }
      return 0;
    case ControlBinding::Kind::Calendar:
      // A day clicked; a change of the month shown sends only MCN_SELCHANGE.
      if (header.code == MCN_SELECT) {
        const SYSTEMTIME& day = reinterpret_cast<NMSELCHANGE&>(header).stSelStart;
        Forward(control, [&] { (form.*binding.dateChosen)({day.wYear, day.wMonth, day.wDay}); });
      }
      return 0;
    case ControlBinding::Kind::Grid:
      if (header.code == LVN_GETDISPINFOW) {
        LVITEMW& item = reinterpret_cast<NMLVDISPINFOW&>(header).item;
        if ((item.mask & LVIF_TEXT) != 0 && item.cchTextMax > 0) {
          const Grid& grid = form.*binding.grid;
          const int row = item.iItem + 1;
          const std::wstring text =
              WideFromUtf8(item.iSubItem == 0 ? grid.RowLabel(row) : grid.Text(item.iSubItem, row));
          lstrcpynW(item.pszText, text.c_str(), item.cchTextMax);
        }
      } else if (header.code == NM_CUSTOMDRAW) {
        return DrawGridItem(control, reinterpret_cast<NMLVCUSTOMDRAW&>(header));
      }
      return 0;
    default:
      return 0;
  }
}

}  // namespace corvane::win
