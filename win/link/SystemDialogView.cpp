#include "win/link/SystemDialogView.h"

// windows.h comes before the other system headers, which build on it.
#include <commctrl.h>
#include <uxtheme.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "core/CaughtException.h"
#include "win/link/DialogWindow.h"
#include "win/shell/ComHandles.h"
#include "win/shell/ComStrings.h"

namespace corvane::win {

namespace {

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
    // One context for the process, released with it.
    static const UniqueActCtx context([module] {
      wchar_t path[MAX_PATH] = {};
      GetModuleFileNameW(module, path, MAX_PATH);
      ACTCTXW request = {};
      request.cbSize = sizeof(request);
      request.dwFlags = ACTCTX_FLAG_HMODULE_VALID | ACTCTX_FLAG_RESOURCE_NAME_VALID;
      request.lpSource = path;
      request.hModule = module;
      request.lpResourceName = MAKEINTRESOURCEW(kManifestId);
      return CreateActCtxW(&request);
    }());
    if (context && !ActivateActCtx(context.Get(), &cookie_)) cookie_ = 0;
  }
  ~ActivationScope() {
    if (cookie_ != 0) DeactivateActCtx(0, cookie_);
  }
  ActivationScope(const ActivationScope&) = delete;
  ActivationScope& operator=(const ActivationScope&) = delete;

 private:
  ULONG_PTR cookie_ = 0;
};

// The dialog's window class, registered once for the process; its icons live as long as it.
class WindowClass {
 public:
  WindowClass(HMODULE module, WNDPROC procedure)
      : icon_(LoadDialogIcon(module, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON))),
        smallIcon_(
            LoadDialogIcon(module, GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON))) {
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = module;
    windowClass.hIcon = icon_.Get();
    windowClass.hIconSm = smallIcon_.Get();
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kDialogWindowClass;
    RegisterClassExW(&windowClass);
  }

 private:
  static HICON LoadDialogIcon(HMODULE module, int width, int height) {
    return static_cast<HICON>(
        LoadImageW(module, MAKEINTRESOURCEW(kIconId), IMAGE_ICON, width, height, LR_DEFAULTCOLOR));
  }

  UniqueHicon icon_;
  UniqueHicon smallIcon_;
};

// The thread's dialog window (ThreadWindow), nullptr before its first show and after it went.
thread_local DialogWindow* threadWindow = nullptr;

}  // namespace

DialogWindow::DialogWindow(HMODULE module) : module_(module) {
  INITCOMMONCONTROLSEX classes = {sizeof(classes), ICC_TAB_CLASSES | ICC_LISTVIEW_CLASSES |
                                                       ICC_DATE_CLASSES | ICC_BAR_CLASSES |
                                                       ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&classes);

  static const WindowClass windowClass(module_, &DialogWindow::Procedure);

  const UniqueScreenDc screen(GetDC(nullptr));
  dpi_ = GetDeviceCaps(screen.Get(), LOGPIXELSX);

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
  try {
    FitClientArea();
    CreateControls();
  } catch (...) {
    // No window is left behind that points at an object never made.
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
    throw;
  }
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

void DialogWindow::Run(Mainform& form) {
  if (form_ == nullptr) {
    form_ = &form;
    for (const Control& control : controls_) {
      if (control.binding->kind == ControlBinding::Kind::Grid) CreateGridColumns(control);
    }
  }
  form_ = &form;
  ended_ = false;
  running_ = true;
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
    if (TurnPage(message)) continue;
    if (!IsDialogMessageW(hwnd_, &message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    } else if (message.message == WM_KEYDOWN) {
      ShowOkAsDefault();
    }
  }
  if (form.Visible()) form.Close();
  if (timerRunning_) KillTimer(hwnd_, kTimerId);
  timerRunning_ = false;
  activationPending_ = false;
  ShowWindow(hwnd_, SW_HIDE);
  running_ = false;
  if (hwnd_ == nullptr) delete this;  // the window went while it was shown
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
      // Escape, through IsDialogMessage: the close box.
      if (LOWORD(wParam) == IDCANCEL && lParam == 0) return Handle(WM_CLOSE, 0, 0);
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
    case DM_GETDEFID:
      return okId_ != 0 ? MAKELRESULT(okId_, DC_HASDEFID) : 0;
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
  if (message == WM_NCDESTROY) {
    // The window goes (with its thread, or destroyed): so do the object and its fonts, and the
    // thread's next show makes a new window.
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    window->hwnd_ = nullptr;
    if (threadWindow == window) threadWindow = nullptr;
    if (!window->running_) delete window;
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }
  // No exception crosses back into the system; a handler's own run-time errors are already
  // reported by the model, anything else is reported here.
  std::string cause;
  try {
    return window->Handle(message, wParam, lParam);
  } catch (...) {
    const char* text = ClassifyCurrentException().text;
    cause = text != nullptr ? text : "an unexpected failure";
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

namespace {

// The thread's window, created at its first show and kept until the system takes it with its
// thread.
DialogWindow& ThreadWindow(HMODULE module) {
  if (threadWindow == nullptr) threadWindow = new DialogWindow(module);
  return *threadWindow;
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
