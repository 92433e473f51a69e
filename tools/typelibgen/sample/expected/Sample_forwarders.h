// generated from tools/typelibgen/sample/Sample.idl by tools/typelibgen; do not edit
#pragma once

#include <string_view>
#include <vector>

#include "automation/variant.h"
#include "Sample/Sample_interfaces.h"

namespace sample {

class _ISampleEventsForwarder : public _ISampleEvents {
 public:
  virtual void Forward(std::string_view event, std::vector<automation::Variant> values) = 0;

  void Changed(int16_t index, Shade shade) override { Forward("Changed", {automation::Variant(index), automation::Variant(static_cast<int32_t>(shade))}); }
  void Note(const std::string& text) override { Forward("Note", {automation::Variant(text)}); }
};

}  // namespace sample
