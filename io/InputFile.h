#pragma once

#include <cstddef>
#include <istream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

struct z_stream_s;

namespace corvane::io {

// No real model, case or PVT table comes near this size; a larger input (a device such as
// /dev/zero, a wrong file) is refused before it can exhaust memory. Sessions and server scripts,
// which a long run makes of any size, are read line by line instead, each line under this limit.
inline constexpr std::size_t kLargestInputBytes = std::size_t{64} << 20;

// The whole text of an input file, or why there is none.
struct InputText {
  enum class Refusal { None, Missing, Folder, TooLarge, Unreadable };
  std::optional<std::string> text;
  Refusal refusal = Refusal::None;
  // "PATH: why", the path escaped and cut as InputExcerpt shows it:
  // "PATH: no such file", "PATH: is a directory, not a file", ...
  std::string error;
};

// The one reader of every input file, of the tool and of the simulated server. A leading UTF-8
// byte-order mark is dropped.
InputText ReadInputFile(const std::string& path);
// Reads in to its end under the same limit; name stands for the stream in the error.
InputText ReadInputStream(std::istream& in, const std::string& name);

// A line that cannot be read: longer than the limit, an unreadable stream, compressed data that
// is corrupt. what() is "NAME:LINE: why".
struct InputLineError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// An input read one line at a time, in memory that does not grow with its length: plain text or
// gzip, told by its first bytes, not by its name; a leading UTF-8 byte-order mark is dropped. A
// gzip stream that was cut off (a recording whose writer was killed) gives every line it holds
// whole, and says so in Notice().
class InputLines {
 public:
  // The file at path, or standard input for "-" (named <stdin>); nullptr when it cannot be
  // opened, with error as ReadInputFile words it.
  static std::unique_ptr<InputLines> Open(const std::string& path, std::string& error);
  // Lines of in, which outlives the reader; name stands for it in errors.
  InputLines(std::istream& in, std::string name);
  ~InputLines();
  InputLines(const InputLines&) = delete;
  InputLines& operator=(const InputLines&) = delete;

  // The next line, without its line feed; false at the end. Throws InputLineError.
  bool Next(std::string& line);
  // The number of the line Next gave last, from 1.
  long LineNumber() const { return lineNumber_; }
  const std::string& Name() const { return name_; }
  // Once the end is reached: "NAME: why the input ended early" for a compressed stream that was
  // cut off, else empty.
  const std::string& Notice() const { return notice_; }

 private:
  InputLines(std::unique_ptr<std::istream> owned, std::string name);
  bool Read(std::string& line);
  // Refills the decoded text; false at the end of the input.
  bool Fill();
  bool ReadRaw();
  [[noreturn]] void Fail(const std::string& why) const;

  std::unique_ptr<std::istream> owned_;
  std::istream& in_;
  std::string name_;
  long lineNumber_ = 0;
  std::string notice_;
  std::vector<char> raw_;
  std::size_t rawStart_ = 0;
  std::size_t rawEnd_ = 0;
  bool rawEnded_ = false;
  std::vector<char> text_;
  std::size_t textStart_ = 0;
  std::size_t textEnd_ = 0;
  bool started_ = false;
  std::unique_ptr<z_stream_s> gzip_;  // set for a gzip input
  bool gzipMemberEnded_ = false;
};

}  // namespace corvane::io
