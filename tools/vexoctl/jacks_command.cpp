/*
 * Builds the `jacks` listing. It resolves the engine's Jacks collection and reads its Count, then
 * for each index resolves Jacks/N and its Pin and reads one Cell per column. Each Cell holds two
 * renderings of one value, plain text for the table and value modes and a JSON fragment for JSON
 * mode, so every row is read once and printed in whichever mode was asked. A row holds the index,
 * then the kColumns properties in order, then the two pin cells, and the printing code finds them
 * by those positions. A jack or property that cannot be read shows as "-" and null, while a
 * collection that cannot be resolved or counted ends the command with a failure.
 */
#include "tools/vexoctl/jacks_command.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "tools/vexoctl/driver_check.h"
#include "tools/vexoctl/exit_codes.h"
#include "tools/vexoctl/json_text.h"
#include "tools/vexoctl/member_lookup.h"
#include "tools/vexoctl/messages.h"
#include "tools/vexoctl/pin_state.h"
#include "tools/vexoctl/value_text.h"

namespace vexoctl {

namespace {

using automation::Ref;
using automation::client::RemoteObject;

// Pairs a table heading with the engine property read for it; the property name is also the JSON
// key of that value in the row's object.
struct Column {
  const char* heading;
  const char* property;
};

// What a user asks first about a jack: where it is, what is in it, what it does.
constexpr std::array kColumns = {
    Column{"NAME", "Name"},           Column{"LOCATION", "LocationString"},
    Column{"COLOR", "Color"},         Column{"PLUGGED", "InUse"},
    Column{"CONFIGURATION", "Configuration"}, Column{"DEVICE", "SensedDevice"},
};

// One property of `jack` for the table: enumerators by name, numbers in decimal,
// "-" when the engine answers with a failure.
struct Cell {
  // Shown in the table and value modes, and used to measure column widths.
  std::string text;
  // A ready JSON fragment that JsonObject::Raw inserts as it stands, so strings here already carry
  // their quotes.
  std::string json;
};

// Looks the property up as a getter in the jack's dispatch table, calls it with no arguments and
// takes the first reply value, typed by the getter's first out-argument. A missing table, unknown
// getter, failed or empty reply, or a getter with no out-argument all give "-" and null.
Cell Read(const automation::TypeLibrary& library, RemoteObject& jack, const char* property) {
  std::string error;
  const automation::DispatchMember* member =
      jack.table() ? FindMember(*jack.table(), automation::MemberKind::Get, property, &error) : nullptr;
  // FindMember's error text is dropped here, so a property this engine lacks simply shows as "-".
  if (member == nullptr) return {"-", "null"};
  const automation::client::Reply reply = jack.Invoke(*member, {});
  const auto out = std::find_if(member->args.begin(), member->args.end(),
                                [](const automation::ArgInfo& arg) { return arg.out; });
  if (!reply.ok() || reply.values.empty() || out == member->args.end()) return {"-", "null"};
  const automation::Variant& value = reply.values.front();
  // InUse is read as a number where anything nonzero means plugged; for example, 1 gives "yes" in
  // the table and true in JSON.
  if (std::string_view(property) == "InUse") {
    const bool plugged = value.as<int32_t>() != 0;
    return {plugged ? "yes" : "no", plugged ? "true" : "false"};
  }
  // An int32 value that names an enumerator of the out-argument's type shows by that name;
  // otherwise BareValue and JsonValue format it from the argument's type.
  const std::string_view name = EnumeratorName(library, out->typeName, value.as<int32_t>());
  if (!name.empty()) return {std::string(name), JsonString(name)};
  return {BareValue(library, *out, value), JsonValue(*out, value)};
}

// What the policies did to the jack's pin: why it is muted, and whether an
// input is the one open for recording.
constexpr std::array<const char*, 2> kPinHeadings = {"MUTED", "INPUT"};

// Always returns two cells, MUTED then INPUT, in the order of kPinHeadings. `jack` and `pin` are
// null when they could not be resolved and go to ReadPinState as they are. The mute JSON is an
// array of quoted reason names, with ", " added only once something follows the opening bracket;
// with no mute flags it is null.
std::vector<Cell> PinCells(const automation::TypeLibrary& library, RemoteObject* jack, RemoteObject* pin) {
  const PinState state = ReadPinState(jack, pin);
  std::string reasons = "[";
  if (state.muteFlags) {
    for (const std::string& name : MuteReasonNames(library, *state.muteFlags)) {
      reasons += (reasons.size() > 1 ? ", " : "") + JsonString(name);
    }
  }
  const std::string input = InputText(state);
  return {{MuteReasonsText(library, state.muteFlags), state.muteFlags ? reasons + "]" : "null"},
          {input, input.empty() ? "null" : JsonString(input)}};
}

}  // namespace

// Reads every row before printing anything, so the driver warning is written first and column
// widths can be measured over all rows.
int JacksCommand(BusSession& session, const Output& output) {
  std::string error;
  ResolveError resolveError = ResolveError::kNone;
  Ref<RemoteObject> jacks = session.Resolve("Jacks", &error, &resolveError);
  if (!jacks) return Failure(output.err, error);
  const automation::DispatchMember* count =
      jacks->table() ? FindMember(*jacks->table(), automation::MemberKind::Get, "Count", &error) : nullptr;
  if (count == nullptr) return Failure(output.err, "the engine's jack collection cannot be counted");
  const automation::client::Reply counted = jacks->Invoke(*count, {});
  if (!counted.ok() || counted.values.empty()) {
    return Failure(output.err, "the engine did not count its jacks: " + StatusText(session.library(), counted.status) +
                                   (counted.description.empty() ? "" : " (" + counted.description + ")"));
  }
  // A count of zero or less skips the loop: JSON mode then prints "[]" and table mode only the
  // heading line.
  const int32_t total = counted.values.front().as<int32_t>();

  std::vector<std::vector<Cell>> rows;
  for (int32_t index = 0; index < total; ++index) {
    std::vector<Cell> row{{std::to_string(index), std::to_string(index)}};
    // A jack that fails to resolve still gets a row of "-" cells; its error text is overwritten by
    // the next resolve and is not printed.
    Ref<RemoteObject> jack = session.Resolve("Jacks/" + std::to_string(index), &error, &resolveError);
    for (const Column& column : kColumns) {
      row.push_back(jack ? Read(session.library(), *jack, column.property) : Cell{"-", "null"});
    }
    // The pin is resolved only under a resolved jack; otherwise PinCells gets two nulls.
    Ref<RemoteObject> pin = jack ? session.Resolve("Jacks/" + std::to_string(index) + "/Pin", &error, &resolveError)
                                 : nullptr;
    for (Cell& cell : PinCells(session.library(), jack.get(), pin.get())) row.push_back(std::move(cell));
    rows.push_back(std::move(row));
  }
  WarnWhenNoDriver(session, output.err);

  if (output.mode == OutputMode::kJson) {
    output.out << "[";
    for (size_t r = 0; r < rows.size(); ++r) {
      JsonObject object;
      // Cells are found by position: index at 0, the properties at c+1, and the two pin cells
      // after them. With six columns, that puts MuteFlags at 7 and Input at 8.
      object.Raw("index", rows[r][0].json);
      for (size_t c = 0; c < kColumns.size(); ++c) object.Raw(kColumns[c].property, rows[r][c + 1].json);
      object.Raw("MuteFlags", rows[r][kColumns.size() + 1].json).Raw("Input", rows[r][kColumns.size() + 2].json);
      output.out << (r ? ", " : "") << object.str();
    }
    output.out << "]\n";
    return kExitOk;
  }
  std::vector<std::string> headings{"JACK"};
  for (const Column& column : kColumns) headings.emplace_back(column.heading);
  for (const char* heading : kPinHeadings) headings.emplace_back(heading);
  // Each column is as wide as its heading or its longest text. For example, LOCATION (8
  // characters) with a 12-character value gives 12.
  std::vector<size_t> widths;
  for (const std::string& heading : headings) widths.push_back(heading.size());
  for (const auto& row : rows) {
    // Every row has as many cells as there are headings (JACK, the columns, the two pin headings),
    // so c stays within widths.
    for (size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], row[c].text.size());
  }
  // Pads every cell but the last to its column width plus two spaces. For example, width 8 with
  // text "yes" adds 7 spaces.
  auto print = [&](auto cellText, size_t cells) {
    std::string line;
    for (size_t c = 0; c < cells; ++c) {
      const std::string text = cellText(c);
      line += text;
      if (c + 1 < cells) line += std::string(widths[c] - text.size() + 2, ' ');
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();  // an empty last cell
    output.out << line << "\n";
  };
  if (output.mode == OutputMode::kValue) {
    // For scripts: no heading, one tab between values (names hold spaces).
    for (const auto& row : rows) {
      for (size_t c = 0; c < row.size(); ++c) output.out << (c ? "\t" : "") << row[c].text;
      output.out << "\n";
    }
    return kExitOk;
  }
  // Headings are printed only in table mode, after the JSON and value modes have returned.
  print([&](size_t c) { return headings[c]; }, headings.size());
  for (const auto& row : rows) print([&](size_t c) { return row[c].text; }, row.size());
  return kExitOk;
}

}  // namespace vexoctl
