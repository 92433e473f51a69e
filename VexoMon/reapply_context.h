// What the re-apply needs from its program: the engine over the session bus, the
// objects of the in-process library kreq, and the program's own copies of the
// band engine and the S/PDIF restore. The program hands the real ones
// (process_reapply_context.h); tests and the benchmark hand their own.
#pragma once

#include <memory>
#include <string>

#include "automation/ref.h"
#include "automation/dispatch_object.h"
#include "kreq/kreq_context.h"

namespace vexomon {

class ReapplyContext {
 public:
  virtual ~ReapplyContext() = default;

  // Creates the engine's Application; when it can be created, calls Init and
  // RestoreUserSettings on it, lets it go and answers true (whatever the two
  // calls answered). False when there is no engine to create.
  virtual bool RestoreThroughServer() = 0;

  // An object of the in-process library by its programmatic name, or null when
  // the library or the class is not there.
  virtual automation::Ref<automation::IDispatch> CreateLibraryObject(const std::string& progid) = 0;

  // The context the built-in band engine and S/PDIF restore run on.
  virtual std::shared_ptr<kreq::KreqContext> BuiltInContext() = 0;
};

}  // namespace vexomon
