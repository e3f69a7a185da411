#pragma once

#include <windows.h>
// windows.h comes before the other system headers, which build on it.
#include <oleauto.h>

#include <string>
#include <utility>

#include "win/shell/ComStrings.h"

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
