/*
 * Implements the brvreg tool. RunBrvreg first consumes the leading options that pick the settings
 * file, then hands the remaining arguments to one command handler. Every handler shares a Context
 * that holds the streams, the chosen file and whether that file is the user tree. Usage errors
 * print two lines and return 2, other failures print one line and return 1. get, delete and export
 * need an existing file and never create one, while set and import open the file for writing,
 * which creates it when it is missing.
 */
#include "settings/brvreg_command.h"

#include <charconv>
#include <fstream>
#include <optional>
#include <sstream>

#include "settings/settings_paths.h"
#include "settings/settings_tree.h"
#include "settings/tree_text_reader.h"
#include "settings/tree_text_writer.h"

namespace settings {
namespace {

constexpr const char* kUsage = R"(Usage: brvreg [--user | --machine | --db FILE] COMMAND ...
  or:  brvreg --help | -h | --version
Reads and changes the suite's settings trees.

Commands:
  get KEY NAME                  print a value as "number N", "text \"...\"", "bytes HH ..." or "raw T HH ..."
  set KEY NAME number N         store a 32-bit number (decimal or 0x hex)
  set KEY NAME text STRING      store text
  set KEY NAME bytes [HH ...]   store raw bytes
  set KEY NAME raw T [HH ...]   store bytes with type number T
  delete KEY NAME               delete a value
  delete --tree KEY             delete a key and everything below it
  export [KEY]                  print the tree, or the part below KEY, as text
  import FILE                   add the keys and values of FILE ('-' reads standard input),
                                all or nothing

Options:
  --user            the per-user tree, $XDG_CONFIG_HOME/brivanor/user.db (the default)
  --machine         the machine-wide tree, $BRIVANOR_MACHINE_DB or /etc/brivanor/machine.db
  --db FILE         any settings file (a driver's tree, a test sandbox)
  --help, -h        print this help and exit
  --version         print the version and exit

KEY is a path from the tree's root with '\' or '/' between levels, for example
'Software\Brivanor\JackSense2' or Software/Brivanor/JackSense2. NAME is taken as
it is ("Center/LFE" is one value name); NAME "" is the key's unnamed value.

Exit status:
  0   done
  1   failed (the message names the file)
  2   usage error
)";

constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kUsageError = 2;

// Per-run state: c.file and c.userTree are set by the options before any command runs.
struct Context {
  std::istream& in;
  std::ostream& out;
  std::ostream& err;
  std::filesystem::path file;
  bool userTree = false;

  int Usage(const std::string& why) {
    err << "brvreg: " << why << "\nTry 'brvreg --help' for more information.\n";
    return kUsageError;
  }
  int Failed(const std::string& why) {
    err << "brvreg: " << why << '\n';
    return kFailed;
  }
  int TreeFailed(const SettingsTree& tree) { return Failed(tree.LastError()); }
  // Reading never creates a settings file.
  std::optional<SettingsTree> ForReading() {
    SettingsTree tree(file, SettingsTree::Creation::kNever);
    if (!tree.FileExists()) {
      Failed(file.string() + ": no such settings file (set or import makes it; --user, --machine or --db picks another)");
      return std::nullopt;
    }
    return std::optional<SettingsTree>(std::in_place, file, SettingsTree::Creation::kNever);
  }
  SettingsTree ForWriting() {
    // The user tree is created as soon as it is opened; the machine tree and --db files are
    // created only when the first write happens.
    return SettingsTree(file, userTree ? SettingsTree::Creation::kAtOpen : SettingsTree::Creation::kOnFirstWrite);
  }
};

std::string Quote(const std::string& s) { return "\"" + s + "\""; }

// A key argument may separate its levels with '/' as well as '\\'; value names are
// taken as they are.
std::string KeyArgument(std::string key) {
  for (char& c : key) {
    if (c == '/') c = '\\';
  }
  return key;
}

int Get(Context& c, const std::vector<std::string>& a) {
  if (a.size() != 2) return c.Usage("get takes KEY NAME");
  auto tree = c.ForReading();
  if (!tree) return kFailed;
  const std::string keyPath = KeyArgument(a[0]);
  const auto key = tree->FindKey(keyPath);
  // A lookup that comes back empty counts as a missing key only if the tree recorded no error;
  // otherwise the tree's own error message is printed.
  if (!key) return tree->ErrorCount() ? c.TreeFailed(*tree) : c.Failed(c.file.string() + ": no key " + Quote(keyPath));
  const auto value = tree->GetValue(*key, a[1]);
  if (!value)
    return tree->ErrorCount() ? c.TreeFailed(*tree)
                              : c.Failed(c.file.string() + ": no value " + Quote(a[1]) + " in key " + Quote(keyPath));
  c.out << TreeTextWriter::FormatData(*value) << '\n';
  return kOk;
}

int Set(Context& c, const std::vector<std::string>& a) {
  if (a.size() < 3) return c.Usage("set takes KEY NAME TYPE DATA");
  const std::string& kind = a[2];
  Value value;
  if (kind == "text") {
    if (a.size() != 4) return c.Usage("set ... text takes one STRING argument");
    // Text that contains a NUL byte is rejected before the tree is opened.
    if (a[3].find('\0') != std::string::npos) return c.Usage("text cannot hold a NUL byte");
    value = Value::Text(a[3]);
  } else {
    // number, bytes and raw share the text form's syntax.
    std::string data = kind;
    // Rebuilds the text form of the value, so "set K N number 500" is parsed as "number 500".
    for (size_t i = 3; i < a.size(); ++i) data += " " + a[i];
    std::string error;
    if (!TreeTextReader::ParseData(data, &value, &error)) return c.Usage(error);
  }
  // The file is opened only after the value has parsed, so a bad value never creates the file.
  SettingsTree tree = c.ForWriting();
  // Only the key is normalised; the value name is passed on exactly as given.
  if (!tree.SetValue(KeyArgument(a[0]), a[1], value)) return c.TreeFailed(tree);
  return kOk;
}

int Delete(Context& c, const std::vector<std::string>& a) {
  // The --tree form is checked before the argument count, so "delete --tree K" has two arguments
  // and the key sits in a[1].
  const bool wholeTree = !a.empty() && a[0] == "--tree";
  // Both forms take exactly two arguments; any other count is a usage error.
  if (a.size() != 2) return c.Usage("delete takes KEY NAME, or --tree KEY");
  auto tree = c.ForReading();
  if (!tree) return kFailed;
  if (wholeTree) {
    const std::string keyPath = KeyArgument(a[1]);
    switch (tree->DeleteTree(keyPath)) {
      case SettingsTree::Outcome::kDone: return kOk;
      case SettingsTree::Outcome::kMissing: return c.Failed(c.file.string() + ": no key " + Quote(keyPath));
      case SettingsTree::Outcome::kFailed: return c.TreeFailed(*tree);
    }
  }
  const std::string keyPath = KeyArgument(a[0]);
  const auto key = tree->FindKey(keyPath);
  if (!key) return tree->ErrorCount() ? c.TreeFailed(*tree) : c.Failed(c.file.string() + ": no key " + Quote(keyPath));
  switch (tree->DeleteValue(*key, a[1])) {
    case SettingsTree::Outcome::kDone: return kOk;
    case SettingsTree::Outcome::kMissing:
      return c.Failed(c.file.string() + ": no value " + Quote(a[1]) + " in key " + Quote(keyPath));
    case SettingsTree::Outcome::kFailed: break;
  }
  return c.TreeFailed(*tree);
}

int Export(Context& c, const std::vector<std::string>& a) {
  if (a.size() > 1) return c.Usage("export takes at most one KEY");
  auto tree = c.ForReading();
  if (!tree) return kFailed;
  const std::string key = a.empty() ? std::string() : KeyArgument(a[0]);
  std::ostringstream text;
  // The output goes into a buffer first, so a missing key or a failure prints no partial tree; an
  // empty key exports the whole tree.
  switch (TreeTextWriter::Write(*tree, key, text)) {
    case SettingsTree::Outcome::kDone: c.out << text.str(); return kOk;
    case SettingsTree::Outcome::kMissing: return c.Failed(c.file.string() + ": no key " + Quote(key));
    case SettingsTree::Outcome::kFailed: break;
  }
  return c.TreeFailed(*tree);
}

int Import(Context& c, const std::vector<std::string>& a) {
  if (a.size() != 1) return c.Usage("import takes one FILE");
  std::vector<ImportedKey> keys;
  TextError error;
  // This name only labels the messages; "-" reads from c.in.
  const std::string source = a[0] == "-" ? std::string("<standard input>") : a[0];
  if (a[0] == "-") {
    if (!TreeTextReader::Parse(c.in, &keys, &error))
      return c.Failed(source + ":" + std::to_string(error.line) + ": " + error.message);
  } else {
    // Binary mode passes the file's bytes to the parser unchanged.
    std::ifstream file(a[0], std::ios::binary);
    if (!file) return c.Failed(source + ": cannot read the file");
    if (!TreeTextReader::Parse(file, &keys, &error))
      return c.Failed(source + ":" + std::to_string(error.line) + ": " + error.message);
  }
  // The whole input is parsed before the tree is opened, so a parse error leaves the settings file
  // untouched.
  SettingsTree tree = c.ForWriting();
  if (!TreeTextReader::Apply(tree, keys)) return c.TreeFailed(tree);
  return kOk;
}

}  // namespace

int RunBrvreg(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
  Context c{in, out, err, SettingsPaths::UserDatabase(), true};
  size_t i = 0;
  // Options are recognised only before the command, and a later option replaces an earlier one, so
  // "--machine --user get ..." reads the user tree.
  for (; i < args.size() && (args[i].rfind("--", 0) == 0 || args[i] == "-h"); ++i) {
    if (args[i] == "--user") {
      c.file = SettingsPaths::UserDatabase();
      c.userTree = true;
    } else if (args[i] == "--machine") {
      c.file = SettingsPaths::MachineDatabase();
      c.userTree = false;
    } else if (args[i] == "--db") {
      // --db needs a next argument that is not empty.
      if (++i == args.size() || args[i].empty()) return c.Usage("--db needs a FILE");
      c.file = args[i];
      c.userTree = false;
    } else if (args[i] == "--help" || args[i] == "-h") {
      out << kUsage;
      return kOk;
    } else if (args[i] == "--version") {
      // The version string is joined at compile time from the VEXO_VERSION macro.
      out << "brvreg " VEXO_VERSION "\n";
      return kOk;
    } else {
      return c.Usage("unknown option '" + args[i] + "'");
    }
  }
  if (i == args.size()) return c.Usage("no command");
  const std::string command = args[i];
  // The handlers receive only the arguments that follow the command word.
  const std::vector<std::string> rest(args.begin() + static_cast<long>(i) + 1, args.end());
  if (command == "get") return Get(c, rest);
  if (command == "set") return Set(c, rest);
  if (command == "delete") return Delete(c, rest);
  if (command == "export") return Export(c, rest);
  if (command == "import") return Import(c, rest);
  return c.Usage("unknown command '" + command + "' (get, set, delete, export or import)");
}

}  // namespace settings
