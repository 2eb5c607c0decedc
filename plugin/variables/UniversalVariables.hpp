/*
 * Declares each universal, common-practice and host-kept variable as a constant array of steps,
 * which buildFromSteps receives as a template argument and replays in order. The steps are
 * registered by name in kUniversalVariables, so a variable is reachable only through its row
 * there. Enumeration steps take their entries either from own EnumEntry arrays or, through
 * CopiedEntries and CopiedBits, from the named code table, limited to the listed codes. The only
 * row with a second builder is __ZEL__FDTLogingLocation, which runs markValid after
 * buildFromSteps. sensor_value's display format is chosen when asked, from the value the kernel
 * holds at that moment.
 */
#pragma once
// The builders of the universal and common-practice variables: identity, tag and texts,
// revisions, preambles and flags; the primary and secondary process values with their
// sensor, range and output data; two placeholders; and the variables the host keeps for
// itself (names beginning with "__ZEL__"). The device status byte is built with the other
// status bytes.
//
// Each builder applies label, help, class, handling, constant unit and type in this order,
// except final_assembly_number, whose handling comes after its type, and
// __ZEL__FDTLogingLocation, which marks itself valid first.

#include <array>
#include <cstdint>

#include "frame/ItemBuilders.hpp"
#include "texts/HartHelpTexts.hpp"
#include "variables/ReservedCodes.hpp"
#include "variables/UnitSubsets.hpp"
#include "variables/UniversalChoices.hpp"
#include "variables/UniversalHelpTexts.hpp"
#include "variables/VariableEngine.hpp"

namespace dd::plugin::variables {

// ---- the codes other variables take from the code tables ----

inline constexpr std::int32_t kPhysicalSignalingValues[] = {0, 1, 2};
// The bit masks device_flags copies from flag_assignment; its BitEnumerated bound of 4 is the
// highest of them.
inline constexpr std::int32_t kDeviceFlagMasks[] = {1, 2, 4};
// Codes copied from write_protect_code; codes the table lacks or this list omits are not offered.
inline constexpr std::int32_t kWriteProtectValues[] = {0, 1, 250, 251, 252, 253};
// Codes copied from alarm_selection_code for analog_alarm_code.
inline constexpr std::int32_t kAnalogAlarmValues[] = {0, 1, 239, 250, 251, 252, 253};
// Only code 0 is copied from transfer_function_code; input_transfer_function adds 251 from its own
// entries.
inline constexpr std::int32_t kTransferFunctionValues[] = {0};

/// The distributors: companies 1 to 74 and 100, and the reserved codes, ascending.
inline constexpr auto kDistributorValues = [] {
  // The size must equal the count the loops write: 74 companies, plus 100, plus 250 to 253, gives
  // 79. More codes without a larger size make the constant evaluation write out of bounds and fail
  // to compile; fewer leave trailing zeros.
  std::array<std::int32_t, 79> codes{};
  // Index of the next free slot; the loops fill it in ascending code order.
  std::size_t next = 0;
  // Companies 1 to 74, contiguous.
  for (std::int32_t code = 1; code <= 74; ++code) codes[next++] = code;
  // Code 100 stands alone between the companies and the reserved codes.
  codes[next++] = 100;
  // The four codes 250 to 253, the last ones written.
  for (std::int32_t code = 250; code <= 253; ++code) codes[next++] = code;
  // The lambda runs at compile time, so kDistributorValues is a fixed array.
  return codes;
}();

// ---- own entries ----

inline constexpr EnumEntry kManufacturerEntries[] = {{17, "Quell + Mark"}};
// The single entry, so device_type offers only 152.
inline constexpr EnumEntry kDeviceTypeEntries[] = {{152, "KLV 610"}};
// response_code describes only code 0; other codes have no own entry.
inline constexpr EnumEntry kResponseCodeEntries[] = {{0, "Success|fr|Succès|de|Erfolg|kt|seikou"}};
// Appended after the entry copied from transfer_function_code, so the list reads 0, then 251.
inline constexpr EnumEntry kNoTransferFunction[] = {{251, kReservedNone}};

/// Refresh interval of the dynamic parameters, in seconds.
inline constexpr EnumEntry kDynAvailTimeEntries[] = {
    {0, "No Refresh|de|keine Aktualisierung"}, {5, "after 5 sec|de|nach 5 Sek."},
    {10, "after 10 sec|de|nach 10 Sek."},      {20, "after 20 sec|de|nach 20 Sek."},
    {30, "after 30 sec|de|nach 30 Sek."},      {60, "after 60 sec|de|nach 60 Sek."},
};
/// Refresh interval of the static parameters, in seconds.
inline constexpr EnumEntry kStaticAvailTimeEntries[] = {
    {0, "No Refresh|de|keine Aktualisierung"}, {120, "after 2 min|de|nach 2 Min."},
    {300, "after 5 min|de|nach 5 Min."},       {600, "after 10 min|de|nach 10 Min."},
    {1200, "after 20 min|de|nach 20 Min."},    {1800, "after 30 min|de|nach 30 Min."},
    {3600, "after 60 min|de|nach 60 Min."},
};
/// The description of 0 ends with a blank, as the description has it.
inline constexpr EnumEntry kRefreshOnConnectEntries[] = {
    {1, "Refresh Data Set|de|Datensatz Aktualisieren"},
    {0, "No Refresh|de|keine Aktualisierung "},
};
// Listed with 252 first, not in code order; it matches the second number of the Enumerated step of
// __ZEL__InterfaceVersion.
inline constexpr EnumEntry kInterfaceVersionEntries[] = {
    {252, "unknown"},
    {0, "Varnel IDL"},
    {1, "FDT 1.2"},
};

// ---- identity, texts and protocol data ----

inline constexpr VarStep kTag[] = {
    Label{"Tag|fr|Référence|de|Instr.kennzeichen|kt|tagu"},
    Help{kTagHelp},
    Class{VarClass::kDevice},
    Text{TypeCode::PackedAscii, 8},
};
// Twice the length of tag and half that of message.
inline constexpr VarStep kDescriptor[] = {
    Label{"Descriptor|fr|Descripteur|de|Beschreibung|kt|kizyutu"},
    Help{kDescriptorHelp},
    Class{VarClass::kDevice},
    Text{TypeCode::PackedAscii, 16},
};
// The longest of the packed texts: 32, against 8 for tag and 16 for descriptor.
inline constexpr VarStep kMessage[] = {
    Label{"Message|fr|Message|de|Nachricht|kt|meltuse-zi"},
    Help{kMessageHelp},
    Class{VarClass::kDevice},
    Text{TypeCode::PackedAscii, 32},
};
// Stored as a date type of length 3, not as packed text.
inline constexpr VarStep kDate[] = {
    Label{"Date|fr|Date|de|Datum|kt|hiduke"},
    Help{kDateHelp},
    Class{VarClass::kDevice},
    Text{TypeCode::Date, 3},
};
// Max is 16777215 = 2^24 − 1, the largest unsigned value of the three bytes the arithmetic step
// declares. The edit format "8u" is wide enough for its eight digits.
inline constexpr VarStep kFinalAssemblyNumber[] = {
    Label{"Final asmbly num|fr|Numéro ens final|de|Werknummer|kt|seizoubanngou"},
    Help{kFinalAssemblyNumberHelp},
    Class{VarClass::kDevice},
    Arithmetic{TypeCode::UnsignedInteger, 3},
    Max{0, Constant::Long(16777215)},
    EditFormat{"8u"},
    Handling{kReadWrite},
};
// Writable, with a maximum of 15 and no minimum step, so 0 to 15 are accepted.
inline constexpr VarStep kPollingAddress[] = {
    Label{"Poll addr|fr|Adresse|de|Aufrufadresse|kt|po-ru adoresu"},
    Help{kPollingAddressHelp},
    Class{VarClass::kHart},
    Handling{kWrite},
    Arithmetic{TypeCode::UnsignedInteger, 1},
    Max{0, Constant::Integer(15)},
};
// Its only entry is code 17 from kManufacturerEntries; no code table is copied.
inline constexpr VarStep kManufacturerId[] = {
    Label{"Manufacturer|fr|Fabricant|de|Hersteller|kt|me-ka-"},
    Help{kManufacturerIdHelp},
    Class{VarClass::kHart},
    Handling{kRead},
    Enumerated{1, 17},
    Entries{kManufacturerEntries},
};
// Like manufacturer_id, one own entry, here 152.
inline constexpr VarStep kDeviceType[] = {
    Label{"Model|fr|Type d'instrument|de|Gerätetyp|kt|moderu"},
    Help{kDeviceTypeHelp},
    Class{VarClass::kHart},
    Handling{kRead},
    Enumerated{1, 152},
    Entries{kDeviceTypeEntries},
};
// Three unsigned bytes with no Max step, so only the type bounds it, up to 16777215.
inline constexpr VarStep kDeviceId[] = {
    Label{"Dev id|fr|Id instrument|de|Gerätebezeichnung|kt|debaisu .b.ID.e."},
    Help{kDeviceIdHelp},
    Class{VarClass::kHart},
    Handling{kRead},
    Arithmetic{TypeCode::UnsignedInteger, 3},
};
// The revision numbers share the bound 253 on one unsigned byte.
inline constexpr VarStep kUniversalRevision[] = {
    Label{"Universal rev|fr|Indice universel|de|Universal Rev.|kt|yuniba-saru rebizyonn"},
    Help{kUniversalRevisionHelp},
    Class{VarClass::kHart},
    Handling{kRead},
    Arithmetic{TypeCode::UnsignedInteger, 1},
    Max{0, Constant::Integer(253)},
};
// Same bounds as universal_revision; only the label and help differ.
inline constexpr VarStep kTransmitterRevision[] = {
    Label{"Fld dev rev|fr|Indice instrument|de|Feldgeräte Rev.|kt|fwi-rudodebaisu rebizyonn"},
    Help{kTransmitterRevisionHelp},
    Class{VarClass::kHart},
    Handling{kRead},
    Arithmetic{TypeCode::UnsignedInteger, 1},
    Max{0, Constant::Integer(253)},
};
// Device class rather than HART, like hardware_revision, but with the 253 bound.
inline constexpr VarStep kSoftwareRevision[] = {
    Label{"Software rev|fr|Indice logiciel|de|Software Rev.|kt|sohutowhea rebizyonn"},
    Help{kSoftwareRevisionHelp},
    Class{VarClass::kDevice},
    Handling{kRead},
    Arithmetic{TypeCode::UnsignedInteger, 1},
    Max{0, Constant::Integer(253)},
};
/// Unlike the other revision numbers, no maximum.
inline constexpr VarStep kHardwareRevision[] = {
    Label{"Hardware rev|fr|Indice matériel|de|Hardware Rev.|kt|ha-dowhea rebizyonn"},
    Help{kHardwareRevisionHelp},
    Class{VarClass::kDevice},
    Handling{kRead},
    Arithmetic{TypeCode::UnsignedInteger, 1},
};
// Offers codes 0, 1 and 2 of physical_signaling_codes.
inline constexpr VarStep kPhysicalSignalingCode[] = {
    Label{"Physicl signl code|fr|Code signal phys|de|Code phys.Sign.|kt|fwizikaru sigunaru ko-do"},
    Help{kPhysicalSignalingCodeHelp},
    Class{VarClass::kDevice},
    Handling{kRead},
    Enumerated{1, 2},
    CopiedEntries{"physical_signaling_codes", kPhysicalSignalingValues},
};
// BitEnumerated{4} is the highest mask of kDeviceFlagMasks, as bitBoundOf computes it for the
// status bytes. Adding a mask of 8 there needs this bound raised too.
inline constexpr VarStep kDeviceFlags[] = {
    Label{"Dev flags|fr|Fanions instrument|de|Gerätekennzeichen|kt|debaisu sirusi"},
    Help{kDeviceFlagsHelp},
    Class{VarClass::kHart},
    Handling{kRead},
    BitEnumerated{4},
    CopiedBits{"flag_assignment", kDeviceFlagMasks},
};
// Accepts 2 to 20; unlike response_preambles it is read-only and of the device-specific class.
inline constexpr VarStep kRequestPreambles[] = {
    Label{"Num req preams|fr|Nbr préamb requis|de|Anz.ben.Einleit.|kt|puriannburusuu"},
    Help{kRequestPreamblesHelp},
    Class{VarClass::kDeviceSpecific},
    Handling{kRead},
    Arithmetic{TypeCode::UnsignedInteger, 1},
    Min{0, Constant::Integer(2)},
    Max{0, Constant::Integer(20)},
};
// Writable, with neither Min nor Max steps, so any one-byte value passes.
inline constexpr VarStep kResponsePreambles[] = {
    Label{"Num resp preams|fr|Nbre préamb req|de|Anz.Antw.Einl.|kt|puriannburusuu"},
    Help{kResponsePreamblesHelp},
    Class{VarClass::kHart},
    Handling{kWrite},
    Arithmetic{TypeCode::UnsignedInteger, 1},
};
// Enumerates the 79 codes of kDistributorValues from company_identification_code.
inline constexpr VarStep kPrivateLabelDistributor[] = {
    Label{"Distributor|fr|Distributeur|de|Vertreiber|kt|dhisutoribyu-ta-"},
    Help{kPrivateLabelDistributorHelp},
    Class{VarClass::kDevice},
    Handling{kRead},
    Enumerated{1, 253},
    CopiedEntries{"company_identification_code", kDistributorValues},
};
// Read-only: the host shows the mode but cannot set it through this variable.
inline constexpr VarStep kWriteProtect[] = {
    Label{"Write protect|fr|Protect en écrit|de|Schreibgeschützt|kt|kakikomikinnsi"},
    Help{kWriteProtectHelp},
    Class{VarClass::kDevice},
    Handling{kRead},
    Enumerated{1, 253},
    CopiedEntries{"write_protect_code", kWriteProtectValues},
};
/// Filled by every reply; the host keeps it (local) and its handling stays the host's.
inline constexpr VarStep kResponseCode[] = {
    Help{kResponseCodeHelp},
    Class{VarClass::kLocal, VarClass::kDiagnostic},
    Enumerated{1, 0},
    Entries{kResponseCodeEntries},
};

// ---- process values, sensor, range and output ----

inline constexpr VarStep kSensorValue[] = {
    Label{"Primary value|de|1.Prozesswert"},
    Class{VarClass::kSensor, VarClass::kDynamic},
    Handling{kRead},
    Arithmetic{TypeCode::Float},
    DisplayFormatFn{&sensorValueDisplayFormat},
};
// Offers every units_code entry outside the ranges of kNoSensorUnits, 139 codes in ascending
// order.
inline constexpr VarStep kSensorUnits[] = {
    Label{"PV Snsr unit|fr|Unité capt VP|de|PV Sensoreinheit|kt|.b.PV .e.sennsa- tanni"},
    Help{texts::kDigitalUnitsHelp},
    Class{VarClass::kSensor},
    Handling{kRead},
    Enumerated{1, 253},
    CopiedEntries{"units_code", kSensorUnitCodes},
};
// The sensor limits and minimum span share the ".3f" display format and carry no edit format,
// being read-only.
inline constexpr VarStep kSensorUpperLimit[] = {
    Label{"Upper limit sensor|de|Oberer Grenzwert Sensor"},
    Help{texts::kUpperSensorLimitHelp},
    Class{VarClass::kSensor},
    Handling{kRead},
    Arithmetic{TypeCode::Float},
    DisplayFormat{".3f"},
};
// Mirrors sensor_upper_limit with its own label and help.
inline constexpr VarStep kSensorLowerLimit[] = {
    Label{"Lower limit sensor|de|Unterer Grenzwert Sensor"},
    Help{texts::kLowerSensorLimitHelp},
    Class{VarClass::kSensor},
    Handling{kRead},
    Arithmetic{TypeCode::Float},
    DisplayFormat{".3f"},
};
// Same type, handling and format as the sensor limits.
inline constexpr VarStep kSensorMinimumSpan[] = {
    Label{"PV Min span|fr|EMR mini VP|de|PV min.Meßspanne|kt|.b.PV .e.saisyou supann"},
    Help{texts::kMinimumSpanHelp},
    Class{VarClass::kSensor},
    Handling{kRead},
    Arithmetic{TypeCode::Float},
    DisplayFormat{".3f"},
};
// Unit "s" comes from the ConstantUnit step, not from a unit variable; display and edit both use
// "2.0f", so fractions of a second are not shown.
inline constexpr VarStep kSensorDampingValue[] = {
    Label{"Damping 1.PV|de|Dämpfung 1. PW"},
    Class{VarClass::kSensor},
    Handling{kReadWrite},
    ConstantUnit{"s|kt|.b.s.e."},
    Arithmetic{TypeCode::Float},
    DisplayFormat{"2.0f"},
    EditFormat{"2.0f"},
};
// Three unsigned bytes, up to 16777215, displayed with "7d".
inline constexpr VarStep kSensorSerialNumber[] = {
    Label{"PV Snsr s/n|fr|N° série capt VP|de|PV Sens. Seriennr|kt|.b.PV .e.sennsa- .b.S/N.e."},
    Help{texts::kSensorSerialNumberHelp},
    Class{VarClass::kDevice},
    Handling{kRead},
    Arithmetic{TypeCode::UnsignedInteger, 3},
    DisplayFormat{"7d"},
};
// Fixed "10.1f", unlike sensor_value, whose format follows its current value.
inline constexpr VarStep kSensor2Value[] = {
    Label{"Secondary value|de|2.Prozesswert"},
    Help{texts::kDigitalValueHelp},
    Class{VarClass::kSensor, VarClass::kDynamic},
    Handling{kRead},
    Arithmetic{TypeCode::Float},
    DisplayFormat{"10.1f"},
};
// Shares kProcessUnits with prime_unit: pH, mV, %, °C and °F, in that order. The 59 is kPh, the
// first of them.
inline constexpr VarStep kSensor2DigitalUnits[] = {
    Label{"Unit SV|de|Einheit SV"},
    Class{VarClass::kSensor},
    Handling{kRead},
    Enumerated{1, 59},
    CopiedEntries{"units_code", kProcessUnits},
};
// Same five codes as sensor2_digital_units, but of the dynamic class and without a sensor class.
inline constexpr VarStep kPrimeUnit[] = {
    Label{"Unit PV|de|Einheit PV"},
    Class{VarClass::kDynamic},
    Handling{kRead},
    Enumerated{1, 59},
    CopiedEntries{"units_code", kProcessUnits},
};
// Read-only, yet carries an edit format "8.3f" next to the display format ".2f"; the unit is the
// constant "mA".
inline constexpr VarStep kAnalogValue[] = {
    Label{"Current value|de|Stromwert"},
    Help{texts::kAnalogValueHelp},
    Class{VarClass::kAnalogOutput, VarClass::kDynamic},
    Handling{kRead},
    ConstantUnit{"mA|kt|.b.mA.e."},
    Arithmetic{TypeCode::Float},
    DisplayFormat{".2f"},
    EditFormat{"8.3f"},
};
// Offers the seven codes of kAnalogAlarmValues from alarm_selection_code.
inline constexpr VarStep kAnalogAlarmCode[] = {
    Label{"AO Alrm typ|fr|Type al SA|de|An.ausg.Alarmtyp|kt|.b.AO .e.ara-mutaipu"},
    Help{texts::kAlarmCodeHelp},
    Class{VarClass::kAnalogOutput},
    Handling{kRead},
    Enumerated{1, 253},
    CopiedEntries{"alarm_selection_code", kAnalogAlarmValues},
};
// Unit fixed as "%"; dynamic as well as input class, so it is refreshed with the other dynamic
// values.
inline constexpr VarStep kInputPercentRange[] = {
    Label{"Percent span|de|Prozentspanne"},
    Help{texts::kPercentRangeHelp},
    Class{VarClass::kInput, VarClass::kDynamic},
    Handling{kRead},
    ConstantUnit{"%|kt|%"},
    Arithmetic{TypeCode::Float},
    DisplayFormat{".2f"},
};
/// Entry 0 copied from the code table, then an own entry 251.
inline constexpr VarStep kInputTransferFunction[] = {
    Label{"Transmission function|de|Übertragungsfkt."},
    Class{VarClass::kInput},
    Handling{kRead},
    Enumerated{1, 251},
    CopiedEntries{"transfer_function_code", kTransferFunctionValues},
    Entries{kNoTransferFunction},
};
// Copies the 17 codes of kRangeUnits, kept in their stored order rather than sorted; 251 is among
// them.
inline constexpr VarStep kInputUnits[] = {
    Label{"PV range unit|de|PV Messbereichseinheit"},
    Help{texts::kRangeUnitsHelp},
    Class{VarClass::kDynamic},
    Handling{kRead},
    Enumerated{1, 251},
    CopiedEntries{"units_code", kRangeUnits},
};
// Writable, with a display format of ".3f" and an edit format of "8.3f".
inline constexpr VarStep kInputUpperValue[] = {
    Label{"Upper range value|de|Messende"},
    Class{VarClass::kInput},
    Handling{kReadWrite},
    Arithmetic{TypeCode::Float},
    DisplayFormat{".3f"},
    EditFormat{"8.3f"},
};
// Same steps as input_upper_value apart from the label.
inline constexpr VarStep kInputLowerValue[] = {
    Label{"Lower range value|de|Messanfang"},
    Class{VarClass::kInput},
    Handling{kReadWrite},
    Arithmetic{TypeCode::Float},
    DisplayFormat{".3f"},
    EditFormat{"8.3f"},
};
/// Its valid values are the element indexes variable_array has at the time of the build.
inline constexpr VarStep kVariableArrayIndex[] = {
    Label{"Var. Number|de|Var. Nummer"},
    Class{VarClass::kLocal},
    IndexOf{"variable_array"},
};

// ---- placeholders and the host's own variables ----

inline constexpr VarStep kDummyByte[] = {
    Label{"dummy value"},
    Class{VarClass::kLocal},
    Handling{kReadWrite},
    Arithmetic{TypeCode::UnsignedInteger, 1},
};
// Local placeholder like dummyByte, but a float.
inline constexpr VarStep kDummyFloat[] = {
    Label{"dummy float"},
    Class{VarClass::kLocal},
    Handling{kReadWrite},
    Arithmetic{TypeCode::Float},
};
// No label step; the MarkValid step comes first, and its row in kUniversalVariables also runs
// markValid after the build.
inline constexpr VarStep kFdtLogingLocation[] = {
    MarkValid{},
    Class{VarClass::kLocal},
    Handling{kReadWrite},
    Text{TypeCode::Ascii, 32},
};
// One signed byte with no Handling step, so its handling is whatever the engine gives by default.
inline constexpr VarStep kLastCommunicationStatus[] = {
    Label{"Last Communication Status"},
    Class{VarClass::kLocal},
    Arithmetic{TypeCode::Integer, 1},
};
// Codes are seconds; the largest, 60, fits in the one byte declared.
inline constexpr VarStep kDynAvailTime[] = {
    Label{"Dynamic Parameter Refresh|de|Aktualisierung dynamischer Parameter"},
    Help{kDynAvailTimeHelp},
    Class{VarClass::kLocal},
    Enumerated{1, 60},
    Entries{kDynAvailTimeEntries},
};
// Two bytes, because its largest code, 3600, exceeds 255, the top of one byte.
inline constexpr VarStep kStaticAvailTime[] = {
    Label{"Static Parameter Refresh|de|Aktualisierung statischer Parameter"},
    Help{kStaticAvailTimeHelp},
    Class{VarClass::kLocal},
    Enumerated{2, 3600},
    Entries{kStaticAvailTimeEntries},
};
// One byte holding 1 or 0; the entries list 1 before 0.
inline constexpr VarStep kRefreshOnConnect[] = {
    Label{"Refresh on Connect|de|Aktualisierung beim Verbindungsaufbau"},
    Help{kRefreshOnConnectHelp},
    Class{VarClass::kLocal},
    Enumerated{1, 1},
    Entries{kRefreshOnConnectEntries},
};
// Local and without help text; its codes are those of kInterfaceVersionEntries.
inline constexpr VarStep kInterfaceVersion[] = {
    Label{"Interface Version"},
    Class{VarClass::kLocal},
    Enumerated{1, 252},
    Entries{kInterfaceVersionEntries},
};

// clang-format off
inline constexpr std::array<NamedBuilder<VariableBuilder>, 46> kUniversalVariables = {{
    {"tag", {&buildFromSteps<kTag>}},
    {"descriptor", {&buildFromSteps<kDescriptor>}},
    {"message", {&buildFromSteps<kMessage>}},
    {"date", {&buildFromSteps<kDate>}},
    {"final_assembly_number", {&buildFromSteps<kFinalAssemblyNumber>}},
    {"polling_address", {&buildFromSteps<kPollingAddress>}},
    {"manufacturer_id", {&buildFromSteps<kManufacturerId>}},
    {"device_type", {&buildFromSteps<kDeviceType>}},
    {"device_id", {&buildFromSteps<kDeviceId>}},
    {"universal_revision", {&buildFromSteps<kUniversalRevision>}},
    {"transmitter_revision", {&buildFromSteps<kTransmitterRevision>}},
    {"software_revision", {&buildFromSteps<kSoftwareRevision>}},
    {"hardware_revision", {&buildFromSteps<kHardwareRevision>}},
    {"physical_signaling_code", {&buildFromSteps<kPhysicalSignalingCode>}},
    {"device_flags", {&buildFromSteps<kDeviceFlags>}},
    {"request_preambles", {&buildFromSteps<kRequestPreambles>}},
    {"response_preambles", {&buildFromSteps<kResponsePreambles>}},
    {"private_label_distributor", {&buildFromSteps<kPrivateLabelDistributor>}},
    {"write_protect", {&buildFromSteps<kWriteProtect>}},
    {"response_code", {&buildFromSteps<kResponseCode>}},
    {"sensor_value", {&buildFromSteps<kSensorValue>}},
    {"sensor_units", {&buildFromSteps<kSensorUnits>}},
    {"sensor_upper_limit", {&buildFromSteps<kSensorUpperLimit>}},
    {"sensor_lower_limit", {&buildFromSteps<kSensorLowerLimit>}},
    {"sensor_minimum_span", {&buildFromSteps<kSensorMinimumSpan>}},
    {"sensor_damping_value", {&buildFromSteps<kSensorDampingValue>}},
    {"sensor_serial_number", {&buildFromSteps<kSensorSerialNumber>}},
    {"sensor2_value", {&buildFromSteps<kSensor2Value>}},
    {"sensor2_digital_units", {&buildFromSteps<kSensor2DigitalUnits>}},
    {"prime_unit", {&buildFromSteps<kPrimeUnit>}},
    {"analog_value", {&buildFromSteps<kAnalogValue>}},
    {"analog_alarm_code", {&buildFromSteps<kAnalogAlarmCode>}},
    {"input_percent_range", {&buildFromSteps<kInputPercentRange>}},
    {"input_transfer_function", {&buildFromSteps<kInputTransferFunction>}},
    {"input_units", {&buildFromSteps<kInputUnits>}},
    {"input_upper_value", {&buildFromSteps<kInputUpperValue>}},
    {"input_lower_value", {&buildFromSteps<kInputLowerValue>}},
    {"variable_array_index", {&buildFromSteps<kVariableArrayIndex>}},
    {"dummyByte", {&buildFromSteps<kDummyByte>}},
    {"dummyFloat", {&buildFromSteps<kDummyFloat>}},
    {"__ZEL__FDTLogingLocation", {&buildFromSteps<kFdtLogingLocation>, &markValid}},
    {"__ZEL__LASTCOMMUNICATIONSTATUS", {&buildFromSteps<kLastCommunicationStatus>}},
    {"__ZEL__DynAvailTime", {&buildFromSteps<kDynAvailTime>}},
    {"__ZEL__StaticAvailTime", {&buildFromSteps<kStaticAvailTime>}},
    {"__ZEL__RefreshOnConnect", {&buildFromSteps<kRefreshOnConnect>}},
    {"__ZEL__InterfaceVersion", {&buildFromSteps<kInterfaceVersion>}},
}};
// clang-format on

}  // namespace dd::plugin::variables
