#include "tools/vexoctl/commands.h"

#include <chrono>
#include <cstdlib>
#include <ostream>

#include "automation/automation_dispatch.h"
#include "automation/automation_interfaces.h"
#include "automation/client/event_sink.h"
#include "tools/vexoctl/object_path.h"
#include "tools/vexoctl/value_text.h"

namespace vexoctl {

namespace {

using automation::Ref;
using automation::Variant;
using automation::client::RemoteObject;
using automation::client::Reply;

Ref<RemoteObject> ObjectOf(const Reply& reply) {
  if (reply.values.empty()) return nullptr;
  return automation::RefCast<RemoteObject>(reply.values[0].as<Ref<automation::IDispatch>>());
}

std::string Describe(const automation::TypeLibrary& library, const Reply& reply) {
  std::string text = StatusText(library, reply.status);
  if (!reply.description.empty()) text += ": " + reply.description;
  return text;
}

std::string EventLine(const automation::TypeLibrary& library, const automation::DispatchMember* event,
                      std::string_view name, const std::vector<Variant>& values) {
  std::string line(name);
  for (size_t i = 0; i < values.size(); ++i) {
    if (event != nullptr && i < event->args.size()) {
      const automation::ArgInfo& arg = event->args[i];
      const std::string text = FormatValue(library, arg, values[i]);
      line += " " + std::string(arg.name) + "=" +
              (arg.type == automation::TypeCode::String ? "\"" + text + "\"" : text);
    } else {
      line += " " + values[i].ToString();
    }
  }
  return line;
}

}  // namespace

Ref<RemoteObject> Commands::Resolve(const std::string& text) {
  const auto& transport = connection_.transport();
  if (text.starts_with("/")) {
    const std::string interfaceName = transport->InterfaceOf(text);
    if (interfaceName.empty()) {
      err_ << "vexoctl: no object of the server at " << text << "\n";
      return nullptr;
    }
    return RemoteObject::Make(transport, text, interfaceName, /*owned=*/false);
  }
  std::string error;
  auto steps = ParseObjectPath(text, &error);
  if (!steps) {
    err_ << "vexoctl: " << error << "\n";
    return nullptr;
  }
  if (!application_) {
    std::string description;
    if (automation::Failed(connection_.AttachApplication(&application_, &description)) ||
        !application_) {
      err_ << "vexoctl: cannot attach to the Application: " << description << "\n";
      return nullptr;
    }
  }
  Ref<RemoteObject> object = application_;
  std::string walked = "Application";
  for (const PathStep& step : *steps) {
    Reply reply = object->Get(step.property);
    walked += "." + step.property;
    Ref<RemoteObject> next = ObjectOf(reply);
    if (!next && automation::Succeeded(reply.status) && !reply.values.empty() &&
        reply.values[0].kind() != automation::VariantKind::Object) {
      err_ << "vexoctl: " << walked << " is no object\n";
      return nullptr;
    }
    if (!reply.ok() || !next) {
      err_ << "vexoctl: " << walked << ": " << (reply.ok() ? "null object" : Describe(library(), reply)) << "\n";
      return nullptr;
    }
    object = next;
    if (step.index) {
      reply = object->Call("Item", {Variant(*step.index)});
      walked += ".Item(" + std::to_string(*step.index) + ")";
      next = ObjectOf(reply);
      if (!reply.ok() || !next) {
        err_ << "vexoctl: " << walked << ": " << (reply.ok() ? "null object" : Describe(library(), reply))
             << "\n";
        return nullptr;
      }
      object = next;
    }
  }
  return object;
}

int Commands::Print(const automation::DispatchMember& member, const Reply& reply) {
  if (reply.transportFailed) {
    err_ << "vexoctl: " << reply.description << "\n";
    return kExitFailed;
  }
  if (reply.status != automation::S_OK) out_ << Describe(library(), reply) << "\n";
  if (automation::Failed(reply.status)) return kExitFailed;
  std::vector<const automation::ArgInfo*> outs;
  for (const automation::ArgInfo& arg : member.args) {
    if (arg.out) outs.push_back(&arg);
  }
  for (size_t i = 0; i < outs.size() && i < reply.values.size(); ++i) {
    const std::string text = FormatValue(library(), *outs[i], reply.values[i]);
    if (outs.size() == 1) {
      out_ << text << "\n";
    } else {
      out_ << outs[i]->name << "=" << text << "\n";
    }
  }
  return kExitOk;
}

int Commands::Invoke(const std::string& objectText, const std::string& wireName,
                     const std::vector<std::string>& valueWords) {
  Ref<RemoteObject> object = Resolve(objectText);
  if (!object) return kExitFailed;
  const automation::DispatchMember* member =
      object->table() != nullptr ? object->table()->Find(wireName) : nullptr;
  if (member == nullptr) {
    err_ << "vexoctl: " << object->InterfaceName() << " has no member " << wireName
         << " (see: vexoctl members " << objectText << ")\n";
    return kExitUsage;
  }
  std::vector<const automation::ArgInfo*> ins;
  for (const automation::ArgInfo& arg : member->args) {
    if (!arg.out) ins.push_back(&arg);
  }
  if (ins.size() != valueWords.size()) {
    err_ << "vexoctl: " << FormatMember(*member) << " takes " << ins.size() << " value(s), got "
         << valueWords.size() << "\n";
    return kExitUsage;
  }
  std::vector<Variant> values;
  for (size_t i = 0; i < ins.size(); ++i) {
    Variant value;
    std::string error;
    if (automation::Failed(ParseValue(library(), valueWords[i], *ins[i], &value, &error))) {
      err_ << "vexoctl: " << error << "\n";
      return kExitUsage;
    }
    values.push_back(std::move(value));
  }
  return Print(*member, object->Invoke(*member, std::move(values)));
}

int Commands::Usage(const char* form) {
  err_ << "usage: vexoctl " << form << "\n";
  return kExitUsage;
}

int Commands::Get(const std::vector<std::string>& words) {
  if (words.size() < 2) return Usage("get OBJECT PROPERTY [INDEX...]");
  return Invoke(words[0], "get_" + words[1], {words.begin() + 2, words.end()});
}

int Commands::Put(const std::vector<std::string>& words) {
  if (words.size() < 3) return Usage("put OBJECT PROPERTY [INDEX...] VALUE");
  return Invoke(words[0], "put_" + words[1], {words.begin() + 2, words.end()});
}

int Commands::Call(const std::vector<std::string>& words) {
  if (words.size() < 2) return Usage("call OBJECT METHOD [ARGS...]");
  return Invoke(words[0], words[1], {words.begin() + 2, words.end()});
}

int Commands::Members(const std::vector<std::string>& words) {
  if (words.size() != 1) return Usage("members OBJECT|INTERFACE");
  const automation::DispatchTable* table = library().FindTable(words[0]);
  if (table == nullptr) {
    Ref<RemoteObject> object = Resolve(words[0]);
    if (!object) return kExitFailed;
    table = object->table();
    out_ << "# " << object->InterfaceName() << " at " << object->path() << "\n";
    if (table == nullptr) return kExitFailed;
  }
  for (const automation::DispatchMember& member : table->members) {
    out_ << FormatMember(member) << "\n";
  }
  return kExitOk;
}

int Commands::Create(const std::vector<std::string>& words) {
  if (words.size() != 1) return Usage("create PROGID");
  const automation::DispatchTable* factory =
      automation::FindDispatchTable(automation::ClassFactory::kInterfaceName);
  return Print(*factory->Find("CreateInstance"), connection_.CreateInstance(words[0]));
}

int Commands::Watch(const std::vector<std::string>& words, const volatile int* stop) {
  constexpr const char* kWatchForm = "watch [--init] [--count N] [--timeout SECONDS]";
  bool init = false;
  long count = 0;
  double timeoutSeconds = 0;
  for (size_t i = 0; i < words.size(); ++i) {
    const bool hasValue = i + 1 < words.size();
    char* end = nullptr;
    if (words[i] == "--init") {
      init = true;
    } else if (words[i] == "--count" && hasValue) {
      count = std::strtol(words[++i].c_str(), &end, 10);
      if (*end != '\0' || count < 0) return Usage(kWatchForm);
    } else if (words[i] == "--timeout" && hasValue) {
      timeoutSeconds = std::strtod(words[++i].c_str(), &end);
      if (*end != '\0' || timeoutSeconds < 0) return Usage(kWatchForm);
    } else {
      return Usage(kWatchForm);
    }
  }
  // The event source exists once the Application is initialised; a watcher that is
  // the first client initialises it, so it can hold the Application for a session.
  if (init) {
    Ref<RemoteObject> application = Resolve("Application");
    if (!application) return kExitFailed;
    const auto reply = application->Invoke("Init", {});
    if (automation::Failed(reply.status)) {
      err_ << "vexoctl: Init: " << StatusText(library(), reply.status) << (reply.description.empty() ? "" : ": " + reply.description) << "\n";
      return kExitFailed;
    }
  }
  Ref<RemoteObject> source = Resolve("VexoSrvCP");
  if (!source) return kExitFailed;
  const std::string_view eventsInterface = "_IVexoSrvCPEvents";
  const automation::DispatchTable* events = library().FindTable(eventsInterface);
  long seen = 0;
  automation::Status status = automation::S_OK;
  std::string description;
  auto sink = automation::client::EventSink::Advise(
      source, eventsInterface,
      [&](std::string_view event, const std::vector<Variant>& values) {
        out_ << EventLine(library(), events != nullptr ? events->Find(event) : nullptr, event, values)
             << std::endl;
        ++seen;
      },
      &status, &description);
  if (sink == nullptr) {
    err_ << "vexoctl: cannot subscribe to the events: " << StatusText(library(), status)
         << (description.empty() ? "" : ": " + description) << "\n";
    return kExitFailed;
  }
  out_ << "# watching events (cookie " << sink->cookie() << ")" << std::endl;

  const auto started = std::chrono::steady_clock::now();
  auto timedOut = [&] {
    return timeoutSeconds > 0 &&
           std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count() >=
               timeoutSeconds;
  };
  auto done = [&] { return *stop != 0 || (count > 0 && seen >= count) || timedOut(); };
  while (!done()) connection_.ProcessEvents(200, done);
  if (count > 0 && seen < count && *stop == 0) {
    err_ << "vexoctl: " << seen << " of " << count << " events before the timeout\n";
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace vexoctl
