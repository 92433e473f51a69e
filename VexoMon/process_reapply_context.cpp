/*
 * Supplies the re-apply's real context. RestoreThroughServer opens its own session-bus connection
 * and drives the server's Application. CreateLibraryObject loads the kreq in-process library from
 * the program folder once and creates objects from it. BuiltInContext makes one process context on
 * first use and hands the same one to every later caller.
 */
#include "VexoMon/process_reapply_context.h"

#include "VexoSrv/VexoSrv_library.h"
#include "automation/client/connection.h"
#include "automation/inproc/inproc_library.h"
#include "kreq/process_context.h"

namespace vexomon {

ProcessReapplyContext::ProcessReapplyContext(std::filesystem::path programFolder)
    : programFolder_(std::move(programFolder)) {}

ProcessReapplyContext::~ProcessReapplyContext() = default;

// Answers true as soon as the Application is obtained, whatever Init and RestoreUserSettings
// return. A failure to connect, to create the instance or to cast the first reply value answers
// false.
bool ProcessReapplyContext::RestoreThroughServer() {
  std::string error;
  // A connection of its own, so the engine counts this program's reference apart
  // and lets the Application go as soon as the re-apply does.
  auto connection = automation::client::Connection::OpenSessionBus(vexosrv::kTypeLibrary, &error, true);
  if (!connection) return false;
  const automation::client::Reply reply = connection->CreateInstance("VexoSrv.Application");
  if (!reply.ok() || reply.values.empty()) return false;
  auto application = automation::RefCast<automation::client::RemoteObject>(
      reply.values[0].as<automation::Ref<automation::IDispatch>>());
  if (!application) return false;
  (void)application->Call("Init");
  (void)application->Call("RestoreUserSettings");
  return true;
}

automation::Ref<automation::IDispatch> ProcessReapplyContext::CreateLibraryObject(const std::string& progid) {
  // Only the first call tries the load. A failed load, or one skipped because the folder is empty,
  // is not retried, so every later call returns null at once.
  if (!libraryTried_) {
    libraryTried_ = true;
    std::string error;
    if (!programFolder_.empty()) library_ = automation::inproc::InProcLibrary::Load(programFolder_, "kreq", &error);
  }
  if (!library_) return {};
  automation::Ref<automation::IDispatch> object;
  if (automation::Failed(library_->Create(progid, &object))) return {};
  return object;
}

std::shared_ptr<kreq::KreqContext> ProcessReapplyContext::BuiltInContext() {
  // Made on first call and cached, so the S/PDIF restore and the band engine of one re-apply both
  // run on the same context.
  if (!builtIn_) builtIn_ = kreq::MakeProcessContext();
  return builtIn_;
}

}  // namespace vexomon
