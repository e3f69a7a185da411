#include "win/RecordingFiles.h"

#include <windows.h>

#include <array>

#include "win/shell/ComStrings.h"

namespace corvane::win {

namespace {

class FileSink : public RecordingSink {
 public:
  explicit FileSink(std::array<HANDLE, 3> files) : files_(files) {}
  ~FileSink() override {
    for (const HANDLE file : files_) CloseHandle(file);
  }
  FileSink(const FileSink&) = delete;
  FileSink& operator=(const FileSink&) = delete;

  bool Write(RecordingFile file, std::string_view text) override {
    const HANDLE handle = files_[static_cast<std::size_t>(file)];
    while (!text.empty()) {
      DWORD written = 0;
      if (!WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) ||
          written == 0) {
        return false;
      }
      text.remove_prefix(written);
    }
    return true;
  }

 private:
  std::array<HANDLE, 3> files_;
};

std::wstring RecordFolder() {
  const std::wstring name = WideFromUtf8(kRecordVariable);
  const DWORD size = GetEnvironmentVariableW(name.c_str(), nullptr, 0);
  if (size <= 1) return {};
  std::wstring folder(size, L'\0');
  const DWORD length = GetEnvironmentVariableW(name.c_str(), folder.data(), size);
  folder.resize(length < size ? length : 0);
  return folder;
}

std::string SystemMessage(DWORD error) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
  std::wstring message =
      length > 0 ? std::wstring(text, length) : L"error " + std::to_wstring(error);
  LocalFree(text);
  while (!message.empty() &&
         (message.back() == L'\n' || message.back() == L'\r' || message.back() == L'.')) {
    message.pop_back();
  }
  return Utf8FromWide(message);
}

}  // namespace

std::unique_ptr<RecordingSink> FolderRecordings::Open(std::string& failure) {
  const std::wstring folder = RecordFolder();
  if (folder.empty()) return nullptr;
  SYSTEMTIME now{};
  GetLocalTime(&now);
  const RecordingStamp stamp{now.wYear,
                             now.wMonth,
                             now.wDay,
                             now.wHour,
                             now.wMinute,
                             now.wSecond,
                             GetCurrentProcessId(),
                             GetCurrentThreadId()};
  const std::wstring prefix = folder + L"\\";
  constexpr RecordingFile kFiles[] = {RecordingFile::Session, RecordingFile::Server,
                                      RecordingFile::Expected};
  const auto path = [&](int attempt, RecordingFile file) {
    return prefix + WideFromUtf8(RecordingFileName(stamp, attempt, file));
  };
  for (int attempt = 1; attempt <= kRecordingAttempts; ++attempt) {
    std::array<HANDLE, 3> files{};
    std::size_t made = 0;
    for (; made < 3; ++made) {
      // CREATE_NEW: never an existing file, nor what an existing link points to.
      files[made] = CreateFileW(path(attempt, kFiles[made]).c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
      if (files[made] == INVALID_HANDLE_VALUE) break;
    }
    if (made == 3) return std::make_unique<FileSink>(files);
    const DWORD cause = GetLastError();
    for (std::size_t i = 0; i < made; ++i) {
      CloseHandle(files[i]);
      DeleteFileW(path(attempt, kFiles[i]).c_str());
    }
    if (cause != ERROR_FILE_EXISTS && cause != ERROR_ALREADY_EXISTS) {
      failure = "cannot create " + Utf8FromWide(path(attempt, kFiles[made])) + ": " +
                SystemMessage(cause);
      return nullptr;
    }
  }
  failure = "cannot create a recording in " + Utf8FromWide(folder) + ": every name is taken";
  return nullptr;
}

}  // namespace corvane::win
