#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

namespace corvane {

// Whether a hash tells names apart by the letter case of their ASCII letters.
enum class LetterCase { Exact, Folded };

namespace name_hash {

// Four bytes of a name from `at` on (fewer at its end) as one number, the first byte lowest: a
// load of four bytes on the little-endian machines the link is built for. Folded, every byte
// has its bit 0x20 set, which makes an upper-case ASCII letter its lower-case one.
constexpr std::uint32_t Word(std::string_view name, std::size_t at,
                             LetterCase letterCase = LetterCase::Exact) {
  const std::uint32_t fold = letterCase == LetterCase::Folded ? 0x20u : 0u;
  if (!std::is_constant_evaluated() && at + 4 <= name.size()) {
    static_assert(std::endian::native == std::endian::little);
    std::uint32_t word;
    std::memcpy(&word, name.data() + at, 4);
    return word | fold * 0x01010101u;
  }
  std::uint32_t word = 0;
  for (std::size_t i = at; i < name.size() && i < at + 4; ++i) {
    word |= (static_cast<std::uint32_t>(static_cast<unsigned char>(name[i])) | fold)
            << (8 * (i - at));
  }
  return word;
}

}  // namespace name_hash

// A hash of a name from its length and its first and last eight bytes, in 32-bit arithmetic:
// the same few steps for a name of any length, on 32-bit builds as on 64-bit ones. Folded, names
// that differ only in letter case hash alike (so do a few pairs of other bytes, such as '@' and
// '`': a lookup compares the name it finds anyway).
constexpr std::uint32_t NameHash(std::string_view name, LetterCase letterCase = LetterCase::Exact) {
  const std::size_t n = name.size();
  const std::size_t last = n > 8 ? n - 8 : 0;
  std::uint32_t h = static_cast<std::uint32_t>(n) * 0x9E3779B1u;
  for (const std::size_t at : {std::size_t{0}, std::size_t{4}, last, last + 4}) {
    h = (h ^ name_hash::Word(name, at, letterCase)) * 0x85EBCA77u;
    h ^= h >> 15;
  }
  return h;
}

}  // namespace corvane
