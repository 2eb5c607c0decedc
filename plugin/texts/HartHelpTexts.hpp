/*
 * Holds the HART help texts as constexpr string_views, each one whole multilingual string. The
 * English text comes first, then optional segments each introduced by a |fr|, |de| or |kt| tag.
 * Most texts open with the item's title, a dash, then the description. Variables and collection
 * members take a constant as it stands; nothing in this header splits the segments. For example,
 * the simulation variable uses kAnalogValueHelp.
 */
#pragma once
// The HART help texts that several items carry whole: the members of the collections pv and sv,
// and the variables those members refer to.

#include <string_view>

namespace dd::plugin::texts {

// Help for the digital unit variable. In every language segment it lists the quantities meant to
// be displayed with that unit: digital value, minimum span, both range values and both sensor
// limits.
inline constexpr std::string_view kDigitalUnitsHelp =
    "Field Device Variable Unit- Engineering unit to be displayed with the Digital Value representation, Minimum Span, Upper Range Value, Lower Range Value, Lower Sensor Limit, and Upper Sensor Limit.|fr|Unité de variable d'instrument- Unité physique à afficher avec la représentation numérique, l'étendue de mesure réglée minimum, la valeur haute d'échelle, la valeur basse d'échelle, le maxi de gamme et le mini de gamme.|de|Einheit Variable Feldgerät- Physikal.Einheit angezeigt mit dem digitalen Wert für min.Meßspanne, Meßende, Meßanfang, untere Meßbereichsgrenze und obere Meßbereichsgrenze.|kt|fwi-rudodebaisu bariaburu tanni - tanniha dezitaruti, saisyousupann, .b.Upper .e.rennziti, .b.Lower .e.rennziti, .b.Lower .e.sennsa-rimiltuto, .b.Upper .e.sennsa-rimiltutono hyouzini siyousaremasu.";

// Help for the digital value. All segments describe it as changing over time without user action,
// which is why the value is read rather than configured.
inline constexpr std::string_view kDigitalValueHelp =
    "Field Device Variable Value- Digital value that changes magnitude with respect to time with no user intervention.|fr|Valeur de variable d'instrument- Valeur numérique qui varie dans le temps sans l'intervention de l'utilisateur.|de|Wert Variable Feldgerät- digitaler Wert, der sich ohne Zutun des Anwenders zeitweise verändert.|kt|fwi-rudodebaisu bariaburu - dezitarutiha zikannni ookikukannkeisi yu-za-no kannsyouniha eikyousaremasenn.";

// Help for the upper sensor limit, described as the highest value the upper range value may take.
inline constexpr std::string_view kUpperSensorLimitHelp =
    "Upper Sensor Limit Value- Defines the maximum usable value for the Upper Range Value.|fr|Maxi de gamme de capteur- Valeur maximum qu'on peut donner à la valeur haute de l'échelle.|de|Wert obere Meßbereichsgrenze- bestimmt den max.nutzbaren Wert für das Meßende.|kt|.b.USL.e.ti (altupa- sennsa- rimiltutoti) - .b.Upper .e.rennzitide siyoudekiru saikouno ataiwo simesiteimasu.";

// Help for the lower sensor limit, described as the lowest value the lower range value may take.
inline constexpr std::string_view kLowerSensorLimitHelp =
    "Lower Sensor Limit Value- Defines the minimum usable value for the Lower Range Value.|fr|Mini de gamme de capteur- Valeur maximum qu'on peut donner à la valeur basse de l'échelle.|de|Wert untere Meßbereichsgrenze- bestimmt den min.nutzbaren Wert für den Meßanfang.|kt|.b.LSL.e.ti (roua- sennsa- rimiltutoti) - .b.Lower .e.rennzitide siyoudekiru saisyouno ataiwo simesiteimasu.";

// Help for the minimum span, the smallest allowed difference between the upper and lower range
// values.
inline constexpr std::string_view kMinimumSpanHelp =
    "Minimum Span Value- Defines the smallest allowable difference between the Upper Range Value and the Lower Range Value.|fr|Etendue de mesure réglée minimum- Ecart minimum admissible entre les valeurs haute et basse de l'échelle.|de|Wert min.Meßspanne- bestimmt die kleinste zulässige Differenz zwischen Meßanfang und Meßende.|kt|saisyou supann - .b.Lower .e.rennzitikara .b.Upper .e.rennzitimadeno siyoudekiru saisyouhabawo simesiteimasu.";

// Help for the damping value. Its text fixes the unit to seconds in the English, French and German
// segments, and says damping acts on both the digital and the analog output.
inline constexpr std::string_view kDampingValueHelp =
    "Damping Value- Damping time constant applied to both the Digital Value representation and Analog Value of the respective Analog Output. The units of this variable are always in seconds.|fr|Amortissement- Constante de temps d'amortissement appliquée à la représentation numérique et à la valeur analogique de la sortie analogique correspondante. Cette variable est toujours exprimée en secondes.|de|Dämpfungswert- Dämpfungszeit, die auf den digitalen Ausgangswert als auch auf den entsprechenden analogen Ausgang wirkt. Die Angabe erfolgt immer in Sekunden.|kt|dannpinngu - dannpinngu taimuha dezitaruhyouzito anarogusyuturyokunikannkeisuru anarogubaryu-no ryouhouni sayousimasu. tannihatuneni byoude arawasimasu.";

// Help for the analog output value, which follows the digital value in normal modes.
// DeviceVariables also gives this text to the simulation current, simulation_value.
inline constexpr std::string_view kAnalogValueHelp =
    "Analog Output Value- Value that tracks the Digital Value representation, under normal operating modes.|fr|Valeur de sortie analogique- Valeur qui suit la représentation numérique dans les modes de fonctionnement normaux.|de|Wert Analogausgang- Wert der direkt der digitalen Variable folgt, unter normalen Betriebsbedingungen.|kt|.b.AO (.e.anarogusyuturyokuti) - no-maru opere-thinngu mo-dodeno dezitarutide hyouzisimasu.";

// Help for the analog output alarm type. It describes how the output reacts when it may no longer
// follow its device variable, with a note that the digital value may be indeterminate.
inline constexpr std::string_view kAlarmCodeHelp =
    "Analog Output Alarm Type- Defines how the Analog Output will respond when the Field Device detects that the Analog Output may not be tracking the associated Field Device Variable. NOTE- The Digital Value representation may not be determinate.|fr|Type d'alarme de sortie analogique- Définit la façon dont se comporte la sortie analogique quand l'instrument détecte qu'il n'est pas certain que la sortie analogique suive la variable d'instrument correspondante. NOTA- La représentation numérique peut être indéterminée.|de|Analogausgang Alarmart- bestimmt das Verhalten des Analogausgangs, wenn das Feldgerät feststellt, daß der Analogausgang möglicherweise nicht mehr in Uebereinstimmung mit der Variablen des Feldgeräts ist. ANMERKUNG- Der digitale Wert kann unbestimmt sein.|kt|.b.AO .e.ara-mutaipu (anarogusyuturyoku ara-mutaipu) - anarogusyuturyokuga fwi-rudodebaisu bariaburuni tuizyuudekinaitokini anarogusyuturyokuwo dousuruka teigisimasu. .b.Note - .e.dezitaruti hyouziniha eikyousimasenn.";

// Help for percent of range. It tracks the digital value between the lower and upper range values,
// and the text states its unit is always percent.
inline constexpr std::string_view kPercentRangeHelp =
    "Percent of Range- Variable that tracks the Digital Value representation with respect to the range defined by the Lower Range Value and Upper Range Value, for normal operating modes. The units of this variable are always in percent.|fr|Pourcentage d'échelle- Variable qui, dans les modes de fonctionnement normaux, suit la représentation numérique sur l'étendue de mesure définie par les valeurs haute et basse de l'échelle. Cette variable est toujours exprimée en pourcentage.|de|Prozent Meßspanne- Variable, die den dig. Wert darstellt mit Bezug zur Meßspanne, die durch Meßanfang und Meßende bestimmt ist. Für normale Betriebsbedinungen. Die Einheit ist immer Prozent.|kt|%rennzi - no-maru opere-thinngu mo-dodeno .b.Lower/Upper .e.rennzitiniyoru dezitaruti hyouzidesu. tanniha tuneni pa-senntodesu.";

// Help for the transfer function. It shapes the analog output and percent range, and the text
// states it leaves the digital value unchanged.
inline constexpr std::string_view kTransferFunctionHelp =
    "Transfer Function- Defines the transformation function that will be applied from the Field Device Variable to the Analog Output, and Percent Range. The Transfer Function does not affect the Digital Value representation.|fr|Fonction de transfert- Relation entre la variable d'instrument et la sortie analogique ou le pourcentage de l'échelle. La fonction de transfert est sans effet sur la représentation numérique.|de|Uebertragungsfunktion- bestimmt die Umrechnungsfunktion im Feldgerät zum analogen Ausgang und Prozentwert der Meßspanne. Die Uebertragungsfunktion beeinflußt den digitalen Wert nicht.|kt|dennsou taipu - fwi-rudodebaisuno anarogusyuturyokuto pa-senntorennzino dennsou taipuwo teigisimasu. koreha dezitaruti hyouziniha eikyousimasenn.";

// Help for the range unit. It names only the upper and lower range values, the same two variables
// range_unit_relation makes dependent on RANGE_UNITS.
inline constexpr std::string_view kRangeUnitsHelp =
    "Range Unit- Engineering unit to be displayed with the Upper Range Value and Lower Range Value.|fr|Unité d'échelle- Unité physique à afficher avec les valeurs haute et basse de l'échelle.|de|Einheit- angezeigte physikal.Einheit mit den Werten für Meßanfang und Meßende.|kt|rennzi tanni - tanniha .b.Upper .e.rennzitito .b.Lower .e.rennzitino hyouzini siyousaremasu.";

// Help for the upper range value. It defines the 100 percent point of the percent range and an
// endpoint from which the analog output alarms are derived.
inline constexpr std::string_view kUpperRangeValueHelp =
    "Upper Range Value- Defines the operational endpoint from which the Analog Value, and the 100% point of the Percent Range are derived. In addition, the Upper Range Value defines an operational endpoint which the alarms associated with the Analog Value, and the alarms associated with the Digital Value representation are derived.|fr|Valeur haute échelle- Valeur extrême par rapport à laquelle la valeur analogique, le point 100% de l'échelle et les alarmes correspondantes sont définis.|de|Meßende- bestimmt den Endpunkt für das analoge Ausgangssignal und den 100% Punkt des entsprechenden Prozentbereiches. Zusätzlich bestimmt das Meßende einen Arbeits-Endpunkt von dem die Alarme für den Analogausgang, als auch für den entsprechenden digitalen Wert erlangt werden.|kt|.b.URV (.e.altupa- rennzi baryu-) - anarogusyuturyokunitaisuru opere-syonnzyouno enndopoinntonokotode pa-sennto rennzino 100%ni soutousimasu.";

// Help for the lower range value, the counterpart of the upper one. It defines the 0 percent point
// of the percent range.
inline constexpr std::string_view kLowerRangeValueHelp =
    "Lower Range Value- Defines the operational endpoint from which the Analog Value, and the 0% point of the Percent Range are derived. In addition, the Lower Range Value defines an operational endpoint which the alarms associated with the Analog Value, and the alarms associated with the Digital Value representation are derived.|fr|Valeur basse échelle- Valeur extrême par rapport à laquelle la valeur analogique, le point 0% de l'échelle et les alarmes correspondantes sont définis.|de|Meßanfang- bestimmt den Anfangspunkt für das analoge Ausgangssignal und den 0% Punkt des entsprechenden Prozentbereiches. Zusätzlich bestimmt der Meßanfang einen Arbeits-Endpunkt von dem die Alarme für den Analogausgang, als auch für den entsprechenden digitalen Wert erlangt werden.|kt|.b.LRV (.e.roua- rennzi baryu-) - anarogusyuturyokunitaisuru opere-syonnzyouno enndopoinntonokotode pa-sennto rennzino 0%ni soutousimasu.";

// Help for the sensor serial number. Unlike most texts here it ends after the de segment, with no
// kt segment.
inline constexpr std::string_view kSensorSerialNumberHelp =
    "Sensor Serial Number- Uniquely identifies the sensor from which the Digital Value representation or Field Device variable is primarily derived.|fr|Numéro de série de capteur- Identifie de façon unique le capteur pour lequel la représentation numérique ou la variable d'instrument sont définies.|de|Sensor Seriennummer- bestimmt eindeutig den Sensor von dem der digitale Wert oder die Variable des Feldgerätes hauptsächlich erlangt wird.";

// A single English sentence with no language tags and no title-dash prefix, unlike the other
// texts.
inline constexpr std::string_view kSecondaryValueHelp =
    "Temperature as measured by an external RTD (Resistance Temperature Device).";

// Help for the primary variable, the digital value that follows analog output number 1 when that
// output exists.
inline constexpr std::string_view kPrimaryVariableHelp =
    "Primary Variable- Digital representation that tracks the Analog Output(if it exists) Number 1, under normal operating modes.|fr|Variable primaire- Représentation numérique qui, dans les modes de fonctionnement normaux, suit la sortie analogique numéro 1 (si elle existe).|de|Hauptvariable- digitaler Meßwert der den analogen Ausgang Nr.1 steuert (falls vorhanden), bei normaler Betriebsart.|kt|itizi hennsuu - no-maru opere-thinngu mo-dodeno anarogusyuturyoku(sonnzaisurubaai).b.No.1.e.no dezitaruhyouzidesu.";

// Help for the secondary variable, the same text as the primary one but referring to analog output
// number 2.
inline constexpr std::string_view kSecondaryVariableHelp =
    "Secondary Variable- Digital representation that tracks the Analog Output(if it exists) Number 2, under normal operating modes.|fr|Variable secondaire- Représentation numérique qui, dans les modes de fonctionnement normaux, suit la sortie analogique numéro 2 (si elle existe).|de|Zweite Variable- digitaler Meßwert der den analogen Ausgang Nr.2 steuert (falls vorhanden), bei normaler Betriebsart.|kt|nizi hennsuu - no-maru opere-thinngu mo-dodeno anarogusyuturyoku(sonnzaisurubaai).b.No.2.e.no dezitaruhyouzidesu.";

}  // namespace dd::plugin::texts
