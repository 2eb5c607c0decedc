// The per-thread table of host classes.

#include "runtime/HostClasses.hpp"

#include <string>
#include <utility>

#include "hostmodel/Error.hpp"

namespace dd::rt {
namespace {

// One thread is one apartment: each thread sees only the table its host installed.
thread_local std::shared_ptr<const HostClassTable> tInstalled;

}  // namespace

void HostClassTable::add(std::string className, ObjectFactory factory) {
  // Adding a name that is already present replaces its factory, so the last add wins.
  factories_.insert_or_assign(std::move(className), std::move(factory));
}

const ObjectFactory* HostClassTable::find(std::string_view className) const {
  // The transparent std::less<> comparator lets a string_view look up the map without building a
  // std::string.
  const auto it = factories_.find(className);
  return it == factories_.end() ? nullptr : &it->second;
}

// The new table is installed and the old one kept; the destructor puts the old one back, so nested
// scopes unwind in reverse order.
HostClassScope::HostClassScope(std::shared_ptr<const HostClassTable> table)
    : previous_(std::exchange(tInstalled, std::move(table))) {}

HostClassScope::~HostClassScope() { tInstalled = std::move(previous_); }

ObjectPtr createHostObject(std::string_view className) {
  const HostClassTable* table = tInstalled.get();
  // A missing table and a missing class raise the same code; only the message says which case
  // occurred.
  const ObjectFactory* factory = table ? table->find(className) : nullptr;
  if (!factory) {
    throw Error(errc::kClassNotRegistered, "runtime",
                "class \"" + std::string(className) + "\" is not registered " +
                    (table ? "by the host on this thread" : "(no host classes on this thread)"));
  }
  ObjectPtr object = (*factory)();
  // An empty pointer from a host factory is raised as kFailed instead of being returned.
  if (!object) {
    throw Error(errc::kFailed, "runtime",
                "the host's factory of \"" + std::string(className) + "\" created nothing");
  }
  return object;
}

}  // namespace dd::rt
