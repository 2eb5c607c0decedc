// The builder of every command, by item name: each walks its command's description.

#include "commands/ArrayMemberCommands.hpp"
#include "commands/CommandEngine.hpp"
#include "commands/CommonPracticeCommands.hpp"
#include "commands/UniversalCommands.hpp"
#include "frame/ItemBuilders.hpp"

namespace dd::plugin {
namespace {

using Row = NamedBuilder<AttributeBuilder<IDDHartCommand>>;
using commands::buildFromDescription;
namespace universal = commands::universal;
namespace common_practice = commands::common_practice;
namespace array_member = commands::array_member;

// clang-format off
constexpr std::array<Row, 23> kRows{{
    {"read_unique_identifier",                &buildFromDescription<universal::kReadUniqueIdentifier>},
    {"read_pv",                               &buildFromDescription<universal::kReadPv>},
    {"read_pv_current_and_percent_range",     &buildFromDescription<universal::kReadPvCurrentAndPercentRange>},
    {"read_dynamic_variables_and_pv_current", &buildFromDescription<universal::kReadDynamicVariablesAndPvCurrent>},
    {"write_polling_address",                 &buildFromDescription<universal::kWritePollingAddress>},
    {"read_unique_identifier_with_tag",       &buildFromDescription<universal::kReadUniqueIdentifierWithTag>},
    {"read_message",                          &buildFromDescription<universal::kReadMessage>},
    {"read_tag_descriptor_date",              &buildFromDescription<universal::kReadTagDescriptorDate>},
    {"read_pv_sensor_info",                   &buildFromDescription<universal::kReadPvSensorInfo>},
    {"read_pv_output_info",                   &buildFromDescription<universal::kReadPvOutputInfo>},
    {"read_final_assembly_number",            &buildFromDescription<universal::kReadFinalAssemblyNumber>},
    {"write_message",                         &buildFromDescription<universal::kWriteMessage>},
    {"write_tag_descriptor_date",             &buildFromDescription<universal::kWriteTagDescriptorDate>},
    {"write_final_assembly_number",           &buildFromDescription<universal::kWriteFinalAssemblyNumber>},
    {"write_pv_damping_value",                &buildFromDescription<common_practice::kWritePvDampingValue>},
    {"write_pv_range_values",                 &buildFromDescription<common_practice::kWritePvRangeValues>},
    {"reset_configuration_change_flag",       &buildFromDescription<common_practice::kResetConfigurationChangeFlag>},
    {"perform_master_reset_42",               &buildFromDescription<common_practice::kPerformMasterReset>},
    {"write_pv_units",                        &buildFromDescription<common_practice::kWritePvUnits>},
    {"read_additional_transmitter_status",    &buildFromDescription<common_practice::kReadAdditionalTransmitterStatus>},
    {"write_number_of_response_preambles",    &buildFromDescription<common_practice::kWriteNumberOfResponsePreambles>},
    {"read_member_of_variable_array",         &buildFromDescription<array_member::kReadMemberOfVariableArray>},
    {"write_member_of_variable_array",        &buildFromDescription<array_member::kWriteMemberOfVariableArray>},
}};
// clang-format on

}  // namespace

// Pairs kCommandNames with the 23 rows, each row an item name and buildFromDescription
// instantiated on that command's constexpr description. The description is fixed as a template
// argument, so a row's builder only forwards the kernel, component model and host command to
// buildCommand along with that description. The command groups are kept apart: universal, then
// common practice, then array member. constinit requires the table to be constant-initialized, so
// it is complete before any dynamic initializer runs and can be used from one.
constinit const CommandBuilderTable kCommandBuilders{kCommandNames, kRows};

}  // namespace dd::plugin
