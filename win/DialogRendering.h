#pragma once

#include <windows.h>
#include <objbase.h>

namespace corvane::win {

// A second interface of Corvane.CorvaneInterface for the replay tool, outside the type library:
// the text rendering of what the thread's dialog displays, each line ended by a line feed. It
// lets corvane-host.exe print the same dialog lines through the DLL as the native tool prints.
// {5537C68C-94C4-469B-9C56-B5854CB9810F}
inline constexpr IID IID_ICorvaneDialogRendering = {
    0x5537c68c, 0x94c4, 0x469b, {0x9c, 0x56, 0xb5, 0x85, 0x4c, 0xb9, 0x81, 0x0f}};

struct ICorvaneDialogRendering : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE RenderDialog(BSTR* lines) = 0;
};

}  // namespace corvane::win
