// The re-apply's real surroundings: VexoSrv's Application over the session bus,
// libkreq.so from the program's own folder, and the built-in pieces on the
// environment's driver and settings files.
#pragma once

#include <filesystem>
#include <memory>

#include "VexoMon/reapply_context.h"

namespace automation::inproc {
class InProcLibrary;
}

namespace vexomon {

class ProcessReapplyContext final : public ReapplyContext {
 public:
  explicit ProcessReapplyContext(std::filesystem::path programFolder);
  ~ProcessReapplyContext() override;

  bool RestoreThroughServer() override;
  automation::Ref<automation::IDispatch> CreateLibraryObject(const std::string& progid) override;
  std::shared_ptr<kreq::KreqContext> BuiltInContext() override;

 private:
  std::filesystem::path programFolder_;
  // Loaded at the first re-apply that needs it; a library is never unloaded.
  std::unique_ptr<automation::inproc::InProcLibrary> library_;
  bool libraryTried_ = false;
  std::shared_ptr<kreq::KreqContext> builtIn_;
};

}  // namespace vexomon
