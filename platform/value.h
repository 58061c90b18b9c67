#pragma once
// A value as the save store, the build settings and the driver see it: a number, a text, or
// nothing. Anything else read from outside (a JSON array, a boolean, a null) becomes nothing.
#include <string>
#include <variant>

class Value {
 public:
  Value() = default;
  Value(double n) : v_(n) {}
  Value(int n) : v_(static_cast<double>(n)) {}
  Value(long n) : v_(static_cast<double>(n)) {}
  Value(long long n) : v_(static_cast<double>(n)) {}
  Value(std::string s) : v_(std::move(s)) {}
  Value(const char* s) : v_(std::string(s)) {}

  bool isNothing() const { return std::holds_alternative<std::monostate>(v_); }
  bool isNumber() const { return std::holds_alternative<double>(v_); }
  bool isText() const { return std::holds_alternative<std::string>(v_); }

  // The number, or `fallback` when this is not a number.
  double number(double fallback = 0) const { return isNumber() ? std::get<double>(v_) : fallback; }
  // The text, or `fallback` when this is not a text.
  const std::string& text() const;
  std::string textOr(const std::string& fallback) const {
    return isText() ? std::get<std::string>(v_) : fallback;
  }

  bool operator==(const Value& o) const { return v_ == o.v_; }

 private:
  std::variant<std::monostate, double, std::string> v_;
};

inline const std::string& Value::text() const {
  static const std::string empty;
  return isText() ? std::get<std::string>(v_) : empty;
}
