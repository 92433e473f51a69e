// The host side of the entry point: loads an in-process library from a folder and
// makes its objects by programmatic name.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "automation/inproc/inproc_entry.h"
#include "automation/ref.h"
#include "automation/status.h"

namespace automation::inproc {

class InProcLibrary {
 public:
  // Loads `folder`/lib`name`.so. `name` is a plain name (letters, digits, '_', '-'):
  // never a path. nullptr with *error saying why.
  static std::unique_ptr<InProcLibrary> Load(const std::filesystem::path& folder, const std::string& name,
                                             std::string* error);

  // The library stays loaded for the rest of the process: objects it made may
  // outlive this handle, and their code lives in it.
  ~InProcLibrary() = default;

  const TypeLibrary& library() const { return *library_; }
  const std::filesystem::path& file() const { return file_; }

  // S_OK with *object, or the entry point's status (*object left null).
  Status Create(const std::string& progid, Ref<IDispatch>* object);
  // The library's error text of the last failing call on this thread (cleared),
  // at most kErrorTextCapacity - 1 bytes of it.
  static constexpr size_t kErrorTextCapacity = 4096;
  std::string TakeErrorInfo();

 private:
  InProcLibrary() = default;
  std::filesystem::path file_;
  VexoCreateObjectFunction create_ = nullptr;
  const TypeLibrary* library_ = nullptr;
  size_t (*takeErrorInfo_)(char*, size_t) = nullptr;
};

// The folder of the running program (/proc/self/exe's), or "" when it cannot be told.
std::filesystem::path ProgramFolder();

}  // namespace automation::inproc
