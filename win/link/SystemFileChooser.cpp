#include "win/link/SystemFileChooser.h"

#include <windows.h>
// windows.h comes before the other system headers, which build on it.
#include <commdlg.h>

#include <string>

#include "win/shell/ComStrings.h"

namespace corvane::win {

namespace {

// Room for the longest path the system's file dialog gives back.
constexpr DWORD kPathCapacity = 32768;

}  // namespace

std::string SystemFileChooser::ChooseFileToOpen(const std::string& title, const std::string& filter,
                                                int filterIndex) {
  // "Name|pattern|" pairs become the dialog's "Name\0pattern\0" list, ended by one more \0.
  std::wstring filters = WideFromUtf8(filter);
  for (wchar_t& c : filters) {
    if (c == L'|') c = L'\0';
  }
  filters.push_back(L'\0');
  const std::wstring caption = WideFromUtf8(title);
  std::wstring path(kPathCapacity, L'\0');

  OPENFILENAMEW request = {};
  request.lStructSize = sizeof(request);
  request.hwndOwner = GetActiveWindow();
  request.lpstrFilter = filters.c_str();
  request.nFilterIndex = static_cast<DWORD>(filterIndex);
  request.lpstrFile = path.data();
  request.nMaxFile = kPathCapacity;
  request.lpstrTitle = caption.c_str();
  // The host's working folder stays where it was.
  request.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  // A cancel and a failure of the dialog both give "".
  if (!GetOpenFileNameW(&request)) return {};
  return Utf8FromWide(std::wstring(path.c_str()));
}

}  // namespace corvane::win
