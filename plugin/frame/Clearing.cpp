// The shared clearing routines. Kernel and component model are part of the routines'
// shape; nothing here uses them.

#include "frame/Clearing.hpp"

#include <cstdint>

#include "hostmodel/Boolean.hpp"

namespace dd::plugin {
namespace {

constexpr std::int32_t kVariableClassFlags = 13;
constexpr std::int32_t kMethodClassFlags = 11;

}  // namespace

void ClearVariableClass(const KernelPtr&, const ComponentModelPtr&,
                        std::shared_ptr<IDDVarClass>& varClass) {
  for (std::int32_t index = 0; index < kVariableClassFlags; ++index) {
    deref(varClass).Set(index, kFalse);
  }
}

void ClearVariableHandling(const KernelPtr&, const ComponentModelPtr&,
                           std::shared_ptr<IDDVariable>& variable) {
  deref(variable).SetHandling(kWriteHandling, kFalse);
  deref(variable).SetHandling(kReadHandling, kFalse);
}

void ClearMethodClass(const KernelPtr&, const ComponentModelPtr&,
                      std::shared_ptr<IDDMethodClass>& methodClass) {
  for (std::int32_t index = 0; index < kMethodClassFlags; ++index) {
    deref(methodClass).Set(index, kFalse);
  }
}

}  // namespace dd::plugin
