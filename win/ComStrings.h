#pragma once

#include <windows.h>
// windows.h comes before the other system headers, which build on it.
#include <oleauto.h>

#include <string>

namespace corvane::win {

// The link keeps its texts in UTF-8; COM hands them over as BSTRs (UTF-16 with a length). Both
// directions are lossless: a lone surrogate, which UTF-8 cannot hold, travels as its own
// three-byte sequence and comes back as the same code unit, and embedded NULs are kept.

// A null BSTR reads as the empty text.
std::string Utf8FromBstr(BSTR text);
std::string Utf8FromWide(const wchar_t* text, std::size_t length);
std::string Utf8FromWide(const std::wstring& text);
std::wstring WideFromUtf8(const std::string& text);
// A new BSTR; throws std::bad_alloc when none can be allocated.
BSTR BstrFromUtf8(const std::string& text);

// Replaces *slot by a BSTR holding text, releasing the old one, unless it already holds text.
void AssignBstr(BSTR* slot, const std::string& text);

}  // namespace corvane::win
