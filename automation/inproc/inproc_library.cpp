#include "automation/inproc/inproc_library.h"

#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <system_error>

namespace automation::inproc {

namespace {

bool IsPlainName(const std::string& name) {
  return !name.empty() && name.size() <= 64 && std::all_of(name.begin(), name.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '_' || c == '-';
  });
}

}  // namespace

std::unique_ptr<InProcLibrary> InProcLibrary::Load(const std::filesystem::path& folder, const std::string& name,
                                                   std::string* error) {
  if (!IsPlainName(name)) {
    *error = "a library is named by letters, digits, '_' and '-' only, not '" + name.substr(0, 64) + "'";
    return nullptr;
  }
  std::unique_ptr<InProcLibrary> loaded(new InProcLibrary());
  loaded->file_ = folder / ("lib" + name + ".so");
  // RTLD_LOCAL: the library's own copy of the runtime stays its own.
  void* handle = ::dlopen(loaded->file_.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = ::dlerror();
    *error = "cannot load " + loaded->file_.string() + ": " + (why != nullptr ? why : "unknown error");
    return nullptr;
  }
  loaded->create_ = reinterpret_cast<VexoCreateObjectFunction>(::dlsym(handle, kCreateObjectSymbol));
  if (loaded->create_ == nullptr) {
    *error = loaded->file_.string() + " has no " + kCreateObjectSymbol;
    return nullptr;
  }
  // The descriptor comes with every object; ask for a name no library registers.
  VexoInProcObject probe{sizeof(VexoInProcObject), nullptr, nullptr, nullptr};
  (void)loaded->create_("", &probe);  // REGDB_E_CLASSNOTREG expected; the record is filled all the same
  if (probe.library == nullptr || probe.takeErrorInfo == nullptr) {
    *error = loaded->file_.string() + " gave no type library";
    return nullptr;
  }
  loaded->library_ = probe.library;
  loaded->takeErrorInfo_ = probe.takeErrorInfo;
  return loaded;
}

Status InProcLibrary::Create(const std::string& progid, Ref<IDispatch>* object) {
  VexoInProcObject result{sizeof(VexoInProcObject), nullptr, nullptr, nullptr};
  const Status status = create_(progid.c_str(), &result);
  if (Succeeded(status) && result.object != nullptr) *object = Ref<IDispatch>::Adopt(result.object);
  return status;
}

std::string InProcLibrary::TakeErrorInfo() {
  // Taking the text clears it, so one call with room for any description a member sets.
  std::string text(kErrorTextCapacity, '\0');
  const size_t length = takeErrorInfo_(text.data(), text.size());
  text.resize(std::min(length, text.size() - 1));
  return text;
}

std::filesystem::path ProgramFolder() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : self.parent_path();
}

}  // namespace automation::inproc
