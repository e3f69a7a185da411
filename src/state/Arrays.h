#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <type_traits>
#include <vector>

#include "core/RuntimeError.h"

namespace corvane {

// A one-dimensional array with lower bound 0 that does not exist until it is first resized.
// Any element access outside 0..Upper(), or before the array exists, is error 9.
template <typename T>
class Array {
 public:
  bool Exists() const { return exists_; }
  int Upper() const { return static_cast<int>(cells_.size()) - 1; }

  // Resizes to 0..upper, keeping every cell that exists under both bounds; new cells are T{}.
  void Resize(int upper) {
    if (upper < 0) Raise(kErrorSubscriptOutOfRange);
    cells_.resize(static_cast<std::size_t>(upper) + 1);
    exists_ = true;
  }

  T& operator[](long i) { return cells_[Checked(i)]; }
  const T& operator[](long i) const { return cells_[Checked(i)]; }

 private:
  std::size_t Checked(long i) const {
    if (i < 0 || i > Upper()) Raise(kErrorSubscriptOutOfRange);
    return static_cast<std::size_t>(i);
  }

  bool exists_ = false;
  std::vector<T> cells_;
};

// An Array written only through Set, counting its changes, so that what is derived from its
// cells can tell that it is out of date. A resize that keeps the bound changes nothing.
template <typename T>
class VersionedArray {
 public:
  bool Exists() const { return cells_.Exists(); }
  int Upper() const { return cells_.Upper(); }
  std::uint64_t Version() const { return version_; }

  void Resize(int upper) {
    if (Exists() && upper == Upper()) return;
    cells_.Resize(upper);
    ++version_;
  }

  const T& operator[](long i) const { return cells_[i]; }
  void Set(long i, T value) {
    cells_[i] = value;
    ++version_;
  }

 private:
  Array<T> cells_;
  std::uint64_t version_ = 0;
};

// A (layer, time step) array with lower bounds 0. Only cells that were written with something
// other than the initial value take memory: each time step keeps the layers up to the highest
// one written at it, and a read beyond that gives T{}. Every bound check still covers the whole
// declared range, so guards see 0..layer bound cells at every step. The steps stand in a deque,
// so that adding steps never moves the steps already stored: no step of a long run pays for
// copying the ones before it.
template <typename T>
class LayerTimeArray {
 public:
  bool Exists() const { return exists_; }
  int LayerUpper() const { return layerUpper_; }
  int TimeUpper() const { return static_cast<int>(steps_.size()) - 1; }

  // Resizes to (0..layerUpper, 0..timeUpper), keeping every cell that exists under both.
  void Resize(int layerUpper, int timeUpper) {
    if (layerUpper < 0 || timeUpper < 0) Raise(kErrorSubscriptOutOfRange);
    if (exists_ && layerUpper < layerUpper_) {
      for (auto& step : steps_) {
        if (step.size() > static_cast<std::size_t>(layerUpper) + 1) {
          step.resize(static_cast<std::size_t>(layerUpper) + 1);
        }
      }
    }
    layerUpper_ = layerUpper;
    steps_.resize(static_cast<std::size_t>(timeUpper) + 1);
    exists_ = true;
  }

  T Get(long layer, long step) const {
    const auto& cells = steps_[CheckedStep(layer, step)];
    const auto i = static_cast<std::size_t>(layer);
    return i < cells.size() ? T(cells[i]) : T{};
  }

  void Set(long layer, long step, T value) {
    auto& cells = steps_[CheckedStep(layer, step)];
    const auto i = static_cast<std::size_t>(layer);
    if (i >= cells.size()) {
      if (IsInitial(value)) return;
      // A step is mostly written like the one before it: room for as many cells as that one
      // holds, so that a step written layer by layer allocates once and holds no more cells than
      // its values need.
      const std::size_t before = step > 0 ? steps_[static_cast<std::size_t>(step) - 1].size() : 0;
      if (cells.capacity() < i + 1 && before > i) cells.reserve(before);
      cells.resize(i + 1);
    }
    cells[i] = value;
  }

  // Sets every stored cell of layers first..last at one step to T{} without allocating.
  void ClearLayers(long first, long last, long step) {
    auto& cells = steps_[CheckedStep(first, step)];
    for (std::size_t i = static_cast<std::size_t>(first);
         i < cells.size() && i <= static_cast<std::size_t>(last); ++i) {
      cells[i] = T{};
    }
  }

  // Bytes held by the cells of all time steps (for the storage benchmark).
  std::size_t CellBytes() const {
    std::size_t bytes = steps_.size() * sizeof(std::vector<T>);
    for (const auto& step : steps_) bytes += BytesOf(step);
    return bytes;
  }

 private:
  static bool IsInitial(const T& value) {
    if constexpr (std::is_floating_point_v<T>) {
      // -0.0 differs from the initial +0.0 and must be kept.
      T zero{};
      return std::memcmp(&value, &zero, sizeof(T)) == 0;
    } else {
      return value == T{};
    }
  }

  static std::size_t BytesOf(const std::vector<T>& cells) {
    if constexpr (std::is_same_v<T, bool>) {
      return (cells.capacity() + 7) / 8;
    } else {
      return cells.capacity() * sizeof(T);
    }
  }

  std::size_t CheckedStep(long layer, long step) const {
    if (!exists_ || layer < 0 || layer > layerUpper_ || step < 0 || step > TimeUpper()) {
      Raise(kErrorSubscriptOutOfRange);
    }
    return static_cast<std::size_t>(step);
  }

  bool exists_ = false;
  int layerUpper_ = -1;
  std::deque<std::vector<T>> steps_;
};

}  // namespace corvane
