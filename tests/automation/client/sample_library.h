#pragma once

#include <memory>

#include "Sample/Sample_dispatch.h"
#include "automation/client/transport.h"
#include "fake_transport.h"

namespace automation::client::testing {

inline const Library& SampleLibrary() {
  static const Library library{"com.example.Sample", "/com/example/Sample", "com.example.Sample",
                               &sample::FindDispatchTable, &sample::FindClass};
  return library;
}

inline std::shared_ptr<FakeTransport> MakeSampleTransport() {
  return std::make_shared<FakeTransport>(SampleLibrary());
}

// A reply with status S_OK and `values`.
inline Reply Answer(std::vector<Variant> values, Status status = S_OK, std::string text = {}) {
  Reply reply;
  reply.status = status;
  reply.description = std::move(text);
  reply.values = std::move(values);
  return reply;
}

}  // namespace automation::client::testing
