/*
 * Exercises cNamedPipe, whose server end listens on a SOCK_SEQPACKET Unix socket named under
 * $XDG_RUNTIME_DIR; the fixture points that at a fresh temporary folder. A server is opened with
 * Init(name, true, callback, context) and hands each message it receives to the callback
 * asynchronously. So Received guards its list with a mutex, and tests wait on its condition
 * variable. Clients either use Init(name, false, ...) and Write, or SendRaw, which sends any bytes
 * as an outside program could. The tests cover the socket's mode, Init's error codes, stale socket
 * files, empty and oversized messages, silent clients and peers of another user.
 */
#include "brvservice/named_pipe.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace brvservice {
namespace {

using namespace std::chrono_literals;

// What a server end received, in order.
struct Received {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::string> messages;

  // Called by the server for each message. The bytes must be followed by a zero at
  // message[length], so they can be read as a C string, while `length` still counts any zero bytes
  // inside. Returns 0 for every message.
  static int Callback(void* context, const char* message, size_t length) {
    auto* self = static_cast<Received*>(context);
    EXPECT_EQ(message[length], '\0');
    std::lock_guard lock(self->mutex);
    self->messages.emplace_back(message, length);
    self->changed.notify_all();
    return 0;
  }
  // True once at least `count` messages have arrived, false after 5 seconds without them; the
  // predicate is checked under the lock, so a notify that came before the wait is not lost.
  bool WaitFor(size_t count) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, 5s, [&] { return messages.size() >= count; });
  }
};

// A raw client: one message of any bytes, as another program could send it.
// True when it could connect (and, with `mustSend`, send).
bool SendRaw(const std::string& path, const std::string& bytes, bool mustSend = true) {
  const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Copies at most sizeof sun_path - 1 bytes into the zeroed address, so the path always ends in a
  // zero byte.
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  if (ok && !bytes.empty()) {
    // On a SEQPACKET socket one send is one message; MSG_NOSIGNAL turns a closed peer into a
    // failed send instead of a SIGPIPE that would end the test process.
    const bool sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    // Without `mustSend`, a failed or partial send still counts as success, so only the connect
    // decides the result.
    ok = sent || !mustSend;
  }
  ::close(fd);
  return ok;
}

class NamedPipeTest : public ::testing::Test {
 protected:
  // The pipe's path is built from this variable, as the first test checks, so each test gets its
  // own socket folder.
  void SetUp() override { ::setenv("XDG_RUNTIME_DIR", runtime_.path().c_str(), 1); }
  void Send(const std::string& text) {
    cNamedPipe client(log_);
    ASSERT_EQ(client.Init("BrvPipe", false, nullptr, nullptr), cNamedPipe::kOk);
    ASSERT_EQ(client.Write(text.data(), text.size()), cNamedPipe::kOk);
  }

  test_support::TempDir runtime_{"brvpipe-"};
  ServiceLog log_{nullptr};
  Received received_;
};

TEST_F(NamedPipeTest, ServerGetsEachClientsMessageOnAPrivateSocket) {
  cNamedPipe server(log_);
  ASSERT_EQ(server.Init("BrvPipe", true, &Received::Callback, &received_), cNamedPipe::kOk);
  EXPECT_EQ(server.path(), runtime_.path().string() + "/BrvPipe");
  struct stat info {};
  ASSERT_EQ(::stat(server.path().c_str(), &info), 0);
  EXPECT_TRUE(S_ISSOCK(info.st_mode));
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  Send("-startpassthru");
  Send("-stoppassthru");
  ASSERT_TRUE(received_.WaitFor(2));
  EXPECT_EQ(received_.messages[0], "-startpassthru");
  EXPECT_EQ(received_.messages[1], "-stoppassthru");
  // A second Init on a server that is already open returns kAlreadyOpen; Close then removes the
  // socket file.
  EXPECT_EQ(server.Init("BrvPipe", true, &Received::Callback, &received_), cNamedPipe::kAlreadyOpen);
  server.Close();
  EXPECT_FALSE(std::filesystem::exists(server.path()));
}

TEST_F(NamedPipeTest, InitFailuresHaveTheirCodes) {
  cNamedPipe client(log_);
  EXPECT_EQ(client.Init("BrvPipe", false, nullptr, nullptr), cNamedPipe::kCannotOpen);  // nobody serves
  cNamedPipe noCallback(log_);
  EXPECT_EQ(noCallback.Init("BrvPipe", true, nullptr, nullptr), cNamedPipe::kNoListener);
  noCallback.Close();
  cNamedPipe server(log_);
  ASSERT_EQ(server.Init("BrvPipe", true, &Received::Callback, &received_), cNamedPipe::kOk);
  cNamedPipe second(log_);  // the name is taken by a live server
  EXPECT_EQ(second.Init("BrvPipe", true, &Received::Callback, &received_), cNamedPipe::kCannotOpen);
  ::unsetenv("XDG_RUNTIME_DIR");
  cNamedPipe nowhere(log_);
  // With XDG_RUNTIME_DIR unset, Init of a server gives kCannotOpen as well.
  EXPECT_EQ(nowhere.Init("BrvPipe", true, &Received::Callback, &received_), cNamedPipe::kCannotOpen);
}

TEST_F(NamedPipeTest, AStaleSocketFileIsReplaced) {
  {
    cNamedPipe first(log_);
    ASSERT_EQ(first.Init("BrvPipe", true, &Received::Callback, &received_), cNamedPipe::kOk);
    // A server that died leaves its file behind.
    ASSERT_EQ(::link(first.path().c_str(), (first.path() + ".kept").c_str()), 0);
  }
  // The hard link kept the socket's inode after `first` went out of scope and its path was
  // removed. Renaming it back leaves a socket file with no listener at the pipe path, and Init
  // must still succeed and serve.
  ASSERT_EQ(::rename((runtime_.path() / "BrvPipe.kept").c_str(), (runtime_.path() / "BrvPipe").c_str()), 0);
  cNamedPipe server(log_);
  ASSERT_EQ(server.Init("BrvPipe", true, &Received::Callback, &received_), cNamedPipe::kOk);
  Send("-stoppassthru");
  ASSERT_TRUE(received_.WaitFor(1));
}

TEST_F(NamedPipeTest, BadMessagesAreCutOrSkippedAndServingGoesOn) {
  cNamedPipe server(log_);
  ASSERT_EQ(server.Init("BrvPipe", true, &Received::Callback, &received_), cNamedPipe::kOk);
  const std::string path = server.path();
  std::string garbage;
  // The 300 bytes are (i * 37) & 0xff; the first one is zero at i = 0, so the fourth expected
  // message shows that bytes after a zero are delivered with the full length.
  for (int i = 0; i < 300; ++i) garbage += static_cast<char>((i * 37) & 0xff);
  ASSERT_TRUE(SendRaw(path, ""));                                // nothing: no message
  ASSERT_TRUE(SendRaw(path, std::string(5000, 'a')));             // cut to 4095
  ASSERT_TRUE(SendRaw(path, std::string(4095, 'b')));
  ASSERT_TRUE(SendRaw(path, std::string(65536, 'c')));
  ASSERT_TRUE(SendRaw(path, garbage));
  // None of these may give a message or stop serving: the final Send must arrive as the fifth and
  // last message.
  for (int i = 0; i < 200; ++i) SendRaw(path, "");                // a flood of empty connections
  Send("-startpassthru");
  ASSERT_TRUE(received_.WaitFor(5));
  // The callback appends under this mutex, so reading the list takes it too; exactly five entries
  // means the empty sends left nothing.
  std::lock_guard lock(received_.mutex);
  ASSERT_EQ(received_.messages.size(), 5u);
  EXPECT_EQ(received_.messages[0], std::string(4095, 'a'));
  EXPECT_EQ(received_.messages[1], std::string(4095, 'b'));
  EXPECT_EQ(received_.messages[2], std::string(4095, 'c'));
  EXPECT_EQ(received_.messages[3], garbage);
  EXPECT_EQ(received_.messages[4], "-startpassthru");
}

TEST_F(NamedPipeTest, AClientThatNeverWritesDoesNotHoldThePipe) {
  cNamedPipe server(log_);
  ASSERT_EQ(server.Init("BrvPipe", true, &Received::Callback, &received_), cNamedPipe::kOk);
  const int silent = ::socket(AF_UNIX, SOCK_SEQPACKET, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, server.path().c_str(), sizeof address.sun_path - 1);
  // This connection stays open and silent through the Send below, so the server must go on
  // accepting while one client has written nothing.
  ASSERT_EQ(::connect(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  Send("-stoppassthru");
  EXPECT_TRUE(received_.WaitFor(1));
  ::close(silent);
}

TEST_F(NamedPipeTest, APeerOfAnotherUserIsNotServed) {
  // Switching to another user needs root, so other runs skip the test.
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to connect as another user";
  cNamedPipe server(log_);
  ASSERT_EQ(server.Init("BrvPipe", true, &Received::Callback, &received_), cNamedPipe::kOk);
  // Only the peer check stands in the way: the folder and the socket are opened up.
  ASSERT_EQ(::chmod(runtime_.path().c_str(), 0755), 0);
  ASSERT_EQ(::chmod(server.path().c_str(), 0666), 0);
  // The child sets its group before its user, because once it is no longer root it cannot change
  // its group. Exit 2 means it could not switch, exit 1 that it could not connect.
  const pid_t child = ::fork();
  if (child == 0) {
    // From inside the folder, so that no folder above it stands in the way.
    if (::chdir(runtime_.path().c_str()) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
    // The server may close the connection before the message goes out.
    ::_exit(SendRaw("BrvPipe", "-startpassthru", false) ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // Exit 0 means the other user's connect worked, so what follows tests the server's own peer
  // check.
  ASSERT_EQ(WEXITSTATUS(status), 0) << "the other user could not connect at all";
  Send("-stoppassthru");
  ASSERT_TRUE(received_.WaitFor(1));
  std::lock_guard lock(received_.mutex);
  // Only the owner's message arrives: the other user's connection got through at the socket level,
  // yet its text never reached the callback.
  EXPECT_EQ(received_.messages, std::vector<std::string>{"-stoppassthru"});
}

}  // namespace
}  // namespace brvservice
