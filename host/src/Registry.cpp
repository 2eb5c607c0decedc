// The item registry and the diagnostic log.

#include "host/Registry.hpp"

#include <set>
#include <utility>

namespace dd::host {

ItemRegistry::ItemRegistry(std::shared_ptr<CallRecorder> recorder)
    : HostObject(std::move(recorder), "DDItemRegistry", IDDItemRegistry::kInterfaceName) {}

// Accepts only host references whose item id is initialized. Each Add appends, so duplicates are
// kept, and latest_ points each kind and name at the newest entry. find therefore returns the
// reference added last under that key.
void ItemRegistry::Add(std::shared_ptr<IDDReference> reference) {
  call(
      "Add",
      [&] {
        const Source where = source("Add");
        auto hostReference = requireHost<HostReference>(reference, where, "the reference");
        const auto id = hostReference->itemId();
        if (!id || !id->initialized()) {
          throw Error(errc::kInvalidArgument, where.text(),
                      "the reference has no item id to register it under");
        }
        entries_.push_back(std::move(hostReference));
        keys_.emplace_back(id->name(), id->kind());
        // The stored index is the position just pushed; for example, the third entry gets index 2.
        latest_[id->kind()].insert_or_assign(id->name(), entries_.size() - 1);
      },
      reference);
}

std::shared_ptr<IDDReference> ItemRegistry::Find(std::shared_ptr<IDDItemId> id) {
  return call(
      "Find",
      [&] {
        const auto named = requireNamedId(id, source("Find"));
        return std::shared_ptr<IDDReference>(find(named->name(), named->kind()));
      },
      id);
}

// A two-level lookup, first by kind and then by name; a miss at either level gives null.
std::shared_ptr<HostReference> ItemRegistry::find(std::string_view name, std::int32_t kind) const {
  const auto byKind = latest_.find(kind);
  if (byKind == latest_.end()) return nullptr;
  const auto byName = byKind->second.find(name);
  if (byName == byKind->second.end()) return nullptr;
  return entries_[byName->second];
}

ObjectPtr ItemRegistry::item(std::string_view name, std::int32_t kind) const {
  const auto reference = find(name, kind);
  return reference ? reference->target() : nullptr;
}

// Lists the names of one kind in the order they were first added. Each name appears once even when
// it was added several times.
std::vector<std::string> ItemRegistry::names(std::int32_t kind) const {
  std::vector<std::string> names;
  std::set<std::string, std::less<>> seen;
  for (const auto& [name, entryKind] : keys_) {
    if (entryKind == kind && seen.insert(name).second) names.push_back(name);
  }
  return names;
}

// The three containers are cleared together because latest_ holds positions into entries_, and
// stale indices would point past its end.
void ItemRegistry::clear() noexcept {
  entries_.clear();
  keys_.clear();
  latest_.clear();
}

DiagnosticLog::DiagnosticLog(std::shared_ptr<CallRecorder> recorder)
    : HostObject(std::move(recorder), "DDDiagnosticLog", IDDDiagnosticLog::kInterfaceName) {}

// Each Write stores one line exactly as given.
void DiagnosticLog::Write(std::string_view text) {
  call(
      "Write", [&] { lines_.emplace_back(text); }, text);
}

}  // namespace dd::host
