// The five method bodies.

#include "methods/MethodBodies.hpp"

#include <cstdint>

#include "hostmodel/Method.hpp"
#include "methods/BodyRun.hpp"
#include "frame/CheckedCasts.hpp"

namespace dd::plugin::methods {
namespace {

// HART command numbers the bodies send.
constexpr std::int16_t kResetConfigurationChangedFlag = 38;
constexpr std::int16_t kPerformMasterReset = 42;
constexpr std::int16_t kWriteMemberOfVariableArray = 145;

// The element of variable_array that is simulation_value.
constexpr std::int16_t kSimulationValueElement = 18;

// The status buffer's size; its byte 0 receives the response code.
constexpr std::int32_t kStatusBytes = 3;
constexpr std::int32_t kResponseCodeByte = 0;

// Handling set-up before the send with status: all actions 0, mask 255 with action 0.
constexpr std::int32_t kHandlingAction = 0;
constexpr std::int32_t kHandlingMask = 255;

// Every device status bit but 0x40, the configuration changed bit.
constexpr std::int16_t kAllButConfigurationChanged = 0xBF;

// Sends the command, then saves the values unless the method was aborted.
template <std::int16_t kCommand>
void sendThenSave(const KernelPtr& kernel, const ComponentModelPtr& componentModel,
                  std::string& name, std::shared_ptr<IDDReference>& object, Boolean& inAbort) {
  BodyRun run(kernel, componentModel, name, object, inAbort);
  if (run.sendCommand(kCommand) == AfterCheck::End) return;
  run.context().SaveValues();
}

}  // namespace

void stopSimulation(const KernelPtr& kernel, const ComponentModelPtr& componentModel,
                    std::string& name, std::shared_ptr<IDDReference>& object, Boolean& inAbort) {
  BodyRun run(kernel, componentModel, name, object, inAbort);
  auto& context = run.context();
  context.AssignFloat("simulation_value", 0.0);
  context.AssignInteger("variable_array_index", kSimulationValueElement);
  // Saved first: the command transmits the values just assigned.
  context.SaveValues();
  run.sendCommand(kWriteMemberOfVariableArray);
}

void performResetConfiguration(const KernelPtr& kernel, const ComponentModelPtr& componentModel,
                               std::string& name, std::shared_ptr<IDDReference>& object,
                               Boolean& inAbort) {
  sendThenSave<kResetConfigurationChangedFlag>(kernel, componentModel, name, object, inAbort);
}

void performMasterReset(const KernelPtr& kernel, const ComponentModelPtr& componentModel,
                        std::string& name, std::shared_ptr<IDDReference>& object,
                        Boolean& inAbort) {
  sendThenSave<kPerformMasterReset>(kernel, componentModel, name, object, inAbort);
}

void resetConfigurationChangedFlag(const KernelPtr& kernel, const ComponentModelPtr& componentModel,
                                   std::string& name, std::shared_ptr<IDDReference>& object,
                                   Boolean& inAbort) {
  // The buffer exists before the context does.
  auto status = newHostObject<IDDByteBuffer>();
  status->SetLength(kStatusBytes);
  BodyRun run(kernel, componentModel, name, object, inAbort);
  auto& context = run.context();
  context.SetAllHandlingA(kHandlingAction);
  context.SetAllHandlingB(kHandlingAction);
  context.SetMaskHandlingA(kHandlingMask, kHandlingAction);
  context.SetMaskHandlingB(kHandlingMask, kHandlingAction);
  if (run.sendCommandWithStatus(kResetConfigurationChangedFlag, status) == AfterCheck::End) {
    return;
  }
  if (deref(status).Item(kResponseCodeByte) == 0) return;
  run.reportResponseCode(kResetConfigurationChangedFlag, deref(status).Item(kResponseCodeByte));
}

void headerStatusUpdate(const KernelPtr& kernel, const ComponentModelPtr& componentModel,
                        std::string& name, std::shared_ptr<IDDReference>& object,
                        Boolean& inAbort) {
  BodyRun run(kernel, componentModel, name, object, inAbort);
  auto& context = run.context();
  const std::int16_t deviceStatus = context.GetIntegerValue("device_status");
  context.AssignInteger("header_state", 0);
  if ((deviceStatus & kAllButConfigurationChanged) != 0) {
    context.AssignInteger("header_state", 1);
  } else if (context.GetIntegerValue("__ZEL__LASTCOMMUNICATIONSTATUS") != 0) {
    context.AssignInteger("header_state", 1);
  }
  context.AssignVariable("header_status", "header_state");
  context.SaveValues();
}

}  // namespace dd::plugin::methods
