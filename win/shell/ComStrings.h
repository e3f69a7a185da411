#pragma once

#include <windows.h>
// windows.h comes before the other system headers, which build on it.
#include <oleauto.h>

#include <string>
#include <vector>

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

// Replaces out by the UTF-8 of text, in out's own buffer: no allocation when it is big enough.
void AssignUtf8(std::string& out, BSTR text);
// Whether text holds the UTF-16 of utf8, compared without converting either.
bool SameText(BSTR text, const std::string& utf8);
// Replaces *slot by a BSTR holding text, releasing the old one, unless it already holds text.
void AssignBstr(BSTR* slot, const std::string& text);

// Text buffers of one object, lent for the length of one call. A buffer goes back when its call
// ends and serves the next one, so that a name or a value of up to a few hundred characters
// crosses the door without a heap allocation once the object has warmed up. A call nested in
// another (a host re-entering while a call waits) borrows a buffer of its own.
class ScratchTexts {
 public:
  class Lent {
   public:
    explicit Lent(ScratchTexts& from);
    ~Lent();
    Lent(const Lent&) = delete;
    Lent& operator=(const Lent&) = delete;

    std::string& operator*() { return text_; }

   private:
    ScratchTexts& from_;
    std::string text_;
  };

 private:
  std::vector<std::string> spares_;
};

}  // namespace corvane::win
