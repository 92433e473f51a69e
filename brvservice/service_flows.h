// The command-line flows on the user's service manager: install, remove, start,
// and the stop routine. Each prints its console lines to `out`.
#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "brvservice/service_log.h"

namespace brvservice {

struct FlowEnvironment {
  std::FILE* out = stdout;
  ServiceLog log{nullptr};
  std::function<void(unsigned ms)> sleep;
  std::filesystem::path unitFolder;
};

void StartFlow(const FlowEnvironment& env);
// The stop routine's talk with the manager; the caller clears its run flag.
void StopFlow(const FlowEnvironment& env);
void InstallFlow(const FlowEnvironment& env, const std::string& executable);
void RemoveFlow(const FlowEnvironment& env);

}  // namespace brvservice
