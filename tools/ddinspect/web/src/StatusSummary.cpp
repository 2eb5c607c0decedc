#include "StatusSummary.hpp"

#include <cstdint>
#include <map>
#include <string_view>

#include "ValueText.hpp"

namespace ddinspect::web {
namespace {

// Worst first.
enum class Category {
  kFailure,
  kFunctionCheck,
  kOutOfSpecification,
  kMaintenance,
  kMoreStatus,
  kOther
};

struct CategoryName {
  Category category;
  std::string_view name;
};

constexpr CategoryName kCategoryNames[] = {
    {Category::kFailure, "failure"},
    {Category::kFunctionCheck, "function check"},
    {Category::kOutOfSpecification, "out of specification"},
    {Category::kMaintenance, "maintenance"},
    {Category::kMoreStatus, "more status"},
    {Category::kOther, "other"},
};

// The field device status byte means the same in every HART device.
struct StandardBit {
  std::uint8_t mask;
  Category category;
};

// clang-format off
constexpr StandardBit kDeviceStatusBits[] = {
    {0x80, Category::kFailure},             // device malfunction
    {0x40, Category::kOther},               // configuration changed
    {0x20, Category::kOther},               // cold start
    {0x10, Category::kMoreStatus},          // more status available
    {0x08, Category::kFunctionCheck},       // loop current fixed
    {0x04, Category::kOutOfSpecification},  // loop current saturated
    {0x02, Category::kOutOfSpecification},  // non-primary variable out of limits
    {0x01, Category::kOutOfSpecification},  // primary variable out of limits
};
// clang-format on

constexpr std::string_view kDeviceStatus = "device_status";
// Status class flag names as decodeStatus gives them.
constexpr std::string_view kMoreStatusAvailable = "more status available";

// A device's own bit, by what the description says of it: an output status record in
// fixed mode is a function check, one with a bad value out of specification; a bit that
// says more status is available that; the rest other.
Category categoryOf(const Json& bit) {
  const Json& statusClass = bit["statusClass"];
  if (!statusClass.is_object()) return Category::kOther;
  const auto isOn = [](const Json& flag) { return flag.is_boolean() && flag.get<bool>(); };
  const Json& records = statusClass["outputStatus"];
  for (const auto& record : records.is_array() ? records : Json::array()) {
    if (isOn(record["manual"])) return Category::kFunctionCheck;
    if (isOn(record["bad"])) return Category::kOutOfSpecification;
  }
  const Json& flags = statusClass["flags"];
  for (const auto& flag : flags.is_array() ? flags : Json::array()) {
    if (flag.is_object() && flag["name"] == kMoreStatusAvailable) return Category::kMoreStatus;
  }
  return Category::kOther;
}

}  // namespace

Json statusSummary(const Json& bytes) {
  std::map<Category, Json> texts;
  for (const auto& byte : bytes) {
    if (!byte.value("known", false)) continue;
    const bool standard = byte["variable"] == kDeviceStatus;
    for (const auto& bit : byte["bits"]) {
      Category category = categoryOf(bit);
      if (standard) {
        const auto mask = bit["mask"].get<std::uint32_t>();
        for (const auto& row : kDeviceStatusBits) {
          if (row.mask == mask) category = row.category;
        }
      }
      texts[category].push_back(bit["text"]);
    }
    // A bit the description gives no text is still set: it is named by its byte and mask.
    for (const auto& mask : byte.value("bitsWithoutText", Json::array())) {
      texts[Category::kOther].push_back(byte.value("label", byte["variable"].get<std::string>()) +
                                        " " + hexMask(mask.get<std::uint32_t>()));
    }
  }
  Json categories = Json::array();
  for (const auto& [category, name] : kCategoryNames) {
    const auto found = texts.find(category);
    if (found == texts.end()) continue;
    categories.push_back(
        Json{{"category", name}, {"count", found->second.size()}, {"texts", found->second}});
  }
  return Json{{"worst", categories.empty() ? Json(nullptr) : categories[0]["category"]},
              {"categories", categories}};
}

}  // namespace ddinspect::web
