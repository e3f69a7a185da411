#include "ComStrings.h"

#include <new>

namespace corvane::win {

namespace {

void AppendUtf8(std::string& out, unsigned long code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

void AppendUtf16(std::wstring& out, unsigned long code) {
  if (code < 0x10000) {
    out += static_cast<wchar_t>(code);
  } else {
    code -= 0x10000;
    out += static_cast<wchar_t>(0xD800 + (code >> 10));
    out += static_cast<wchar_t>(0xDC00 + (code & 0x3FF));
  }
}

constexpr unsigned long kReplacement = 0xFFFD;

}  // namespace

std::string Utf8FromWide(const wchar_t* text, std::size_t length) {
  std::string out;
  out.reserve(length);
  for (std::size_t i = 0; i < length; ++i) {
    unsigned long unit = static_cast<unsigned short>(text[i]);
    if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < length) {
      const unsigned long next = static_cast<unsigned short>(text[i + 1]);
      if (next >= 0xDC00 && next < 0xE000) {
        AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
        ++i;
        continue;
      }
    }
    AppendUtf8(out, unit);  // a lone surrogate as its own three bytes
  }
  return out;
}

std::string Utf8FromWide(const std::wstring& text) {
  return Utf8FromWide(text.data(), text.size());
}

std::string Utf8FromBstr(BSTR text) {
  if (text == nullptr) return {};
  return Utf8FromWide(text, SysStringLen(text));
}

std::wstring WideFromUtf8(const std::string& text) {
  std::wstring out;
  out.reserve(text.size());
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
      out += static_cast<wchar_t>(kReplacement);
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
      out += static_cast<wchar_t>(kReplacement);
      ++i;
      continue;
    }
    AppendUtf16(out, code);  // a surrogate sequence gives back its code unit
    i += 1 + extra;
  }
  return out;
}

BSTR BstrFromUtf8(const std::string& text) {
  const std::wstring wide = WideFromUtf8(text);
  BSTR result = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
  if (result == nullptr) throw std::bad_alloc();
  return result;
}

void AssignBstr(BSTR* slot, const std::string& text) {
  if (Utf8FromBstr(*slot) == text) return;
  BSTR fresh = BstrFromUtf8(text);
  SysFreeString(*slot);
  *slot = fresh;
}

}  // namespace corvane::win
