#pragma once
// The five short HART code tables, complete, in stored order: value, description, help.
//   write_protect_code        HART Common Table 7, Write Protect Codes
//   alarm_selection_code      HART Common Table 6, Alarm Selection Codes
//   flag_assignment           HART Common Table 11, Flag Assignments
//   physical_signaling_codes  HART Common Table 10, Physical Signaling Codes
//   transfer_function_code    HART Common Table 3, Transfer Function Codes

#include "variables/ReservedCodes.hpp"
#include "variables/VarSteps.hpp"

namespace dd::plugin::variables {

// write_protect_code
inline constexpr EnumEntry kWriteProtectEntries[] = {
    {0, "No|fr|Non|de|Nein|kt|.b.No.e.", "Not Write Protected|fr|Non protégé en écriture|de|Nicht schreibgesch.|kt|kakikomikinnsini naltuteimasenn"},
    {1, "Yes|fr|Oui|de|Ja|kt|.b.Yes.e.", "Write Protected|fr|Protégé en écriture|de|Schreibgeschützt|kt|kakikomikinnsi desu"},
    {250, kReservedNotUsed},
    {251, kReservedNone},
    {252, kReservedUnknown},
    {253, kReservedSpecial},
};

// alarm_selection_code
inline constexpr EnumEntry kAlarmSelectionEntries[] = {
    {0, "Hi|fr|Haut|de|Hoch", "High|fr|Haut|de|Hoch|kt|hai"},
    {1, "Lo|fr|Bas|de|Tief", "Low|fr|Bas|de|Tief|kt|ro-"},
    {239, "Hold last out valu|fr|Figer der val sortie|de|L.Wert Ausg.geh.|kt|saisinn ho-rudoti", "Hold Last Output Value|fr|Conserver la dernière valeur de sortie|de|Letzt.Wert Ausg.gehalt|kt|saigono syuturyokutiwo ho-rudo"},
    {250, kReservedNotUsed},
    {251, kReservedNone},
    {252, kReservedUnknown},
    {253, kReservedSpecial},
};

// flag_assignment
inline constexpr EnumEntry kFlagAssignmentEntries[] = {
    {1, "Multisnsr dev|fr|App multicapteur|de|Mehrsensorengerät|kt|marutisennsa- debaisu", "Multi Sensor Field Device|fr|Instrument multicapteur|de|Mehrfachsensor Feldgerät|kt|marutisennsa- fwi-rudodebaisu"},
    {2, "Command #39, EEPROM cntrl, required|fr|Cde 39, EEPROM req|de|Befehl #39, EEPROM Steuerung benöt.|kt|komanndo #39, .b.EEPROM .e.konntoro-ru, rikuesuto"},
    {4, "Protocol bridge dev|fr|Conv protocole|de|Ger.z.Protokollums.|kt|purotokoru buriltuzi debaisu"},
};

// physical_signaling_codes
inline constexpr EnumEntry kPhysicalSignalingEntries[] = {
    {0, "Bell 202 current|fr|Courant Bell 202|de|Bell 202 Strom|kt|.b.Bell 202 .e.dennryuu"},
    {1, "Bell 202 voltage|fr|Tension Bell 202|de|Bell 202 Spannung|kt|.b.Bell 202 .e.dennatu"},
    {2, "RS-485|fr|RS 485|kt|.b.RS-485.e."},
    {3, "RS-232|fr|RS 232|de|RS-232|kt|.b.RS-232.e.", "Standards designation.|fr|Désignation standard.|de|Standard Schnittstelle.|kt|hyouzyunn meisyou"},
    {6, "Spcl|fr|Spécial|de|Sonder|kt|supesyaru"},
};

// transfer_function_code
inline constexpr EnumEntry kTransferFunctionEntries[] = {
    {0, "Linear|fr|Linéaire|de|Linear|kt|rinia", "Linear|fr|Linéaire|kt|rinia"},
    {1, "Sq root|fr|Racine carrée|de|Radiziert|kt|sukuwhea ru-to", "Square root|fr|Racine carrée|de|Radiziert|kt|sukuwhea ru-to"},
    {2, "Sq root to 3rd powr|de|Rad:3. Potenz|kt|sukuwhearu-to 3zi kinnzi", "Square Root to the Third Power|fr|Racine carrée à la puissance 3|de|Radiziert zur dritten Potenz|kt|sukuwhea ru-to 3zi kinnzi"},
    {3, "Sq root to 5th powr|de|Rad:5. Potenz|kt|sukuwhearu-to 5zi kinnzi", "Square Root to the Fifth Power|fr|Racine carrée à la puissance 5|de|Radiziert zur fünften Potenz|kt|sukuwhea ru-to 5zi kinnzi"},
    {4, "Spcl curve|fr|Courbe spéc|de|Sonderkurve|kt|supesyaru ka-bu", "Special curve|fr|Courbe spéciale|de|Sonderkurve|kt|supesyaru ka-bu"},
    {5, "Square|fr|Carré|de|Quadrat", "Square"},
    {231, "Sq root+ spcl curve|fr|Rac carrée + cs|de|Radiz.+ Sonderkurve|kt|sukuwhea ru-to + supesyaru ka-bu", "Square Root Plus Special Curve|fr|Racine carrée plus courbe spéciale|de|Radiziert plus Sonderkurve|kt|sukuwhea ru-to purasu supesyaru ka-bu"},
    {232, "Sq R to 3rd P+SCurv|fr|R carrée p 3 + cs|de|Rad:3.Pot.+Sonderk.|kt|3zi kinnzi + supesyaru ka-bu", "Square Root to the Third Power Plus Special Curve|fr|Racine carrée à la puissance 3 plus courbe spéciale|de|Radiziert zur dritten Potenz plus Sonderkurve|kt|sukuwhea ru-to 3zi kinnzi purasu supesyaru ka-bu"},
    {233, "Sq R to 5th P+SC|fr|R carrée p 5 + cs|de|Rad:5.Pot.+Sondk|kt|5zi kinnzi + supesyaru ka-bu", "Square Root to the Fifth Power Plus Special Curve|fr|Racine carrée à la puissance 5 plus courbe spéciale|de|Radiziert zur fünften Potenz plus Sonderkurve|kt|sukuwhea ru-to 5zi kinnzi purasu supesyaru ka-bu"},
    {250, kReservedNotUsed},
    {251, kReservedNone},
    {252, kReservedUnknown},
    {253, kReservedSpecial},
};

}  // namespace dd::plugin::variables
