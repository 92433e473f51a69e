// generated from tools/typelibgen/sample/Sample.idl by tools/typelibgen; do not edit
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "automation/dispatch_table.h"

namespace sample {

inline constexpr std::string_view kLibraryName = "Sample";
inline constexpr std::string_view kLibraryVersion = "2.1";
inline constexpr int32_t kLibraryLcid = 0x409;
inline constexpr std::string_view kLibraryHelpString = "Sample 2.1 Type Library";

// Where a server of the library lives on the bus (empty for a library used in
// process only) and the prefix of its interface names there.
inline constexpr std::string_view kBusName = "com.example.Sample";
inline constexpr std::string_view kRootPath = "/com/example/Sample";
inline constexpr std::string_view kDbusPrefix = "com.example.Sample";

// The table of one interface (events interfaces included), the library's own or
// an imported one, or nullptr.
const automation::DispatchTable* FindDispatchTable(std::string_view interfaceName);
// The library's own tables.
std::span<const automation::DispatchTable> AllDispatchTables();

// The class registered under `progid` or its versioned form, in any letter case,
// or nullptr.
const automation::ClassInfo* FindClass(std::string_view progid);
std::span<const automation::ClassInfo> AllClasses();

}  // namespace sample
