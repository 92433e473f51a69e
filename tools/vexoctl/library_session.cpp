/*
 * Serves an in-process library through the same dispatch tables as the bus. Resolve splits a path
 * on '/', makes or reuses the object of the first word's class through ClassObject, then walks
 * each further word with Step. Step finds a member that yields exactly one object and calls it
 * through Invoke. Objects made from classes are cached in objects_ by class name for the session,
 * while objects reached by steps are fetched again by calling their members on each resolve. Each
 * failure sets both the error text and the ResolveError: kUsage for a name that does not exist,
 * kFailed for a call that went wrong.
 */
#include "tools/vexoctl/library_session.h"

#include <cctype>

#include "tools/vexoctl/suggest.h"

namespace vexoctl {

using automation::DispatchMember;
using automation::IDispatch;
using automation::Ref;
using automation::Variant;

namespace {

// At most 9 digits, so the value always fits an int32 (999999999 < 2^31) and the later std::stol
// cannot overflow.
bool IsIndex(const std::string& word) {
  return !word.empty() && word.size() <= 9 &&
         std::all_of(word.begin(), word.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

// A member that hands out an object and takes nothing (a get, or a method with one
// out-argument), or takes one index (a collection's Item).
bool LeadsToObject(const DispatchMember& member, size_t ins) {
  // Counts in-arguments and object out-arguments. For example, Item(index, out object) passes with
  // ins 1, and a getter with one object out-argument passes with ins 0; a put never passes.
  size_t in = 0;
  size_t objects = 0;
  for (const automation::ArgInfo& arg : member.args) {
    if (!arg.out) ++in;
    else if (arg.type == automation::TypeCode::Object) ++objects;
  }
  return in == ins && objects == 1 && member.kind != automation::MemberKind::Put;
}

}  // namespace

std::unique_ptr<LibrarySession> LibrarySession::Open(const std::string& name, std::string* error) {
  auto loaded = automation::inproc::InProcLibrary::Load(automation::inproc::ProgramFolder(), name, error);
  if (!loaded) return nullptr;
  return std::unique_ptr<LibrarySession>(new LibrarySession(std::move(loaded)));
}

automation::client::Reply LibrarySession::Invoke(IDispatch* object, const DispatchMember& member,
                                                 const std::vector<Variant>& in) {
  automation::client::Reply reply;
  (void)loaded_->TakeErrorInfo();  // a text left from before belongs to no one now
  // member.invoke fills reply.values directly, and its status becomes the reply's status.
  reply.status = member.invoke(object, in, reply.values);
  // The library's error text is collected only for a failed call.
  if (automation::Failed(reply.status)) reply.description = loaded_->TakeErrorInfo();
  return reply;
}

Ref<IDispatch> LibrarySession::ClassObject(const std::string& name, std::string* error, ResolveError* kind) {
  const automation::ClassInfo* found = nullptr;
  std::vector<std::string_view> names;
  // Matches ignoring case, with the last match winning, and gathers every class name for the
  // suggestion.
  for (const automation::ClassInfo& info : library().classes()) {
    names.push_back(info.name);
    if (automation::SameNameIgnoringCase(info.name, name)) found = &info;
  }
  // Falls back to the library's own FindClass when no name matched.
  if (found == nullptr) found = library().FindClass(name);
  if (found == nullptr) {
    *kind = ResolveError::kUsage;
    *error = "no class '" + name + "' in " + std::string(library().name) + DidYouMean(name, names);
    return nullptr;
  }
  // operator[] inserts an empty Ref on first use. If Create fails, the entry stays empty, so the
  // next resolve tries again.
  Ref<IDispatch>& object = objects_[std::string(found->name)];
  if (!object) {
    const automation::Status status = loaded_->Create(std::string(found->progid), &object);
    if (automation::Failed(status) || !object) {
      *kind = ResolveError::kFailed;
      *error = "cannot make " + std::string(found->progid) + ": " + std::string(automation::StatusName(status));
      return nullptr;
    }
  }
  return object;
}

Ref<IDispatch> LibrarySession::Step(IDispatch* from, const std::string& word, std::string* error, ResolveError* kind) {
  const automation::DispatchTable* table = library().FindTable(from->InterfaceName());
  // A numeric word selects the collection's Item with that index instead of a member by name.
  const bool index = IsIndex(word);
  const DispatchMember* step = nullptr;
  if (table != nullptr) {
    for (const DispatchMember& member : table->members) {
      if ((index ? member.name == "Item" : member.name == word) && LeadsToObject(member, index ? 1 : 0)) step = &member;
    }
  }
  if (step == nullptr) {
    *kind = ResolveError::kUsage;
    *error = std::string(from->InterfaceName()) + " has no object " + (index ? "items" : "member '" + word + "'");
    return nullptr;
  }
  std::vector<Variant> in;
  if (index) in.emplace_back(static_cast<int32_t>(std::stol(word)));
  const automation::client::Reply reply = Invoke(from, *step, in);
  Ref<IDispatch> next;
  if (automation::Succeeded(reply.status)) {
    // The last object-valued reply value becomes the next object.
    for (const Variant& value : reply.values) {
      if (value.kind() == automation::VariantKind::Object) next = value.as<Ref<IDispatch>>();
    }
  }
  if (!next) {
    *kind = ResolveError::kFailed;
    *error = std::string(step->name) + (index ? " " + word : "") + " gave no object: " +
             std::string(automation::StatusName(reply.status)) +
             (reply.description.empty() ? "" : ": " + reply.description);
  }
  return next;
}

Ref<IDispatch> LibrarySession::Resolve(const std::string& text, std::string* error, ResolveError* kind) {
  std::vector<std::string> words;
  size_t start = 0;
  // `<=` keeps an empty word after a trailing slash. For example, "A/B/" gives {A, B, ""} and ""
  // gives {""}, so words.front() always exists.
  while (start <= text.size()) {
    const size_t slash = text.find('/', start);
    words.push_back(text.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  Ref<IDispatch> object = ClassObject(words.front(), error, kind);
  // Stops at the first step that yields no object, leaving that step's error and kind in place.
  for (size_t i = 1; object && i < words.size(); ++i) object = Step(object.get(), words[i], error, kind);
  return object;
}

}  // namespace vexoctl
