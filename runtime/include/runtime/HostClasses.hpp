#pragma once
// The host's class registry: how a component creates new host objects.
//
// A host installs a table of its creatable classes ("ZELHartTypes.DDItemId" -> factory) on
// the thread that uses the component; that thread is one apartment, so two hosts on two
// threads never see each other's classes. The component creates every new host object by
// class name through createHostObject() or New<I>().

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "hostmodel/Object.hpp"
#include "runtime/Api.hpp"

namespace dd::rt {

using ObjectFactory = std::function<ObjectPtr()>;

/// The creatable classes of one host.
class DDRT_API HostClassTable {
 public:
  /// Registers (or replaces) the factory of a class.
  void add(std::string className, ObjectFactory factory);
  /// The factory of a class, or nullptr.
  const ObjectFactory* find(std::string_view className) const;
  std::size_t size() const { return factories_.size(); }

 private:
  std::map<std::string, ObjectFactory, std::less<>> factories_;
};

/// Installs a class table on the calling thread for the scope's lifetime and puts back the
/// table that was installed before.
class DDRT_API HostClassScope {
 public:
  explicit HostClassScope(std::shared_ptr<const HostClassTable> table);
  ~HostClassScope();
  HostClassScope(const HostClassScope&) = delete;
  HostClassScope& operator=(const HostClassScope&) = delete;

 private:
  std::shared_ptr<const HostClassTable> previous_;
};

/// Creates a new object of a host class installed on this thread. Raises
/// errc::kClassNotRegistered when no table is installed or the class is not in it.
DDRT_API ObjectPtr createHostObject(std::string_view className);

/// Creates a new host object of interface I's creatable class (I::kHostClass) and uses it
/// as I.
template <class I>
std::shared_ptr<I> New() {
  return use<I>(createHostObject(I::kHostClass));
}

}  // namespace dd::rt
