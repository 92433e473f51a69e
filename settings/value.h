#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace settings {

// Value type numbers shared by every program of the suite; other numbers are kept
// as given.
enum ValueType : int32_t {
  kTypeText = 1,    // text: UTF-8 bytes plus a terminating NUL
  kTypeBytes = 3,   // raw bytes
  kTypeNumber = 4,  // 32-bit number, 4 bytes little-endian
};

// One stored value: its type number and its exact bytes.
struct Value {
  int32_t type = kTypeBytes;
  std::vector<uint8_t> data;

  static Value Number(int32_t n);
  static Value Text(std::string_view text);
  static Value Bytes(std::vector<uint8_t> bytes);

  // The 4-byte little-endian number this value holds, if it is one.
  bool IsNumber() const { return type == kTypeNumber && data.size() == 4; }
  int32_t AsNumber() const;
  // A text value holds exactly one NUL, at its end.
  bool IsText() const;
  // The bytes up to the first NUL (or all of them).
  std::string TextUpToNul() const;

  friend bool operator==(const Value&, const Value&) = default;
};

struct NamedValue {
  std::string name;
  Value value;
};

}  // namespace settings
