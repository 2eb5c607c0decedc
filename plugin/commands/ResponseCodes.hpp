/*
 * Shared ResponseCode constants that command descriptions list by name. buildCommand copies value,
 * type and description into a host response code and leaves its help empty. Each description is a
 * default text followed by |code|text pairs, passed to the host as one string. Entries stand in
 * ascending value, so a command's list can take them in this order.
 */
#pragma once
// The device's seventeen response code entries: value, type and the description in every
// language the device gives. One value can carry several texts (8 has three), so commands
// name their entries, not their values.

#include "commands/CommandDescription.hpp"

namespace dd::plugin::commands::responses {

// clang-format off
inline constexpr ResponseCode kNoSpecificError{0, ResponseType::Success, "No specific error|fr|Pas d'erreur spécifique|de|Kein spez.Fehler|kt|tokuteino era-ha arimasenn"};
// Value 1 has no entry, so 2 follows 0.
inline constexpr ResponseCode kInvalidSelection{2, ResponseType::DataEntryError, "Invalid selection|fr|Mauvaise sélection|de|Ungültige Wahl|kt|mukouna senntakudesu"};
inline constexpr ResponseCode kValueTooHigh{3, ResponseType::DataEntryError, "Value was too high|fr|Val trop haute|de|Wert war zu hoch|kt|suutiga takasugimasu"};
inline constexpr ResponseCode kValueTooLow{4, ResponseType::DataEntryError, "Value was too low|fr|Val trop basse|de|Wert w.z.niedrig|kt|suutiga hikusugimasu"};
// A message fault rather than bad data, so MiscError while 3 and 4 are DataEntryError.
inline constexpr ResponseCode kTooFewDataBytes{5, ResponseType::MiscError, "Too few data bytes received|fr|Trop peu d'octets reçus|de|Zu wenig Datenbytes empfang|kt|tadasiku tuusinnsaremasenndesita"};
inline constexpr ResponseCode kDeviceSpecificError{6, ResponseType::MiscError, "Field device specific error|fr|Erreur spécifique instrument|de|Feldgeräte-spez.Fehler|kt|fwi-rudodebaisu era-"};
inline constexpr ResponseCode kInWriteProtectMode{7, ResponseType::ModeError, "In write protect mode|fr|En mode protection d'écriture|de|Schreibschutz aktiv|kt|kakikomikinnsi mo-do"};
// Three entries share value 8 and differ in type: this one is DataEntryWarning, the next two
// MiscWarning. Command 34 takes this one and command 48 takes kUpdateInProgress, so no list holds
// two entries with the same value.
inline constexpr ResponseCode kSetToNearestValue{8, ResponseType::DataEntryWarning, "Set to nearest possible value|fr|Prend la plus proche val possible|de|Auf nächstmögl.Wert gesetzt|kt|tikai ataini seltutosimasu"};
inline constexpr ResponseCode kUpdateFail{8, ResponseType::MiscWarning, "Update fail|fr|La mise à jour a échoué|de|Fehlerbehebung|kt|altupude-toni siltupaisimasita"};
inline constexpr ResponseCode kUpdateInProgress{8, ResponseType::MiscWarning, "Update In progress|fr|Mise à jour en cours|de|Aktualis.in Arbeit|kt|altupude-to ziltukoutyuudesu"};
// Values 9 to 13 form the range-value errors, all DataEntryError.
inline constexpr ResponseCode kLowerRangeTooHigh{9, ResponseType::DataEntryError, "Lower range value too high|fr|Val basse éch trop haute|de|Meßanfang zu hoch|kt|.b.Lower .e.rennzino ataiga takasugimasu"};
inline constexpr ResponseCode kLowerRangeTooLow{10, ResponseType::DataEntryError, "Lower range value too low|fr|Val basse éch trop basse|de|Meßanfang zu niedrig|kt|.b.Lower .e.rennzino ataiga hikusugimasu"};
inline constexpr ResponseCode kUpperRangeTooHigh{11, ResponseType::DataEntryError, "Upper range value too high|fr|Valeur haute éch trop haute|de|Meßende zu hoch|kt|.b.Upper .e.rennzino ataiga takasugimasu"};
inline constexpr ResponseCode kUpperRangeTooLow{12, ResponseType::DataEntryError, "Upper range value too low|fr|Valeur haute éch trop basse|de|Meßende zu niedrig|kt|.b.Upper .e.rennzino ataiga hikusugimasu"};
inline constexpr ResponseCode kRangeOutOfLimits{13, ResponseType::DataEntryError, "Lower range value and upper range value out of limits|fr|Valeurs haute et basse éch hors limites|de|Meßanfang und -ende außerhalb Meßgrenzen|kt|.b.Lower .e.rennzino ataito .b.Upper .e.rennzino ataiga rimiltutowo koeteimasu"};
// A warning, not an error, though its neighbours are errors.
inline constexpr ResponseCode kSpanTooSmall{14, ResponseType::DataEntryWarning, "Span too small|fr|Etendue de mesure réglée trop petite|de|Meßsp.zu klein|kt|supannwo hirogetekudasai"};
// Value 16 follows 14 with no 15, so it ends every ascending list that holds it.
inline constexpr ResponseCode kAccessRestricted{16, ResponseType::ModeError, "Access restricted|fr|Accès limité|de|Zugriff eingeschr|kt|siyouseigennsareteimasu"};
// clang-format on

}  // namespace dd::plugin::commands::responses
