#include "win/shell/ComStrings.h"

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
  // Names and most values are ASCII, one byte for each code unit, copied in one pass.
  out.resize(length);
  std::size_t ascii = 0;
  for (; ascii < length && text[ascii] < 0x80; ++ascii) out[ascii] = static_cast<char>(text[ascii]);
  if (ascii == length) return;
  out.resize(ascii);
  EncodeUtf8(text + ascii, length - ascii, [&](char unit) { out += unit; });
}

bool SameText(BSTR text, const std::string& utf8) {
  const std::size_t length = LengthOf(text);
  std::size_t at = 0;
  for (; at < length && at < utf8.size() && text[at] < 0x80; ++at) {
    if (static_cast<unsigned char>(utf8[at]) != text[at]) return false;
  }
  if (at == length) return at == utf8.size();
  if (text[at] < 0x80) return false;  // utf8 ended first
  bool same = true;
  EncodeUtf8(text + at, length - at, [&](char unit) {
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
