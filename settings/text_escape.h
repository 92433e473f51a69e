#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace settings {

// Escaping for the tree text form (see docs/brvreg.md).

// "..." with \\ \" \n \r \t and \xHH for other control bytes and for bytes
// that are not part of valid UTF-8.
std::string QuoteString(std::string_view bytes);
// The start of `bytes` for an error message that quotes the input: at most
// kExcerptLength characters, quoted as QuoteString does, then "…" when there was
// more. A bad line may be megabytes of anything; the message stays one short line.
constexpr size_t kExcerptLength = 40;
std::string QuoteExcerpt(std::string_view bytes);
// Reads a quoted string at the start of `in` and advances past it.
bool ParseQuoted(std::string_view& in, std::string* out, std::string* error);

// A value name written without quotes: letters, digits and _ . - / +.
bool IsBareName(std::string_view name);

// One key name inside [...]: '%', '[', ']', control bytes and invalid UTF-8 as %HH.
std::string EscapeKeyName(std::string_view name);
bool UnescapeKeyName(std::string_view text, std::string* out, std::string* error);

// "01 ff 00"
std::string HexBytes(const std::vector<uint8_t>& bytes);

}  // namespace settings
