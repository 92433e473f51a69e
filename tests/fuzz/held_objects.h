#pragma once

#include <QString>
#include <cstdint>
#include <deque>
#include <mutex>
#include <random>
#include <string>
#include <vector>

namespace fuzz {

using Random = std::mt19937_64;

// An object one client holds references to, and the interface it answers.
struct HeldObject {
  QString path;
  std::string interfaceName;  // "ICodec"
  int references = 0;
};

// What one client holds, what it let go of (paths to call after their release), and
// numbers the server handed it (cookies, key handles) to hand back.
class HeldObjects {
 public:
  // One more reference to `path`.
  void Took(const QString& path, const std::string& interfaceName);
  // One fewer; forgotten (and remembered as released) at none.
  void Released(const QString& path);
  bool Holds(const QString& path) const;
  // A random held object, or nullptr when none.
  const HeldObject* Pick(Random& random) const;
  size_t size() const { return held_.size(); }
  // A path this client released; empty when none.
  QString ReleasedPath(Random& random) const;

  void Remember(uint32_t number);
  // A number the server handed out, or a random one when none.
  uint32_t Number(Random& random) const;

 private:
  std::vector<HeldObject> held_;
  std::deque<QString> released_;
  std::deque<uint32_t> numbers_;
};

// The paths every client has been handed, for calls on another client's objects.
class SharedPaths {
 public:
  void Publish(const QString& path);
  QString Pick(Random& random);

 private:
  std::mutex mutex_;
  std::deque<QString> paths_;
};

}  // namespace fuzz
