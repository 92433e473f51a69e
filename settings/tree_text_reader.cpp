/*
 * Reads the tree text form into keys with their values, and writes such keys into a tree. Parse
 * walks the input line by line: a [path] line starts a key, and each later value line joins the
 * last key. ParseSection, ParseValueLine and ParseData check each part. The first bad line stops
 * parsing and leaves its number and a message. Apply is a separate step, so nothing is written
 * while parsing.
 */
#include "settings/tree_text_reader.h"

#include <charconv>
#include <limits>

#include "settings/key_path.h"
#include "settings/text_escape.h"

namespace settings {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

// '\r' is trimmed too, so lines read from CRLF files end cleanly.
std::string_view TrimSpace(std::string_view s) {
  while (!s.empty() && (IsSpace(s.front()) || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (IsSpace(s.back()) || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

std::string_view NextWord(std::string_view& s) {
  s = TrimSpace(s);
  size_t n = 0;
  while (n < s.size() && !IsSpace(s[n])) ++n;
  const auto word = s.substr(0, n);
  s.remove_prefix(n);
  s = TrimSpace(s);
  return word;
}

bool ParseInt64(std::string_view word, int64_t* out) {
  int base = 10;
  bool negative = false;
  if (!word.empty() && (word.front() == '-' || word.front() == '+')) {
    negative = word.front() == '-';
    word.remove_prefix(1);
  }
  // The sign is removed first, so "-0x10" gives -16. "0x" alone is read as decimal and fails at
  // the 'x'.
  if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
    base = 16;
    word.remove_prefix(2);
  }
  if (word.empty()) return false;
  uint64_t u = 0;
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), u, base);
  // Magnitudes above 0xFFFFFFFF are refused, which also keeps the negation within int64_t.
  if (ec != std::errc() || end != word.data() + word.size() || u > 0xFFFFFFFFull) return false;
  *out = negative ? -static_cast<int64_t>(u) : static_cast<int64_t>(u);
  return true;
}

bool ParseHexBytes(std::string_view s, std::vector<uint8_t>* out, std::string* error) {
  while (!s.empty()) {
    const auto word = NextWord(s);
    uint8_t b = 0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), b, 16);
    // Each byte must be exactly two hex digits, so "1" or "0ff" is rejected. Bytes are appended to
    // *out, and empty input adds none.
    if (word.size() != 2 || ec != std::errc() || end != word.data() + word.size()) {
      *error = "expected a byte as two hex digits, found " + QuoteExcerpt(word);
      return false;
    }
    out->push_back(b);
  }
  return true;
}

bool ParseSection(std::string_view line, std::string* path, std::string* error) {
  // The caller has already seen a leading '[', so back() and the inner substring are in range.
  if (line.back() != ']') {
    *error = "a key line must end with ']'";
    return false;
  }
  const auto inner = line.substr(1, line.size() - 2);
  path->clear();
  size_t depth = 0;
  // Names are split at every backslash before %HH decoding, so an escaped byte never splits a
  // name. The loop runs once more after the last backslash, so "[]" fails as an empty path and a
  // trailing backslash fails as an empty name.
  for (size_t start = 0; start <= inner.size();) {
    size_t end = inner.find('\\', start);
    if (end == std::string_view::npos) end = inner.size();
    std::string name;
    if (!UnescapeKeyName(inner.substr(start, end - start), &name, error)) return false;
    if (name.empty()) {
      *error = inner.empty() ? "empty key path" : "empty key name in the path";
      return false;
    }
    *path = JoinKeyPath(*path, name);
    ++depth;
    start = end + 1;
  }
  // Depth is checked only after every name has been read, so a bad name deeper in the path is
  // reported first.
  if (depth > kMaxKeyDepth) {
    *error = "the key path is deeper than " + std::to_string(kMaxKeyDepth) + " levels";
    return false;
  }
  return true;
}

bool ParseValueLine(std::string_view line, NamedValue* value, std::string* error) {
  if (line.front() == '@') {
    value->name.clear();
    line.remove_prefix(1);
  } else if (line.front() == '"') {
    if (!ParseQuoted(line, &value->name, error)) return false;
    // Only @ names the unnamed value, so "" is refused.
    if (value->name.empty()) {
      *error = "write the unnamed value as @, not \"\"";
      return false;
    }
  } else {
    size_t n = 0;
    while (n < line.size() && !IsSpace(line[n]) && line[n] != '=') ++n;
    value->name = std::string(line.substr(0, n));
    line.remove_prefix(n);
    const std::string_view rest = TrimSpace(line);
    // For "my name = number 1" the bare name is "my", and the rest still holds an '=' later on.
    // The error therefore asks for quotes instead of reporting a missing '='.
    const bool hasSpace = !rest.empty() && rest.front() != '=' && rest.find('=') != std::string_view::npos;
    if (hasSpace || !IsBareName(value->name)) {
      *error = hasSpace ? "a value name with spaces must be quoted"
                        : "the value name " + QuoteExcerpt(value->name) + " must be quoted";
      return false;
    }
  }
  line = TrimSpace(line);
  if (line.empty() || line.front() != '=') {
    *error = "expected '=' after the value name";
    return false;
  }
  line.remove_prefix(1);
  return TreeTextReader::ParseData(line, &value->value, error);
}

}  // namespace

bool TreeTextReader::ParseData(std::string_view text, Value* value, std::string* error) {
  const auto kind = NextWord(text);
  if (kind == "number") {
    const auto word = NextWord(text);
    int64_t n = 0;
    // Both signed and unsigned 32-bit spellings are accepted: -1 and 0xFFFFFFFF store the same bit
    // pattern.
    if (!ParseInt64(word, &n) || n < std::numeric_limits<int32_t>::min() || n > 0xFFFFFFFFLL) {
      *error = "expected a 32-bit number, found " + QuoteExcerpt(word);
      return false;
    }
    if (!text.empty()) {
      *error = "unexpected text after the number";
      return false;
    }
    *value = Value::Number(static_cast<int32_t>(static_cast<uint32_t>(n)));
    return true;
  }
  if (kind == "text") {
    std::string s;
    if (!ParseQuoted(text, &s, error)) return false;
    if (!TrimSpace(text).empty()) {
      *error = "unexpected text after the closing quote";
      return false;
    }
    if (s.find('\0') != std::string::npos) {
      *error = "text cannot hold a NUL byte (write it as raw 1 with hex bytes)";
      return false;
    }
    *value = Value::Text(s);
    return true;
  }
  if (kind == "bytes") {
    *value = Value{kTypeBytes, {}};
    return ParseHexBytes(text, &value->data, error);
  }
  if (kind == "raw") {
    const auto word = NextWord(text);
    int64_t type = 0;
    // The type after raw must fit int32_t, a narrower range than the up to 0xFFFFFFFF that
    // ParseInt64 allows.
    if (!ParseInt64(word, &type) || type < std::numeric_limits<int32_t>::min() ||
        type > std::numeric_limits<int32_t>::max()) {
      *error = "expected the type number after raw, found " + QuoteExcerpt(word);
      return false;
    }
    *value = Value{static_cast<int32_t>(type), {}};
    return ParseHexBytes(text, &value->data, error);
  }
  *error = kind.empty() ? "missing value type (number, text, bytes or raw)"
                        : "unknown value type " + QuoteExcerpt(kind) + " (number, text, bytes or raw)";
  return false;
}

bool TreeTextReader::Parse(std::istream& in, std::vector<ImportedKey>* keys, TextError* error) {
  keys->clear();
  std::string raw;
  int number = 0;
  while (std::getline(in, raw)) {
    ++number;
    std::string_view line = raw;
    // A UTF-8 byte order mark is skipped on the first line only.
    if (number == 1 && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
    line = TrimSpace(line);
    if (line.empty() || line.front() == '#') continue;
    // The number is set before the line is parsed, so any failure below reports it. Blank and '#'
    // lines are skipped before this point.
    error->line = number;
    if (line.front() == '[') {
      ImportedKey key;
      if (!ParseSection(line, &key.path, &error->message)) return false;
      keys->push_back(std::move(key));
      continue;
    }
    if (keys->empty()) {
      error->message = "a value line comes before the first [key] line";
      return false;
    }
    NamedValue value;
    if (!ParseValueLine(line, &value, &error->message)) return false;
    keys->back().values.push_back(std::move(value));
  }
  // getline stops at end of input without setting bad(), so only a real read failure is reported
  // here.
  if (in.bad()) {
    error->line = number;
    error->message = "read error";
    return false;
  }
  error->line = 0;
  error->message.clear();
  return true;
}

bool TreeTextReader::Apply(SettingsTree& tree, const std::vector<ImportedKey>& keys) {
  // All keys go into one transaction. The first key or value that cannot be stored returns false
  // and ends the transaction as failed.
  return tree.InTransaction([&] {
    for (const ImportedKey& key : keys) {
      const auto id = tree.CreateKey(key.path);
      if (!id) return false;
      for (const NamedValue& v : key.values)
        if (!tree.SetValue(*id, v.name, v.value)) return false;
    }
    return true;
  });
}

}  // namespace settings
