#pragma once
// The help texts of the universal and common-practice variables that no other item shares.
// (Those the members of the collections pv and sv carry too are in texts/HartHelpTexts.hpp.)
// Each is the English text, then the "|fr|", "|de|" and "|kt|" segments it has.

#include <string_view>

namespace dd::plugin::variables {

// tag
inline constexpr std::string_view kTagHelp =
    "Tag- Text that is associated with the Field Device installation. This text can be used by the user in any way. A recommended use is as a unique label to a plant that correlates to a Field Device label: a plant drawing, or on a Control System. This variable is also used as a type of data link layer address handle.|fr|Référence- Texte associé à l'installation de l'instrument. L'utilisateur peut se servir de ce texte comme il l'entend. Il est recommandé de l'utiliser comme repère unique dans l'installation, correspondant au repère de l'instrument sur un plan de l'installation ou dans un système de contrôle-commande. Cette variable sert aussi d'adresse au niveau de la couche liaison de données.|de|Instr.kennzeichen- Text, der der Installation des Feldgerätes zugeordnet ist. Die Verwendung ist frei. Empfohlen wird die Verwendung als eindeutige Kennzeichnung in der Anlage, die der Kennzeichnung des Feldgerätes in einer Anlagenzeichnung oder in einem Leitsystem entspricht. Diese Variable dient auch als Adresse in der Sicherungsschicht.|kt|tagu - fwi-rudodebaisuno seltutini kannsuru tekisutodesu. konotekisutoha ziyuuni tukaukotogadekimasu. puranntozumennya seigyosisutemuno fwi-rudodebaisuni taiousuru yuiitunoraberutosite tukaukotowo osusumesimasu. konohennsuuha .b.Data Link Layer .e.no adoresutositemo tukawaremasu.";

// descriptor
inline constexpr std::string_view kDescriptorHelp =
    "Descriptor- Text that is associated with the Field Device. This text can be used by the user in any way. There is no specific recommended use.|fr|Descripteur- Texte associé à l'instrument. L'utilisateur peut se servir de ce texte comme il l'entend. Il n'y a pas d'utilisation particulière recommandée.|de|Beschreibung- freier Text gespeichert im Feldgerät. Die Verwendung ist frei. Es gibt keine besondere Anwendungsempfehlung.|kt|kizyutu - fwi-rudodebaisuni kannsuru tekisutodesu. konotekisutoha ziyuuni tukaukotogadekimasu. tokuni osusumenotukaikataha arimasenn.";

// message
inline constexpr std::string_view kMessageHelp =
    "Message- Text that is associated with the Field Device. This text can be used by the user in any way. There is no recommended use.|fr|Message- Texte associé à l'instrument. L'utilisateur peut se servir de ce texte comme il l'entend. Il n'y a pas d'utilisation particulière recommandée.|de|Nachricht- freier Text gespeichert im Feldgerät. Die Verwendung ist frei. Es gibt keine Anwendungsempfehlung.|kt|meltuse-zi - fwi-rudodebaisuni kannsuru tekisutowo kirokudekimasu. konotekisutoha ziyuuni tukaukotogadekimasu. koreha supeltukuniha eikyousimasenn.";

// date
inline constexpr std::string_view kDateHelp =
    "Date- Gregorian calendar date that is stored in the Field Device. This date can be used by the user in any way. There is no specific recommended use.|fr|Date- Date du calendrier grégorien enregistrée dans l'instrument. L'utilisateur peut se servir de cette date comme il l'entend. Il n'y a pas d'utilisation particulière recommandée.|de|Datum- Datum nach dem gregorianischen Kalender, gespeichert im Feldgerät. Die Verwendung ist frei. Es gibt keine besondere Anwendungsempfehlung.|kt|hiduke - fwi-rudodebaisuni kirokusareta gureguriogoyomino hidukedesu. konohidukeha ziyuuni tukaukotogadekimasu. tokuni osusumenotukaikataha arimasenn.";

// final_assembly_number
inline constexpr std::string_view kFinalAssemblyNumberHelp =
    "Final Assembly Number- Number that is used for identification purposes, and is associated with the overall Field Device.|fr|Numéro d'ensemble final- Numéro d'identification associé à l'instrument dans son ensemble.|de|Werknummer- Nummer zur Identifikation, die dem gesamten Feldgerät zugeordnet ist.|kt|seizoubanngou - fwi-rudodebaisuzentaini kannsuru sikibetuyouno banngoudesu.";

// polling_address
inline constexpr std::string_view kPollingAddressHelp =
    "Polling Address- Address used by the Host to identify a Field Device, and changeable by the User to control: the Multidrop Mode for Analog Output 1), and the Analog Output Fixed Mode of Analog Output 1).|fr|Adresse- Adresse par laquelle le système hôte identifie un instrument. L'utilisateur peut la modifier pour commander le mode multipoint de la sortie analogique 1 et le mode courant fixe de la sortie analogique 1.|de|Aufrufadresse- Adresse, mit der der Host ein Feldgerät identifiziert. Der Anwender kann sie ändern, um den Multidrop-Betrieb des Analogausgangs 1 und den Festwertbetrieb des Analogausgangs 1 zu steuern.|kt|po-ru adoresu - hosutoga fwi-rudodebaisuwo sikibetusurutameno adoresudesu. yu-za-ga hennkousite, anarogusyuturyoku1no .b.Multidrop .e.mo-doto anarogusyuturyoku1no koteimo-dowo seigyodekimasu.";

// manufacturer_id
inline constexpr std::string_view kManufacturerIdHelp =
    "Manufacturer Identification Code- References a specific manufacturer, which is usually a company name, that is responsible for the manufacture of this Field Device.|fr|Code d'identification du fabricant- Désigne le fabricant, en général le nom d'une société, responsable de la fabrication de cet instrument.|de|Herstellerkennung- bezeichnet den Hersteller, meist einen Firmennamen, der für die Herstellung dieses Feldgerätes verantwortlich ist.|kt|me-ka- .b.ID.e. - konofwi-rudodebaisuno seizouni sekininnwo motu me-ka- (tuuzyouha kaisyamei) wo simesimasu.";

// device_type
inline constexpr std::string_view kDeviceTypeHelp =
    "Model- References the type of Field Device, usually an advertised model number, that is unique to a single manufacturer.|fr|Type d'instrument- Désigne le type d'instrument, en général une référence commerciale, propre à un seul fabricant.|de|Gerätetyp- bezeichnet den Typ des Feldgerätes, meist eine veröffentlichte Modellnummer, die bei einem Hersteller nur einmal vorkommt.|kt|moderu - fwi-rudodebaisuno taipu (tuuzyouha kouhyousareta moderubanngou) wo simesimasu. moderuha me-ka-gotoni yuiitudesu.";

// device_id
inline constexpr std::string_view kDeviceIdHelp =
    "Field Device Identification- Uniquely identifies the Field Device when combined with the Manufacturer Identification and Device Type. Therefore, this variable cannot be modified by the Host user.|fr|Identification de l'instrument- Identifie l'instrument de façon unique, avec le code du fabricant et le type d'instrument. C'est pourquoi l'utilisateur du système hôte ne peut pas modifier cette variable.|de|Gerätebezeichnung- kennzeichnet das Feldgerät zusammen mit Herstellerkennung und Gerätetyp eindeutig. Deshalb kann der Anwender des Hosts diese Variable nicht ändern.|kt|debaisu .b.ID.e. - me-ka- .b.ID.e.to debaisutaiputo kumiawasete fwi-rudodebaisuwo yuiituni sikibetusimasu. sonotame hosutono yu-za-ha konohennsuuwo hennkoudekimasenn.";

// universal_revision
inline constexpr std::string_view kUniversalRevisionHelp =
    "Universal Revision- Revision of the Universal Device Description, that the Field Device conforms to.|fr|Indice universel- Indice de révision de la description d'appareil universelle à laquelle l'instrument est conforme.|de|Universal Revision- Revisionsstand der universellen Gerätebeschreibung, der das Feldgerät entspricht.|kt|yuniba-saru rebizyonn - fwi-rudodebaisuga zyunnkyosuru yuniba-saru .b.DD.e.no rebizyonndesu.";

// transmitter_revision
inline constexpr std::string_view kTransmitterRevisionHelp =
    "Field Device Revision- Revision of the Field Device Specific Device Description, that the Field Device conforms to.|fr|Indice instrument- Indice de révision de la description d'appareil spécifique à l'instrument à laquelle l'instrument est conforme.|de|Feldgeräte Revision- Revisionsstand der gerätespezifischen Gerätebeschreibung, der das Feldgerät entspricht.|kt|fwi-rudodebaisu rebizyonn - fwi-rudodebaisuga zyunnkyosuru debaisukoyuuno .b.DD.e.no rebizyonndesu.";

// software_revision
inline constexpr std::string_view kSoftwareRevisionHelp =
    "Field Device Software Revision- This revision corresponds to the software or firmware, that is embedded in the Field Device.|fr|Indice logiciel- Indice de révision du logiciel ou du micrologiciel intégré à l'instrument.|de|Software Revision- Revisionsstand der im Feldgerät eingebetteten Software oder Firmware.|kt|sohutowhea rebizyonn - fwi-rudodebaisuni kumikomareta sohutowheamataha fwa-muwheano rebizyonndesu.";

// hardware_revision
inline constexpr std::string_view kHardwareRevisionHelp =
    "Hardware Revision- Revision that corresponds to the electronics hardware of the Field Device.|fr|Indice matériel- Indice de révision du module électronique de l'instrument.|de|Hardware Revision- Revisionsstand der Elektronikbauteile des Feldgerätes.|kt|ha-dowhea rebizyonn - fwi-rudodebaisuno erekutoronikusu ha-dowheano rebizyonndesu.";

// physical_signaling_code
inline constexpr std::string_view kPhysicalSignalingCodeHelp =
    "Physical Signaling Code- The Physical Signaling Code describes the type of Physical Layer that has been implemented in the hardware that is responsible for the HART Communication port.|fr|Code signal physique- Le code signal physique décrit le type de couche physique mis en œuvre dans le matériel qui assure le port de communication HART.|de|Code phys.Signalisierung- beschreibt die Art der physikalischen Schicht, die in der Hardware der HART-Kommunikationsschnittstelle realisiert ist.|kt|fwizikaru sigunaru ko-do - .b.HART .e.tuusinnpo-towo tanntousuru ha-dowheani zissousareta butusurisouno syuruiwo simesimasu.";

// device_flags
inline constexpr std::string_view kDeviceFlagsHelp =
    "Field Device Flags- Describes special features of the Field Device that affect the Data Link Layer.|fr|Fanions instrument- Décrivent les caractéristiques particulières de l'instrument qui influent sur la couche liaison de données.|de|Gerätekennzeichen- beschreiben besondere Eigenschaften des Feldgerätes, die die Sicherungsschicht beeinflussen.";

// request_preambles
inline constexpr std::string_view kRequestPreamblesHelp =
    "Number of Request Preambles- Number of Preambles required from the Host request by the Field Device.|fr|Nombre de préambules requis- Nombre de préambules que l'instrument exige dans les requêtes du système hôte.|de|Anzahl benötigter Einleitungszeichen- Anzahl der Präambeln, die das Feldgerät in der Anfrage des Hosts benötigt.|kt|puriannburusuu - fwi-rudodebaisuga hosutokarano rikuesutoni hituyoutosuru puriannburuno kazudesu.";

// response_preambles
inline constexpr std::string_view kResponsePreamblesHelp =
    "Number of Response Preambles- Number of Preambles to be sent in the response message from the Field Device to the Host.|fr|Nombre de préambules de réponse- Nombre de préambules que l'instrument envoie dans ses messages de réponse au système hôte.|de|Anzahl Antwort-Einleitungszeichen- Anzahl der Präambeln, die das Feldgerät in der Antwort an den Host sendet.|kt|puriannburusuu - fwi-rudodebaisukara hosutoheno resuponnsu meltuse-zide sousinnsuru puriannburuno kazudesu.";

// private_label_distributor
inline constexpr std::string_view kPrivateLabelDistributorHelp =
    "Private Label Distributor- References the company that is responsible for the distribution of this Field Device to customers.|fr|Distributeur- Désigne la société chargée de la distribution de cet instrument auprès des clients.|de|Vertreiber- bezeichnet die Firma, die für den Vertrieb dieses Feldgerätes an die Kunden verantwortlich ist.|kt|dhisutoribyu-ta- - konofwi-rudodebaisuwo kokyakuni hannbaisuru kaisyawo simesimasu.";

// write_protect
inline constexpr std::string_view kWriteProtectHelp =
    "Write Protect Mode- Indicates whether variables can be written to the Field Device, or whether commands that cause actions, to be performed in the Field Device, can or cannot occur. Depending on the Field Device, this is a mode that is controllable by the user, either via the Field Device hardware or the HART Protocol.|fr|Protection en écriture- Indique si des variables peuvent être écrites dans l'instrument et si des commandes qui déclenchent des actions dans l'instrument peuvent être exécutées ou non. Selon l'instrument, l'utilisateur peut commander ce mode soit par le matériel de l'instrument, soit par le protocole HART.|de|Schreibschutz- zeigt an, ob Variablen in das Feldgerät geschrieben werden können und ob Befehle, die Aktionen im Feldgerät auslösen, ausgeführt werden können oder nicht. Je nach Feldgerät kann der Anwender diesen Modus über die Hardware des Feldgerätes oder über das HART-Protokoll steuern.|kt|kakikomikinnsi - fwi-rudodebaisuni hennsuuwo kakikomerukadouka, mata fwi-rudodebaisude dousawo zikkousuru komanndoga zikkoudekirukadoukawo simesimasu. fwi-rudodebaisuniyoltute, yu-za-ga fwi-rudodebaisuno ha-dowheamataha .b.HART .e.purotokorude seigyodekiru mo-dodesu.";

// response_code
inline constexpr std::string_view kResponseCodeHelp =
    "Command Specific Response Code- Data that is returned in the Field Device response, that indicates the relative success of the Command sent in the Host request. This information may relate to the Data of the Host request or to the command itself.|fr|Code de réponse spécifique à la commande- Donnée renvoyée dans la réponse de l'instrument, qui indique dans quelle mesure la commande envoyée dans la requête du système hôte a réussi. Cette information peut concerner les données de la requête ou la commande elle-même.|de|Befehlsspezifischer Antwortcode- Daten in der Antwort des Feldgerätes, die anzeigen, wie erfolgreich der in der Anfrage des Hosts gesendete Befehl war. Diese Information kann sich auf die Daten der Anfrage oder auf den Befehl selbst beziehen.";

// __ZEL__DynAvailTime
inline constexpr std::string_view kDynAvailTimeHelp =
    "timer interval for refresh of dynamic parameters|de|Zeitintervall für die Aktualisierung dynamischer Parameter";

// __ZEL__StaticAvailTime
inline constexpr std::string_view kStaticAvailTimeHelp =
    "timer interval for refresh of static parameters|de|Zeitintervall für die Aktualisierung statischer Parameter";

// __ZEL__RefreshOnConnect: three lines in each language, broken by carriage return and line
// feed.
inline constexpr std::string_view kRefreshOnConnectHelp =
    "Sets the behavior for the connect.\r\n"
    "If refresh is switched off, data that was loaded from the device in a previous session is not loaded from the device again. Update of the data is then dependend only from the refresh intervalls.\r\n"
    "If refresh is switched on, all data will be loaded from the device.|de|"
    "Legt das Verhalten während eines Verbindungsaufbaus fest.\r\n"
    "Wird die Aktualisierung ausgeschaltet, werden die zuletzt gelesenen Daten weiter verwendet. Die Aktualiserung der Daten ist dann abhängig von der Einstellung der Aktualisierungsintervalle.\r\n"
    "Wird die Aktualisierung eingeschaltet, werden alle benötigten Daten direkt vom Gerät neu geladen.";

}  // namespace dd::plugin::variables
