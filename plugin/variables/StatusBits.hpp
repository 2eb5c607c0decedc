/*
 * Each status bit is a BitEntry row holding its mask, its text, a FlagList of status flags and,
 * for the first four device_status bits, an array of OutputRecords. The FlagLists and OutputRecord
 * arrays are shared constants that the rows point to rather than repeat. The rows of each
 * device-specific byte form one array, and a StatusByte ties that array, through a non-owning
 * span, to the variable name and label of its byte; kStatusBytes gathers all eighteen of them.
 * Every text uses the same '|'-separated form as the other variable tables: an untagged default
 * text first, then pairs of language tag and text.
 */
#pragma once
// The bits of the status bytes, one row per bit, in ascending mask order: device_status,
// the HART field device status that comes with every reply, and the eighteen
// device-specific status bytes that command 48 reads (data byte N into
// xmtr_specific_status_N). The texts are the device's own, misspellings included.

#include <array>
#include <span>
#include <string_view>

#include "variables/VarSteps.hpp"

namespace dd::plugin::variables {

// Help text for the device_status variable, in the same tagged form as the bit texts, so a
// language whose tag is missing falls back to the untagged first segment.
inline constexpr std::string_view kDeviceStatusHelp =
    "Field Device Status- Data indicating that the Field Device has detected condition(s) in the Field Device relating to: its hardware / the validity of a variable / its operating status / an internal process.|fr|Etat de l'instrument- Données indiquant que l'instrument a détecté une ou plusieurs conditions relatives à: son matériel / la validité d'une variable / son état de fonctionnement / un processus interne.|de|Feldgerätestatus- Daten, die anzeigen, daß das Feldgerät einen oder mehrere Zustände im Feldgerät erkannt hat, bezogen auf: seine Hardware / die Gültigkeit einer Variablen / seinen Betriebszustand / einen internen Prozeß.|kt|fwi-rudodebaisu sute-tasu - fwi-rudodebaisuga tugini kannsuru zyoutaiwo kennsyutusitakotowo simesu de-tadesu: ha-dowhea / bariaburuno yuukousei / opere-thinngu sute-tasu / naibu purosesu.";

// Output status records of the device_status bits.
inline constexpr OutputRecord kDynamicVariableBad[] = {{OutputKind::kDynamicVariable, false, true}};
// Shared by the two device_status bits that mark the analog output as saturated; the row holds one
// record of kind kAnalogOutput.
inline constexpr OutputRecord kAnalogOutputBad[] = {{OutputKind::kAnalogOutput, false, true}};
// Same kind as kAnalogOutputBad, but with its two flags set the other way round, so the fixed-mode
// bit and the saturated bit give different output status.
inline constexpr OutputRecord kAnalogOutputFixed[] = {{OutputKind::kAnalogOutput, true, false}};

// An empty list, for the four device_status bits whose meaning is carried only by their output
// records.
inline constexpr FlagList kNoStatusFlags{};
// Status class misc alone: bit 0x20 of device_status and every row of the device-specific bytes
// use it.
inline constexpr FlagList kMisc{StatusFlag::kMisc};
// Used by bit 0x10 of device_status and also by bit 0x80 (malfunction), so both of those bits
// point to further status rather than to output records.
inline constexpr FlagList kMoreStatusAvailable{StatusFlag::kMoreStatusAvailable};
// Used only by bit 0x40 (configuration changed): it adds kIgnoreInTemporaryMaster to misc, and
// both flags stay in one list.
inline constexpr FlagList kMiscIgnoredInTemporaryMaster{StatusFlag::kMisc,
                                                        StatusFlag::kIgnoreInTemporaryMaster};

// clang-format off
inline constexpr BitEntry kDeviceStatusBits[] = {
    {0x01, "Process applied to the primary variable is outside the operating limits of the field device|fr|Variable primaire hors limites|de|Prozeß der Hauptvariablen ist außerhalb des Arbeitsbereiches des Feldgeräts|kt|purosesuno itizinyuuryokuga fwi-rudodebaisuno opere-thinngurimiltutowo koeteimasu", kNoStatusFlags, kDynamicVariableBad},
    {0x02, "Process applied to the non-primary variable is outside the operating limits of the field device|fr|Variable non primaire hors lim.|de|Prozeß der Nebenvariablen ist außerhalb des Arbeitsbereiches des Feldgeräts|kt|purosesuno itiziigainonyuuryokuga fwi-rudodebaisuno opere-thinngurimiltutowo koeteimasu", kNoStatusFlags, kDynamicVariableBad},
    {0x04, "Analog output 1 and its digital representation are outside the operating range limits, and not responding to input|fr|Var prim & sortie analog 1 sat|de|Analogausgang 1 und der digitale Wert sind außerhalb Meßbereich, keine Reaktion auf Eingangswert|kt|anarogusyuturyoku1to dezitaruhyouziga opere-thinngurennzirimiltutowo koeteimasu, nyuuryokuni outousimasenn", kNoStatusFlags, kAnalogOutputBad},
    {0x08, "Analog output 1 and its digital representation are in fixed mode, and not responsive to input changes|fr|Var prim & sortie analog 1 const|de|Analogausgang 1 und der digitale Wert sind auf Festwert, keine Uebereinstimmung mit Eingangswert|kt|anarogusyuturyoku1to dezitaruhyouziga koteimo-doni naltuteimasu, nyuuryokuga hennkasitemo outousimasenn", kNoStatusFlags, kAnalogOutputFixed},
    {0x10, "Field device has more status available|fr|Il y a d'autres infos d'état|de|Feldgerät hat mehr Statusinformationen|kt|fwi-rudodebaisuniha madasute-tasuga nokoltuteimasu", kMoreStatusAvailable},
    {0x20, "A reset or self test of the field device has occurred, or power has been removed and reapplied|fr|Démarrage initial|de|Feldgerät Kaltstart oder Selbsttest erfolgt, bzw.Energiezufuhr war unterbrochen|kt|fwi-rudodebaisuwo riseltutomataha seruhutesutosuruka, denngennwo irenaositekudasai", kMisc},
    {0x40, "A modification has been made to the configuration of the field device|fr|La configuration a changé|de|Feldgerät Konfiguration wurde verändert", kMiscIgnoredInTemporaryMaster},
    {0x80, "Field device has malfunctioned due to a hardware error or failure|fr|Mauvais fonctionnement instr.|de|Fehlfunktion Feldgerät: Gerätefehler oder Ausfall|kt|fwi-rudodebaisuha ha-dowheaera- mataha kosyounotame seizyounidousasimasenn", kMoreStatusAvailable},
};

// Every bit of a device-specific status byte is of status class misc alone, without
// output status records.

inline constexpr BitEntry kFailureState0Bits[] = {
    {0x02, "Memory error|de|Speicher fehlerhaft", kMisc},
    {0x04, "Data error in EEPROM|de|Datenfehler im EEPROM", kMisc},
    {0x08, "Invalid configuration|de|ungültige Konfiguration", kMisc},
    {0x10, "Invalif hardware ID|de|ungültige Hardware-Kennung", kMisc},
    {0x20, "Unknown NUH code|de|Unbekannte NUH-Kennung", kMisc},
    {0x40, "Malfunction of transmitter 2|de|Messumformer 2 fehlerhaft", kMisc},
    {0x80, "Malfunction of transmitter 1|de|Messumformer 1 fehlerhaft", kMisc},
};

// All eight bits of this byte have rows; in byte 0, by contrast, bit 0x01 has no row, so a set
// 0x01 there has no text.
inline constexpr BitEntry kFailureState1Bits[] = {
    {0x01, "VTQ message sensor 1 / IsFET 1 (IsFET leak current 1> 400 nA)|de|VTQ-Meldung Sensor 1/IsFET-Leckstrom 1>400 nA", kMisc},
    {0x02, "VTQ message sensor 2 / IsFET 2 (IsFET leak current 1> 400 nA)|de|VTQ-Meldung Sensor 2/IsFET-Leckstrom 2>400 nA", kMisc},
    {0x04, "Temperature sensor 1 defective|de|Temperaturfühler 1 fehlerhaft", kMisc},
    {0x08, "Temperature sensor 2 defective|de|Temperaturfühler 2 fehlerhaft", kMisc},
    {0x10, "RVN communication failure|de|Ausfall RVN-Kommunikation", kMisc},
    {0x20, "Assembly has not reached service position|de|Armatur hat Serviceposition nicht erreicht", kMisc},
    {0x40, "Assembly has not reached measuring position|de|Armatur hat Messposition nicht erreicht", kMisc},
    {0x80, "Revolver does not turn|de|Revolver dreht nicht", kMisc},
};

// No rows for masks 0x04 and 0x80. The English text of 0x08 also appears at mask 0x40 of byte 4,
// so only the byte and the mask tell those two apart.
inline constexpr BitEntry kFailureState2Bits[] = {
    {0x01, "Revolver end position recognition defective|de|Revolver Endlagererkennung fehlerhaft", kMisc},
    {0x02, "Data error in RVN EEPROM|de|Datenfehler in RVN-EEPROM", kMisc},
    {0x08, "Delta limit exceeded|de|Delta-Schwelle überschritteny", kMisc},
    {0x10, "Cleaner empty|de|Reiniger leer", kMisc},
    {0x20, "Buffer 1 empty|de|Puffer 1 leer", kMisc},
    {0x40, "Buffer 2 empty|de|Puffer 2 leer", kMisc},
};

// Only five masks are defined. For example, a byte read as 0x18 covers the rows 0x08 and 0x10, and
// a set 0x02, 0x04 or 0x20 matches no row.
inline constexpr BitEntry kFailureState3Bits[] = {
    {0x01, "RVN programme interrupted|de|RVN-Programm abgebrochen", kMisc},
    {0x08, "Compressed air failure|de|Druckluftausfall", kMisc},
    {0x10, "Water failure|de|Wasserausfall", kMisc},
    {0x40, "VTQ fault reference electrode 1|de|VTQ-Meldung Referenzelektrode 1", kMisc},
    {0x80, "VTQ fault reference electrode 2|de|VTQ-Meldung Referenzelektrode 2", kMisc},
};

// Masks 0x01 to 0x20 come in sensor pairs: 0x01, 0x02 and 0x04 belong to sensor 1, and 0x08, 0x10
// and 0x20 repeat them for sensor 2; 0x80 has no row.
inline constexpr BitEntry kFailureState4Bits[] = {
    {0x01, "Outside set slope range for sensor 1|de|eingestellter Steiheitsbereich Sensor 1 verlassen", kMisc},
    {0x02, "Outside set zero point for sensor 1|de|eingestellter Nullpunktsbereich Sensor 1 verlassen", kMisc},
    {0x04, "Outside set offset range for sensor 1|de|eingestellter Offsetbereich Sensor 1 verlassen", kMisc},
    {0x08, "Outside set slope range for sensor 2|de|eingestellter Steiheitsbereich Sensor 2 verlassen", kMisc},
    {0x10, "Outside set zero point for sensor 2|de|eingestellter Nullpunktsbereich Sensor 2 verlassen", kMisc},
    {0x20, "Outside set offset range for sensor 2|de|eingestellter Offsetbereich Sensor 2 verlassen", kMisc},
    {0x40, "Delta limit exceeded|de|Delta-Schwelle überschritten", kMisc},
};

// Masks 0x04, 0x40 and 0x80 have no rows; the input-2 counterparts of 0x08 and 0x10 sit at 0x01
// and 0x02 of byte 6.
inline constexpr BitEntry kFailureState5Bits[] = {
    {0x01, "MRL / electrode status of sensor 1 bad|de|MRL / Elektrodenzustand 1 schlecht", kMisc},
    {0x02, "MRL / electrode status of sensor 2 bad|de|MRL / Elektrodenzustand 2 schlecht", kMisc},
    {0x08, "Buffer difference of input 1 too small|de|Pufferdifferenz Kreis 1 zu gering", kMisc},
    {0x10, "Meas. value input 1 unstable|de|Messwert Kreis 1 nicht stabil", kMisc},
    {0x20, "Calibration aborted|de|Kalibrierung abgebrochen", kMisc},
};

// Bit 0x80 opens the measuring-range rows, which carry on in byte 7, so one group of related
// conditions spreads over two bytes.
inline constexpr BitEntry kFailureState6Bits[] = {
    {0x01, "Buffer difference of input 2 too small|de|Pufferdifferenz Kreis 2 zu gering", kMisc},
    {0x02, "Meas. value input 2 unstable|de|Messwert Kreis 2 nicht stabil", kMisc},
    {0x04, "Cleaner almost empty|de|Reiniger fast leer", kMisc},
    {0x08, "Buffer 1 almost empty|de|Puffer 1 fast leer", kMisc},
    {0x10, "Buffer 2 almost empty|de|Puffer 2 fast leer", kMisc},
    {0x20, "Actuator failure|de|Versagen Stellantrieb", kMisc},
    {0x40, "Dosing time monitor|de|Dosierzeitalarm", kMisc},
    {0x80, "Measuring range of main parameter 1 undershot|de|Messbereich Hauptparameter 1 unterschritten", kMisc},
};

// All eight bits have rows: 0x01 to 0x04 finish the measuring-range group begun at 0x80 of byte 6,
// and 0x80 starts the current-output group that byte 8 completes.
inline constexpr BitEntry kFailureState7Bits[] = {
    {0x01, "Measuring range of main parameter 2 undershot|de|Messbereich Hauptparameter 2 unterschritten", kMisc},
    {0x02, "Measuring range of main parameter 1 exceeded|de|Messbereich Hauptparameter 1 überschritten", kMisc},
    {0x04, "Measuring range of main parameter 2 exceeded|de|Messbereich Hauptparameter 2 überschritten", kMisc},
    {0x08, "Temperature measuring range 1 undershot|de|Temperaturbereich 1 unterschritten", kMisc},
    {0x10, "Temperature measuring range 2 undershot|de|Temperaturbereich 2 unterschritten", kMisc},
    {0x20, "Temperature measuring range 1 exceeded|de|Temperaturbereich 1 überschritten", kMisc},
    {0x40, "Temperature measuring range 2 exceeded|de|Temperaturbereich 2 überschritten", kMisc},
    {0x80, "Current output 1 below range|de|Strombereich Stromausgang 1 unterschritten", kMisc},
};

// Masks 0x08 to 0x80 give one row for each limit contact 1 to 5 in order, so contact n sits at
// mask 0x08 shifted left by n−1; contact 3, for example, is 0x20.
inline constexpr BitEntry kFailureState8Bits[] = {
    {0x01, "Current output 1 above range|de|Strombereich Stromausgang1 überschritten", kMisc},
    {0x02, "Current output 2 below range|de|Strombereich Stromausgang 2 unterschritten", kMisc},
    {0x04, "Current output 2 above range|de|Strombereich Stromausgang 2 überschritten", kMisc},
    {0x08, "Setpoint exceeded controller / limit contactor 1|de|Sollwert Regler / Grenzwertgeber 1 überschritten", kMisc},
    {0x10, "Setpoint exceeded controller / limit contactor 2|de|Sollwert Regler / Grenzwertgeber 2 überschritten", kMisc},
    {0x20, "Setpoint exceeded controller / limit contactor 3|de|Sollwert Regler / Grenzwertgeber 3 überschritten", kMisc},
    {0x40, "Setpoint exceeded controller / limit contactor 4|de|Sollwert Regler / Grenzwertgeber 4 überschritten", kMisc},
    {0x80, "Setpoint exceeded controller / limit contactor 5|de|Sollwert Regler / Grenzwertgeber 5 überschritten", kMisc},
};

// Only masks 0x02 to 0x10 are defined; undershoot rows for temperatures 1 and 2 come first, and
// the exceed rows follow in the same order.
inline constexpr BitEntry kFailureState9Bits[] = {
    {0x02, "Temperature 1, table value undershot|de|Tabellenwert Temperatur 1 unterschritten", kMisc},
    {0x04, "Temperature 2, table value undershot|de|Tabellenwert Temperatur 2 unterschritten", kMisc},
    {0x08, "Temperature 1, table value exceeded|de|Tabellenwert Temperatur 1 überschritten", kMisc},
    {0x10, "Temperature 2, table value exceeded|de|Tabellenwert Temperatur 2 überschritten", kMisc},
};

// Current-output rows at the low masks and delta-limit rows at the high masks; 0x04 to 0x20 have
// no rows.
inline constexpr BitEntry kFailureState10Bits[] = {
    {0x01, "Range for current output 1 too small|de|Stromausgangsbereich 1 zu klein", kMisc},
    {0x02, "Range for current output 2 too small|de|Stromausgangsbereich 2 zu klein", kMisc},
    {0x40, "Delta limit buffer 1 exceeded|de|Delta-Schwelle Puffer 1 überschritten", kMisc},
    {0x80, "Delta limit buffer 2 exceeded|de|Delta-Schwelle Puffer 2 überschritten", kMisc},
};

// From here on, the arrays feed the function-control bytes, which kStatusBytes places at
// xmtr_specific_status_11 to 14.
inline constexpr BitEntry kFunctionControl1Bits[] = {
    {0x04, "RVN service switch active|de|RVN-Serviceschalter aktiv", kMisc},
};

// Two rows only, at 0x10 and 0x20; any other set bit of this byte matches no row.
inline constexpr BitEntry kFunctionControl2Bits[] = {
    {0x10, "Current simulation active|de|Stromsimulation aktiv", kMisc},
    {0x20, "Service function active|de|Servicefunktion aktiv", kMisc},
};

// A single row at 0x04, just like function control 1.
inline constexpr BitEntry kFunctionControl3Bits[] = {
    {0x04, "Download active|de|Download aktiv", kMisc},
};

// Rows at 0x10 and 0x20 only; a byte read as 0x30 covers both of them.
inline constexpr BitEntry kFunctionControl4Bits[] = {
    {0x10, "Download error|de|Download-Fehler", kMisc},
    {0x20, "DAT updownload error|de|Datenfehler DAT-Baustein", kMisc},
};

// Feeds xmtr_specific_status_19, the first maintenance-request byte; masks 0x04 and 0x08 and
// everything above 0x10 have no rows.
inline constexpr BitEntry kMaintenanceRequest1Bits[] = {
    {0x01, "GWN channel 1 alarm|de|GWN-Alarm Kanal 1", kMisc},
    {0x02, "GWN channel 2 alarm|de|GWN-Alarm Kanal 2", kMisc},
    {0x10, "Calibration timer run out|de|Kalibriertimer abgelaufen", kMisc},
};

// Only the upper four bits are defined, one row for each converter, pH converters first and
// reference converters after them.
inline constexpr BitEntry kMaintenanceRequest2Bits[] = {
    {0x10, "Dynamic range of pH convertor 1 exceeded|de|Dynamik-Bereich pH-Wandler 1 überschritten", kMisc},
    {0x20, "Dynamic range of pH convertor 2 exceeded|de|Dynamik-Bereich pH-Wandler 2 überschritten", kMisc},
    {0x40, "Dynamic range of reference convertor 1 exceeded|de|Dynamik-Bereich Referenz-Wandler 1 überschritten", kMisc},
    {0x80, "Dynamic range of reference convertor 2 exceeded|de|Dynamik-Bereich Referenz-Wandler 2 überschritten", kMisc},
};

// Mask 0x04 has no row, and neither does 0x80. The leak-current texts here name 200 nA, while the
// rows of byte 1 name 400 nA.
inline constexpr BitEntry kMaintenanceRequest3Bits[] = {
    {0x01, "VTQ message IsFET sensor 1 (IsFET leak current 1>200 nA)|de|VTQ-Meldung IsFET-Sensor 1 (IsFET-Leckstrom 1>200 nA)", kMisc},
    {0x02, "VTQ message IsFET sensor 2 (IsFET leak current 2>200 nA)|de|VTQ-Meldung IsFET-Sensor 2 (IsFET-Leckstrom 2>200 nA)", kMisc},
    {0x08, "Current input 1 below range|de|Strombereich Stromeingang 1 unterschritten", kMisc},
    {0x10, "Current/resistance input 1 above range|de|Strombereich Strom-/Widerstandseingang 1 überschritten", kMisc},
    {0x20, "Current input 2 below range|de|Strombereich Stromeingang 2 unterschritten", kMisc},
    {0x40, "Current input 2 above range|de|Strombereich Stromeingang 2 überschritten", kMisc},
};

/// A device-specific status byte: its variable, its label and its bits.
struct StatusByte {
  // The variable that receives this byte, matched by the exact string such as
  // "xmtr_specific_status_5".
  std::string_view name;
  // Display label, in the same tagged form as the bit texts.
  std::string_view label;
  // Non-owning view of one of the inline constexpr bit arrays above, which have static storage and
  // so outlive this table.
  std::span<const BitEntry> bits;
};

// The order is array index, not byte number: entries 0 to 14 match xmtr_specific_status_0 to 14,
// but kStatusBytes[15] is xmtr_specific_status_19, so bytes 15 to 18 have no entry. The size 18
// must be changed together with the rows: an extra row fails to compile, while a missing one would
// value-initialize the last element with an empty name and empty bits.
inline constexpr std::array<StatusByte, 18> kStatusBytes = {{
    {"xmtr_specific_status_0", "Failure state 0|de|Ausfallstatus 0", kFailureState0Bits},
    {"xmtr_specific_status_1", "Failure state 1|de|Ausfallstatus 1", kFailureState1Bits},
    {"xmtr_specific_status_2", "Failure state 2|de|Ausfallstatus 2", kFailureState2Bits},
    {"xmtr_specific_status_3", "Failure state 3|de|Ausfallstatus 3", kFailureState3Bits},
    {"xmtr_specific_status_4", "Failure state 4|de|Ausfallstatus 4", kFailureState4Bits},
    {"xmtr_specific_status_5", "Failure state 5|de|Ausfallstatus 5", kFailureState5Bits},
    {"xmtr_specific_status_6", "Failure state 6|de|Ausfallstatus 6", kFailureState6Bits},
    {"xmtr_specific_status_7", "Failure state 7|de|Ausfallstatus 7", kFailureState7Bits},
    {"xmtr_specific_status_8", "Failure state 8|de|Ausfallstatus 8", kFailureState8Bits},
    {"xmtr_specific_status_9", "Failure state 9|de|Ausfallstatus 9", kFailureState9Bits},
    {"xmtr_specific_status_10", "Failure state 10|de|Ausfallstatus 10", kFailureState10Bits},
    {"xmtr_specific_status_11", "Function control 1|de|Funktionskontrolle 1", kFunctionControl1Bits},
    {"xmtr_specific_status_12", "Function control 2|de|Funktionskontrolle 2", kFunctionControl2Bits},
    {"xmtr_specific_status_13", "Function control 3|de|Funktionskontrolle 3", kFunctionControl3Bits},
    {"xmtr_specific_status_14", "Function control 4|de|Funktionskontrolle 4", kFunctionControl4Bits},
    {"xmtr_specific_status_19", "Maintainance request 1|de|Wartungsbedarf 1", kMaintenanceRequest1Bits},
    {"xmtr_specific_status_20", "Maintainance request 2|de|Wartungsbedarf 2", kMaintenanceRequest2Bits},
    {"xmtr_specific_status_21", "Maintainance request 3|de|Wartungsbedarf 3", kMaintenanceRequest3Bits},
}};
// clang-format on

}  // namespace dd::plugin::variables
