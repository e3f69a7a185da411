#include "io/InputFile.h"

#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>

#include "core/Text.h"

namespace corvane::io {

namespace {

InputText Refused(InputText::Refusal refusal, const std::string& name) {
  const char* why = "";
  switch (refusal) {
    case InputText::Refusal::Missing:
      why = "no such file";
      break;
    case InputText::Refusal::Folder:
      why = "is a directory, not a file";
      break;
    case InputText::Refusal::TooLarge:
      why = "is larger than 64 MB, which no input file is";
      break;
    case InputText::Refusal::Unreadable:
      why = "cannot be read";
      break;
    case InputText::Refusal::None:
      break;
  }
  InputText result;
  result.refusal = refusal;
  result.error = InputExcerpt(name) + ": " + why;
  return result;
}

}  // namespace

InputText ReadInputStream(std::istream& in, const std::string& name) {
  std::string text;
  char chunk[1 << 16];
  // Reads one byte past the limit, so that an input of exactly the limit is still taken.
  while (in && text.size() <= kLargestInputBytes) {
    in.read(chunk, sizeof chunk);
    text.append(chunk, static_cast<std::size_t>(in.gcount()));
  }
  if (text.size() > kLargestInputBytes) return Refused(InputText::Refusal::TooLarge, name);
  if (in.bad()) return Refused(InputText::Refusal::Unreadable, name);
  // Spreadsheets and some editors save UTF-8 with a byte-order mark: it is no part of the text.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (text.starts_with(kByteOrderMark)) text.erase(0, kByteOrderMark.size());
  InputText result;
  result.text = std::move(text);
  return result;
}

InputText ReadInputFile(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  // A directory opens as a file on some systems and then reads as empty: say what it is.
  if (fs::is_directory(status)) return Refused(InputText::Refusal::Folder, path);
  if (!fs::exists(status)) return Refused(InputText::Refusal::Missing, path);
  std::ifstream in(path, std::ios::binary);
  if (!in) return Refused(InputText::Refusal::Unreadable, path);
  return ReadInputStream(in, path);
}

}  // namespace corvane::io
