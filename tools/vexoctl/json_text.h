#pragma once

#include <string>
#include <string_view>

namespace vexoctl {

// `text` as a JSON string, quotes included; bytes that are not valid UTF-8 become
// U+FFFD so the output always parses.
std::string JsonString(std::string_view text);

// A finite number as JSON; NaN and the infinities, which JSON cannot hold, as null.
std::string JsonNumber(double value);

// Builds one JSON object, members in the order they are added.
class JsonObject {
 public:
  JsonObject& Raw(std::string_view key, std::string_view json);
  JsonObject& Text(std::string_view key, std::string_view text) { return Raw(key, JsonString(text)); }
  JsonObject& Number(std::string_view key, long long value) { return Raw(key, std::to_string(value)); }
  bool empty() const { return body_.empty(); }
  std::string str() const { return "{" + body_ + "}"; }

 private:
  std::string body_;
};

}  // namespace vexoctl
