// The collections pv, sv and DTMData.

#include "frame/ItemBuilders.hpp"
#include "relations/GroupingEngine.hpp"
#include "texts/HartHelpTexts.hpp"

namespace dd::plugin {
namespace {

using relations::CollectionDescription;
using relations::CollectionMember;

// name, variable, description, help
inline constexpr CollectionMember kPvMembers[] = {
    {"DIGITAL_UNITS", "prime_unit", "Unit|fr|Unité phys|de|Phys.Einheit|kt|tanni", texts::kDigitalUnitsHelp},
    {"DIGITAL_VALUE", "sensor_value", "", texts::kDigitalValueHelp},
    {"SENSOR_UNITS", "sensor_units", "Snsr unit|fr|Unité capt|de|Sensoreinheit|kt|sennsa-rimiltuto", texts::kDigitalUnitsHelp},
    {"UPPER_SENSOR_LIMIT", "sensor_upper_limit", "USL|fr|MaxG|de|Ob.Meßb.grenze|kt|.b.USL.e.", texts::kUpperSensorLimitHelp},
    {"LOWER_SENSOR_LIMIT", "sensor_lower_limit", "LSL|fr|MinG|de|Unt.Meßb.grenze|kt|.b.LSL.e.", texts::kLowerSensorLimitHelp},
    {"MINIMUM_SPAN", "sensor_minimum_span", "Min span|fr|EMR mini|de|Min.Meßspanne|kt|saisyou supann", texts::kMinimumSpanHelp},
    {"DAMPING_VALUE", "sensor_damping_value", "Damp|fr|Amort|de|Dämpfung|kt|dannpinngu", texts::kDampingValueHelp},
    {"ANALOG_VALUE", "analog_value", "AO|fr|AO|de|Analogausgang|kt|.b.AO.e.", texts::kAnalogValueHelp},
    {"ALARM_CODE", "analog_alarm_code", "AO Alrm typ|fr|Type al SA|de|An.ausg.Alarmtyp|kt|.b.AO .e.ara-mutaipu", texts::kAlarmCodeHelp},
    {"PERCENT_RANGE", "input_percent_range", "% rnge|fr|% éch|de|% Meßspanne|kt|% rennzi", texts::kPercentRangeHelp},
    {"TRANSFER_FUNCTION", "input_transfer_function", "Xfer fnctn|fr|Fonct tr|de|Uebertr.funkt.|kt|dennsou taipu", texts::kTransferFunctionHelp},
    {"RANGE_UNITS", "input_units", "Rnge unit|fr|Unité échelle|de|Einheit|kt|rennzi tanni", texts::kRangeUnitsHelp},
    {"UPPER_RANGE_VALUE", "input_upper_value", "URV|fr|VHE|de|Meßende|kt|.b.URV.e.", texts::kUpperRangeValueHelp},
    {"LOWER_RANGE_VALUE", "input_lower_value", "LRV|fr|VBE|de|Meßanfang|kt|.b.LRV.e.", texts::kLowerRangeValueHelp},
    {"SENSOR_SERIAL_NUMBER", "sensor_serial_number", "Snsr s/n|fr|N° série capt|de|Sensor Seriennr.|kt|sennsa- .b.S/N.e.", texts::kSensorSerialNumberHelp},
};

// Uses the same member names as pv, so a name resolves by collection: DIGITAL_VALUE reaches
// sensor_value in pv but sensor2_value in sv. DIGITAL_UNITS reuses pv's help text, while
// DIGITAL_VALUE has its own help and an empty description.
inline constexpr CollectionMember kSvMembers[] = {
    {"DIGITAL_UNITS", "sensor2_digital_units", "Unit|fr|Unité phys|de|Phys.Einheit|kt|tanni", texts::kDigitalUnitsHelp},
    {"DIGITAL_VALUE", "sensor2_value", "", texts::kSecondaryValueHelp},
};

// Empty description and help are still passed to every member by buildCollection. Only a
// collection's own label and help are optional and can be left unset.
inline constexpr CollectionMember kDtmDataMembers[] = {
    {"TAG", "tag", "", ""},
    {"ADDRESSNr", "polling_address", "", ""},
};

// The label holds all language pieces in one string, and the member span covers all fifteen
// kPvMembers rows in their table order.
constexpr CollectionDescription kPv{"PV|fr|VP|de|PV|kt|.b.PV.e.", texts::kPrimaryVariableHelp,
                                    kPvMembers};
// Only two members, both also present in pv under the same names, so pv's member list is not a
// superset check for sv.
constexpr CollectionDescription kSv{"SV|fr|SV|de|SV|kt|.b.SV.e.", texts::kSecondaryVariableHelp,
                                    kSvMembers};
// The host's own data: neither label nor help.
constexpr CollectionDescription kDtmData{std::nullopt, std::nullopt, kDtmDataMembers};

}  // namespace

// Three rows, each bound at compile time to one description through
// buildCollectionFromDescription, which ignores the kernel and component model. Building a
// collection therefore never looks anything up; it only copies its description's data into the
// host object.
constinit const CollectionBuilderTable kCollectionBuilders{
    kCollectionNames,
    std::array<NamedBuilder<AttributeBuilder<IDDItemCollection>>, 3>{{
        {"pv", &relations::buildCollectionFromDescription<kPv>},
        {"sv", &relations::buildCollectionFromDescription<kSv>},
        {"DTMData", &relations::buildCollectionFromDescription<kDtmData>},
    }}};

}  // namespace dd::plugin
