// What the service asks of the passthrough engine: start and stop, one at a time.
#pragma once

namespace brvservice {

class PassThruEngine {
 public:
  virtual ~PassThruEngine() = default;
  virtual void Start() = 0;
  virtual void Stop() = 0;
};

}  // namespace brvservice
