// Checks of the link dialog's window, run under Wine and Xvfb by run-wine-tests.sh. This
// program is the host: its main thread creates Corvane.CorvaneInterface through COM in a
// single-threaded apartment, registers layers and calls CorvaneShowDialog; a second thread
// finds the window by its caption, drives it with window messages as a user or an automation
// tool would, and the main thread checks the link state after each show.
//   corvane-dialog-checks user SHOTS       Corvane.dll of a user's build is registered
//   corvane-dialog-checks developer SHOTS  a build with the developer test panel
//   corvane-dialog-checks dpi SHOTS N      the system set to N dpi
// One line per check ("ok NAME" or "FAIL NAME: why"); the exit status is the failure count.
// A line "screenshot NAME" asks the script for a picture of the screen; it answers by creating
// the file SHOTS\NAME.done, after SHOTS\NAME.png when it could take the picture.
#include <windows.h>
// windows.h comes before the other system headers, which build on it.
#include <commctrl.h>
#include <oleauto.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Corvane_h.h"
#include "dialog/Bindings.h"
#include "tests/windows/Checks.h"
#include "win/link/SystemDialogView.h"
#include "win/shell/ComHandles.h"
#include "win/shell/ComStrings.h"

using corvane::DialogControlId;
using corvane::win::kDialogWindowClass;
using corvane::win::Utf8FromWide;
using corvane::win::WideFromUtf8;

namespace {

constexpr HRESULT kSubscriptOutOfRange = static_cast<HRESULT>(0x800A0009u);
constexpr DWORD kWaitMs = 10000;
// The file the file-dialog case picks: any existing file of the prefix.
constexpr wchar_t kPickedFile[] = L"C:\\windows\\win.ini";

using corvane::checks::Check;
using corvane::checks::Print;

void CheckText(const std::string& actual, const std::string& expected, const std::string& name) {
  Check(actual == expected, name, "got \"" + actual + "\", expected \"" + expected + "\"");
}

std::string Hex(unsigned long value) {
  char text[16];
  std::snprintf(text, sizeof(text), "0x%08lX", value);
  return text;
}

// ---------------------------------------------------------------------------------------------
// The host side: property calls on the main thread.

class Host {
 public:
  explicit Host(_CorvaneInterface* link) : link_(link) {}

  HRESULT SetNum(const char* name, short num = 0, double value = 0) {
    BSTR id = SysAllocString(WideFromUtf8(name).c_str());
    short idNum = 0;
    const HRESULT hr = link_->CorvaneSetPropertyNum(&num, &id, &idNum, &value);
    SysFreeString(id);
    return hr;
  }
  HRESULT SetStr(const char* name, short num, const std::string& value) {
    BSTR id = SysAllocString(WideFromUtf8(name).c_str());
    BSTR text = SysAllocString(WideFromUtf8(value).c_str());
    short idNum = 0;
    const HRESULT hr = link_->CorvaneSetPropertyString(&num, &id, &idNum, &text);
    SysFreeString(id);
    SysFreeString(text);
    return hr;
  }
  std::string GetStr(const char* name, short num = 0) {
    BSTR id = SysAllocString(WideFromUtf8(name).c_str());
    BSTR result = nullptr;
    short idNum = 0;
    link_->CorvaneGetPropertyString(&num, &id, &idNum, &result);
    std::string text = corvane::win::Utf8FromBstr(result);
    SysFreeString(id);
    SysFreeString(result);
    return text;
  }
  double GetNum(const char* name, short num = 0) {
    BSTR id = SysAllocString(WideFromUtf8(name).c_str());
    double result = 0;
    short idNum = 0;
    link_->CorvaneGetPropertyNum(&num, &id, &idNum, &result);
    SysFreeString(id);
    return result;
  }
  // The rows that answer in Num.
  short GetNumInNum(const char* name) {
    BSTR id = SysAllocString(WideFromUtf8(name).c_str());
    short num = 0;
    double result = 0;
    short idNum = 0;
    link_->CorvaneGetPropertyNum(&num, &id, &idNum, &result);
    SysFreeString(id);
    return num;
  }
  HRESULT Show() { return link_->CorvaneShowDialog(); }

 private:
  _CorvaneInterface* link_;
};

// A fresh link with the settings every case starts from.
void FreshLink(Host& host) {
  host.SetNum("INITIALISECORVANE");
  host.SetNum("UNITSENG");
  host.SetStr("MBALMODELNAME", 0, "C:\\models\\field.mbi");
  host.SetStr("MBALRESULTSFILENAME", 0, "C:\\models\\results.mbi");
  host.SetStr("PREDICTIONSTARTDATE", 0, "01 Jan 2020");
}

// 5 host layers and 8 MBAL slots; host layer 2 belongs to net well -2 (an injector), MBAL slot
// 7 names a well beyond the MBAL wells; two time steps of rates.
void MappingRegistry(Host& host) {
  FreshLink(host);
  const struct {
    short well;
    const char* name;
    const char* code;
  } layers[] = {{1, "L1", "VOGEL"},
                {-2, "L2", "LPI"},
                {2, "L3", "GPI"},
                {3, "L4", "JONES"},
                {3, "L5", "BACKPRES"}};
  for (const auto& layer : layers) {
    host.SetStr("ADDZORLAYERNAME", layer.well, layer.name);
    host.SetStr("ADDZORMAINCODE", 0, layer.code);
  }
  for (short k = 1; k <= 5; ++k) host.SetNum("ZORLAYERMODELINDEX", k, 10 + k);
  host.SetNum("NUMNETWELLS", 3);
  const char* wells[] = {"W1", "W2", "W3"};
  const double types[] = {1, 0, 1};
  for (short w = 1; w <= 3; ++w) {
    host.SetStr("NETWELLNAME", w, wells[w - 1]);
    host.SetNum("NETWELLTYPE", w, types[w - 1]);
  }
  for (short w = 1; w <= 3; ++w) host.SetStr("MBALWELLNAME", w, "M" + std::to_string(w));
  const short slotWells[] = {1, 1, 2, 2, 3, 3, 4, 1};
  for (short s = 1; s <= 8; ++s) {
    host.SetStr("ADDMBALLAYERNAME", s, "S" + std::to_string(s));
    host.SetNum("MBALWELLINDEX", s, slotWells[s - 1]);
    host.SetNum("MBALLAYERINDEX", s, s);
  }
  host.SetNum("CURRENTTIMESTEP", 1);
  host.SetNum("TIMEINDAYS", 0, 30);
  host.SetNum("LAYEROILRATE2", 1, 1500.5);
  host.SetNum("CURRENTTIMESTEP", 2);
  host.SetNum("TIMEINDAYS", 0, 60);
  host.SetNum("LAYEROILRATE2", 1, -12.5);
  host.SetNum("LAYEROILRATE2", 2, 629);
}

// ---------------------------------------------------------------------------------------------
// The user's side: window messages from the second thread.

std::string WindowText(HWND window) {
  wchar_t text[1024] = {};
  SendMessageW(window, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text));
  return Utf8FromWide(std::wstring(text));
}

template <typename Condition>
bool WaitFor(Condition condition, DWORD limitMs = kWaitMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    Sleep(10);
  }
  return true;
}

// The shown dialog, once it has its taskbar button.
HWND WaitForDialog() {
  HWND dialog = nullptr;
  WaitFor([&] {
    dialog = FindWindowW(kDialogWindowClass, nullptr);
    return dialog != nullptr && IsWindowVisible(dialog) &&
           (GetWindowLongW(dialog, GWL_EXSTYLE) & WS_EX_APPWINDOW) != 0;
  });
  // The timer's tick hides and shows the window once more; let it pass.
  Sleep(100);
  WaitFor([&] { return IsWindowVisible(dialog) != FALSE; });
  return dialog;
}

HWND Item(HWND dialog, const char* name) {
  return GetDlgItem(dialog, DialogControlId(name));
}

void Click(HWND dialog, const char* name) {
  SendMessageW(Item(dialog, name), BM_CLICK, 0, 0);
}

void Type(HWND dialog, const char* name, const std::string& text) {
  SendMessageW(Item(dialog, name), WM_SETTEXT, 0,
               reinterpret_cast<LPARAM>(WideFromUtf8(text).c_str()));
}

void CloseBox(HWND dialog) {
  SendMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void SelectTab(HWND dialog, int tab) {
  HWND tabs = Item(dialog, "SSTab_MainDataDisplay");
  SendMessageW(tabs, TCM_SETCURSEL, static_cast<WPARAM>(tab), 0);
  NMHDR header = {tabs, static_cast<UINT_PTR>(DialogControlId("SSTab_MainDataDisplay")),
                  static_cast<UINT>(TCN_SELCHANGE)};
  SendMessageW(dialog, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
}

void SelectListItem(HWND dialog, const char* name, int position) {
  HWND list = Item(dialog, name);
  SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(position), 0);
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(DialogControlId(name), CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(list));
}

// The keyboard: KEY pressed and let go while the modifiers are held, as the user's keyboard
// sends it to the window that has the focus.
void Press(WORD key, std::initializer_list<WORD> held = {}) {
  std::vector<INPUT> inputs;
  const auto add = [&](WORD code, bool up) {
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = code;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    inputs.push_back(input);
  };
  for (const WORD modifier : held) add(modifier, false);
  add(key, false);
  add(key, true);
  for (auto modifier = held.end(); modifier != held.begin();) add(*--modifier, true);
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// The window of the dialog's thread that has the keyboard focus.
HWND FocusOf(HWND dialog) {
  GUITHREADINFO info = {};
  info.cbSize = sizeof(info);
  GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &info);
  return info.hwndFocus;
}

// Presses Tab until the focus is on the control (at most once for each control); whether it
// got there.
bool TabTo(HWND dialog, const char* name) {
  HWND target = Item(dialog, name);
  for (int i = 0; i < 40; ++i) {
    if (WaitFor([&] { return FocusOf(dialog) == target; }, 200)) return true;
    Press(VK_TAB);
  }
  return false;
}

int SelectedPage(HWND dialog) {
  return static_cast<int>(SendMessageW(Item(dialog, "SSTab_MainDataDisplay"), TCM_GETCURSEL, 0, 0));
}

// Shows the month of the date in the calendar, then clicks on its day with the mouse.
bool ClickDate(HWND dialog, WORD year, WORD month, WORD day) {
  HWND calendar = Item(dialog, "MonthViewForSelectingStartDate");
  SYSTEMTIME first = {};
  first.wYear = year;
  first.wMonth = month;
  first.wDay = 1;
  SendMessageW(calendar, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&first));
  RECT area = {};
  GetClientRect(calendar, &area);
  for (int y = 0; y < area.bottom; y += 3) {
    for (int x = 0; x < area.right; x += 3) {
      MCHITTESTINFO hit = {};
      hit.cbSize = sizeof(hit);
      hit.pt = {x, y};
      SendMessageW(calendar, MCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
      if (hit.uHit == MCHT_CALENDARDATE && hit.st.wYear == year && hit.st.wMonth == month &&
          hit.st.wDay == day) {
        SendMessageW(calendar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        SendMessageW(calendar, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
        return true;
      }
    }
  }
  return false;
}

// A grid cell: column 0 is the row label, columns 1.. the grid's own; rows count from 1.
std::string Cell(HWND dialog, const char* grid, int row, int column) {
  wchar_t text[256] = {};
  LVITEMW item = {};
  item.iSubItem = column;
  item.pszText = text;
  item.cchTextMax = 256;
  SendMessageW(Item(dialog, grid), LVM_GETITEMTEXTW, static_cast<WPARAM>(row - 1),
               reinterpret_cast<LPARAM>(&item));
  return Utf8FromWide(std::wstring(text));
}

std::string Header(HWND dialog, const char* grid, int column) {
  wchar_t text[256] = {};
  LVCOLUMNW header = {};
  header.mask = LVCF_TEXT;
  header.pszText = text;
  header.cchTextMax = 256;
  SendMessageW(Item(dialog, grid), LVM_GETCOLUMNW, static_cast<WPARAM>(column),
               reinterpret_cast<LPARAM>(&header));
  return Utf8FromWide(std::wstring(text));
}

std::string ListItem(HWND dialog, const char* list, int position) {
  wchar_t text[256] = {};
  SendMessageW(Item(dialog, list), CB_GETLBTEXT, static_cast<WPARAM>(position),
               reinterpret_cast<LPARAM>(text));
  return Utf8FromWide(std::wstring(text));
}

int ListCount(HWND dialog, const char* list) {
  return static_cast<int>(SendMessageW(Item(dialog, list), CB_GETCOUNT, 0, 0));
}

// The control's own visibility, whatever the window's (which the timer's tick hides briefly).
bool Shown(HWND dialog, const char* name) {
  return (GetWindowLongW(Item(dialog, name), GWL_STYLE) & WS_VISIBLE) != 0;
}

// Asks the script for a picture of the screen and waits until it has taken it.
std::wstring g_shots;
void Screenshot(HWND dialog, const std::string& name) {
  if (g_shots.empty()) return;
  RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  Sleep(300);
  const std::wstring done = g_shots + L"\\" + WideFromUtf8(name) + L".done";
  const std::wstring picture = g_shots + L"\\" + WideFromUtf8(name) + L".png";
  Print("screenshot " + name);
  const bool answered =
      WaitFor([&] { return GetFileAttributesW(done.c_str()) != INVALID_FILE_ATTRIBUTES; });
  WIN32_FILE_ATTRIBUTE_DATA file{};
  const bool taken = answered &&
                     GetFileAttributesExW(picture.c_str(), GetFileExInfoStandard, &file) &&
                     (file.nFileSizeLow != 0 || file.nFileSizeHigh != 0);
  Check(taken, "screenshot " + name + " taken");
}

// The file dialog a Browse button opened, by its title.
HWND WaitForFileDialog(const wchar_t* title) {
  HWND chooser = nullptr;
  WaitFor([&] {
    chooser = FindWindowW(L"#32770", title);
    return chooser != nullptr && IsWindowVisible(chooser);
  });
  return chooser;
}

// ---------------------------------------------------------------------------------------------
// The cases: each prepares the link, shows the dialog while the second thread drives it, and
// checks the link state afterwards.

struct Case {
  const char* name;
  std::function<void(Host&)> prepare;
  std::function<void(HWND)> drive;
  std::function<void(Host&)> check;
};

// The dots per inch the system reports for the screen.
int ScreenDpi() {
  const corvane::win::UniqueScreenDc screen(GetDC(nullptr));
  return GetDeviceCaps(screen.Get(), LOGPIXELSX);
}

void CheckWindow(HWND dialog, const char* caption) {
  CheckText(WindowText(dialog), caption, "caption");
  const int dpi = ScreenDpi();
  RECT client = {};
  GetClientRect(dialog, &client);
  const int width = MulDiv(10410, dpi, 1440);
  const int height = MulDiv(7665, dpi, 1440);
  Check(client.right == width && client.bottom == height,
        "client area 10410 x 7665 twips at " + std::to_string(dpi) + " dpi",
        std::to_string(client.right) + " x " + std::to_string(client.bottom) + ", expected " +
            std::to_string(width) + " x " + std::to_string(height));
  const LONG style = GetWindowLongW(dialog, GWL_STYLE);
  Check((style & (WS_CAPTION | WS_SYSMENU)) == (WS_CAPTION | WS_SYSMENU) &&
            (style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) == 0,
        "a close box, no minimise or maximise box", Hex(static_cast<unsigned long>(style)));
  Check(GetWindow(dialog, GW_OWNER) == nullptr, "no owner window");
  const LONG extended = GetWindowLongW(dialog, GWL_EXSTYLE);
  Check((extended & ~WS_EX_WINDOWEDGE) == WS_EX_APPWINDOW,
        "extended style exactly WS_EX_APPWINDOW once shown",
        Hex(static_cast<unsigned long>(extended)));
  RECT window = {};
  GetWindowRect(dialog, &window);
  const int dx = (window.left + window.right) - GetSystemMetrics(SM_CXSCREEN);
  const int dy = (window.top + window.bottom) - GetSystemMetrics(SM_CYSCREEN);
  Check(dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1, "centred on the screen",
        "off by " + std::to_string(dx / 2) + ", " + std::to_string(dy / 2));
  Check(GetClassLongPtrW(dialog, GCLP_HICON) != 0, "a window icon");
  // The timer's first tick gives the window the keyboard focus.
  GUITHREADINFO gui = {};
  gui.cbSize = sizeof(gui);
  const DWORD thread = GetWindowThreadProcessId(dialog, nullptr);
  const bool focused =
      WaitFor([&] { return GetGUIThreadInfo(thread, &gui) && gui.hwndFocus == dialog; }, 2000);
  Check(focused, "the keyboard focus on the window", "on " + Hex(HandleToULong(gui.hwndFocus)));
}

BOOL CALLBACK FindTooltips(HWND window, LPARAM found) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  if (std::wstring(name) != TOOLTIPS_CLASSW) return TRUE;
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}

// The tooltips of the design in one tooltip window, and the fonts of the grids and labels.
void CheckToolsAndFonts(HWND dialog) {
  HWND tips = nullptr;
  EnumThreadWindows(GetWindowThreadProcessId(dialog, nullptr), &FindTooltips,
                    reinterpret_cast<LPARAM>(&tips));
  Check(tips != nullptr && SendMessageW(tips, TTM_GETTOOLCOUNT, 0, 0) == 5,
        "one tooltip window with the 5 tooltips");
  wchar_t text[256] = {};
  TTTOOLINFOW tool = {};
  tool.cbSize = sizeof(tool);
  tool.hwnd = dialog;
  tool.uId = reinterpret_cast<UINT_PTR>(Item(dialog, "SetStartAsDefault"));
  tool.lpszText = text;
  SendMessageW(tips, TTM_GETTEXTW, 256, reinterpret_cast<LPARAM>(&tool));
  CheckText(Utf8FromWide(std::wstring(text)),
            "Click on this to set default date as date at end of history matching in MBAL model",
            "tooltip of \"Default date\"");

  const struct {
    const char* control;
    int points100;
    bool bold;
  } fonts[] = {{"vaSpread_maininfosheet", 825, false},
               {"Label6", 975, true},
               {"Label3", 825, true},
               {"OK", 825, false}};
  const int dpi = ScreenDpi();
  for (const auto& font : fonts) {
    LOGFONTW shown = {};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(Item(dialog, font.control), WM_GETFONT, 0, 0)),
               sizeof(shown), &shown);
    const bool bold = shown.lfWeight >= FW_BOLD;
    Check(std::wstring(shown.lfFaceName) == L"MS Sans Serif" &&
              shown.lfHeight == -MulDiv(font.points100, dpi, 7200) && bold == font.bold,
          std::string("font of ") + font.control,
          Utf8FromWide(std::wstring(shown.lfFaceName)) + " " + std::to_string(shown.lfHeight) +
              (bold ? " bold" : ""));
  }
}

void CheckTabs(HWND dialog) {
  const char* captions[] = {"Layer Data (By Layer)", "Layer Data (By Time)", "Mapping",
                            "Start Date"};
  HWND tabs = Item(dialog, "SSTab_MainDataDisplay");
  Check(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0) == 4, "four tabs");
  for (int i = 0; i < 4; ++i) {
    wchar_t text[64] = {};
    TCITEMW item = {};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = 64;
    SendMessageW(tabs, TCM_GETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    CheckText(Utf8FromWide(std::wstring(text)), captions[i], "tab " + std::to_string(i + 1));
  }
}

// The file of the module whose code is a control's window procedure.
std::wstring WindowProcedureFile(HWND control) {
  HMODULE module = nullptr;
  GetModuleHandleExW(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      reinterpret_cast<LPCWSTR>(GetClassLongPtrW(control, GCLP_WNDPROC)), &module);
  wchar_t path[MAX_PATH] = {};
  if (module != nullptr) GetModuleFileNameW(module, path, MAX_PATH);
  return path;
}

// The common controls' version 6, which the manifest inside the DLL asks for. Version 6 serves
// the standard controls too (its buttons have the visual styles): the OK button's window
// procedure is in comctl32, the same one as the tab's, the grid's and the calendar's. Without
// the manifest's activation context the button would be user32's.
void CheckCommonControlsVersion(HWND dialog) {
  const std::wstring button = WindowProcedureFile(Item(dialog, "OK"));
  const std::wstring file = L"\\comctl32.dll";
  Check(button.size() > file.size() &&
            _wcsicmp(button.c_str() + button.size() - file.size(), file.c_str()) == 0,
        "common controls version 6: the OK button is comctl32's", Utf8FromWide(button));
  for (const char* name :
       {"SSTab_MainDataDisplay", "vaSpread_LayerData", "MonthViewForSelectingStartDate"}) {
    const std::wstring path = WindowProcedureFile(Item(dialog, name));
    Check(_wcsicmp(path.c_str(), button.c_str()) == 0,
          std::string("common controls version 6: ") + name + " from the same comctl32",
          Utf8FromWide(path));
  }
}

void CheckMappingSheet(HWND dialog) {
  const char* grid = "vaSpread_maininfosheet";
  const char* headers[] = {"ZOR Well Name",     "Completion Name", "TARNIX IPR Type",
                           "MBAL Well Name",    "MBAL Layer Name", "MBAL Well Number",
                           "MBAL Layer Number", "Net model index", "Net Well Index",
                           "Net well type"};
  for (int c = 1; c <= 10; ++c) {
    CheckText(Header(dialog, grid, c), headers[c - 1], "mapping header " + std::to_string(c));
  }
  const struct {
    int row;
    std::vector<std::string> cells;  // columns 1 to 10
  } rows[] = {
      {1, {"W1", "L1", "VOGEL", "M1", "S1", "1", "1", "11", "1", "Producer"}},
      // A negative net well: its name and type by the absolute value, its number signed.
      {2, {"W2", "L2", "LPI", "M1", "S2", "1", "2", "12", "-2", "Injector"}},
      {5, {"W3", "L5", "BACKPRES", "M3", "S5", "3", "5", "15", "3", "Producer"}},
      // MBAL slots beyond the host layers: columns 4 to 7 only; well 4 is beyond the wells.
      {6, {"", "", "", "M3", "S6", "3", "6", "", "", ""}},
      {7, {"", "", "", "", "S7", "4", "7", "", "", ""}},
      {8, {"", "", "", "M1", "S8", "1", "8", "", "", ""}},
      {9, {"", "", "", "", "", "", "", "", "", ""}},
  };
  for (const auto& row : rows) {
    std::string shown;
    std::string expected;
    for (int c = 1; c <= 10; ++c) {
      shown += (c > 1 ? "|" : "") + Cell(dialog, grid, row.row, c);
      expected += (c > 1 ? "|" : "") + row.cells[static_cast<std::size_t>(c - 1)];
    }
    CheckText(shown, expected, "mapping row " + std::to_string(row.row));
  }
  CheckText(Cell(dialog, grid, 3, 0), "3", "mapping row label");
}

void CheckDataGrids(HWND dialog) {
  Check(ListCount(dialog, "List_LayerToDisplayDataFor") == 5, "layer list has 5 items");
  CheckText(ListItem(dialog, "List_LayerToDisplayDataFor", 1), "W2 : L2", "layer list item 2");
  CheckText(ListItem(dialog, "List_TimeToDisplayDataFor", 1), "60.0 [days]", "time list item 2");

  const char* byTime = "vaSpread_TimeLayerData";
  SelectTab(dialog, 1);
  SelectListItem(dialog, "List_TimeToDisplayDataFor", 1);
  CheckText(Cell(dialog, byTime, 1, 0), " ", "by-time units row label");
  CheckText(Cell(dialog, byTime, 1, 2), "[STB/d]", "by-time units row");
  CheckText(Cell(dialog, byTime, 2, 1), "W1 : L1", "by-time row of layer 1");
  CheckText(Cell(dialog, byTime, 2, 2), "-12.50", "by-time layer 1 at step 2");
  CheckText(Cell(dialog, byTime, 3, 2), "629.00", "by-time layer 2 at step 2");
  Screenshot(dialog, "tab-2-by-time");

  const char* byLayer = "vaSpread_LayerData";
  SelectTab(dialog, 0);
  SelectListItem(dialog, "List_LayerToDisplayDataFor", 0);
  CheckText(Header(dialog, byLayer, 1), "Time", "by-layer header 1");
  CheckText(Cell(dialog, byLayer, 1, 1), "[days]", "by-layer units row");
  CheckText(Cell(dialog, byLayer, 2, 1), "30.0", "by-layer time of step 1");
  CheckText(Cell(dialog, byLayer, 2, 2), "1500.50", "by-layer layer 1 at step 1");
  CheckText(Cell(dialog, byLayer, 3, 2), "-12.50", "by-layer layer 1 at step 2");
  Screenshot(dialog, "tab-1-by-layer");
  SelectListItem(dialog, "List_LayerToDisplayDataFor", 1);
  CheckText(Cell(dialog, byLayer, 3, 2), "629.00", "by-layer after choosing layer 2");
}

// The window-system objects of this process: the system's GDI and USER object counts (Wine
// answers 0 for both) and the windows, top-level and children, counted here.
struct GuiObjects {
  int gdi = 0;
  int user = 0;
  int windows = 0;

  bool operator==(const GuiObjects&) const = default;
  std::string Text() const {
    return "GDI " + std::to_string(gdi) + ", USER " + std::to_string(user) + ", windows " +
           std::to_string(windows);
  }
};

BOOL CALLBACK CountWindow(HWND window, LPARAM count) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process != GetCurrentProcessId()) return TRUE;
  ++*reinterpret_cast<int*>(count);
  EnumChildWindows(window, &CountWindow, count);
  return TRUE;
}

GuiObjects CountGuiObjects() {
  GuiObjects objects;
  objects.gdi = static_cast<int>(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS));
  objects.user = static_cast<int>(GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS));
  EnumWindows(&CountWindow, reinterpret_cast<LPARAM>(&objects.windows));
  return objects;
}

// The GDI objects that Corvane.dll creates, seen through its import table: each creating
// function of gdi32 that it imports is replaced by one that records the new object. The
// window's code runs on the host's thread only, and so do the records.
std::vector<HGDIOBJ> g_created;

template <typename Function>
struct Recorder;
template <typename Object, typename... Args>
struct Recorder<Object WINAPI(Args...)> {
  static inline Object(WINAPI* original)(Args...) = nullptr;
  static Object WINAPI Call(Args... args) {
    const Object object = original(args...);
    if (object != nullptr) g_created.push_back(object);
    return object;
  }
};

// Puts replacement into the module's import slot of gdi32's function name; gives the function
// the slot held, nullptr when the module does not import it.
void* ReplaceImport(HMODULE module, const char* name, void* replacement) {
  auto* base = reinterpret_cast<BYTE*>(module);
  const auto* headers = reinterpret_cast<const IMAGE_NT_HEADERS*>(
      base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
  const IMAGE_DATA_DIRECTORY& imports =
      headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  for (auto* library =
           reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
       library->Name != 0; ++library) {
    if (lstrcmpiA(reinterpret_cast<const char*>(base + library->Name), "gdi32.dll") != 0) continue;
    const auto* names =
        reinterpret_cast<const IMAGE_THUNK_DATA*>(base + library->OriginalFirstThunk);
    auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + library->FirstThunk);
    for (; names->u1.AddressOfData != 0; ++names, ++slots) {
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
      const auto* entry =
          reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
      if (std::strcmp(reinterpret_cast<const char*>(entry->Name), name) != 0) continue;
      DWORD protection = 0;
      VirtualProtect(&slots->u1.Function, sizeof(slots->u1.Function), PAGE_READWRITE, &protection);
      void* original = reinterpret_cast<void*>(slots->u1.Function);
      slots->u1.Function = reinterpret_cast<ULONG_PTR>(replacement);
      VirtualProtect(&slots->u1.Function, sizeof(slots->u1.Function), protection, &protection);
      return original;
    }
  }
  return nullptr;
}

template <typename Function>
int Watch(HMODULE module, const char* name) {
  void* original = ReplaceImport(module, name, reinterpret_cast<void*>(&Recorder<Function>::Call));
  if (original == nullptr) return 0;
  Recorder<Function>::original = reinterpret_cast<Function*>(original);
  return 1;
}

// Watches what Corvane.dll, once loaded, creates; gives the number of functions watched.
int WatchGdiObjects() {
  HMODULE module = GetModuleHandleW(L"Corvane.dll");
  if (module == nullptr) return 0;
  return Watch<decltype(CreateFontW)>(module, "CreateFontW") +
         Watch<decltype(CreateFontIndirectW)>(module, "CreateFontIndirectW") +
         Watch<decltype(CreateSolidBrush)>(module, "CreateSolidBrush") +
         Watch<decltype(CreateBrushIndirect)>(module, "CreateBrushIndirect") +
         Watch<decltype(CreatePen)>(module, "CreatePen") +
         Watch<decltype(CreateCompatibleDC)>(module, "CreateCompatibleDC") +
         Watch<decltype(CreateCompatibleBitmap)>(module, "CreateCompatibleBitmap") +
         Watch<decltype(CreateBitmap)>(module, "CreateBitmap") +
         Watch<decltype(CreateDIBSection)>(module, "CreateDIBSection") +
         Watch<decltype(CreateRectRgn)>(module, "CreateRectRgn");
}

// The fonts of the dialog's own controls.
std::set<HGDIOBJ> ControlFonts(HWND dialog) {
  std::set<HGDIOBJ> fonts;
  for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageW(child, WM_GETFONT, 0, 0));
    if (font != nullptr) fonts.insert(font);
  }
  return fonts;
}

// A Browse button, its file dialog and its text box: a cancel keeps the text, a pick shows the
// file, and only OK stores it.
struct BrowseRow {
  const char* name;
  const char* button;
  const wchar_t* title;
  const char* textBox;
  const char* property;
  const char* before;  // the value FreshLink gives
  bool byOk;           // closed by OK, otherwise by the close box
};
const BrowseRow kBrowseRows[] = {
    {"browse for the model, close box", "BrowseForModelName", L"Browse for MBAL model...",
     "MBALmodelname", "MBALMODELNAME", "C:\\models\\field.mbi", false},
    {"browse for the results file, OK", "BrowseForResultFile", L"Browse for MBAL results file...",
     "MBALResultsSaveFileText", "MBALRESULTSFILENAME", "C:\\models\\results.mbi", true},
};

Case BrowseCase(const BrowseRow& row) {
  const std::string of = std::string(" (") + row.button + ")";
  return {row.name, FreshLink,
          [row, of](HWND dialog) {
            // The file dialog runs on the host's thread: the click is posted, not sent.
            PostMessageW(Item(dialog, row.button), BM_CLICK, 0, 0);
            HWND chooser = WaitForFileDialog(row.title);
            Check(chooser != nullptr, "file dialog with its title" + of);
            HWND filters = GetDlgItem(chooser, 0x470);  // the file type list
            wchar_t filter[128] = {};
            SendMessageW(filters, CB_GETLBTEXT, SendMessageW(filters, CB_GETCURSEL, 0, 0),
                         reinterpret_cast<LPARAM>(filter));
            CheckText(Utf8FromWide(std::wstring(filter)), "MBAL models (*.MB*)",
                      "\"MBAL models\" preselected" + of);
            SendMessageW(chooser, WM_COMMAND, IDCANCEL, 0);
            WaitFor([&] { return !IsWindow(chooser); });
            CheckText(WindowText(Item(dialog, row.textBox)), row.before,
                      "cancel keeps the text" + of);

            PostMessageW(Item(dialog, row.button), BM_CLICK, 0, 0);
            chooser = WaitForFileDialog(row.title);
            SendMessageW(GetDlgItem(chooser, 0x47c), WM_SETTEXT, 0,
                         reinterpret_cast<LPARAM>(kPickedFile));
            SendMessageW(chooser, WM_COMMAND, IDOK, 0);
            WaitFor([&] { return !IsWindow(chooser); });
            WaitFor([&] { return WindowText(Item(dialog, row.textBox)) != row.before; }, 2000);
            CheckText(WindowText(Item(dialog, row.textBox)), Utf8FromWide(kPickedFile),
                      "the picked file in the text box" + of);
            if (row.byOk) {
              Click(dialog, "OK");
            } else {
              CloseBox(dialog);
            }
          },
          [row, of](Host& host) {
            if (row.byOk) {
              CheckText(host.GetStr(row.property), Utf8FromWide(kPickedFile),
                        "OK stores the picked file" + of);
            } else {
              CheckText(host.GetStr(row.property), row.before,
                        "a picked file is not stored by the close box" + of);
            }
          }};
}

std::vector<Case> UserCases() {
  std::vector<Case> cases = {
      {"settings by OK", MappingRegistry,
       [](HWND dialog) {
         CheckWindow(dialog, "Corvane Interface");
         CheckTabs(dialog);
         CheckCommonControlsVersion(dialog);
         CheckToolsAndFonts(dialog);
         CheckText(WindowText(Item(dialog, "MBALmodelname")), "C:\\models\\field.mbi",
                   "model name shown");
         CheckText(WindowText(Item(dialog, "StartDateOfPrediction")), "01 Jan 2020",
                   "start date shown");
         SelectTab(dialog, 2);
         CheckMappingSheet(dialog);
         Screenshot(dialog, "tab-3-mapping");
         CheckDataGrids(dialog);
         SelectTab(dialog, 1);
         Check(!Shown(dialog, "AddTestData") && !Shown(dialog, "Gotonexttime"),
               "test panel out of reach on the By Time tab");
         SelectTab(dialog, 3);
         Check(!Shown(dialog, "TestDateBetween") && !Shown(dialog, "DayBetween") &&
                   Shown(dialog, "MonthViewForSelectingStartDate"),
               "Start Date tab without the day-number button");
         Check(!Shown(dialog, "vaSpread_maininfosheet"), "other tabs' controls hidden");
         Screenshot(dialog, "tab-4-start-date");
         SelectTab(dialog, 0);
         Check(!Shown(dialog, "UpdateTimes") && Shown(dialog, "vaSpread_LayerData"),
               "\"Update\" hidden on the By Layer tab");
         Type(dialog, "MBALmodelname", "D:\\typed\\model.mbi");
         Type(dialog, "MBALResultsSaveFileText", "");
         Click(dialog, "OK");
       },
       [](Host& host) {
         CheckText(host.GetStr("MBALMODELNAME"), "D:\\typed\\model.mbi", "OK stores the model");
         CheckText(host.GetStr("MBALRESULTSFILENAME"), "", "OK stores an empty results name");
         CheckText(host.GetStr("PREDICTIONSTARTDATE"), "01 Jan 2020", "OK keeps the date");
       }},
      {"keyboard: Tab, Ctrl+Tab, Ctrl+PgDn, Escape", FreshLink,
       [](HWND dialog) {
         SetForegroundWindow(dialog);
         HWND ok = Item(dialog, "OK");
         const auto isDefault = [&] {
           return (GetWindowLongW(ok, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
         };
         Check(isDefault(), "OK is the default button");
         Check(TabTo(dialog, "SSTab_MainDataDisplay"), "Tab reaches the tab strip");
         Check(TabTo(dialog, "MBALmodelname"), "Tab reaches the model box");
         // From the model box, and from the tab strip: each key turns the page.
         const struct {
           const char* from;
           WORD key;
           std::initializer_list<WORD> held;
           int page;
           const char* shown;  // a control of that page
         } keys[] = {
             {"MBALmodelname", VK_TAB, {VK_CONTROL}, 1, "vaSpread_TimeLayerData"},
             {"MBALmodelname", VK_NEXT, {VK_CONTROL}, 2, "vaSpread_maininfosheet"},
             {"MBALmodelname", VK_TAB, {VK_CONTROL, VK_SHIFT}, 1, "vaSpread_TimeLayerData"},
             {"MBALmodelname", VK_PRIOR, {VK_CONTROL}, 0, "vaSpread_LayerData"},
             {"MBALmodelname", VK_PRIOR, {VK_CONTROL}, 3, "MonthViewForSelectingStartDate"},
             {"SSTab_MainDataDisplay", VK_NEXT, {VK_CONTROL}, 0, "vaSpread_LayerData"},
             {"SSTab_MainDataDisplay", VK_TAB, {VK_CONTROL}, 1, "vaSpread_TimeLayerData"},
         };
         for (const auto& k : keys) {
           const std::string name = std::string(k.key == VK_TAB    ? "Tab"
                                                : k.key == VK_NEXT ? "PgDn"
                                                                   : "PgUp") +
                                    (k.held.size() > 1 ? " with Ctrl+Shift" : " with Ctrl") +
                                    " from " + k.from + " to page " + std::to_string(k.page + 1);
           if (!TabTo(dialog, k.from)) {
             Check(false, name, "the focus does not reach " + std::string(k.from));
             continue;
           }
           Press(k.key, k.held);
           Check(WaitFor([&] { return SelectedPage(dialog) == k.page && Shown(dialog, k.shown); },
                         2000),
                 name, "page " + std::to_string(SelectedPage(dialog) + 1));
         }
         Check(isDefault(), "OK is the default button again once the focus left the buttons");
         Type(dialog, "MBALmodelname", "D:\\typed\\model.mbi");
         TabTo(dialog, "MBALmodelname");
         Press(VK_ESCAPE);
         Check(WaitFor([&] { return !IsWindowVisible(dialog); }, 2000), "Escape closes the dialog");
       },
       [](Host& host) {
         CheckText(host.GetStr("MBALMODELNAME"), "C:\\models\\field.mbi",
                   "Escape stores nothing, as the close box");
       }},
      {"keyboard: Enter", FreshLink,
       [](HWND dialog) {
         SetForegroundWindow(dialog);
         Type(dialog, "MBALmodelname", "D:\\typed\\model.mbi");
         Check(TabTo(dialog, "MBALmodelname"), "Tab reaches the model box before Enter");
         Press(VK_RETURN);
         Check(WaitFor([&] { return !IsWindowVisible(dialog); }, 2000), "Enter closes the dialog");
       },
       [](Host& host) {
         CheckText(host.GetStr("MBALMODELNAME"), "D:\\typed\\model.mbi", "Enter stores, as OK");
       }},
      {"close box", FreshLink,
       [](HWND dialog) {
         Type(dialog, "MBALmodelname", "D:\\typed\\model.mbi");
         CloseBox(dialog);
       },
       [](Host& host) {
         CheckText(host.GetStr("MBALMODELNAME"), "C:\\models\\field.mbi",
                   "the close box stores nothing");
       }},
      {"simulation running",
       [](Host& host) {
         FreshLink(host);
         host.SetNum("SIMRUNNING");
       },
       [](HWND dialog) {
         CheckText(WindowText(dialog), "Corvane Interface  : SIMULATION PAUSED...",
                   "caption while a simulation runs");
         Type(dialog, "MBALmodelname", "D:\\typed\\model.mbi");
         SelectTab(dialog, 3);
         Check(ClickDate(dialog, 2027, 3, 5), "5 March 2027 found in the calendar");
         CheckText(WindowText(Item(dialog, "StartDateOfPrediction")), "05 Mar 2027",
                   "the clicked date shown");
         SelectTab(dialog, 0);
         Click(dialog, "OK");
       },
       [](Host& host) {
         Check(FindWindowW(kDialogWindowClass, nullptr) != nullptr &&
                   !IsWindowVisible(FindWindowW(kDialogWindowClass, nullptr)),
               "OK closes while a simulation runs");
         CheckText(host.GetStr("MBALMODELNAME"), "C:\\models\\field.mbi",
                   "OK stores nothing while a simulation runs");
         CheckText(host.GetStr("PREDICTIONSTARTDATE"), "05 Mar 2027",
                   "the calendar stores at once while a simulation runs");
         host.SetNum("SIMFINISHED");
       }},
      {"calendar then close box", FreshLink,
       [](HWND dialog) {
         SelectTab(dialog, 3);
         // A change of the month shown selects no date.
         SendMessageW(Item(dialog, "MonthViewForSelectingStartDate"), WM_KEYDOWN, VK_NEXT, 0);
         CheckText(WindowText(Item(dialog, "StartDateOfPrediction")), "01 Jan 2020",
                   "the month shown changes nothing");
         Check(ClickDate(dialog, 2027, 3, 5), "5 March 2027 found in the calendar");
         CloseBox(dialog);
       },
       [](Host& host) {
         CheckText(host.GetStr("PREDICTIONSTARTDATE"), "05 Mar 2027",
                   "a calendar click stores at once");
       }},
      {"default date then close box", FreshLink,
       [](HWND dialog) {
         Click(dialog, "SetStartAsDefault");
         CheckText(WindowText(Item(dialog, "StartDateOfPrediction")), "Default",
                   "\"Default\" shown");
         SelectTab(dialog, 0);
         CloseBox(dialog);
       },
       [](Host& host) {
         CheckText(host.GetStr("PREDICTIONSTARTDATE"), "Default", "\"Default date\" stores");
       }},
  };
  for (const BrowseRow& row : kBrowseRows) cases.push_back(BrowseCase(row));
  return cases;
}

// At a DPI other than 96: the window's sizes and fonts follow the system's DPI.
std::vector<Case> DpiCases(int dpi) {
  return {
      {"scaled", FreshLink,
       [dpi](HWND dialog) {
         const int shown = ScreenDpi();
         Check(shown == dpi, "the system reports " + std::to_string(dpi) + " dpi",
               std::to_string(shown));
         CheckWindow(dialog, "Corvane Interface");
         CheckToolsAndFonts(dialog);
         Screenshot(dialog, "dpi-" + std::to_string(dpi));
         CloseBox(dialog);
       },
       [](Host&) {}},
  };
}

// The developer's build: the panel is laid out and its buttons work.
std::vector<Case> DeveloperCases() {
  return {
      {"developer panel", FreshLink,
       [](HWND dialog) {
         SelectTab(dialog, 1);
         Check(Shown(dialog, "AddTestData") && Shown(dialog, "Gotonexttime"),
               "test panel shown on the By Time tab");
         // At time step 0 there is no step before: a run-time error, reported, not fatal.
         Click(dialog, "SUmofftakes");
         Click(dialog, "AddTestData");
         Click(dialog, "Add1totimestep");
         SelectTab(dialog, 3);
         Check(Shown(dialog, "TestDateBetween") && Shown(dialog, "DayBetween"),
               "day-number button shown");
         Click(dialog, "SetStartAsDefault");
         Click(dialog, "TestDateBetween");
         CheckText(WindowText(Item(dialog, "DayBetween")), "-1", "DaysBetween of \"Default\"");
         SelectTab(dialog, 2);
         const char* sheet = "vaSpread_maininfosheet";
         CheckText(Cell(dialog, sheet, 1, 1) + "|" + Cell(dialog, sheet, 1, 4) + "|" +
                       Cell(dialog, sheet, 1, 10),
                   "Prod2|Prod1|Injector", "mapping row 1 after Add Test Data");
         CheckText(Cell(dialog, sheet, 8, 4) + "|" + Cell(dialog, sheet, 8, 5), "InjWat|Lay4c",
                   "mapping row 8 after Add Test Data");
         Screenshot(dialog, "developer-mapping");
         Click(dialog, "OK");
       },
       [](Host& host) {
         Check(host.GetNum("TOTALNUMOFZORLAYERS") == 5, "the test registry reached the link");
         const short count = host.GetNumInNum("GETNUMBEROFTEXTSTRINGS");
         bool reported = false;
         for (short n = 1; n <= count; ++n) {
           reported =
               reported || (host.GetStr("GETTEXTSTRING", n)
                                    .rfind("ERROR : Dialog control SUmofftakes (button \"Calculate "
                                           "offtake\") stopped by run-time error 9",
                                           0) == 0 &&
                            host.GetStr("GETTEXTTYPE", n) == "ERROR");
         }
         Check(reported, "a button's run-time error becomes an ERROR message",
               std::to_string(count) + " messages");
         CheckText(host.GetStr("PREDICTIONSTARTDATE"), "Default", "the panel's date");
       }},
      // The panel's other buttons, each by an effect no other button has. Those that do not
      // redraw show their effect after "Update" on the By Layer tab.
      {"GetMBALWellNames", FreshLink,
       [](HWND dialog) {
         SelectTab(dialog, 1);
         // A sample model built into the simulated server, which the lane registers under the
         // reservoir server's name.
         Type(dialog, "MBALmodelname", "oil-field.mbi");
         Click(dialog, "GetMBALWellNames");
         SelectTab(dialog, 2);
         const char* sheet = "vaSpread_maininfosheet";
         // Columns 4 to 7: the sample's two wells, of two layers and one.
         const char* expected[] = {"A-1|Layer 1|1|1", "A-1|Layer 2|1|2", "A-2|Layer 1|2|1", "|||"};
         for (int row = 1; row <= 4; ++row) {
           CheckText(Cell(dialog, sheet, row, 4) + "|" + Cell(dialog, sheet, row, 5) + "|" +
                         Cell(dialog, sheet, row, 6) + "|" + Cell(dialog, sheet, row, 7),
                     expected[row - 1], "MBAL wells and layers read, row " + std::to_string(row));
         }
         CloseBox(dialog);
       },
       [](Host& host) {
         CheckText(host.GetStr("MBALMODELNAME"), "oil-field.mbi",
                   "GetMBALWellNames stores the typed model first");
         Check(host.GetNum("TOTALNUMOFMBALLAYERS") == 3, "3 MBAL layers reached the link");
       }},
      {"Test Mapping", FreshLink,
       [](HWND dialog) {
         SelectTab(dialog, 1);
         Click(dialog, "AddTestData");
         Click(dialog, "TestMapping");
         SelectTab(dialog, 2);
         CheckText(Cell(dialog, "vaSpread_maininfosheet", 1, 5), "Lay1",
                   "Test Mapping does not redraw the mapping sheet");
         CloseBox(dialog);
       },
       [](Host& host) {
         const auto number = [&](const char* name, short num) {
           return std::to_string(static_cast<int>(host.GetNum(name, num)));
         };
         CheckText("slot 1 " + host.GetStr("MBALLAYERNAME", 1) + " of well " +
                       number("MBALWELLINDEX", 1) + ", slot 4 " + host.GetStr("MBALLAYERNAME", 4) +
                       ", host layer 4 model index " + number("ZORLAYERMODELINDEX", 4),
                   "slot 1 Lay1b of well 2, slot 4 Lay1, host layer 4 model index 1",
                   "Test Mapping maps host layer 4 to MBAL slot 1");
       }},
      {"TimeStep +1, Update", MappingRegistry,
       [](HWND dialog) {
         SelectTab(dialog, 1);
         Click(dialog, "Add1totimestep");
         Check(ListCount(dialog, "List_TimeToDisplayDataFor") == 2, "TimeStep +1 does not redraw");
         SelectTab(dialog, 0);
         Check(Shown(dialog, "UpdateTimes"), "\"Update\" shown on the By Layer tab");
         Click(dialog, "UpdateTimes");
         Check(ListCount(dialog, "List_TimeToDisplayDataFor") == 3,
               "after TimeStep +1 and Update the time list has 3 steps",
               std::to_string(ListCount(dialog, "List_TimeToDisplayDataFor")));
         CheckText(Cell(dialog, "vaSpread_LayerData", 3, 1) + "|" +
                       Cell(dialog, "vaSpread_LayerData", 4, 1),
                   "60.0|.0", "the By Layer grid reaches step 3");
         CheckText(ListItem(dialog, "List_LayerToDisplayDataFor", 0), "W1 : L1",
                   "Update keeps the registry");
         CloseBox(dialog);
       },
       [](Host& host) {
         // Layer 1's rate at the current step: 3 now, which has none yet (step 2 has -12.5).
         Check(host.GetNum("LAYEROILRATE2", 1) == 0, "the host's current step is 3",
               std::to_string(host.GetNum("LAYEROILRATE2", 1)));
       }},
      {"Goto Next Time, Update", MappingRegistry,
       [](HWND dialog) {
         SelectTab(dialog, 1);
         Click(dialog, "Gotonexttime");
         SelectTab(dialog, 0);
         Click(dialog, "UpdateTimes");
         CheckText(ListItem(dialog, "List_TimeToDisplayDataFor", 0) + "|" +
                       ListItem(dialog, "List_TimeToDisplayDataFor", 1),
                   "30.0 [days]|2030.0 [days]",
                   "Goto Next Time puts step 2 2000 days after step 1");
         CloseBox(dialog);
       },
       [](Host&) {}},
      {"Test PUSH block maker, Update",
       [](Host& host) {
         MappingRegistry(host);
         host.SetNum("CURRENTTIMESTEP", 3);
         host.SetNum("TIMEINDAYS", 0, 90);
         host.SetNum("CURRENTTIMESTEP", 2);
       },
       [](HWND dialog) {
         SelectTab(dialog, 1);
         Check(ListCount(dialog, "List_TimeToDisplayDataFor") == 3, "3 time steps before");
         Click(dialog, "TestPUSHmaker");
         SelectTab(dialog, 0);
         Click(dialog, "UpdateTimes");
         Check(ListCount(dialog, "List_TimeToDisplayDataFor") == 2,
               "Test PUSH block maker drops the steps after the current one",
               std::to_string(ListCount(dialog, "List_TimeToDisplayDataFor")));
         CloseBox(dialog);
       },
       [](Host& host) {
         Check(host.GetNum("LAYEROPENSTATUS", 3) == 1, "Test PUSH block maker opens layer 3");
       }},
  };
}

void RunCase(Host& host, const Case& test) {
  Print("# " + std::string(test.name));
  test.prepare(host);
  std::thread driver([&] {
    HWND dialog = WaitForDialog();
    if (dialog == nullptr) {
      Check(false, std::string(test.name) + ": the dialog appears");
      return;
    }
    test.drive(dialog);
    // A case that left the dialog open closes it, so that the host gets control back.
    if (IsWindowVisible(dialog) && !WaitFor([&] { return !IsWindowVisible(dialog); }, 2000)) {
      Check(false, std::string(test.name) + ": the dialog closed");
      CloseBox(dialog);
    }
  });
  const HRESULT hr = host.Show();
  driver.join();
  Check(hr == S_OK, std::string(test.name) + ": CorvaneShowDialog succeeds",
        Hex(static_cast<unsigned long>(hr)));
  test.check(host);
}

// Registries that the drawing cannot show: the host's call fails with error 9 and the window
// never appears. A watcher would close it, so that a wrong show cannot hang the checks; it waits
// only briefly for an answer, since the host's thread takes no messages once the call is back.
void ErrorPaths(Host& host) {
  const struct {
    const char* name;
    std::function<void(Host&)> prepare;
  } cases[] = {
      {"a time step past the last",
       [](Host& link) {
         link.SetStr("ADDZORLAYERNAME", 1, "L1");
         link.SetNum("CURRENTTIMESTEP", 1);
         link.SetNum("MAXTIMESTEP", 0);
       }},
      {"an MBAL well number below 0",
       [](Host& link) {
         link.SetStr("ADDMBALLAYERNAME", 1, "S1");
         link.SetNum("MBALWELLINDEX", 1, -1);
         link.SetNum("MBALLAYERINDEX", 1, 1);
       }},
  };
  for (const auto& test : cases) {
    FreshLink(host);
    test.prepare(host);
    std::atomic<bool> returned = false;
    bool appeared = false;
    std::thread watcher([&] {
      while (!returned) {
        HWND dialog = FindWindowW(kDialogWindowClass, nullptr);
        if (dialog != nullptr && IsWindowVisible(dialog)) {
          appeared = true;
          SendMessageTimeoutW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0, SMTO_NORMAL, 500, nullptr);
        }
        Sleep(1);
      }
    });
    const HRESULT hr = host.Show();
    returned = true;
    watcher.join();
    Check(hr == kSubscriptOutOfRange,
          std::string("RestoreAllValuesToForm fails with error 9: ") + test.name,
          Hex(static_cast<unsigned long>(hr)));
    Check(!appeared, std::string("no window: ") + test.name);
  }
}

// Opening and closing the dialog many times keeps the number of window-system objects, and
// leaves no GDI object of the view behind: every object Corvane.dll created during the openings
// and every font its controls showed at any of them is either still on a control or gone.
void RepeatedOpening(Host& host) {
  FreshLink(host);
  std::set<HGDIOBJ> shown;
  const auto cycle = [&] {
    std::thread driver([&] {
      HWND dialog = WaitForDialog();
      const std::set<HGDIOBJ> fonts = ControlFonts(dialog);
      shown.insert(fonts.begin(), fonts.end());
      CloseBox(dialog);
    });
    host.Show();
    driver.join();
  };
  cycle();
  const GuiObjects before = CountGuiObjects();
  const std::size_t createdBefore = g_created.size();
  const auto started = std::chrono::steady_clock::now();
  for (int i = 0; i < 20; ++i) cycle();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now() - started)
                      .count();
  const GuiObjects after = CountGuiObjects();
  Check(after == before && before.windows > 30,
        "20 openings keep " + before.Text() + "; " + std::to_string(ms / 20) + " ms each",
        "now " + after.Text());

  const std::set<HGDIOBJ> inUse = ControlFonts(FindWindowW(kDialogWindowClass, nullptr));
  const std::set<HGDIOBJ> created(g_created.begin(), g_created.end());
  // The records are complete: each font on a control is one Corvane.dll created.
  Check(inUse.size() >= 3 &&
            std::includes(created.begin(), created.end(), inUse.begin(), inUse.end()) &&
            std::all_of(inUse.begin(), inUse.end(),
                        [](HGDIOBJ font) { return GetObjectType(font) == OBJ_FONT; }),
        "the fonts on the controls are ones Corvane.dll created",
        std::to_string(inUse.size()) + " fonts, " + std::to_string(created.size()) +
            " objects recorded");
  std::set<HGDIOBJ> examined(shown);
  examined.insert(g_created.begin() + static_cast<std::ptrdiff_t>(createdBefore), g_created.end());
  int left = 0;
  for (HGDIOBJ object : examined) {
    if (inUse.count(object) == 0 && GetObjectType(object) != 0) ++left;
  }
  Check(left == 0,
        "20 openings leave no GDI object behind (" +
            std::to_string(g_created.size() - createdBefore) + " created, " +
            std::to_string(examined.size()) + " examined)",
        std::to_string(left) + " still exist");
}

}  // namespace

int main(int argc, char** argv) {
  const std::string build = argc > 1 ? argv[1] : "user";
  if (argc > 2) g_shots = WideFromUtf8(argv[2]);
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 1;
  _CorvaneInterface* link = nullptr;
  const HRESULT hr = CoCreateInstance(CLSID_CorvaneInterface, nullptr, CLSCTX_INPROC_SERVER,
                                      IID__CorvaneInterface, reinterpret_cast<void**>(&link));
  Check(SUCCEEDED(hr), "Corvane.CorvaneInterface created", Hex(static_cast<unsigned long>(hr)));
  if (SUCCEEDED(hr)) {
    Check(WatchGdiObjects() > 0, "the GDI objects Corvane.dll creates are watched");
    Host host(link);
    if (build == "developer") {
      for (const Case& test : DeveloperCases()) RunCase(host, test);
    } else if (build == "dpi") {
      for (const Case& test : DpiCases(argc > 3 ? std::atoi(argv[3]) : 96)) RunCase(host, test);
    } else {
      for (const Case& test : UserCases()) RunCase(host, test);
      ErrorPaths(host);
      RepeatedOpening(host);
    }
    link->Release();
  }
  CoUninitialize();
  return corvane::checks::Failures();
}
