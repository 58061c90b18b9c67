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
  explicit OneBased(std::size_t count, const T& value = T()) : items_(count, value) {}

  T& operator[](std::size_t index) { return items_.at(position(index)); }
  const T& operator[](std::size_t index) const { return items_.at(position(index)); }

  // True when `index` names an element (1..size()).
  bool has(long long index) const { return index >= 1 && static_cast<std::size_t>(index) <= items_.size(); }

  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  void clear() { items_.clear(); }
  void resize(std::size_t count, const T& value = T()) { items_.resize(count, value); }
  void push_back(const T& value) { items_.push_back(value); }
  void assign(std::size_t count, const T& value) { items_.assign(count, value); }

  // Iteration runs over the elements 1..size() in order.
  auto begin() { return items_.begin(); }
  auto end() { return items_.end(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

  bool operator==(const OneBased& other) const = default;

 private:
  static std::size_t position(std::size_t index) {
    if (index == 0) throw std::out_of_range("one-based list indexed with 0");
    return index - 1;
  }
  std::vector<T> items_;
};
