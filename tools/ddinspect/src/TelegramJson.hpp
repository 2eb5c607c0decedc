#pragma once
// A decoded telegram for programs, and the document the text for people is printed from
// (TelegramText.hpp): the frame's parts, the command and transaction, a reply's status, and
// every data item with its variable's label and its value shown as the host shows it.

#include "ItemViews.hpp"
#include "device/TelegramDecoding.hpp"

namespace ddinspect {

/// {"bytes", "preambles", "frame": {"type", "typeName", "delimiter", "address", "expansion",
/// "command", "byteCount", "checkByte", "checkByteOk"}, "command": {"number", "inDescription",
/// "name", "operation", "transactions"}, "transaction": {"number", "chosenBy", "why"},
/// "index", "status", "statusOnly", "items": [{"position", "offset", "name", "constant",
/// "type", "size", "wireSize", "bytes", "missing", "info", "index", "label", "value", "text",
/// "meaning", "unit", "problem"}], "extraBytes", "problems"}. While the items are shown the
/// host holds the telegram's values, so a unit the telegram carries is the unit its values
/// are shown in; the host's values are as before when it returns.
Json telegramJson(ViewContext& context, const dd::device::DecodedTelegram& telegram);

}  // namespace ddinspect
