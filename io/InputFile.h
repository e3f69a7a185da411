#pragma once

#include <cstddef>
#include <istream>
#include <optional>
#include <string>

namespace corvane::io {

// No real model, case, session, server script or PVT table comes near this size; a larger
// input (a device such as /dev/zero, a wrong file) is refused before it can exhaust memory.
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

}  // namespace corvane::io
