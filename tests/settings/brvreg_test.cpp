/*
 * Runs the brvreg command-line tool as a child process through the shell and checks its exit code,
 * its standard output and error, and the database it leaves behind. Run quotes every argument,
 * feeds standard input from a file and collects both outputs through files in a per-test
 * SettingsSandbox, whose directory also holds the tree.db that most tests pass with --db. The
 * cases cover an import and export round trip, imports that fail as a whole, short escaped error
 * messages, get, set and delete, key separators and case, the user and machine trees, usage errors
 * and failures that name the file.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/settings/settings_sandbox.h"

namespace settings {
namespace {

using testing::SettingsSandbox;

// exitCode stays -1 when the tool did not exit normally, as when a signal ended it.
struct RunResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Wraps the text in single quotes and turns each quote inside into '\'' so the shell passes one
// literal word: it's becomes 'it'\''s'.
std::string ShellQuote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

class BrvregTest : public ::testing::Test {
 protected:
  // Builds one command line with the tool's path and each argument quoted, writes the input to a
  // file even when empty so the tool never reads the terminal, and redirects both outputs to files
  // read back after std::system returns.
  RunResult Run(const std::vector<std::string>& args, const std::string& input = "") {
    const auto in = sandbox_.dir() / "stdin", out = sandbox_.dir() / "stdout", err = sandbox_.dir() / "stderr";
    std::ofstream(in, std::ios::binary) << input;
    std::string command = ShellQuote(BRVREG_PATH);
    for (const auto& a : args) command += " " + ShellQuote(a);
    command += " <" + ShellQuote(in) + " >" + ShellQuote(out) + " 2>" + ShellQuote(err);
    const int status = std::system(command.c_str());
    // WIFEXITED and WEXITSTATUS decode the wait status that std::system returns on POSIX.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(out), ReadFile(err)};
  }

  // A readable line diff of two texts, for failure messages.
  std::string Diff(const std::filesystem::path& expected, const std::string& actual) {
    const auto actualFile = sandbox_.dir() / "actual.txt";
    std::ofstream(actualFile, std::ios::binary) << actual;
    const auto diffFile = sandbox_.dir() / "diff.txt";
    // The diff status is ignored; only its text matters, and only in a failure message.
    std::system(("diff -u " + ShellQuote(expected) + " " + ShellQuote(actualFile) + " >" + ShellQuote(diffFile))
                    .c_str());
    return ReadFile(diffFile);
  }

  // Passed with --db by most tests; TreeChoice omits it and checks the sandbox's separate user and
  // machine files instead.
  std::string Db() const { return (sandbox_.dir() / "tree.db").string(); }

  SettingsSandbox sandbox_;
};

TEST_F(BrvregTest, ExportAfterImportGivesBackTheSameText) {
  const std::filesystem::path fixture = std::filesystem::path(SETTINGS_TEST_DATA) / "board_tree.txt";
  const RunResult imported = Run({"--db", Db(), "import", fixture.string()});
  ASSERT_EQ(imported.exitCode, 0) << imported.err;
  const RunResult exported = Run({"--db", Db(), "export"});
  ASSERT_EQ(exported.exitCode, 0) << exported.err;
  // The fixture must come back byte for byte, so any change in order, spacing or number format
  // shows in the diff.
  EXPECT_EQ(exported.out, ReadFile(fixture)) << Diff(fixture, exported.out);

  // Importing the same text again changes nothing.
  ASSERT_EQ(Run({"--db", Db(), "import", "-"}, exported.out).exitCode, 0);
  EXPECT_EQ(Run({"--db", Db(), "export"}).out, exported.out);
}

TEST_F(BrvregTest, MalformedImportNamesTheLineAndChangesNothing) {
  // A known value first, so the export taken before the bad import is not empty.
  ASSERT_EQ(Run({"--db", Db(), "set", "Software\\Brivanor\\JackSense2", "Mode", "number", "1"}).exitCode, 0);
  const std::string before = Run({"--db", Db(), "export"}).out;
  const auto bad = sandbox_.dir() / "bad.txt";
  // The first two values are valid and would change the tree; the blank line still counts, so the
  // bad number sits on the fifth line, which the error must name.
  std::ofstream(bad) << "[Software\\Brivanor\\JackSense2]\n"
                        "Mode = number 2\n"
                        "NewValue = number 3\n"
                        "\n"
                        "PollingPeriod = number fast\n";
  const RunResult r = Run({"--db", Db(), "import", bad.string()});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find(bad.string() + ":5:"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("expected a 32-bit number"), std::string::npos) << r.err;
  // The export is unchanged, so the changed Mode and the NewValue read before the error were not
  // applied either.
  EXPECT_EQ(Run({"--db", Db(), "export"}).out, before);
}

// An import file with one line of megabytes of terminal control bytes: the
// message names the line and quotes only a short, escaped start of it.
TEST_F(BrvregTest, HugeBadLineGivesAShortMessage) {
  const auto bad = sandbox_.dir() / "huge.txt";
  {
    std::ofstream file(bad, std::ios::binary);
    file << "[Software\\Brivanor\\JackSense2]\nMode = number ";
    // (8 << 20) / 8 writes of this eight-byte sequence give 1,048,576 copies, eight mebibytes on
    // one line.
    for (int i = 0; i < (8 << 20) / 8; ++i) file << "\x1b]0;pwn\x07";
    file << "\n";
  }
  const RunResult r = Run({"--db", Db(), "import", bad.string()});
  EXPECT_EQ(r.exitCode, 1);
  // Besides staying under 400 bytes, the quoted start shows the control bytes as \x escapes, and
  // no raw escape byte appears anywhere in the error output.
  EXPECT_LT(r.err.size(), 400u) << r.err.substr(0, 400);
  EXPECT_NE(r.err.find(bad.string() + ":2: expected a 32-bit number, found \"\\x1b]0;pwn\\x07"), std::string::npos)
      << r.err.substr(0, 400);
  EXPECT_EQ(r.err.find('\x1b'), std::string::npos);
}

TEST_F(BrvregTest, GetSetDelete) {
  const std::string key = "Software\\Brivanor\\JackSense2\\PanelLabels";
  struct Step {
    std::vector<std::string> args;
    int exitCode;
    const char* out;  // expected standard output
  };
  // All steps share one database, so order matters: each get sees what earlier sets and deletes
  // left.
  const std::vector<Step> steps = {
      {{"set", key, "Panel0", "text", "Rear Panel"}, 0, ""},
      {{"get", key, "panel0"}, 0, "text \"Rear Panel\"\n"},
      {{"set", key, "Flag", "bytes", "01", "ff"}, 0, ""},
      {{"get", key, "Flag"}, 0, "bytes 01 ff\n"},
      {{"set", key, "N", "number", "-5"}, 0, ""},
      {{"get", key, "N"}, 0, "number -5\n"},
      {{"set", key, "R", "raw", "9"}, 0, ""},
      {{"get", key, "R"}, 0, "raw 9\n"},
      {{"delete", key, "N"}, 0, ""},
      {{"get", key, "N"}, 1, ""},
      {{"delete", key, "N"}, 1, ""},
      {{"delete", "--tree", "Software\\Brivanor\\JackSense2"}, 0, ""},
      {{"get", key, "Panel0"}, 1, ""},
      {{"export"}, 0, "[Software\\Brivanor]\n"},
      {{"delete", "--tree", "Software\\Brivanor\\JackSense2"}, 1, ""},
  };
  for (const Step& s : steps) {
    std::vector<std::string> args = {"--db", Db()};
    args.insert(args.end(), s.args.begin(), s.args.end());
    const RunResult r = Run(args);
    EXPECT_EQ(r.exitCode, s.exitCode) << s.args[0] << " " << s.args.back() << ": " << r.err;
    EXPECT_EQ(r.out, s.out) << s.args[0] << " " << s.args.back();
    // Every step that exits with 1 must name the database file in its error.
    if (s.exitCode == 1) {
      EXPECT_NE(r.err.find(Db()), std::string::npos) << r.err;
    }
  }
}

TEST_F(BrvregTest, KeysTakeSlashOrBackslashValueNamesStayWhole) {
  // Written with one separator, reached with the other; "Center/LFE" is one value name.
  const std::string key = "Software\\Brivanor\\JackSense2\\Jack1";
  struct Step {
    std::vector<std::string> args;
    int exitCode;
    const char* out;
  };
  // Keys accept slashes and backslashes in any case, but a value name is taken whole: Center/LFE
  // is one name, and Center\LFE is a different one that does not exist.
  const std::vector<Step> steps = {
      {{"set", "Software/Brivanor/JackSense2/Jack1", "Center/LFE", "number", "7"}, 0, ""},
      {{"get", key, "Center/LFE"}, 0, "number 7\n"},
      {{"get", "software/brivanor\\jacksense2/jack1", "center/lfe"}, 0, "number 7\n"},
      {{"get", key, "Center\\LFE"}, 1, ""},
      {{"export", "Software/Brivanor/JackSense2"}, 0, "[Software\\Brivanor\\JackSense2\\Jack1]\nCenter/LFE = number 7\n"},
      {{"delete", "Software/Brivanor/JackSense2/Jack1", "Center/LFE"}, 0, ""},
      {{"get", key, "Center/LFE"}, 1, ""},
      {{"delete", "--tree", "Software/Brivanor/JackSense2"}, 0, ""},
      {{"export"}, 0, "[Software\\Brivanor]\n"},
  };
  for (const Step& s : steps) {
    std::vector<std::string> args = {"--db", Db()};
    args.insert(args.end(), s.args.begin(), s.args.end());
    const RunResult r = Run(args);
    EXPECT_EQ(r.exitCode, s.exitCode) << s.args[0] << " " << s.args[1] << ": " << r.err;
    EXPECT_EQ(r.out, s.out) << s.args[0] << " " << s.args[1];
  }
}

TEST_F(BrvregTest, TreeChoice) {
  // Without a tree flag, set goes to the user tree, since --user reads back 1 while --machine
  // keeps its own 3.
  ASSERT_EQ(Run({"set", "K", "V", "number", "1"}).exitCode, 0);
  ASSERT_EQ(Run({"--machine", "set", "K", "V", "number", "3"}).exitCode, 0);
  EXPECT_EQ(Run({"--user", "get", "K", "V"}).out, "number 1\n");
  EXPECT_EQ(Run({"--machine", "get", "K", "V"}).out, "number 3\n");
  EXPECT_TRUE(std::filesystem::exists(sandbox_.userDb()));
  EXPECT_TRUE(std::filesystem::exists(sandbox_.machineDb()));
}

TEST_F(BrvregTest, UsageErrorsExitTwoAndChangeNothing) {
  // A tree that any of the deletes below would change if it were accepted.
  const std::string key = "Software\\Brivanor\\JackSense2";
  ASSERT_EQ(Run({"--db", Db(), "set", key, "N", "number", "1"}).exitCode, 0);
  ASSERT_EQ(Run({"--db", Db(), "set", key + "\\Jack1", "N", "number", "2"}).exitCode, 0);
  const std::string before = Run({"--db", Db(), "export"}).out;

  // Cases without --db would use the sandbox's user file, which must still not exist at the end;
  // those with it would change the tree above if accepted.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"frobnicate"},
      {"--db"},
      {"--nope", "export"},
      {"get", "K"},
      {"set", "K", "V", "number", "many"},
      {"set", "K", "V", "colour", "red"},
      {"import"},
      {"export", "A", "B"},
      // Both forms of delete take exactly two words.
      {"--db", Db(), "delete"},
      {"--db", Db(), "delete", key},
      {"--db", Db(), "delete", key, "N", "N"},
      {"--db", Db(), "delete", key, "N", "--tree"},
      {"--db", Db(), "delete", "--tree"},
      {"--db", Db(), "delete", "--tree", key, "N"},
      {"--db", Db(), "delete", "--tree", key, key},
  };
  for (const auto& args : cases) {
    std::string what = "brvreg";
    for (const auto& a : args) what += " " + a;
    const RunResult r = Run(args);
    EXPECT_EQ(r.exitCode, 2) << what;
    // One line on what is wrong, one pointing at the help; nothing on standard output.
    EXPECT_TRUE(r.err.starts_with("brvreg: ")) << what << ": " << r.err;
    EXPECT_TRUE(r.err.ends_with("\nTry 'brvreg --help' for more information.\n")) << what << ": " << r.err;
    // Exactly two newlines: the message line and the help pointer.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2) << what << ": " << r.err;
    EXPECT_EQ(r.out, "") << what;
    EXPECT_EQ(Run({"--db", Db(), "export"}).out, before) << what;
  }
  EXPECT_FALSE(std::filesystem::exists(sandbox_.userDb()));
}

TEST_F(BrvregTest, FailuresNameTheFile) {
  // Db is overwritten with 4096 bytes of x, which the tool cannot use as a database.
  SettingsSandbox::WriteFile(Db(), std::string(4096, 'x'));
  const std::string missing = (sandbox_.dir() / "missing.db").string();
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--db", Db(), "export"}, Db()},
      {{"--db", Db(), "get", "K", "V"}, Db()},
      {{"--db", Db(), "set", "K", "V", "number", "1"}, Db()},
      {{"--db", missing, "export"}, missing},
      {{"--db", missing, "import", "/nonexistent/in.txt"}, "/nonexistent/in.txt"},
  };
  for (const auto& [args, file] : cases) {
    const RunResult r = Run(args);
    // args[2] is the command word in each case and tells failures apart.
    EXPECT_EQ(r.exitCode, 1) << args[2];
    EXPECT_NE(r.err.find(file), std::string::npos) << r.err;
  }
  // The unusable file is left as it was, and neither the failed export nor the failed import
  // creates the missing database.
  EXPECT_EQ(ReadFile(Db()), std::string(4096, 'x'));
  EXPECT_FALSE(std::filesystem::exists(missing));
}

}  // namespace
}  // namespace settings
