/*
 * Routes settings calls to the user, machine and optional driver trees and to the override file.
 * ReadOrder turns a selector and key into the trees to read, in order, and WriteTarget picks the
 * one tree a write goes to. Key calls hand out integers from handles_, which later calls map back
 * to a tree and key id. Each tree reports its failures through ReportError.
 */
#include "settings/store.h"

#include <algorithm>
#include <iostream>

#include "settings/key_path.h"

namespace settings {

namespace {

// As the trees compare names: ASCII letters without case.
bool SameKeyName(std::string_view a, std::string_view b) {
  // Only A-Z are folded, so "Abc" matches "aBC", while bytes of 0x80 and above must be identical.
  auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : static_cast<char>(c); };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) {
           return lower(static_cast<unsigned char>(x)) == lower(static_cast<unsigned char>(y));
         });
}

}  // namespace

Store::Store() : Store([] {
  const SettingsPaths paths = SettingsPaths::FromEnvironment();
  return Locations{paths.userDatabase, paths.machineDatabase, paths.overrideFile, std::nullopt};
}()) {}

// busyWait_ is declared before the trees, so MakeTree already sees its default here. The user tree
// is created at open, and the machine tree only on its first write.
Store::Store(const Locations& locations)
    : user_(MakeTree(locations.userDatabase, SettingsTree::Creation::kAtOpen)),
      machine_(MakeTree(locations.machineDatabase, SettingsTree::Creation::kOnFirstWrite)),
      override_(locations.overrideFile) {
  SetDriverTree(locations.driverDatabase);
}

std::unique_ptr<SettingsTree> Store::MakeTree(std::filesystem::path file, SettingsTree::Creation creation) {
  auto tree = std::make_unique<SettingsTree>(std::move(file), creation);
  tree->SetBusyWait(busyWait_);
  // The sink captures this, so a failure in any tree lands in this store's lastError_ and
  // errorCount_.
  tree->SetErrorSink([this](const std::string& text) { ReportError(text); });
  return tree;
}

void Store::ReportError(const std::string& text) {
  lastError_ = text;
  ++errorCount_;
  // The count and the last text change on every report, but each distinct text reaches standard
  // error only once.
  if (reported_.insert(text).second) std::cerr << "brivanor settings: " << text << '\n';
}

void Store::SetBusyWait(std::chrono::milliseconds wait) {
  // Kept so that a driver tree made later by SetDriverTree gets the same wait.
  busyWait_ = wait;
  for (SettingsTree* tree : {user_.get(), machine_.get(), driver_.get()}) {
    if (tree != nullptr) tree->SetBusyWait(wait);
  }
}

void Store::SetDriverTree(std::optional<std::filesystem::path> file) {
  // Handles into the old driver tree are closed before that tree is destroyed.
  if (driver_) handles_.CloseAllOf(driver_.get());
  driver_.reset();
  // The driver's own tree is created by whoever installs the driver.
  if (file && !file->empty()) driver_ = MakeTree(std::move(*file), SettingsTree::Creation::kOnFirstWrite);
}

std::vector<Store::Place> Store::ReadOrder(int32_t select, std::string_view key) {
  std::vector<Place> order;
  // With a user-then-machine selector and key "A", the order is the user tree, then the machine
  // tree, both at kProductKey joined with "A". The driver tree takes the key as given and is left
  // out when none is set. An unknown selector yields an empty order.
  const std::string inProduct = JoinKeyPath(kProductKey, key);
  if (select == kSelectUser || select == kSelectUserThenDriver || select == kSelectUserThenMachine)
    order.push_back({user_.get(), inProduct});
  if ((select == kSelectDriver || select == kSelectUserThenDriver) && driver_)
    order.push_back({driver_.get(), std::string(key)});
  if (select == kSelectMachine || select == kSelectUserThenMachine) order.push_back({machine_.get(), inProduct});
  return order;
}

std::optional<Store::Place> Store::WriteTarget(int32_t select, std::string_view key) {
  switch (select) {
    case kSelectDriver:
      if (driver_) return Place{driver_.get(), std::string(key)};
      // Kept as the reason, so a failed write never reports an older, unrelated one.
      ReportError("no driver settings tree to write to");
      return std::nullopt;
    case kSelectMachine: return Place{machine_.get(), JoinKeyPath(kProductKey, key)};
    case kSelectUser:
    case kSelectUserThenDriver:
    case kSelectUserThenMachine: return Place{user_.get(), JoinKeyPath(kProductKey, key)};
    default:
      ReportError("no settings tree is chosen by selector " + std::to_string(select));
      return std::nullopt;
  }
}

int32_t Store::SetValue(int32_t select, std::string_view key, std::string_view name, int32_t type, int32_t data,
                        int32_t size) {
  const auto target = WriteTarget(select, key);
  // The data is one 32-bit number: more than 4 bytes of it do not exist.
  if (!target || size < 0 || size > 4) return kFailure;
  // The number is cut to its first `size` bytes, which are its low ones, and `type` replaces its
  // own type. Size 2 with data 0x12345678 keeps the bytes of 0x5678.
  Value value = Value::Number(data);
  value.type = type;
  value.data.resize(static_cast<size_t>(size));
  return target->tree->SetValue(target->path, name, value) ? kSuccess : kFailure;
}

int32_t Store::SetValues(int32_t select, const std::vector<Write>& writes) {
  // An empty batch succeeds without touching any tree.
  if (writes.empty()) return kSuccess;
  // The selector alone picks the tree; the key only places the value in it.
  const auto target = WriteTarget(select, writes.front().key);
  if (!target) return kFailure;
  SettingsTree& tree = *target->tree;
  const bool stored = tree.InTransaction([&] {
    for (const Write& write : writes) {
      // WriteTarget is called again only to get each key's path. The selector is unchanged, so it
      // names the same tree and is not empty. A false return ends the transaction as failed.
      if (!tree.SetValue(WriteTarget(select, write.key)->path, write.name, write.value)) return false;
    }
    return true;
  });
  return stored ? kSuccess : kFailure;
}

int32_t Store::ReadValues(int32_t select, std::vector<Read>& reads) {
  // Only the first tree in read order is read; the empty key serves only to find that tree.
  const std::vector<Place> order = ReadOrder(select, "");
  if (order.empty()) return kFailure;
  SettingsTree& tree = *order.front().tree;
  // A tree not written yet holds nothing; that is no failure.
  if (!tree.FileExists()) {
    for (Read& one : reads) one.value.reset();
    return kSuccess;
  }
  const bool read = tree.InReadTransaction([&] {
    for (Read& one : reads) one.value = tree.ReadValue(ReadOrder(select, one.key).front().path, one.name, false);
  });
  return read ? kSuccess : kFailure;
}

int32_t Store::GetValue(int32_t select, std::string_view key, std::string_view name, int32_t type, int32_t* data,
                        int32_t size) {
  // -1 is passed to GetInt as its default and is taken to mean there is no override.
  const int32_t fromOverride = override_.GetInt(key, name, -1);
  if (fromOverride != -1) {
    *data = fromOverride;
    return kSuccess;
  }
  // The buffer holds 4 bytes whatever size the caller claims.
  const size_t allowed = static_cast<size_t>(std::clamp(size, 0, 4));
  for (const Place& place : ReadOrder(select, key)) {
    const auto value = place.tree->ReadValue(place.path, name, true);
    if (!value || value->data.size() > allowed) continue;
    // fromOverride is -1 here, so the buffer starts at 0xFFFFFFFF and each stored byte replaces
    // one low byte. Stored bytes 34 12 give 0xFFFF1234.
    auto buffer = static_cast<uint32_t>(fromOverride);  // all ones
    for (size_t i = 0; i < value->data.size(); ++i) {
      buffer &= ~(uint32_t{0xFF} << (8 * i));
      buffer |= uint32_t{value->data[i]} << (8 * i);
    }
    *data = static_cast<int32_t>(buffer);
    return kSuccess;
  }
  return kFailure;
}

int32_t Store::GetString(int32_t select, std::string_view key, std::string_view name, int32_t type,
                         std::string* text, int32_t size) {
  // Size 200 becomes 128, while 130 stays 130; a negative size admits only an empty value. A
  // longer value counts as absent, and the next tree is tried.
  if (size > kMaxStringSize) size = kCappedStringSize;
  const size_t allowed = static_cast<size_t>(std::max(size, 0));
  for (const Place& place : ReadOrder(select, key)) {
    const auto value = place.tree->ReadValue(place.path, name, true);
    if (!value || value->data.size() > allowed) continue;
    *text = value->TextUpToNul();
    return kSuccess;
  }
  return kFailure;
}

std::optional<int32_t> Store::CreateKey(int32_t select, std::string_view key) {
  for (const Place& place : ReadOrder(select, key)) {
    if (const auto keyId = place.tree->CreateKey(place.path))
      return handles_.Add({place.tree, *keyId, true});
  }
  return std::nullopt;
}

std::optional<int32_t> Store::OpenKey(std::string_view key, int32_t select, bool readOnly) {
  for (const Place& place : ReadOrder(select, key)) {
    const auto keyId = place.tree->FindKey(place.path);
    // A tree without the key is skipped. When write access is asked for, a tree that cannot be
    // written is skipped as well.
    if (!keyId) continue;
    // Full access to a tree we may not write is refused; read access still works.
    if (!readOnly && !place.tree->CanWrite()) continue;
    return handles_.Add({place.tree, *keyId, !readOnly});
  }
  return std::nullopt;
}

bool Store::CloseKey(int32_t handle) { return handles_.Close(handle); }

std::optional<int32_t> Store::OpenSubKey(int32_t handle, std::string_view name) {
  const auto open = handles_.Find(handle);
  if (!open || name.empty()) return std::nullopt;
  for (const SubKey& sub : open->tree->SubKeys(open->key)) {
    // The first subkey whose name matches without ASCII case wins. Its handle is read-only, so
    // WriteValue through it fails.
    if (SameKeyName(sub.name, name)) return handles_.Add({open->tree, sub.id, false});
  }
  return std::nullopt;
}

std::optional<Value> Store::QueryValue(int32_t handle, std::string_view name) {
  const auto open = handles_.Find(handle);
  if (!open) return std::nullopt;
  return open->tree->GetValue(open->key, name);
}

bool Store::WriteValue(int32_t handle, std::string_view name, const Value& value) {
  const auto open = handles_.Find(handle);
  return open && open->writable && open->tree->SetValue(open->key, name, value);
}

}  // namespace settings
