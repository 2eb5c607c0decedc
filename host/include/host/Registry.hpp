#pragma once
// The item registry and the diagnostic log of the reference host.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/HostObject.hpp"
#include "host/Reference.hpp"
#include "hostmodel/Identity.hpp"

namespace dd::host {

/// The registered references in registration order, found by name and kind.
///
/// A reference is registered under the id it has when added. When a name is registered
/// twice under the same kind, the later registration is the one found; the earlier stays
/// in the list of entries.
class ItemRegistry final : public HostObject, public IDDItemRegistry {
 public:
  explicit ItemRegistry(std::shared_ptr<CallRecorder> recorder);

  /// Nothing raises errc::kNothing; a reference without an initialised id raises
  /// errc::kInvalidArgument.
  void Add(std::shared_ptr<IDDReference> reference) override;
  /// The reference registered last under the id's name and kind, or Nothing.
  std::shared_ptr<IDDReference> Find(std::shared_ptr<IDDItemId> id) override;

  /// Every registered reference, in registration order.
  const std::vector<std::shared_ptr<HostReference>>& entries() const noexcept { return entries_; }
  /// The reference registered last under (name, kind), or nullptr.
  std::shared_ptr<HostReference> find(std::string_view name, std::int32_t kind) const;
  /// The item object that reference designates, or nullptr.
  ObjectPtr item(std::string_view name, std::int32_t kind) const;
  /// The item object as the reference host's class T, or nullptr when absent or another class.
  template <class T>
  std::shared_ptr<T> itemAs(std::string_view name, std::int32_t kind) const {
    return std::dynamic_pointer_cast<T>(item(name, kind));
  }
  /// The names registered under `kind`, in registration order (a name registered twice is
  /// listed once, where it came first).
  std::vector<std::string> names(std::int32_t kind) const;
  /// Forgets every registration (host-side, not recorded).
  void clear() noexcept;

 private:
  std::vector<std::shared_ptr<HostReference>> entries_;
  // the (name, kind) each entry was registered under
  std::vector<std::pair<std::string, std::int32_t>> keys_;
  // kind -> name -> index of the latest entry
  std::map<std::int32_t, std::map<std::string, std::size_t, std::less<>>> latest_;
};

/// Lines of text, kept in order.
class DiagnosticLog final : public HostObject, public IDDDiagnosticLog {
 public:
  explicit DiagnosticLog(std::shared_ptr<CallRecorder> recorder);

  void Write(std::string_view text) override;

  const std::vector<std::string>& lines() const noexcept { return lines_; }
  void clear() noexcept { lines_.clear(); }

 private:
  std::vector<std::string> lines_;
};

}  // namespace dd::host
