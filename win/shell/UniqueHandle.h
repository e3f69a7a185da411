#pragma once

#include <utility>

namespace corvane::win {

// One handle of the system, closed by Traits::Close when the holder goes. Traits names the
// Handle type, the value None() that holds nothing, and Close. Plain C++, so that its test runs
// on every build; ComHandles.h gives it the system's handles.
template <typename Traits>
class UniqueHandle {
 public:
  using Handle = typename Traits::Handle;
  UniqueHandle() = default;
  // Takes over a handle the caller holds.
  explicit UniqueHandle(Handle owned) : handle_(owned) {}
  ~UniqueHandle() { Reset(); }
  UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.Release()) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;

  Handle Get() const { return handle_; }
  explicit operator bool() const { return handle_ != Traits::None(); }
  // The slot an out-parameter fills, emptied first.
  Handle* Put() {
    Reset();
    return &handle_;
  }
  // Closes what it holds and holds owned instead.
  void Reset(Handle owned = Traits::None()) {
    if (handle_ != Traits::None()) Traits::Close(handle_);
    handle_ = owned;
  }
  // Gives the handle up without closing it.
  Handle Release() { return std::exchange(handle_, Traits::None()); }

 private:
  Handle handle_ = Traits::None();
};

}  // namespace corvane::win
