#pragma once
// The class objects that DllGetClassObject hands out: one per creatable class.

#include <memory>

#include "frame/ModuleLock.hpp"
#include "runtime/EntryPoints.hpp"

namespace dd::plugin {

template <class Class>
class ClassFactory final : public rt::IClassFactory {
 public:
  ObjectPtr CreateInstance() override { return std::make_shared<Class>(); }
  void LockServer(bool Lock) override { ModuleLock::lockServer(Lock); }

 private:
  ModuleLock::LiveObject live_;
};

}  // namespace dd::plugin
