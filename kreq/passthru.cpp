#include "kreq/passthru.h"

#include <unistd.h>

#include <cstring>
#include <fstream>

#include "automation/error_info.h"
#include "kreq/detached_process.h"
#include "settings/store.h"

namespace kreq {

using automation::Status;

namespace {

constexpr const char* kChoiceKey = "PassThru";
constexpr const char* kChoiceName = "bOnOff";

// A word of an Exec= line in double quotes: '"', '`', '$' and '\' escaped, then
// every '\' doubled again, as a desktop entry's string value needs.
std::string QuotedExecWord(const std::string& word) {
  std::string quoted = "\"";
  for (const char c : word) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += "\\\\";
    if (c == '\\') quoted += "\\";
    quoted += c;
  }
  return quoted + "\"";
}

}  // namespace

std::filesystem::path PassThru::ProgramPath() const {
  const std::filesystem::path folder = context_->ProgramFolder();
  return folder.empty() ? std::filesystem::path() : folder / kProgram;
}

bool PassThru::Available() const {
  const std::filesystem::path program = ProgramPath();
  std::error_code error;
  return !program.empty() && std::filesystem::exists(program, error);
}

std::string PassThru::AutostartEntry(const std::filesystem::path& program, std::string_view switchWord) {
  return "[Desktop Entry]\nType=Application\nName=BrvPassThru\nComment=Sends the user's passthrough choice at log-on\n"
         "Exec=" +
         QuotedExecWord(program.string()) + " " + std::string(switchWord) + "\nNoDisplay=true\nTerminal=false\n";
}

Status PassThru::do_get_bAvailable(int32_t* value) {
  *value = Available() ? 1 : 0;
  return automation::S_OK;
}

Status PassThru::do_get_bEnable(int32_t* value) {
  *value = 0;
  if (!Available()) return automation::S_OK;
  settings::Store store(context_->SettingsLocations());
  std::vector<settings::Store::Read> reads{{kChoiceKey, kChoiceName, std::nullopt}};
  // Any type of at most four bytes; a settings failure reads as off.
  if (store.ReadValues(settings::kSelectUser, reads) != settings::Store::kSuccess || !reads[0].value ||
      reads[0].value->data.size() > 4) {
    return automation::S_OK;
  }
  bool on = false;
  for (const uint8_t byte : reads[0].value->data) on = on || byte != 0;
  *value = on ? 1 : 0;
  return automation::S_OK;
}

Status PassThru::do_put_bEnable(int32_t value) {
  {
    // A failure to keep the choice is not the caller's: the service still gets it.
    settings::Store store(context_->SettingsLocations());
    (void)store.SetValues(settings::kSelectUser, {{kChoiceKey, kChoiceName, settings::Value::Number(value)}});
  }
  const std::string switchWord = value != 0 ? "-startpassthru" : "-stoppassthru";
  const std::filesystem::path program = ProgramPath();
  const int error = StartDetached({program.string(), switchWord});
  // Whatever the start gave, the log-on entry records the command line run last.
  WriteAutostart(AutostartEntry(program, switchWord));
  if (error != 0) {
    return automation::Error(automation::E_FAIL, "cannot start " + program.string() + ": " + std::strerror(error));
  }
  return automation::S_OK;
}

void PassThru::WriteAutostart(const std::string& entry) {
  const std::filesystem::path folder = context_->AutostartFolder();
  if (folder.empty()) return;
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  // Written beside it and renamed over it, so a log-on never finds half an entry.
  const std::filesystem::path file = folder / kEntryFile;
  const std::filesystem::path temporary = folder / (std::string(kEntryFile) + ".new");
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << entry;
    if (!out.flush()) {
      std::filesystem::remove(temporary, error);
      return;
    }
  }
  std::filesystem::rename(temporary, file, error);
  if (error) std::filesystem::remove(temporary, error);
}

Status PassThru::do_Synchronize() {
  int32_t on = 0;
  (void)do_get_bEnable(&on);  // always succeeds
  (void)do_put_bEnable(on);   // a missing program is what bAvailable says
  return automation::S_OK;
}

}  // namespace kreq
