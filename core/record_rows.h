#pragma once
// Finding a row of a record table (core/app_record.cpp, core/player_record.cpp) by one of its
// columns: a field by its name or by its member.
#include <cstddef>

// The row of `rows` whose `column` equals `value`, or nullptr.
template <class Row, std::size_t N, class Column, class Value>
const Row* findRow(const Row (&rows)[N], Column Row::*column, const Value& value) {
  for (const Row& row : rows) {
    if (row.*column == value) return &row;
  }
  return nullptr;
}
