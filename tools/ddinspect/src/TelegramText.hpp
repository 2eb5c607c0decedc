#pragma once
// A decoded telegram for people, printed from its document (TelegramJson.hpp): a title
// line, the frame's parts with the address and status in words, the data items as a table,
// then the bytes not decoded and what does not fit the description.

#include <iosfwd>

#include "Output.hpp"

namespace ddinspect {

/// Prints a document of telegramJson.
void printTelegram(const Json& telegram, std::ostream& out);

}  // namespace ddinspect
