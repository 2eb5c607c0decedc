#pragma once
// Loading components and creating their classes.
//
// A component file is loaded once per process and stays loaded until
// freeUnusedComponents() finds that it can be unloaded (DllCanUnloadNow), so objects that
// a host still holds never lose their code. Class objects and instances handed out here
// also hold their Component, so they keep it loaded whatever the component counts.
//
// A failing entry point raises dd::Error with the number it returned and the description
// it left with setErrorInfo(), or a description naming the call when it left none.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "hostmodel/Object.hpp"
#include "runtime/Api.hpp"
#include "runtime/EntryPoints.hpp"
#include "runtime/Registry.hpp"
#include "runtime/Resources.hpp"

namespace dd::rt {

/// A loaded component file.
class DDRT_API Component {
 public:
  /// Loads the component file (or returns the one already loaded from that file). Raises
  /// errc::kFileNotFound for a missing file and errc::kBadComponent for a file that is no
  /// component (not loadable, or an entry point missing).
  static std::shared_ptr<Component> load(const std::filesystem::path& file);

  /// The absolute path the component was loaded from.
  const std::filesystem::path& file() const;

  /// The class object of `className`; raises errc::kClassNotAvailable for a class the
  /// component does not implement.
  std::shared_ptr<IClassFactory> classObject(std::string_view className);
  /// A new instance of `className`.
  ObjectPtr createInstance(std::string_view className);
  /// Creates an instance and uses it as interface I.
  template <class I>
  std::shared_ptr<I> create(std::string_view className) {
    return use<I>(createInstance(className));
  }

  /// Calls DllRegisterServer / DllUnregisterServer; a failure raises the component's error.
  void registerServer();
  void unregisterServer();
  /// Asks DllCanUnloadNow.
  bool canUnloadNow();

  /// A resource's bytes, or nothing when the component does not carry it.
  std::optional<std::span<const std::uint8_t>> resource(ResourceKind kind, std::int32_t id);
  /// The resource's bytes; raises errc::kResourceNotFound when absent.
  std::span<const std::uint8_t> requireResource(ResourceKind kind, std::int32_t id);
  /// The string table entry `id`, or nothing.
  std::optional<std::string> string(std::int32_t id);
  /// The parsed version block (resource 1).
  VersionBlock versionBlock();
  /// The parsed type library (resource 1).
  TypeLibrary typeLibrary();

  ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  struct Impl;

 private:
  explicit Component(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

/// Creates "<type library>.<class>" from the component that the registry names for that
/// type library; the class is what follows the last '.'. Raises errc::kClassNotRegistered
/// when there is no record or the record does not list the class, errc::kInvalidData for a
/// broken record, errc::kInvalidArgument for a name not of that form, and what loading and
/// creating raise.
DDRT_API ObjectPtr createInstance(std::string_view progId);

/// The component registered under a type library name. Raises like createInstance.
DDRT_API std::shared_ptr<Component> loadRegistered(std::string_view typeLibrary);

/// Unloads every loaded component that reports it can be unloaded and of which no handle,
/// class object or instance from this runtime is held; returns how many.
DDRT_API std::size_t freeUnusedComponents();

/// Whether a component is loaded from `file` right now.
DDRT_API bool isLoaded(const std::filesystem::path& file);

}  // namespace dd::rt
