#pragma once

#include <windows.h>
// windows.h comes before the other system headers, which build on it.
#include <objbase.h>

namespace corvane::win {

// A second interface of Corvane.CorvaneInterface for the replay tool only, outside the type
// library, so that corvane-host.exe prints through the DLL what the native tool prints:
// - RenderDialog: the text rendering of what the thread's dialog displays, each line ended by a
//   line feed;
// - EndLink: the end of a replayed session, where the native tool's own link goes away: the
//   thread's link drops its reference to the server object while COM is still running;
// - WithoutWindows: the thread's dialog shows no window, as where none can be shown: it opens
//   and closes at once, as by its close box, and a replay runs unattended.
// {5537C68C-94C4-469B-9C56-B5854CB9810F}
inline constexpr IID IID_ICorvaneReplaySupport = {
    0x5537c68c, 0x94c4, 0x469b, {0x9c, 0x56, 0xb5, 0x85, 0x4c, 0xb9, 0x81, 0x0f}};

struct ICorvaneReplaySupport : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE RenderDialog(BSTR* lines) = 0;
  virtual HRESULT STDMETHODCALLTYPE EndLink() = 0;
  virtual HRESULT STDMETHODCALLTYPE WithoutWindows() = 0;
};

}  // namespace corvane::win
