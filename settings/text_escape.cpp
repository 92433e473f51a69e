/*
 * Converts bytes to and from the escaped forms of the tree text: quoted strings with backslash
 * escapes, key names with %HH escapes, and hex byte lists. It also tests whether a name needs no
 * quotes. The shared Escape helper copies valid UTF-8 sequences unchanged and hands any other byte
 * its caller does not call plain to the caller's escaper.
 */
#include "settings/text_escape.h"

namespace settings {
namespace {

constexpr char kHex[] = "0123456789abcdef";

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Length of the valid UTF-8 sequence starting at s[i] (a byte >= 0x80), or 0.
size_t Utf8Length(std::string_view s, size_t i) {
  const auto b = static_cast<unsigned char>(s[i]);
  size_t n = 0;
  uint32_t cp = 0;
  // C0, C1 and F5 and above never start a sequence. For E2 82 AC the loop below builds 0x20AC, a
  // valid 3-byte character. Overlong forms, surrogates such as ED A0 80 (0xD800) and code points
  // above 0x10FFFF return 0.
  if (b >= 0xC2 && b <= 0xDF) n = 2, cp = b & 0x1F;
  else if (b >= 0xE0 && b <= 0xEF) n = 3, cp = b & 0x0F;
  else if (b >= 0xF0 && b <= 0xF4) n = 4, cp = b & 0x07;
  else return 0;
  // A sequence cut off by the end of the string is invalid.
  if (i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    const auto c = static_cast<unsigned char>(s[i + k]);
    if ((c & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (c & 0x3F);
  }
  if ((n == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
    return 0;
  return n;
}

// Appends s, escaping bytes for which `plain` is false with `escape`.
template <class Plain, class Escaper>
void Escape(std::string_view s, std::string& out, Plain plain, Escaper escape) {
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0x80) {
      if (const size_t n = Utf8Length(s, i)) {
        out.append(s.substr(i, n));
        i += n;
        continue;
      }
      // A high byte outside a valid sequence is escaped on its own, and the scan resumes at the
      // next byte.
      escape(c, out);
    } else if (plain(c)) {
      out += static_cast<char>(c);
    } else {
      escape(c, out);
    }
    ++i;
  }
}

}  // namespace

std::string QuoteString(std::string_view bytes) {
  std::string out = "\"";
  Escape(
      bytes, out, [](unsigned char c) { return c >= 0x20 && c != 0x7F && c != '"' && c != '\\'; },
      [](unsigned char c, std::string& o) {
        switch (c) {
          case '"': o += "\\\""; break;
          case '\\': o += "\\\\"; break;
          case '\n': o += "\\n"; break;
          case '\r': o += "\\r"; break;
          case '\t': o += "\\t"; break;
          // Other non-plain bytes become \x with two lowercase hex digits, so byte 0x1B is written
          // as \x1b.
          default: o += "\\x"; o += kHex[c >> 4]; o += kHex[c & 15];
        }
      });
  out += '"';
  return out;
}

std::string QuoteExcerpt(std::string_view bytes) {
  size_t end = 0;
  // Whole characters only: a cut through a UTF-8 sequence would show as escapes.
  for (size_t shown = 0; end < bytes.size() && shown < kExcerptLength; ++shown) {
    // Each valid UTF-8 sequence counts as one character and any other byte as one, so the cut
    // always falls between characters.
    const size_t n = static_cast<unsigned char>(bytes[end]) >= 0x80 ? Utf8Length(bytes, end) : 0;
    end += n > 0 ? n : 1;
  }
  std::string out = QuoteString(bytes.substr(0, end));
  if (end < bytes.size()) out += "\u2026";
  return out;
}

bool ParseQuoted(std::string_view& in, std::string* out, std::string* error) {
  if (in.empty() || in.front() != '"') {
    *error = "expected a quoted string";
    return false;
  }
  out->clear();
  for (size_t i = 1; i < in.size(); ++i) {
    const char c = in[i];
    if (c == '"') {
      // Success consumes the closing quote too. On failure `in` is left unchanged, though *out may
      // hold part of the text.
      in.remove_prefix(i + 1);
      return true;
    }
    if (c != '\\') {
      *out += c;
      continue;
    }
    // A backslash as the last byte leaves the loop, which reports a missing closing quote.
    if (++i >= in.size()) break;
    switch (in[i]) {
      case '"': *out += '"'; break;
      case '\\': *out += '\\'; break;
      case 'n': *out += '\n'; break;
      case 'r': *out += '\r'; break;
      case 't': *out += '\t'; break;
      case 'x': {
        const int hi = i + 1 < in.size() ? HexDigit(in[i + 1]) : -1;
        const int lo = i + 2 < in.size() ? HexDigit(in[i + 2]) : -1;
        if (hi < 0 || lo < 0) {
          *error = "\\x must be followed by two hex digits";
          return false;
        }
        *out += static_cast<char>(hi * 16 + lo);
        i += 2;
        break;
      }
      default: {
        // A control byte after the backslash is shown escaped, like any quoted input.
        const std::string shown = QuoteString(in.substr(i, 1));
        *error = "unknown escape \\" + shown.substr(1, shown.size() - 2);
        return false;
      }
    }
  }
  *error = "the quoted string has no closing quote";
  return false;
}

bool IsBareName(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                    c == '.' || c == '-' || c == '/' || c == '+';
    if (!ok) return false;
  }
  return true;
}

std::string EscapeKeyName(std::string_view name) {
  std::string out;
  // Only '%', '[', ']', DEL and control bytes are escaped among ASCII bytes, so "50%" is written
  // as "50%25".
  Escape(
      name, out, [](unsigned char c) { return c >= 0x20 && c != 0x7F && c != '%' && c != '[' && c != ']'; },
      [](unsigned char c, std::string& o) {
        o += '%';
        o += kHex[c >> 4];
        o += kHex[c & 15];
      });
  return out;
}

bool UnescapeKeyName(std::string_view text, std::string* out, std::string* error) {
  out->clear();
  for (size_t i = 0; i < text.size(); ++i) {
    // Bytes other than '%' are copied as they are. "%5b" gives '[', and "%5" at the end is an
    // error.
    if (text[i] != '%') {
      *out += text[i];
      continue;
    }
    const int hi = i + 1 < text.size() ? HexDigit(text[i + 1]) : -1;
    const int lo = i + 2 < text.size() ? HexDigit(text[i + 2]) : -1;
    if (hi < 0 || lo < 0) {
      *error = "'%' in a key name must be followed by two hex digits";
      return false;
    }
    *out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return true;
}

std::string HexBytes(const std::vector<uint8_t>& bytes) {
  std::string out;
  for (size_t i = 0; i < bytes.size(); ++i) {
    // Lowercase pairs are separated by single spaces; an empty vector gives an empty string.
    if (i) out += ' ';
    out += kHex[bytes[i] >> 4];
    out += kHex[bytes[i] & 15];
  }
  return out;
}

}  // namespace settings
