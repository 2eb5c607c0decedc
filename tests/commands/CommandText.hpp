#pragma once
// A command's data items and response codes as tests compare them: one text per item,
// "sensor_value", "constant 254", "Nothing [info]".

#include <string>
#include <vector>

#include "ItemIdText.hpp"
#include "host/Command.hpp"

namespace dd::testing {

/// One item: the constant or what the reference reaches, then anything unusual (a mask
/// other than 0 or none on a reference, a constant that is not a 16-bit integer), then the
/// flags that are on.
inline std::string itemText(const host::DataItem& item) {
  std::string text;
  if (item.kind() == 0) {
    const auto& constant = item.constant();
    text = constant && constant->kind() == Value::Kind::Integer
               ? "constant " + std::to_string(constant->integerValue())
               : "constant (not a 16-bit integer)";
    if (item.itemId() || item.mask()) text += " (with reference attributes)";
  } else if (item.kind() == 1) {
    text = idText(item.itemId());
    if (item.mask() != 0)
      text += item.mask() ? " mask " + std::to_string(*item.mask()) : " (no mask)";
    if (item.constant()) text += " (with a constant)";
  } else {
    text = "(kind " + (item.kind() ? std::to_string(*item.kind()) : std::string("not set")) + ")";
  }
  if (item.infoFlag() && item.indexFlag()) return text + " [info, index]";
  if (item.infoFlag()) return text + " [info]";
  if (item.indexFlag()) return text + " [index]";
  return text;
}

/// Every item of a list in list order; "(no list)" when the list was never given.
inline std::vector<std::string> itemTexts(const std::shared_ptr<host::DataItemList>& list) {
  if (!list) return {"(no list)"};
  std::vector<std::string> texts;
  for (const auto& item : list->entries()) texts.push_back(itemText(*item));
  return texts;
}

/// "8 type 2: <description> | help <help>" per response code, in list order.
inline std::vector<std::string> responseCodeTexts(const host::HartCommand& command) {
  std::vector<std::string> texts;
  if (!command.responseCodes()) return {"(no list)"};
  for (const auto& code : command.responseCodes()->entries()) {
    texts.push_back(std::to_string(code->value().value_or(-1)) + " type " +
                    std::to_string(code->type().value_or(-1)) + ": " +
                    code->description().value_or("(no description)") + " | help " +
                    code->help().value_or("(no help)"));
  }
  return texts;
}

}  // namespace dd::testing
