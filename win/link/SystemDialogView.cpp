#include "win/link/SystemDialogView.h"

// windows.h comes before the other system headers, which build on it.
#include <commctrl.h>
#include <uxtheme.h>

#include <algorithm>
#include <exception>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "dialog/Layout.h"
#include "dialog/Mainform.h"
#include "win/shell/ComStrings.h"

namespace corvane::win {

namespace {

constexpr UINT_PTR kTimerId = 6234;
constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr double kDialogFontPoints = 8.25;
// The identifier of the icon in Corvane.rc and of the manifest of a DLL.
constexpr int kIconId = 1;
constexpr int kManifestId = 2;
// The drop-down part of a list, below its selection field.
constexpr int kDropDownTwips = 3000;
// The width of a grid's row-label column.
constexpr int kRowLabelTwips = 600;

// The model fields and handlers each control of the design stands for.
const std::pair<const char*, std::string Mainform::*> kTexts[] = {
    {"MBALmodelname", &Mainform::ModelNameBox},
    {"MBALResultsSaveFileText", &Mainform::ResultsFileBox},
    {"StartDateOfPrediction", &Mainform::StartDateLabel},
    {"DayBetween", &Mainform::DayBetweenLabel},
};
const std::pair<const char*, Grid Mainform::*> kGrids[] = {
    {"vaSpread_LayerData", &Mainform::LayerHistoryGrid},
    {"vaSpread_TimeLayerData", &Mainform::TimeStepGrid},
    {"vaSpread_maininfosheet", &Mainform::MappingGrid},
};
struct ListBinding {
  const char* name;
  ListBox Mainform::*list;
  void (Mainform::*click)();
};
const ListBinding kLists[] = {
    {"List_LayerToDisplayDataFor", &Mainform::LayerList, &Mainform::OnLayerChosen},
    {"List_TimeToDisplayDataFor", &Mainform::TimeList, &Mainform::OnTimeChosen},
};
const std::pair<const char*, void (Mainform::*)()> kClicks[] = {
    {"OK", &Mainform::OnOk},
    {"BrowseForModelName", &Mainform::OnBrowseForModel},
    {"BrowseForResultFile", &Mainform::OnBrowseForResultsFile},
    {"SetStartAsDefault", &Mainform::OnDefaultStartDate},
    {"UpdateTimes", &Mainform::OnUpdateTimes},
    {"AddTestData", &Mainform::OnAddTestData},
    {"GetMBALWellNames", &Mainform::OnGetMbalWellNames},
    {"TestPUSHmaker", &Mainform::OnTestPushLines},
    {"TestMapping", &Mainform::OnTestMapping},
    {"Add1totimestep", &Mainform::OnAddOneToTimeStep},
    {"SUmofftakes", &Mainform::OnCalculateOfftake},
    {"Gotonexttime", &Mainform::OnGoToNextTime},
    {"TestDateBetween", &Mainform::OnTestDateBetween},
};

template <typename T>
const char* NameOf(const std::pair<const char*, T>& entry) {
  return entry.first;
}
const char* NameOf(const ListBinding& entry) {
  return entry.name;
}

// The entry of a control's name in one of the tables above, nullptr for none.
template <typename Entry, std::size_t N>
const Entry* Find(const Entry (&table)[N], std::string_view name) {
  for (const Entry& entry : table) {
    if (name == NameOf(entry)) return &entry;
  }
  return nullptr;
}

// What one window of the design shows of the model.
struct Control {
  const ControlLayout* layout = nullptr;
  HWND hwnd = nullptr;
  std::string Mainform::*text = nullptr;
  Grid Mainform::*grid = nullptr;
  const ListBinding* list = nullptr;
  void (Mainform::*click)() = nullptr;
  // The items last put into a drop-down list, so that a redraw refills only a changed list.
  std::vector<std::string> shownItems;
};

void ProcessPendingMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // The quit belongs to the host's own loop.
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

// The common controls' version 6, chosen by the manifest inside the DLL, for the windows this
// thread creates while the scope lasts.
class ActivationScope {
 public:
  explicit ActivationScope(HMODULE module) {
    static HANDLE context = [module] {
      wchar_t path[MAX_PATH] = {};
      GetModuleFileNameW(module, path, MAX_PATH);
      ACTCTXW request = {};
      request.cbSize = sizeof(request);
      request.dwFlags = ACTCTX_FLAG_HMODULE_VALID | ACTCTX_FLAG_RESOURCE_NAME_VALID;
      request.lpSource = path;
      request.hModule = module;
      request.lpResourceName = MAKEINTRESOURCEW(kManifestId);
      return CreateActCtxW(&request);
    }();
    if (context != INVALID_HANDLE_VALUE && !ActivateActCtx(context, &cookie_)) cookie_ = 0;
  }
  ~ActivationScope() {
    if (cookie_ != 0) DeactivateActCtx(0, cookie_);
  }
  ActivationScope(const ActivationScope&) = delete;
  ActivationScope& operator=(const ActivationScope&) = delete;

 private:
  ULONG_PTR cookie_ = 0;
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
  LRESULT OnNotify(Control& control, NMHDR& header);
  LRESULT DrawGridItem(const Control& control, NMLVCUSTOMDRAW& draw);
  void OnTimer();

  HMODULE module_;
  HWND hwnd_ = nullptr;
  HWND tooltip_ = nullptr;
  int dpi_ = 96;
  std::map<std::pair<int, bool>, HFONT> fonts_;
  std::vector<Control> controls_;
  Mainform* form_ = nullptr;
  bool centred_ = false;
  bool ended_ = true;
  bool timerRunning_ = false;
  bool activationPending_ = false;
  bool inTaskbarRoutine_ = false;
  // Set while the view itself writes a text box, whose change is then not the user's.
  bool writingText_ = false;
  const char* currentControl_ = "Mainform";
};

DialogWindow::DialogWindow(HMODULE module) : module_(module) {
  INITCOMMONCONTROLSEX classes = {sizeof(classes), ICC_TAB_CLASSES | ICC_LISTVIEW_CLASSES |
                                                       ICC_DATE_CLASSES | ICC_BAR_CLASSES |
                                                       ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&classes);

  WNDCLASSEXW windowClass = {};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = &DialogWindow::Procedure;
  windowClass.hInstance = module_;
  windowClass.hIcon = static_cast<HICON>(LoadImageW(module_, MAKEINTRESOURCEW(kIconId), IMAGE_ICON,
                                                    GetSystemMetrics(SM_CXICON),
                                                    GetSystemMetrics(SM_CYICON), LR_DEFAULTCOLOR));
  windowClass.hIconSm = static_cast<HICON>(
      LoadImageW(module_, MAKEINTRESOURCEW(kIconId), IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                 GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = kDialogWindowClass;
  RegisterClassExW(&windowClass);  // fails harmlessly when another thread registered it

  HDC screen = GetDC(nullptr);
  dpi_ = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);

  hwnd_ = CreateWindowExW(WS_EX_CONTROLPARENT, kDialogWindowClass, L"", kWindowStyle, CW_USEDEFAULT,
                          CW_USEDEFAULT, Px(kDialogClientWidth), Px(kDialogClientHeight), nullptr,
                          nullptr, module_, this);
  if (hwnd_ == nullptr) {
    const DWORD error = GetLastError();
    throw std::runtime_error(
        "no window can be created for it" +
        std::string(GetThreadDesktop(GetCurrentThreadId()) == nullptr ? " (no desktop)" : "") +
        ", system error " + std::to_string(error));
  }
  FitClientArea();
  CreateControls();
}

HFONT DialogWindow::Font(double points, bool bold) {
  const int hundredths = static_cast<int>(points * 100 + 0.5);
  HFONT& font = fonts_[{hundredths, bold}];
  if (font == nullptr) {
    font = CreateFontW(-MulDiv(hundredths, dpi_, 7200), 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE,
                       FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                       DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, WideFromUtf8(kGridFont).c_str());
  }
  return font;
}

void DialogWindow::FitClientArea() {
  RECT window;
  RECT client;
  GetWindowRect(hwnd_, &window);
  GetClientRect(hwnd_, &client);
  const int width = (window.right - window.left) - client.right + Px(kDialogClientWidth);
  const int height = (window.bottom - window.top) - client.bottom + Px(kDialogClientHeight);
  SetWindowPos(hwnd_, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void DialogWindow::Centre() {
  RECT window;
  GetWindowRect(hwnd_, &window);
  const int width = window.right - window.left;
  const int height = window.bottom - window.top;
  SetWindowPos(hwnd_, nullptr, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
               (GetSystemMetrics(SM_CYSCREEN) - height) / 2, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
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
    if (const auto* text = Find(kTexts, entry.name)) control.text = text->second;
    if (const auto* grid = Find(kGrids, entry.name)) control.grid = grid->second;
    if (const auto* click = Find(kClicks, entry.name)) control.click = click->second;
    control.list = Find(kLists, entry.name);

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
      case ControlKind::Button:
        windowClass = L"BUTTON";
        style |= WS_TABSTOP | BS_PUSHBUTTON;
        break;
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
  const Grid& grid = form_->*control.grid;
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

void DialogWindow::Run(Mainform& form) {
  if (form_ == nullptr) {
    form_ = &form;
    for (const Control& control : controls_) {
      if (control.grid != nullptr) CreateGridColumns(control);
    }
  }
  form_ = &form;
  ended_ = false;
  Redraw();
  if (!centred_) {
    Centre();
    centred_ = true;
  }
  activationPending_ = true;
  ShowWindow(hwnd_, SW_SHOWNORMAL);
  MSG message;
  while (!ended_) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == 0) {
      // The host's process is quitting: the dialog closes as by its close box.
      PostQuitMessage(static_cast<int>(message.wParam));
      break;
    }
    if (got == -1) break;
    if (!IsDialogMessageW(hwnd_, &message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  if (form.Visible()) form.Close();
  if (timerRunning_) KillTimer(hwnd_, kTimerId);
  timerRunning_ = false;
  activationPending_ = false;
  ShowWindow(hwnd_, SW_HIDE);
}

void DialogWindow::Redraw() {
  Mainform& form = *form_;
  const std::wstring caption = WideFromUtf8(form.Caption);
  wchar_t shown[256] = {};
  GetWindowTextW(hwnd_, shown, 256);
  if (caption != shown) SetWindowTextW(hwnd_, caption.c_str());

  for (Control& control : controls_) {
    if (control.text != nullptr) {
      const std::wstring text = WideFromUtf8(form.*control.text);
      const int length = GetWindowTextLengthW(control.hwnd);
      std::wstring current(static_cast<std::size_t>(length) + 1, L'\0');
      GetWindowTextW(control.hwnd, current.data(), length + 1);
      current.resize(static_cast<std::size_t>(length));
      if (current != text) {
        writingText_ = true;
        SetWindowTextW(control.hwnd, text.c_str());
        writingText_ = false;
      }
    } else if (control.list != nullptr) {
      const ListBox& list = form.*control.list->list;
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
    } else if (control.grid != nullptr) {
      ListView_SetItemCountEx(control.hwnd, (form.*control.grid).Rows(), LVSICF_NOSCROLL);
      InvalidateRect(control.hwnd, nullptr, TRUE);
    } else if (control.layout->kind == ControlKind::TabControl) {
      TabCtrl_SetCurSel(control.hwnd, static_cast<int>(form.SelectedTab));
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

template <typename Body>
void DialogWindow::Forward(const Control& control, Body&& body) {
  currentControl_ = control.layout->name;
  body();
  Redraw();
  currentControl_ = "Mainform";
}

void DialogWindow::OnCommand(Control& control, int code) {
  Mainform& form = *form_;
  if (control.click != nullptr && code == BN_CLICKED) {
    Forward(control, [&] { (form.*control.click)(); });
  } else if (control.list != nullptr && code == CBN_SELCHANGE) {
    Forward(control, [&] {
      (form.*control.list->list)
          .SetListIndex(static_cast<int>(SendMessageW(control.hwnd, CB_GETCURSEL, 0, 0)));
      (form.*control.list->click)();
    });
  } else if (control.text != nullptr && code == EN_CHANGE && !writingText_) {
    const int length = GetWindowTextLengthW(control.hwnd);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    GetWindowTextW(control.hwnd, text.data(), length + 1);
    form.*control.text = Utf8FromWide(text.c_str(), static_cast<std::size_t>(length));
  }
}

LRESULT DialogWindow::OnNotify(Control& control, NMHDR& header) {
  Mainform& form = *form_;
  switch (control.layout->kind) {
    case ControlKind::TabControl:
      if (header.code == TCN_SELCHANGE) {
        Forward(control, [&] {
          form.SelectedTab = static_cast<DialogTab>(TabCtrl_GetCurSel(control.hwnd));
        });
      }
      return 0;
    case ControlKind::MonthCalendar:
      // A day clicked; a change of the month shown sends only MCN_SELCHANGE.
      if (header.code == MCN_SELECT) {
        const SYSTEMTIME& day = reinterpret_cast<NMSELCHANGE&>(header).stSelStart;
        Forward(control, [&] { form.OnStartDateChosen({day.wYear, day.wMonth, day.wDay}); });
      }
      return 0;
    case ControlKind::Grid:
      if (header.code == LVN_GETDISPINFOW) {
        LVITEMW& item = reinterpret_cast<NMLVDISPINFOW&>(header).item;
        if ((item.mask & LVIF_TEXT) != 0 && item.cchTextMax > 0) {
          const Grid& grid = form.*control.grid;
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

// Rows with a format of their own (the units row) are drawn bold and centred.
LRESULT DialogWindow::DrawGridItem(const Control& control, NMLVCUSTOMDRAW& draw) {
  const Grid& grid = form_->*control.grid;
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

void DialogWindow::OnTimer() {
  // A tick while the taskbar routine lets messages through comes again later.
  if (inTaskbarRoutine_) return;
  KillTimer(hwnd_, kTimerId);
  timerRunning_ = false;
  inTaskbarRoutine_ = true;
  ShowFormInTaskbar(hwnd_);
  inTaskbarRoutine_ = false;
  SetFocus(hwnd_);
  form_->OnStartupTimer();
  Redraw();
}

LRESULT DialogWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND: {
      const int index = LOWORD(wParam) - kFirstControlId;
      if (form_ != nullptr && index >= 0 && index < static_cast<int>(controls_.size()) &&
          reinterpret_cast<HWND>(lParam) == controls_[static_cast<std::size_t>(index)].hwnd) {
        OnCommand(controls_[static_cast<std::size_t>(index)], HIWORD(wParam));
      }
      return 0;
    }
    case WM_NOTIFY: {
      NMHDR& header = *reinterpret_cast<NMHDR*>(lParam);
      const int index = static_cast<int>(header.idFrom) - kFirstControlId;
      if (form_ != nullptr && index >= 0 && index < static_cast<int>(controls_.size()) &&
          header.hwndFrom == controls_[static_cast<std::size_t>(index)].hwnd) {
        return OnNotify(controls_[static_cast<std::size_t>(index)], header);
      }
      return 0;
    }
    case WM_TIMER:
      if (wParam == kTimerId && form_ != nullptr) OnTimer();
      return 0;
    case WM_ACTIVATE:
      // The first activation after the window is shown; the taskbar routine's own hiding and
      // showing does not start it again.
      if (LOWORD(wParam) != WA_INACTIVE && activationPending_ && !inTaskbarRoutine_) {
        activationPending_ = false;
        inTaskbarRoutine_ = true;
        ShowFormInTaskbar(hwnd_);
        inTaskbarRoutine_ = false;
      }
      break;
    case WM_CTLCOLORSTATIC: {
      // Labels on a tab take the colour of the tab's page, which a theme draws white.
      const int index = GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) - kFirstControlId;
      if (index >= 0 && index < static_cast<int>(controls_.size()) &&
          controls_[static_cast<std::size_t>(index)].layout->tab > 0 && IsAppThemed()) {
        SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_WINDOW));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
      }
      break;
    }
    case WM_CLOSE:
      if (form_ != nullptr) {
        form_->Close();
        Redraw();
      }
      return 0;
    default:
      break;
  }
  return DefWindowProcW(hwnd_, message, wParam, lParam);
}

LRESULT CALLBACK DialogWindow::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* window =
        static_cast<DialogWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    window->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
  }
  auto* window = reinterpret_cast<DialogWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (window == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);
  // No exception crosses back into the system; a handler's own run-time errors are already
  // reported by the model, anything else is reported here.
  std::string cause;
  try {
    return window->Handle(message, wParam, lParam);
  } catch (const std::exception& error) {
    cause = error.what();
  } catch (...) {
    cause = "an unexpected failure";
  }
  try {
    if (window->form_ != nullptr) window->form_->ReportHandlerError(window->currentControl_, cause);
  } catch (...) {
    // Without memory for the report the window still goes on.
  }
  window->writingText_ = false;
  window->inTaskbarRoutine_ = false;
  window->currentControl_ = "Mainform";
  return 0;
}

// The thread's window, created at its first show. Like the dialog model it is never destroyed;
// the system takes it with its thread.
DialogWindow& ThreadWindow(HMODULE module) {
  static thread_local DialogWindow* window = nullptr;
  if (window == nullptr) window = new DialogWindow(module);
  return *window;
}

}  // namespace

void ShowFormInTaskbar(HWND hWnd) {
  ShowWindow(hWnd, SW_HIDE);
  ProcessPendingMessages();
  SetWindowLongA(hWnd, GWL_EXSTYLE, WS_EX_APPWINDOW);
  ProcessPendingMessages();
  ShowWindow(hWnd, SW_SHOWNORMAL);
}

void SystemDialogView::RunModal(Mainform& form) {
  ActivationScope commonControls(module_);
  ThreadWindow(module_).Run(form);
}

}  // namespace corvane::win
