/*
 * Renders a settings tree, or the part below one key, as bracketed key headers each followed by
 * "name = data" lines. Write resolves the path, rebuilds it as an escaped full header and hands
 * the key to Walk, which prints a key and then recurses into its subkeys in the order the tree
 * returns them. Failures are found by comparing the tree's error count before and after, not from
 * the results of single reads.
 */
#include "settings/tree_text_writer.h"

#include "settings/text_escape.h"

namespace settings {
namespace {

class Walk {
 public:
  Walk(SettingsTree& tree, std::ostream& out) : tree_(tree), out_(out) {}

  // An empty header stands for the root (a path with no non-empty levels), so the root gets a
  // section only when it holds values itself.
  void Key(KeyId key, const std::string& header) {
    const auto values = tree_.Values(key);
    const auto children = tree_.SubKeys(key);
    // A key with neither values nor subkeys must be written to exist; one that
    // only holds subkeys is implied by them.
    if (!values.empty() || (children.empty() && !header.empty())) {
      // first_ puts one blank line between sections and none before the first.
      if (!first_) out_ << '\n';
      first_ = false;
      out_ << '[' << header << "]\n";
      for (const NamedValue& v : values) out_ << TreeTextWriter::FormatValueLine(v) << '\n';
    }
    // Below the root a child's header is its escaped name alone; deeper down it is the parent
    // header plus '\' plus that name, e.g. "A\B".
    for (const SubKey& child : children)
      Key(child.id, header.empty() ? EscapeKeyName(child.name) : header + '\\' + EscapeKeyName(child.name));
  }

 private:
  SettingsTree& tree_;
  std::ostream& out_;
  bool first_ = true;
};

}  // namespace

// A number spelling is used only for type 4 with exactly four bytes, and a text spelling only with
// a single NUL at the end. Anything else keeps its exact bytes: type 3 as "bytes", every other
// type as "raw" with its type number, so a three-byte type-4 value comes out as "raw 4 .." rather
// than being lost.
std::string TreeTextWriter::FormatData(const Value& value) {
  if (value.IsNumber()) return "number " + std::to_string(value.AsNumber());
  if (value.IsText()) return "text " + QuoteString(value.TextUpToNul());
  const std::string hex = HexBytes(value.data);
  if (value.type == kTypeBytes) return hex.empty() ? "bytes" : "bytes " + hex;
  return "raw " + std::to_string(value.type) + (hex.empty() ? "" : " " + hex);
}

std::string TreeTextWriter::FormatValueLine(const NamedValue& value) {
  // An empty value name is written as "@"; names that are not bare are quoted.
  const std::string name = value.name.empty() ? "@" : IsBareName(value.name) ? value.name : QuoteString(value.name);
  return name + " = " + FormatData(value.value);
}

SettingsTree::Outcome TreeTextWriter::Write(SettingsTree& tree, std::string_view path, std::ostream& out) {
  const uint64_t errorsBefore = tree.ErrorCount();
  const auto key = tree.FindKey(path);
  // A missing key with a grown error count means the lookup itself failed, not that the key is
  // absent.
  if (!key) return tree.ErrorCount() != errorsBefore ? SettingsTree::Outcome::kFailed : SettingsTree::Outcome::kMissing;
  // Headers carry the full path so an import puts everything back in its place.
  std::string header;
  // Splits on '\' and skips empty levels, so "A\\B\" gives the header "A\B". The bound <= size
  // makes the loop read the level after the last backslash; an empty path runs once and adds
  // nothing.
  for (size_t start = 0; start <= path.size();) {
    size_t end = path.find('\\', start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) {
      if (!header.empty()) header += '\\';
      header += EscapeKeyName(path.substr(start, end - start));
    }
    start = end + 1;
  }
  Walk(tree, out).Key(*key, header);
  // Errors raised while walking give kFailed even though part of the text may already be in the
  // stream.
  return tree.ErrorCount() != errorsBefore ? SettingsTree::Outcome::kFailed : SettingsTree::Outcome::kDone;
}

}  // namespace settings
