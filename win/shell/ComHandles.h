#pragma once

#include <windows.h>
// windows.h comes before the other system headers, which build on it.
#include <oleauto.h>

#include <string>
#include <utility>

#include "win/shell/ComStrings.h"
#include "win/shell/UniqueHandle.h"

namespace corvane::win {

// One reference to a COM object, released when the holder goes.
template <typename Interface>
class ComPtr {
 public:
  ComPtr() = default;
  // Takes over a reference the caller holds.
  explicit ComPtr(Interface* owned) : object_(owned) {}
  ~ComPtr() { Reset(); }
  ComPtr(ComPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  ComPtr& operator=(ComPtr&& other) noexcept {
    if (this != &other) {
      Reset();
      object_ = std::exchange(other.object_, nullptr);
    }
    return *this;
  }
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;

  Interface* Get() const { return object_; }
  Interface* operator->() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }

  // The slot an out-parameter fills, emptied first; PutVoid for QueryInterface and its kin.
  Interface** Put() {
    Reset();
    return &object_;
  }
  void** PutVoid() { return reinterpret_cast<void**>(Put()); }
  // Gives the reference up without releasing it.
  Interface* Detach() { return std::exchange(object_, nullptr); }
  void Reset() {
    if (object_ != nullptr) std::exchange(object_, nullptr)->Release();
  }

 private:
  Interface* object_ = nullptr;
};

// One BSTR, freed when the holder goes.
class Bstr {
 public:
  Bstr() = default;
  explicit Bstr(const std::string& utf8) : text_(BstrFromUtf8(utf8)) {}
  ~Bstr() { SysFreeString(text_); }
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;

  BSTR Get() const { return text_; }
  std::string Utf8() const { return Utf8FromBstr(text_); }
  // For an in-and-out parameter: the callee may replace what it finds there.
  BSTR* InOut() { return &text_; }
  // For an out-parameter: emptied first.
  BSTR* Put() {
    SysFreeString(std::exchange(text_, nullptr));
    return &text_;
  }

 private:
  BSTR text_ = nullptr;
};

struct RegistryKeyTraits {
  using Handle = HKEY;
  static HKEY None() { return nullptr; }
  static void Close(HKEY key) { RegCloseKey(key); }
};
// An open registry key.
using UniqueHkey = UniqueHandle<RegistryKeyTraits>;

struct FontTraits {
  using Handle = HFONT;
  static HFONT None() { return nullptr; }
  static void Close(HFONT font) { DeleteObject(font); }
};
// A font the process created.
using UniqueHfont = UniqueHandle<FontTraits>;

struct IconTraits {
  using Handle = HICON;
  static HICON None() { return nullptr; }
  static void Close(HICON icon) { DestroyIcon(icon); }
};
// An icon the process loaded without sharing it.
using UniqueHicon = UniqueHandle<IconTraits>;

struct ActivationContextTraits {
  using Handle = HANDLE;
  static HANDLE None() { return INVALID_HANDLE_VALUE; }
  static void Close(HANDLE context) { ReleaseActCtx(context); }
};
// An activation context (CreateActCtxW); None is INVALID_HANDLE_VALUE, as the system's.
using UniqueActCtx = UniqueHandle<ActivationContextTraits>;

struct ScreenDcTraits {
  using Handle = HDC;
  static HDC None() { return nullptr; }
  static void Close(HDC dc) { ReleaseDC(nullptr, dc); }
};
// The screen's device context (GetDC(nullptr)).
using UniqueScreenDc = UniqueHandle<ScreenDcTraits>;

struct KernelHandleTraits {
  using Handle = HANDLE;
  static HANDLE None() { return nullptr; }
  static void Close(HANDLE handle) { CloseHandle(handle); }
};
// A process, a thread or another kernel object that is null when it could not be had.
using UniqueKernelHandle = UniqueHandle<KernelHandleTraits>;

struct SnapshotTraits {
  using Handle = HANDLE;
  static HANDLE None() { return INVALID_HANDLE_VALUE; }
  static void Close(HANDLE snapshot) { CloseHandle(snapshot); }
};
// A snapshot of the system's processes or threads (CreateToolhelp32Snapshot), which is
// INVALID_HANDLE_VALUE when it could not be taken.
using UniqueSnapshot = UniqueHandle<SnapshotTraits>;

struct LocalMemoryTraits {
  using Handle = HLOCAL;
  static HLOCAL None() { return nullptr; }
  static void Close(HLOCAL memory) { LocalFree(memory); }
};
// Memory the system allocated for the caller with LocalAlloc (CommandLineToArgvW's words).
using UniqueLocalMemory = UniqueHandle<LocalMemoryTraits>;

struct ClassRegistrationTraits {
  using Handle = DWORD;
  static DWORD None() { return 0; }
  static void Close(DWORD cookie) { CoRevokeClassObject(cookie); }
};
// A class object registered with CoRegisterClassObject, by its cookie.
using UniqueClassRegistration = UniqueHandle<ClassRegistrationTraits>;

// One VARIANT, cleared when the holder goes.
class Variant {
 public:
  Variant() { VariantInit(&value_); }
  ~Variant() { VariantClear(&value_); }
  Variant(const Variant&) = delete;
  Variant& operator=(const Variant&) = delete;

  VARIANT* Get() { return &value_; }
  VARIANT* operator->() { return &value_; }
  // Gives the value up without clearing it.
  VARIANT Detach() { return std::exchange(value_, VARIANT{}); }

 private:
  VARIANT value_;
};

}  // namespace corvane::win
