// The common start of a method body and the abort check after each communication.

#include "methods/BodyRun.hpp"

#include "frame/CheckedCasts.hpp"
#include "frame/Dispatch.hpp"

namespace dd::plugin::methods {

BodyRun::BodyRun(const KernelPtr& kernel, const ComponentModelPtr& componentModel,
                 std::string& name, std::shared_ptr<IDDReference>& object, Boolean& inAbort)
    : kernel_(kernel), componentModel_(componentModel), object_(object), inAbort_(inAbort) {
  const ObjectPtr created = deref(componentModel_).CreateMethodContext(object_, name);
  context_ = checkedUse<IDDMethodContext>(created);
  checkedUse<IDDMethodContextEx>(created);  // every context must offer it; no body calls it
}

AfterCheck BodyRun::sendCommand(std::int16_t command) {
  context_->SendCommand(command);
  return abortCheck();
}

AfterCheck BodyRun::sendCommandWithStatus(std::int16_t command,
                                          std::shared_ptr<IDDByteBuffer>& status) {
  context_->SendCommandWithStatus(command, status);
  return abortCheck();
}

AfterCheck BodyRun::reportResponseCode(std::int16_t command, std::int16_t responseCode) {
  context_->ReportResponseCode(command, responseCode);
  return abortCheck();
}

AfterCheck BodyRun::abortCheck() {
  std::int16_t state = 0;
  context_->GetAbortState(state);
  // InAbort is a bit mask: an abort method (InAbort all bits set) goes on whatever the state.
  const auto aborted = static_cast<std::int16_t>(state & ~inAbort_);
  if (aborted == 0) return AfterCheck::GoOn;
  runAbortMethods();
  resolveAbortMethods();
  return AfterCheck::End;
}

void BodyRun::runAbortMethods() {
  const auto abortList = context_->AbortMethods();
  const std::int32_t count = deref(abortList).Count();
  for (std::int32_t index = 0; index < count; ++index) {
    const auto id = abortList->Item(index);
    // The entry must name a method the registry knows; the object itself is not needed.
    const auto reference = deref(deref(componentModel_).Items()).Find(id);
    checkedAs<IDDMethod>(deref(reference).Method());
    std::string abortMethod = deref(id).Name();
    Boolean nestedInAbort = kTrue;
    dispatchMethodBody(kernel_, componentModel_, abortMethod, object_, nestedInAbort);
  }
}

void BodyRun::resolveAbortMethods() {
  const auto abortList = context_->AbortMethods();
  const std::int32_t count = deref(abortList).Count();
  for (std::int32_t index = 0; index < count; ++index) {
    // Nothing is accepted here; an object that is no method is not.
    checkedAs<IDDMethod>(deref(kernel_).GetMethod(abortList->Item(index)));
  }
}

}  // namespace dd::plugin::methods
