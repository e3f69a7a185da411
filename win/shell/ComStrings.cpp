#include "win/shell/ComStrings.h"

#include <emmintrin.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

namespace corvane::win {

namespace {

constexpr unsigned long kReplacement = 0xFFFD;

// Hands emit the UTF-8 bytes of length UTF-16 code units.
template <typename Emit>
void EncodeUtf8(const wchar_t* text, std::size_t length, Emit&& emit) {
  for (std::size_t i = 0; i < length; ++i) {
    unsigned long code = static_cast<unsigned short>(text[i]);
    if (code >= 0xD800 && code < 0xDC00 && i + 1 < length) {
      const unsigned long next = static_cast<unsigned short>(text[i + 1]);
      if (next >= 0xDC00 && next < 0xE000) {
        code = 0x10000 + ((code - 0xD800) << 10) + (next - 0xDC00);
        ++i;
      }
    }  // otherwise a lone surrogate goes as its own three bytes
    if (code < 0x80) {
      emit(static_cast<char>(code));
    } else if (code < 0x800) {
      emit(static_cast<char>(0xC0 | (code >> 6)));
      emit(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
      emit(static_cast<char>(0xE0 | (code >> 12)));
      emit(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      emit(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
      emit(static_cast<char>(0xF0 | (code >> 18)));
      emit(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
      emit(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      emit(static_cast<char>(0x80 | (code & 0x3F)));
    }
  }
}

// Hands emit the UTF-16 code units of a UTF-8 text; a byte that starts no valid sequence reads
// as U+FFFD.
template <typename Emit>
void DecodeUtf8(const std::string& text, Emit&& emit) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  std::size_t i = 0;
  while (i < text.size()) {
    const unsigned long lead = byte(i);
    int extra = 0;
    unsigned long code = 0;
    unsigned long least = 0;
    if (lead < 0x80) {
      code = lead;
    } else if (lead >= 0xC2 && lead < 0xE0) {
      extra = 1, code = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead < 0xF0) {
      extra = 2, code = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead < 0xF5) {
      extra = 3, code = lead & 0x07, least = 0x10000;
    } else {
      emit(static_cast<wchar_t>(kReplacement));
      ++i;
      continue;
    }
    bool whole = i + static_cast<std::size_t>(extra) < text.size();
    for (int k = 1; whole && k <= extra; ++k) {
      const unsigned long next = byte(i + k);
      if ((next & 0xC0) != 0x80) {
        whole = false;
      } else {
        code = (code << 6) | (next & 0x3F);
      }
    }
    if (!whole || code < least || code > 0x10FFFF) {
      emit(static_cast<wchar_t>(kReplacement));
      ++i;
      continue;
    }
    if (code < 0x10000) {
      emit(static_cast<wchar_t>(code));  // a surrogate sequence gives back its code unit
    } else {
      code -= 0x10000;
      emit(static_cast<wchar_t>(0xD800 + (code >> 10)));
      emit(static_cast<wchar_t>(0xDC00 + (code & 0x3FF)));
    }
    i += 1 + extra;
  }
}

UINT LengthOf(BSTR text) {
  return text == nullptr ? 0 : SysStringLen(text);
}

// Names and most values are ASCII. Their code units are narrowed and compared eight at a time
// (SSE2, which every build of these DLLs has), the last eight overlapping the ones before, so
// that a name of 8 to 16 characters costs the same two steps and a longer one one step more.
constexpr std::size_t kBlock = 8;

// The eight code units of text from `at` on as bytes, when all of them are ASCII.
bool AsciiBlock(const wchar_t* text, std::size_t at, __m128i& bytes) {
  static_assert(sizeof(wchar_t) == 2);
  const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
  const __m128i above = _mm_and_si128(units, _mm_set1_epi16(static_cast<short>(0xFF80)));
  if (_mm_movemask_epi8(_mm_cmpeq_epi16(above, _mm_setzero_si128())) != 0xFFFF) return false;
  bytes = _mm_packus_epi16(units, units);
  return true;
}

// The starts of the blocks that cover a text of length code units (length >= kBlock): every
// kBlock units, the last block ending where the text does.
template <typename Visit>
bool EveryBlock(std::size_t length, Visit&& visit) {
  std::size_t at = 0;
  for (; at + kBlock <= length; at += kBlock) {
    if (!visit(at)) return false;
  }
  return at == length || visit(length - kBlock);
}

// Copies the ASCII text of length code units into out (length bytes); false when a unit is not
// ASCII, out then partly written.
bool NarrowAscii(const wchar_t* text, std::size_t length, char* out) {
  if (length < kBlock) {
    for (std::size_t i = 0; i < length; ++i) {
      if (text[i] >= 0x80) return false;
      out[i] = static_cast<char>(text[i]);
    }
    return true;
  }
  return EveryBlock(length, [&](std::size_t at) {
    __m128i bytes;
    if (!AsciiBlock(text, at, bytes)) return false;
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + at), bytes);
    return true;
  });
}

// Whether the text of length code units is ASCII and the same as the length bytes of utf8.
bool SameAscii(const wchar_t* text, std::size_t length, const char* utf8) {
  if (length < kBlock) {
    for (std::size_t i = 0; i < length; ++i) {
      if (text[i] >= 0x80 || static_cast<unsigned char>(utf8[i]) != text[i]) return false;
    }
    return true;
  }
  return EveryBlock(length, [&](std::size_t at) {
    __m128i bytes;
    if (!AsciiBlock(text, at, bytes)) return false;
    const __m128i given = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(utf8 + at));
    return (_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, given)) & 0xFF) == 0xFF;
  });
}

}  // namespace

std::string Utf8FromWide(const wchar_t* text, std::size_t length) {
  std::string out;
  out.reserve(length);
  EncodeUtf8(text, length, [&](char unit) { out += unit; });
  return out;
}

std::string Utf8FromWide(const std::wstring& text) {
  return Utf8FromWide(text.data(), text.size());
}

std::string Utf8FromBstr(BSTR text) {
  return Utf8FromWide(text, LengthOf(text));
}

void AssignUtf8(std::string& out, BSTR text) {
  const std::size_t length = LengthOf(text);
  out.resize(length);
  if (NarrowAscii(text, length, out.data())) return;
  out.clear();
  EncodeUtf8(text, length, [&](char unit) { out += unit; });
}

bool SameText(BSTR text, const std::string& utf8) {
  const std::size_t length = LengthOf(text);
  // UTF-8 takes one byte for an ASCII code unit and more for any other: a UTF-8 text as long as
  // the UTF-16 one is the same only when both are the same ASCII, and a shorter one never is.
  if (utf8.size() == length) return SameAscii(text, length, utf8.data());
  if (utf8.size() < length) return false;
  std::size_t at = 0;
  bool same = true;
  EncodeUtf8(text, length, [&](char unit) {
    same = same && at < utf8.size() && utf8[at] == unit;
    ++at;
  });
  return same && at == utf8.size();
}

std::wstring WideFromUtf8(const std::string& text) {
  std::wstring out;
  out.reserve(text.size());
  DecodeUtf8(text, [&](wchar_t unit) { out += unit; });
  return out;
}

BSTR BstrFromUtf8(const std::string& text) {
  UINT length = 0;
  DecodeUtf8(text, [&](wchar_t) { ++length; });
  BSTR result = SysAllocStringLen(nullptr, length);
  if (result == nullptr) throw std::bad_alloc();
  wchar_t* next = result;
  DecodeUtf8(text, [&](wchar_t unit) { *next++ = unit; });
  return result;
}

void AssignBstr(BSTR* slot, const std::string& text) {
  if (SameText(*slot, text)) return;
  BSTR fresh = BstrFromUtf8(text);
  SysFreeString(*slot);
  *slot = fresh;
}

namespace {

// A buffer larger than this goes back to the heap instead of the spares, so that one huge text
// does not stay with the object.
constexpr std::size_t kKeptCapacity = 4096;
// More spares than nested calls ever need.
constexpr std::size_t kKeptSpares = 4;

}  // namespace

ScratchTexts::Lent::Lent(ScratchTexts& from) : from_(from) {
  if (!from_.spares_.empty()) {
    text_ = std::move(from_.spares_.back());
    from_.spares_.pop_back();
  }
}

ScratchTexts::Lent::~Lent() {
  if (text_.capacity() > kKeptCapacity || from_.spares_.size() >= kKeptSpares) return;
  text_.clear();
  try {
    from_.spares_.push_back(std::move(text_));
  } catch (const std::bad_alloc&) {
    // the buffer goes back to the heap instead
  }
}

}  // namespace corvane::win
