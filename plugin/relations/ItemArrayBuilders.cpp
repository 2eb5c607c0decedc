// The item arrays dynamic_variables and variable_array.

#include "frame/ItemBuilders.hpp"
#include "frame/MemberName.hpp"
#include "relations/GroupingEngine.hpp"

namespace dd::plugin {
namespace {

using relations::ArrayElement;
using relations::ItemArrayDescription;

constexpr std::string_view kFile = "11/98/0101/V0_Korvan-Basic_base.ddl";

// Elements 1 and 2 are the collections of the primary and the secondary variable.
constexpr ArrayElement kDynamicVariablesElements[] = {
    {1, "pv", ItemKind::kCollection, std::nullopt, "PV|fr|VP|de|PV|kt|.b.PV.e.", ""},
    {2, "sv", ItemKind::kCollection, std::nullopt, "SV|fr|SV|de|SV|kt|.b.SV.e.", ""},
};
constexpr ItemArrayDescription kDynamicVariables{kDynamicVariablesElements};

// The device's variables by the number commands 144 and 145 read and write them under, in
// the description's order (not sorted: 51 and 52 follow 55). Elements 145 and 146 reach
// the sensor limits through the primary variable's collection.
constexpr ArrayElement kVariableArrayElements[] = {
    {2, "hold_status"},
    {18, "simulation_value"},
    {32, "errormessage"},
    {33, "manualhold"},
    {34, "version"},
    {48, "zeroPointCH1"},
    {49, "slopeCH1"},
    {50, "zeroPointUnitCH1"},
    {53, "zeroPointCH2"},
    {54, "slopeCH2"},
    {55, "zeroPointUnitCH2"},
    {51, "timeCH1"},
    {52, "dateCH1"},
    {56, "timeCH2"},
    {57, "dateCH2"},
    {64, "dravActiveProg"},
    {65, "dravAutomatik"},
    {66, "dravExtControl"},
    {67, "holdSource"},
    {68, "assemblyPosition"},
    {80, "mirvActiveProg"},
    {81, "mirvAutomatic"},
    {82, "mirvExtControl"},
    {96, "controller"},
    {98, "setvalue"},
    {100, "setpointunit"},
    {101, "unitLC1"},
    {102, "unitLC2"},
    {103, "unitLC3"},
    {104, "unitLC4"},
    {105, "unitLC5"},
    {112, "lc1"},
    {113, "lc2"},
    {114, "lc3"},
    {115, "lc4"},
    {116, "lc5"},
    {145, "sensor_lower_limit", ItemKind::kVariable, ChainedReference{"dynamic_variables", 1, "LOWER_SENSOR_LIMIT"_member, {kFile, 236, 46}}},
    {146, "sensor_upper_limit", ItemKind::kVariable, ChainedReference{"dynamic_variables", 1, "UPPER_SENSOR_LIMIT"_member, {kFile, 237, 46}}},
    {148, "setpointBuffer_1"},
    {149, "timeBuffer_1"},
    {150, "dateBuffer_1"},
    {151, "setpointBuffer_2"},
    {152, "timeBuffer_2"},
    {153, "dateBuffer_2"},
};
constexpr ItemArrayDescription kVariableArray{kVariableArrayElements};

}  // namespace

constinit const ItemArrayBuilderTable kItemArrayBuilders{
    kItemArrayNames,
    std::array<NamedBuilder<AttributeBuilder<IDDItemArray>>, 2>{{
        {"dynamic_variables", &relations::buildArrayFromDescription<kDynamicVariables>},
        {"variable_array", &relations::buildArrayFromDescription<kVariableArray>},
    }}};

}  // namespace dd::plugin
