// The builder of every variable, by item name, gathered from the files of the variable
// groups.

#include "frame/ItemBuilders.hpp"
#include "variables/CodeTableVariables.hpp"
#include "variables/DeviceVariables.hpp"
#include "variables/StatusVariables.hpp"
#include "variables/UniversalVariables.hpp"

namespace dd::plugin {

constinit const VariableBuilderTable kVariableBuilders{
    kVariableNames,
    concatRows(variables::kCodeTableVariables, variables::kUniversalVariables,
               variables::kDeviceVariables, variables::kStatusVariables)};

}  // namespace dd::plugin
