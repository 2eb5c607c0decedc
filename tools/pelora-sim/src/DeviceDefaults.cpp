/*
 * Holds the factory values as one constant table and offers two reads of it: deviceDefaults hands
 * out the whole table in its row order, and defaultRow finds one row by its exact name. Nothing
 * here changes after start, so a returned span or pointer refers into the same static rows for the
 * whole run. The starting values agree with one another: 7.0 pH sits halfway across the input
 * range 0 to 14, which is the 50 percent of input_percent_range and the 12 mA halfway across 4 to
 * 20 mA. That range lies within the sensor limits -2 to 16, and its 14 pH span is above the
 * minimum span of 1.
 */
#include "DeviceDefaults.hpp"

#include <limits>

namespace pelora_sim {
namespace {

// C and V name the two Keep values briefly so the table's third column stays narrow. Ten rows use
// V: the four process values, the two placeholders, simulation_value, hold_status, errormessage
// and setvalue.
constexpr auto C = Keep::Configuration;
// The literal's form picks the variant alternative: an LL suffix makes it long long, a decimal
// point makes it double, and Text makes it a string view. So simulation_value (0.0) holds a double
// while hold_status (0LL) holds an integer, although both start at zero. The unit codes are all
// given as LL.
constexpr auto V = Keep::Volatile;
// A quiet NaN, used only for dummyFloat. NaN compares unequal to everything, itself included, so a
// check for this starting value needs std::isnan rather than ==.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Units: 59 pH, 36 mV, 57 %, 32 degC, 33 degF. The process values (sensor_value,
// sensor2_value, analog_value, input_percent_range) are worked out on every reply; their
// rows give the value before the first one.
// clang-format off
constexpr DefaultRow kDefaults[] = {
    // identity and texts
    {"tag",                       Text{"PH-4711"},            C},
    {"descriptor",                Text{"PELORA S PH"},        C},
    {"message",                   Text{"SIMULATED TRANSMITTER"}, C},
    {"date",                      Text{"2026-12-01"},         C},
    {"final_assembly_number",     610230LL,                   C},
    {"polling_address",           0LL,                        C},
    {"request_preambles",         5LL,                        C},
    {"response_preambles",        5LL,                        C},
    {"universal_revision",        5LL,                        C},
    {"transmitter_revision",      1LL,                        C},
    {"software_revision",         23LL,                       C},
    // Command 0 carries this byte whole; HART reads hardware revision 1 in its upper five
    // bits and physical signaling code 0 (Bell 202 current, a 4-20 mA loop) in its lower
    // three, as physical_signaling_code below says.
    {"hardware_revision",         (1LL << 3) | 0LL,           C},
    {"device_flags",              0LL,                        C},
    {"physical_signaling_code",   0LL,                        C},
    {"write_protect",             0LL,                        C},
    {"private_label_distributor", 17LL,                       C},
    // primary variable: sensor, range and output
    {"prime_unit",                59LL,                       C},
    {"sensor_units",              59LL,                       C},
    {"sensor_serial_number",      123456LL,                   C},
    {"sensor_upper_limit",        16.0,                       C},
    {"sensor_lower_limit",        -2.0,                       C},
    {"sensor_minimum_span",       1.0,                        C},
    {"sensor_damping_value",      2.0,                        C},
    {"input_units",               59LL,                       C},
    {"input_upper_value",         14.0,                       C},
    {"input_lower_value",         0.0,                        C},
    {"input_transfer_function",   0LL,                        C},
    {"analog_alarm_code",         0LL,                        C},
    {"sensor2_digital_units",     32LL,                       C},
    {"sensor_value",              7.0,                        V},
    {"sensor2_value",             25.0,                       V},
    {"analog_value",              12.0,                       V},
    {"input_percent_range",       50.0,                       V},
    // placeholders of the replies
    {"dummyByte",                 0LL,                        V},
    {"dummyFloat",                kNaN,                       V},
    // simulation, hold and device state
    {"simulation_value",          0.0,                        V},
    {"hold_status",               0LL,                        V},
    {"manualhold",                0LL,                        C},
    {"errormessage",              Text{""},                   V},
    {"version",                   3LL,                        C},
    // calibration data of the two channels
    {"zeroPointCH1",              7.02,                       C},
    {"slopeCH1",                  58.9,                       C},
    {"zeroPointUnitCH1",          59LL,                       C},
    {"timeCH1",                   Text{"09:41"},              C},
    {"dateCH1",                   Text{"01.12.26"},           C},
    {"zeroPointCH2",              6.98,                       C},
    {"slopeCH2",                  59.1,                       C},
    {"zeroPointUnitCH2",          59LL,                       C},
    {"timeCH2",                   Text{"09:55"},              C},
    {"dateCH2",                   Text{"01.12.26"},           C},
    // cleaning and calibration unit
    {"dravActiveProg",            0LL,                        C},
    {"dravAutomatik",             0LL,                        C},
    {"dravExtControl",            0LL,                        C},
    {"holdSource",                0LL,                        C},
    {"assemblyPosition",          0LL,                        C},
    {"mirvActiveProg",            0LL,                        C},
    {"mirvAutomatic",             0LL,                        C},
    {"mirvExtControl",            0LL,                        C},
    // controller
    {"controller",                0LL,                        C},
    {"setvalue",                  0LL,                        V},
    {"setpoint",                  7.0,                        C},
    {"setpointunit",              59LL,                       C},
    // limit contacts
    {"lc1",                       0LL,                        C},
    {"lc2",                       0LL,                        C},
    {"lc3",                       0LL,                        C},
    {"lc4",                       0LL,                        C},
    {"lc5",                       0LL,                        C},
    {"unitLC1",                   59LL,                       C},
    {"unitLC2",                   59LL,                       C},
    {"unitLC3",                   59LL,                       C},
    {"unitLC4",                   59LL,                       C},
    {"unitLC5",                   59LL,                       C},
    {"lc1AlarmThreshold",         12.0,                       C},
    {"lc2AlarmThreshold",         12.0,                       C},
    {"lc3AlarmThreshold",         12.0,                       C},
    {"lc4AlarmThreshold",         12.0,                       C},
    {"lc5AlarmThreshold",         12.0,                       C},
    {"lc1OffThreshold",           10.0,                       C},
    {"lc2OffThreshold",           10.0,                       C},
    {"lc3OffThreshold",           10.0,                       C},
    {"lc4OffThreshold",           10.0,                       C},
    {"lc5OffThreshold",           10.0,                       C},
    {"lc1OnThreshold",            11.0,                       C},
    {"lc2OnThreshold",            11.0,                       C},
    {"lc3OnThreshold",            11.0,                       C},
    {"lc4OnThreshold",            11.0,                       C},
    {"lc5OnThreshold",            11.0,                       C},
    // calibration buffers
    {"setpointBuffer_1",          4.01,                       C},
    {"timeBuffer_1",              Text{"09:30"},              C},
    {"dateBuffer_1",              Text{"01.12.26"},           C},
    {"setpointBuffer_2",          7.0,                        C},
    {"timeBuffer_2",              Text{"09:35"},              C},
    {"dateBuffer_2",              Text{"01.12.26"},           C},
};
// clang-format on

}  // namespace

// The span takes its size from the array type, so it covers every row and adding a row needs no
// count changed elsewhere. The rows keep their order in the source, grouped as its comments show.
std::span<const DefaultRow> deviceDefaults() noexcept {
  return kDefaults;
}

// A linear scan with an exact, case-sensitive comparison, which returns the first row whose name
// matches. manufacturer_id, device_type and device_id have no row and so give nullptr, as does any
// misspelt name.
const DefaultRow* defaultRow(std::string_view name) noexcept {
  for (const DefaultRow& row : kDefaults) {
    // The pointer is into the static table, so it stays valid for the whole run and must not be
    // freed.
    if (row.name == name) return &row;
  }
  return nullptr;
}

}  // namespace pelora_sim
