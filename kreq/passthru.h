// "Kreq.PassThru": the user's audio passthrough switch. The choice is kept as
// "bOnOff" under "Software\Brivanor\PassThru" in the user's tree; putting it runs
// the passthrough service's program (brvservice in the program folder) with
// -startpassthru or -stoppassthru, and lists that same command line to run at
// every log-on (the autostart entry BrvPassThru.desktop).
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "automation/object.h"
#include "kreq/kreq_context.h"
#include "kreq/kreq_interfaces.h"

namespace kreq {

class PassThru final : public automation::Object<IPassThru> {
 public:
  static constexpr std::string_view kProgram = "brvservice";
  static constexpr std::string_view kEntryFile = "BrvPassThru.desktop";

  explicit PassThru(std::shared_ptr<KreqContext> context) : context_(std::move(context)) {}

  std::filesystem::path ProgramPath() const;
  // The autostart entry for the command line `program switch`.
  static std::string AutostartEntry(const std::filesystem::path& program, std::string_view switchWord);

 protected:
  automation::Status do_get_bAvailable(int32_t* value) override;
  automation::Status do_get_bEnable(int32_t* value) override;
  automation::Status do_put_bEnable(int32_t value) override;
  automation::Status do_Synchronize() override;

 private:
  bool Available() const;
  void WriteAutostart(const std::string& entry);

  std::shared_ptr<KreqContext> context_;
};

}  // namespace kreq
