/*
 * Shared helpers for the client tests: a fake transport built from the sample type library, and a
 * shorthand for scripted replies.
 */
#pragma once

#include <memory>

#include "Sample/Sample_library.h"
#include "automation/client/transport.h"
#include "fake_transport.h"

namespace automation::client::testing {

inline std::shared_ptr<FakeTransport> MakeSampleTransport() {
  return std::make_shared<FakeTransport>(sample::kTypeLibrary);
}

// A reply with status S_OK and `values`.
inline Reply Answer(std::vector<Variant> values, Status status = S_OK, std::string text = {}) {
  // With the status and text left at their defaults, `Answer({...})` is a successful reply with no
  // description.
  Reply reply;
  reply.status = status;
  reply.description = std::move(text);
  reply.values = std::move(values);
  return reply;
}

}  // namespace automation::client::testing
