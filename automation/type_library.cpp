/*
 * Each finding lookup hands a lambda to Search, which asks the library itself first and then walks
 * its imports depth first. A library's own declaration therefore wins over an imported one with
 * the same name. Table, enumeration and enumerator names match exactly, program identifiers match
 * in any ASCII case, and statuses match by number. IntrospectionOf reads only the library's own
 * list.
 */
#include "automation/type_library.h"

#include <utility>

namespace automation {

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The first non-null answer of `find` on `library` and then on each of its imports.
template <class Find>
auto Search(const TypeLibrary& library, const Find& find) -> decltype(find(library)) {
  // Depth first: an import's own imports are searched before the next import. Imports must form no
  // cycle, or this recursion never ends.
  if (auto found = find(library)) return found;
  for (const TypeLibrary* imported : library.imports) {
    if (auto found = Search(*imported, find)) return found;
  }
  // {} is the null value of whatever pointer type `find` returns.
  return {};
}

}  // namespace

// Lengths are compared first. Only A to Z are folded, so "Jack" equals "jACK", and other bytes
// must match as they are.
bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

const DispatchTable* TypeLibrary::FindTable(std::string_view interfaceName) const {
  return Search(*this, [&](const TypeLibrary& library) -> const DispatchTable* {
    for (const DispatchTable& table : library.tables()) {
      // Case-sensitive: "ijack" does not find "IJack".
      if (table.interfaceName == interfaceName) return &table;
    }
    return nullptr;
  });
}

const ClassInfo* TypeLibrary::FindClass(std::string_view progid) const {
  return Search(*this, [&](const TypeLibrary& library) -> const ClassInfo* {
    for (const ClassInfo& cls : library.classes()) {
      // Either form matches, so "vexosrv.jack" and "VEXOSRV.JACK.1" both find a class whose
      // identifiers are "VexoSrv.Jack" and "VexoSrv.Jack.1".
      if (SameNameIgnoringCase(cls.progid, progid) || SameNameIgnoringCase(cls.versionedProgid, progid)) {
        return &cls;
      }
    }
    return nullptr;
  });
}

const ClassInfo* TypeLibrary::SingletonClass() const {
  return Search(*this, [](const TypeLibrary& library) -> const ClassInfo* {
    for (const ClassInfo& cls : library.classes()) {
      // The first class marked singleton, in registration order, with the library's own classes
      // ahead of imported ones.
      if (cls.singleton) return &cls;
    }
    return nullptr;
  });
}

const EnumInfo* TypeLibrary::FindEnum(std::string_view enumName) const {
  return Search(*this, [&](const TypeLibrary& library) -> const EnumInfo* {
    for (const EnumInfo& info : library.enums) {
      if (info.name == enumName) return &info;
    }
    return nullptr;
  });
}

const EnumEntry* TypeLibrary::FindEnumerator(std::string_view enumeratorName) const {
  return Search(*this, [&](const TypeLibrary& library) -> const EnumEntry* {
    for (const EnumInfo& info : library.enums) {
      if (const EnumEntry* entry = info.Find(enumeratorName)) return entry;
    }
    return nullptr;
  });
}

const StatusEntry* TypeLibrary::FindStatus(Status value) const {
  return Search(*this, [&](const TypeLibrary& library) -> const StatusEntry* {
    for (const StatusEntry& entry : library.statuses) {
      // Status converts to int32_t, so this compares the plain numbers.
      if (entry.value == value) return &entry;
    }
    return nullptr;
  });
}

std::string_view TypeLibrary::IntrospectionOf(std::string_view interfaceName) const {
  for (const InterfaceXml& entry : introspection) {
    // Only this library's list is read; its imports are not searched.
    if (entry.interfaceName == interfaceName) return entry.xml;
  }
  return {};
}

Ref<IDispatch> TypeLibrary::MakeSink(std::string_view eventsInterface, EventForward forward) const {
  // Without a makeSink function the caller gets a null reference, the same answer as for a library
  // with no such events interface.
  return makeSink != nullptr ? makeSink(eventsInterface, std::move(forward)) : Ref<IDispatch>();
}

}  // namespace automation
