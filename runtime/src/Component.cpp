// Loading component files and calling their entry points.

#include "runtime/Component.hpp"

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <mutex>
#include <system_error>
#include <utility>
#include <vector>

#include "hostmodel/Error.hpp"

namespace dd::rt {

namespace fs = std::filesystem;

// Holds the library handle and the five entry points resolved from it. Those function pointers are
// only valid until the destructor closes the handle.
struct Component::Impl {
  fs::path file;
  void* handle = nullptr;
  // A weak pointer, so the Component does not own itself. load() sets it right after construction
  // so that the handed-out objects can share ownership of the Component.
  std::weak_ptr<Component> self;
  DllRegisterServerFn* registerServer = nullptr;
  DllUnregisterServerFn* unregisterServer = nullptr;
  DllGetClassObjectFn* getClassObject = nullptr;
  DllCanUnloadNowFn* canUnloadNow = nullptr;
  DllGetResourceFn* getResource = nullptr;

  Impl() = default;
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;
  // When open() throws after dlopen succeeded, the unique_ptr destroys this Impl, and the
  // half-opened library is closed here.
  ~Impl() {
    if (handle != nullptr) ::dlclose(handle);
  }
};

namespace {

// The components loaded in this process, by canonical path.
struct LoadedComponents {
  std::mutex mutex;
  // Keyed by canonical path, so one file reached through different names gives one entry. The
  // map's reference keeps each component loaded until freeUnusedComponents() drops it.
  std::map<fs::path, std::shared_ptr<Component>> byFile;
};

LoadedComponents& loaded() {
  // Never destroyed: objects that static destructors release at exit still need the code
  // of their component.
  static auto* const components = new LoadedComponents;
  return *components;
}

std::string lastLoaderError() {
  const char* text = ::dlerror();
  return text != nullptr ? text : "unknown reason";
}

Error badComponent(const fs::path& file, std::string_view reason) {
  return Error(errc::kBadComponent, "runtime",
               file.string() + " is not a component: " + std::string(reason));
}

template <class Fn>
Fn* entryPoint(void* handle, const char* name, const fs::path& file) {
  ::dlerror();
  void* symbol = ::dlsym(handle, name);
  // A symbol whose address is null is treated the same as a missing one.
  if (symbol == nullptr) throw badComponent(file, lastLoaderError());
  return reinterpret_cast<Fn*>(symbol);
}

std::unique_ptr<Component::Impl> open(const fs::path& file) {
  ::dlerror();
  auto impl = std::make_unique<Component::Impl>();
  impl->file = file;
  // RTLD_NOW resolves every symbol at load time, so a missing dependency fails here rather than at
  // the first call. RTLD_LOCAL keeps the component's symbols from resolving references in other
  // libraries.
  impl->handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (impl->handle == nullptr) throw badComponent(file, lastLoaderError());
  // All five entry points are required, and the first one missing throws kBadComponent.
  impl->registerServer = entryPoint<DllRegisterServerFn>(impl->handle, "DllRegisterServer", file);
  impl->unregisterServer =
      entryPoint<DllUnregisterServerFn>(impl->handle, "DllUnregisterServer", file);
  impl->getClassObject = entryPoint<DllGetClassObjectFn>(impl->handle, "DllGetClassObject", file);
  impl->canUnloadNow = entryPoint<DllCanUnloadNowFn>(impl->handle, "DllCanUnloadNow", file);
  impl->getResource = entryPoint<DllGetResourceFn>(impl->handle, "DllGetResource", file);
  return impl;
}

std::string hex(std::int32_t number) {
  char text[11];
  // The buffer holds 11 characters: "0x", 8 hex digits and the terminator. A negative code prints
  // as its unsigned bits, so -1 becomes "0xFFFFFFFF".
  std::snprintf(text, sizeof text, "0x%08X", static_cast<std::uint32_t>(number));
  return text;
}

// An error description left over from an earlier call must not pass for this call's.
void forgetErrorInfo() {
  takeErrorInfo();
}

// Raises the failure an entry point reported, with the description it left if any.
[[noreturn]] void raiseFailure(std::int32_t result, const fs::path& file, std::string_view call) {
  // The component's own source and description are kept, but the code is always the result the
  // entry point returned.
  if (std::optional<Error> info = takeErrorInfo()) {
    throw Error(result, info->source(), info->description());
  }
  throw Error(result, "runtime",
              file.string() + ": " + std::string(call) + " failed with error " + hex(result));
}

// Hands out `object` so that it keeps its component loaded: whoever holds it, however the
// component counts its objects, the code behind it stays.
template <class T>
std::shared_ptr<T> keepingLoaded(std::shared_ptr<Component> component, std::shared_ptr<T> object) {
  struct Holder {
    std::shared_ptr<Component> component;
    std::shared_ptr<T> object;  // released first, while the component is still loaded
  };
  T* const raw = object.get();
  auto holder = std::make_shared<Holder>(Holder{std::move(component), std::move(object)});
  // Uses the aliasing constructor: the result points at `raw` but owns the Holder. When the last
  // copy goes, the Holder releases the object first and then its reference to the component.
  return std::shared_ptr<T>(std::move(holder), raw);
}

std::string kindName(ResourceKind kind) {
  switch (kind) {
    case ResourceKind::IconGroup:
      return "icon group";
    case ResourceKind::String:
      return "string";
    case ResourceKind::VersionBlock:
      return "version block";
    case ResourceKind::TypeLibrary:
      return "type library";
  }
  // A value outside the enum falls past the switch. Example: 7 yields "kind 7".
  return "kind " + std::to_string(static_cast<std::int32_t>(kind));
}

std::string_view asText(std::span<const std::uint8_t> bytes) {
  // Reinterprets the bytes without copying, so the view lives only as long as the component's data
  // does.
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

Component::Component(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Component::~Component() = default;

std::shared_ptr<Component> Component::load(const fs::path& file) {
  std::error_code ec;
  // canonical() requires the file to exist and resolves symlinks, giving the same map key for
  // every path to one file.
  const fs::path path = fs::canonical(file, ec);
  if (ec) {
    throw Error(errc::kFileNotFound, "runtime",
                "component file " + file.string() + " not found: " + ec.message());
  }
  LoadedComponents& components = loaded();
  // The lock is held across dlopen so that two threads loading the same file open it only once.
  const std::lock_guard lock(components.mutex);
  if (const auto it = components.byFile.find(path); it != components.byFile.end()) {
    return it->second;
  }
  std::shared_ptr<Component> component(new Component(open(path)));
  // `self` is set before the component is published in the map, so classObject() can lock it on
  // any thread.
  component->impl_->self = component;
  components.byFile.emplace(path, component);
  return component;
}

const fs::path& Component::file() const {
  return impl_->file;
}

std::shared_ptr<IClassFactory> Component::classObject(std::string_view className) {
  const std::string name(className);
  // Named only when the call fails.
  const auto call = [&name] { return "DllGetClassObject(\"" + name + "\")"; };
  // c_str() would cut the name at the zero, and the component would be asked for a different
  // class.
  if (name.find('\0') != std::string::npos) {
    throw Error(errc::kInvalidArgument, "runtime", "a class name cannot hold a zero character");
  }
  std::shared_ptr<IClassFactory> factory;
  forgetErrorInfo();
  const std::int32_t result = impl_->getClassObject(name.c_str(), &factory);
  // Only negative results fail. A positive answer that comes with a factory is accepted.
  if (result < 0) raiseFailure(result, impl_->file, call());
  if (!factory) {
    throw Error(
        errc::kBadComponent, "runtime",
        impl_->file.string() + ": " + call() + " reported success but gave no class object");
  }
  // The factory now holds the component itself, so the cache's reference is no longer the only
  // one, and freeUnusedComponents() leaves the component loaded.
  return keepingLoaded(impl_->self.lock(), std::move(factory));
}

ObjectPtr Component::createInstance(std::string_view className) {
  // The temporary factory is released after CreateInstance, so the object is wrapped with its own
  // reference to the component.
  ObjectPtr object = classObject(className)->CreateInstance();
  if (!object) {
    throw Error(errc::kFailed, "runtime",
                impl_->file.string() + ": the class object of \"" + std::string(className) +
                    "\" created nothing");
  }
  return keepingLoaded(impl_->self.lock(), std::move(object));
}

void Component::registerServer() {
  forgetErrorInfo();
  if (const std::int32_t result = impl_->registerServer(); result < 0) {
    raiseFailure(result, impl_->file, "DllRegisterServer");
  }
}

void Component::unregisterServer() {
  forgetErrorInfo();
  if (const std::int32_t result = impl_->unregisterServer(); result < 0) {
    raiseFailure(result, impl_->file, "DllUnregisterServer");
  }
}

bool Component::canUnloadNow() {
  // Any answer other than kOk, failures included, counts as "still in use".
  return impl_->canUnloadNow() == kOk;
}

std::optional<std::span<const std::uint8_t>> Component::resource(ResourceKind kind,
                                                                 std::int32_t id) {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
  forgetErrorInfo();
  const std::int32_t result = impl_->getResource(static_cast<std::int32_t>(kind), id, &data, &size);
  // Named only when the call fails.
  const auto call = [&] {
    return "DllGetResource(" + kindName(kind) + " " + std::to_string(id) + ")";
  };
  // Both answers mean "absent". A description the component may have left is discarded so it does
  // not linger on this thread.
  if (result == kFalse || result == errc::kResourceNotFound) {
    forgetErrorInfo();
    return std::nullopt;
  }
  if (result < 0) raiseFailure(result, impl_->file, call());
  // Positive codes other than kFalse are refused. Null data with size 0 is accepted as an empty
  // resource.
  if (result != kOk || (data == nullptr && size != 0)) {
    throw Error(errc::kBadComponent, "runtime",
                impl_->file.string() + ": " + call() + " gave the unexpected answer " +
                    std::to_string(result) + " or no data");
  }
  // The span points into the component's memory and does not itself keep the component loaded.
  return std::span<const std::uint8_t>(data, size);
}

std::span<const std::uint8_t> Component::requireResource(ResourceKind kind, std::int32_t id) {
  if (auto bytes = resource(kind, id)) return *bytes;
  throw Error(
      errc::kResourceNotFound, "runtime",
      impl_->file.string() + " carries no " + kindName(kind) + " resource " + std::to_string(id));
}

std::optional<std::string> Component::string(std::int32_t id) {
  // Copies the bytes, so the string outlives the component.
  if (auto bytes = resource(ResourceKind::String, id)) return std::string(asText(*bytes));
  return std::nullopt;
}

VersionBlock Component::versionBlock() {
  // Only resource id 1 is read for the version block and, below, for the type library.
  return parseVersionBlock(asText(requireResource(ResourceKind::VersionBlock, 1)),
                           impl_->file.string() + " (version block)");
}

TypeLibrary Component::typeLibrary() {
  return parseTypeLibrary(asText(requireResource(ResourceKind::TypeLibrary, 1)),
                          impl_->file.string() + " (type library)");
}

namespace {

// "/a/dd-components, /b/dd-components": where records were looked for.
std::string searchPathText() {
  std::string text;
  for (const auto& folder : registrySearchPath()) {
    // A separator goes before every folder but the first. Example: two folders give "a, b".
    text += (text.empty() ? "" : ", ") + folder.string();
  }
  return text.empty() ? std::string("no registry folder") : text;
}

}  // namespace

std::shared_ptr<Component> loadRegistered(std::string_view typeLibrary) {
  std::optional<RegistrationRecord> record = readRecord(typeLibrary);
  if (!record) {
    throw Error(errc::kClassNotRegistered, "runtime",
                "no component is registered for the type library \"" + std::string(typeLibrary) +
                    "\" in " + searchPathText());
  }
  // When the file is already loaded, load() returns the cached Component.
  return Component::load(record->file);
}

ObjectPtr createInstance(std::string_view progId) {
  // Type library names may hold dots, class names do not: the class is after the last one.
  const std::size_t dot = progId.rfind('.');
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == progId.size()) {
    throw Error(errc::kInvalidArgument, "runtime",
                "\"" + std::string(progId) + "\" is no class name of the form TypeLibrary.Class");
  }
  const std::string_view typeLibrary = progId.substr(0, dot);
  const std::string_view className = progId.substr(dot + 1);
  std::optional<RegistrationRecord> record = readRecord(typeLibrary);
  if (!record) {
    throw Error(errc::kClassNotRegistered, "runtime",
                "the class \"" + std::string(progId) + "\" is not registered: no record for \"" +
                    std::string(typeLibrary) + "\" in " + searchPathText());
  }
  // The record must list the class before its file is loaded at all.
  if (std::find(record->classes.begin(), record->classes.end(), className) ==
      record->classes.end()) {
    throw Error(errc::kClassNotRegistered, "runtime",
                "the class \"" + std::string(progId) + "\" is not registered: the record of \"" +
                    std::string(typeLibrary) + "\" does not list \"" + std::string(className) +
                    "\"");
  }
  return Component::load(record->file)->createInstance(className);
}

std::size_t freeUnusedComponents() {
  LoadedComponents& components = loaded();
  // Unloaded after the lock is released, so a component's static destructors can still
  // ask the runtime for something.
  std::vector<std::shared_ptr<Component>> unloading;
  {
    const std::lock_guard lock(components.mutex);
    for (auto it = components.byFile.begin(); it != components.byFile.end();) {
      // Only the cache holds it: no handle, class object or instance from the runtime is
      // out. Nobody can take a new handle without the lock.
      if (it->second.use_count() == 1 && it->second->canUnloadNow()) {
        unloading.push_back(std::move(it->second));
        it = components.byFile.erase(it);
      } else {
        ++it;
      }
    }
  }
  const std::size_t count = unloading.size();
  // Dropping the last references destroys each Impl, which closes its library here, outside the
  // lock.
  unloading.clear();
  return count;
}

bool isLoaded(const fs::path& file) {
  std::error_code ec;
  // For an existing file this gives the same key that load() stores. When the path cannot be
  // resolved, the file is reported as not loaded.
  const fs::path path = fs::weakly_canonical(file, ec);
  if (ec) return false;
  LoadedComponents& components = loaded();
  const std::lock_guard lock(components.mutex);
  return components.byFile.contains(path);
}

}  // namespace dd::rt
