#pragma once
// A list numbered from 1, as the game numbers its apps, days, stars and shop rows, so that
// `player.apps[3]` in code is "player.apps[3]" in the save file. Reaching outside 1..size()
// throws instead of touching memory that is not there.
#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

template <class T>
class OneBased {
 public:
  OneBased() = default;
  explicit OneBased(int count, const T& value = T()) : items_(checkedCount(count), value) {}

  // Indexed by int, as the game's own numbers are; any other index type is refused at compile
  // time so that no caller needs a cast.
  T& operator[](int index) { return items_.at(position(index)); }
  const T& operator[](int index) const { return items_.at(position(index)); }
  template <class I>
  T& operator[](I) = delete;
  template <class I>
  const T& operator[](I) const = delete;

  // True when `index` names an element (1..size()); wide, so a number read from outside never
  // wraps into range.
  bool has(long long index) const { return index >= 1 && index <= static_cast<long long>(items_.size()); }

  int size() const { return static_cast<int>(items_.size()); }
  bool empty() const { return items_.empty(); }
  void clear() { items_.clear(); }
  void resize(int count, const T& value = T()) { items_.resize(checkedCount(count), value); }
  void push_back(const T& value) { items_.push_back(value); }
  void assign(int count, const T& value) { items_.assign(checkedCount(count), value); }

  // Iteration runs over the elements 1..size() in order.
  auto begin() { return items_.begin(); }
  auto end() { return items_.end(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

  bool operator==(const OneBased& other) const = default;

 private:
  static std::size_t position(int index) {
    if (index == 0) throw std::out_of_range("one-based list indexed with 0");
    if (index < 0) throw std::out_of_range("one-based list indexed below 1");
    return static_cast<std::size_t>(index) - 1;
  }
  static std::size_t checkedCount(int count) {
    if (count < 0) throw std::length_error("one-based list sized below 0");
    return static_cast<std::size_t>(count);
  }
  std::vector<T> items_;
};
