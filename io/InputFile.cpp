#include "io/InputFile.h"

#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <new>
#include <string_view>
#include <system_error>

#include "core/Text.h"

namespace corvane::io {

namespace {

// Spreadsheets and some editors save UTF-8 with a byte-order mark: it is no part of the text.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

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
  if (text.starts_with(kByteOrderMark)) text.erase(0, kByteOrderMark.size());
  InputText result;
  result.text = std::move(text);
  return result;
}

namespace {

// The file at path opened for reading, or why it cannot be.
std::unique_ptr<std::ifstream> OpenInput(const std::string& path, InputText& refused) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  // A directory opens as a file on some systems and then reads as empty: say what it is.
  if (fs::is_directory(status)) {
    refused = Refused(InputText::Refusal::Folder, path);
    return nullptr;
  }
  if (!fs::exists(status)) {
    refused = Refused(InputText::Refusal::Missing, path);
    return nullptr;
  }
  auto in = std::make_unique<std::ifstream>(path, std::ios::binary);
  if (!*in) {
    refused = Refused(InputText::Refusal::Unreadable, path);
    return nullptr;
  }
  return in;
}

constexpr std::size_t kChunkBytes = std::size_t{1} << 16;

}  // namespace

InputText ReadInputFile(const std::string& path) {
  InputText refused;
  const std::unique_ptr<std::ifstream> in = OpenInput(path, refused);
  if (!in) return refused;
  return ReadInputStream(*in, path);
}

std::unique_ptr<InputLines> InputLines::Open(const std::string& path, std::string& error) {
  if (path == "-") return std::make_unique<InputLines>(std::cin, "<stdin>");
  InputText refused;
  std::unique_ptr<std::ifstream> in = OpenInput(path, refused);
  if (!in) {
    error = refused.error;
    return nullptr;
  }
  return std::unique_ptr<InputLines>(new InputLines(std::move(in), path));
}

InputLines::InputLines(std::istream& in, std::string name)
    : in_(in), name_(std::move(name)), raw_(kChunkBytes), text_(kChunkBytes) {}

InputLines::InputLines(std::unique_ptr<std::istream> owned, std::string name)
    : owned_(std::move(owned)),
      in_(*owned_),
      name_(std::move(name)),
      raw_(kChunkBytes),
      text_(kChunkBytes) {}

InputLines::~InputLines() {
  if (gzip_) inflateEnd(gzip_.get());
}

void InputLines::Fail(const std::string& why) const {
  throw InputLineError(InputExcerpt(name_) + ":" + std::to_string(lineNumber_ + 1) + ": " + why);
}

bool InputLines::ReadRaw() {
  if (rawStart_ == rawEnd_) rawStart_ = rawEnd_ = 0;
  while (!rawEnded_ && rawEnd_ < raw_.size()) {
    in_.read(raw_.data() + rawEnd_, static_cast<std::streamsize>(raw_.size() - rawEnd_));
    rawEnd_ += static_cast<std::size_t>(in_.gcount());
    if (in_.bad()) Fail("cannot be read");
    if (!in_) rawEnded_ = true;
    if (rawEnd_ > rawStart_) break;
  }
  return rawEnd_ > rawStart_;
}

bool InputLines::Fill() {
  textStart_ = textEnd_ = 0;
  if (!started_) {
    started_ = true;
    // The two bytes every gzip member begins with.
    while (rawEnd_ < 2 && !rawEnded_) ReadRaw();
    if (rawEnd_ >= 2 && static_cast<unsigned char>(raw_[0]) == 0x1f &&
        static_cast<unsigned char>(raw_[1]) == 0x8b) {
      gzip_ = std::make_unique<z_stream_s>();
      std::memset(gzip_.get(), 0, sizeof(z_stream_s));
      if (inflateInit2(gzip_.get(), 16 + MAX_WBITS) != Z_OK) {
        gzip_.reset();
        throw std::bad_alloc();
      }
    }
  }
  if (!gzip_) {
    if (rawStart_ == rawEnd_ && !ReadRaw()) return false;
    std::swap(raw_, text_);
    textStart_ = rawStart_;
    textEnd_ = rawEnd_;
    rawStart_ = rawEnd_ = 0;
    return true;
  }
  z_stream_s& z = *gzip_;
  while (textEnd_ == 0) {
    if (rawStart_ == rawEnd_ && !ReadRaw()) {
      if (!gzipMemberEnded_) {
        notice_ = InputExcerpt(name_) +
                  ": the compressed stream ends early (cut off); read up to its last whole line";
      }
      return false;
    }
    if (gzipMemberEnded_) {
      // Another member follows, as where gzip files were joined.
      inflateReset(&z);
      gzipMemberEnded_ = false;
    }
    z.next_in = reinterpret_cast<Bytef*>(raw_.data() + rawStart_);
    z.avail_in = static_cast<uInt>(rawEnd_ - rawStart_);
    z.next_out = reinterpret_cast<Bytef*>(text_.data());
    z.avail_out = static_cast<uInt>(text_.size());
    const int status = inflate(&z, Z_NO_FLUSH);
    rawStart_ = rawEnd_ - z.avail_in;
    textEnd_ = text_.size() - z.avail_out;
    if (status == Z_STREAM_END) {
      gzipMemberEnded_ = true;
    } else if (status == Z_MEM_ERROR) {
      throw std::bad_alloc();
    } else if (status != Z_OK && status != Z_BUF_ERROR) {
      Fail(std::string("corrupt compressed data (") + (z.msg != nullptr ? z.msg : "gzip") + ")");
    }
  }
  return true;
}

bool InputLines::Next(std::string& line) {
  if (!Read(line)) return false;
  if (lineNumber_ == 1 && line.starts_with(kByteOrderMark)) line.erase(0, kByteOrderMark.size());
  return true;
}

bool InputLines::Read(std::string& line) {
  line.clear();
  for (;;) {
    const char* begin = text_.data() + textStart_;
    const char* end = text_.data() + textEnd_;
    const char* feed = static_cast<const char*>(std::memchr(begin, '\n', end - begin));
    const std::size_t piece = static_cast<std::size_t>((feed != nullptr ? feed : end) - begin);
    if (line.size() + piece > kLargestInputBytes) {
      Fail("holds a line longer than 64 MB, which no input line is");
    }
    line.append(begin, piece);
    if (feed != nullptr) {
      textStart_ += piece + 1;
      ++lineNumber_;
      return true;
    }
    if (!Fill()) {
      // The last line of a stream cut off may be cut too: only whole lines count.
      if (line.empty() || !notice_.empty()) return false;
      ++lineNumber_;
      return true;
    }
  }
}

}  // namespace corvane::io
