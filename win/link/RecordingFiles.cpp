#include "win/link/RecordingFiles.h"

#include <windows.h>

#include <utility>

#include "win/shell/ComHandles.h"
#include "win/shell/ComStrings.h"

namespace corvane::win {

namespace {

class WindowsFile : public RecordingOutput {
 public:
  explicit WindowsFile(UniqueFile file) : file_(std::move(file)) {}

  bool Write(std::string_view bytes) override {
    while (!bytes.empty()) {
      DWORD written = 0;
      if (!WriteFile(file_.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                     nullptr) ||
          written == 0) {
        return false;
      }
      bytes.remove_prefix(written);
    }
    return true;
  }

 private:
  UniqueFile file_;
};

std::string SystemMessage(DWORD error) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
  const UniqueLocalMemory owned(text);
  std::wstring message =
      length > 0 ? std::wstring(text, length) : L"error " + std::to_wstring(error);
  while (!message.empty() &&
         (message.back() == L'\n' || message.back() == L'\r' || message.back() == L'.')) {
    message.pop_back();
  }
  return Utf8FromWide(message);
}

CalendarTime Calendar(const SYSTEMTIME& t) {
  return {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond};
}

std::string ProgramName() {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return "an unknown program";
  const std::wstring text(path, length);
  return Utf8FromWide(text.substr(text.find_last_of(L"\\/") + 1));
}

}  // namespace

RecordingStamp WindowsRecordingFiles::Stamp() const {
  SYSTEMTIME utc{};
  GetSystemTime(&utc);
  SYSTEMTIME local{};
  if (!SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) GetLocalTime(&local);
  return {Calendar(local), Calendar(utc), GetCurrentProcessId(), GetCurrentThreadId(),
          ProgramName()};
}

std::string WindowsRecordingFiles::Path(const std::string& folder, const std::string& name) const {
  return folder + "\\" + name;
}

RecordingFileSystem::Created WindowsRecordingFiles::CreateNew(const std::string& path) {
  // CREATE_NEW: never an existing file, nor what an existing link points to.
  UniqueFile file(CreateFileW(WideFromUtf8(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                              CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  Created created;
  if (file) {
    created.file = std::make_unique<WindowsFile>(std::move(file));
  } else {
    const DWORD cause = GetLastError();
    created.exists = cause == ERROR_FILE_EXISTS || cause == ERROR_ALREADY_EXISTS;
    created.why = SystemMessage(cause);
  }
  return created;
}

void WindowsRecordingFiles::Remove(const std::string& path) {
  DeleteFileW(WideFromUtf8(path).c_str());
}

}  // namespace corvane::win
