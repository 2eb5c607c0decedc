#pragma once
// The bodies of the device's five methods. Each works through the method context of its
// run (BodyRun) and is reached only through the method body dispatcher.

#include <memory>
#include <string>

#include "frame/BuilderTable.hpp"
#include "hostmodel/Boolean.hpp"
#include "hostmodel/Identity.hpp"

namespace dd::plugin::methods {

/// Sets simulation_value to 0 and variable_array_index to 18 (the element of
/// simulation_value in variable_array), saves the values, then sends command 145, which
/// writes that element.
void stopSimulation(const KernelPtr& kernel, const ComponentModelPtr& componentModel,
                    std::string& name, std::shared_ptr<IDDReference>& object, Boolean& inAbort);

/// Sends command 38 (reset configuration changed flag), then saves the values.
void performResetConfiguration(const KernelPtr& kernel, const ComponentModelPtr& componentModel,
                               std::string& name, std::shared_ptr<IDDReference>& object,
                               Boolean& inAbort);

/// Sends command 42 (master reset), then saves the values.
void performMasterReset(const KernelPtr& kernel, const ComponentModelPtr& componentModel,
                        std::string& name, std::shared_ptr<IDDReference>& object, Boolean& inAbort);

/// Sends command 38 with a status buffer and reports its response code when it is not 0.
void resetConfigurationChangedFlag(const KernelPtr& kernel, const ComponentModelPtr& componentModel,
                                   std::string& name, std::shared_ptr<IDDReference>& object,
                                   Boolean& inAbort);

/// Computes header_state (1 when the device status shows anything but the configuration
/// changed bit, or the last communication failed; else 0), copies it to header_status and
/// saves the values. It communicates with nobody, so it never checks for an abort.
void headerStatusUpdate(const KernelPtr& kernel, const ComponentModelPtr& componentModel,
                        std::string& name, std::shared_ptr<IDDReference>& object, Boolean& inAbort);

}  // namespace dd::plugin::methods
