/*
 * Turns the host's numeric codes and flag indices into names a person reads, and turns a bit's
 * status class into JSON built from those names. Each code maps through a small constant table of
 * (number, name) pairs that nameIn searches in order. A number missing from its table still gets a
 * name, built from a fallback word and the number. flagsJson lists the flags that are on, and
 * statusClassJson uses it with statusFlagName and outputKindName to describe a status class.
 */
#include "HostCodes.hpp"

#include <array>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

namespace ddinspect {
namespace {

using Names = std::span<const std::pair<std::int32_t, std::string_view>>;

// clang-format off
constexpr std::pair<std::int32_t, std::string_view> kTypeCodes[] = {
    {0, "FLOAT"},
    {2, "INTEGER"},
    {3, "UNSIGNED_INTEGER"},
    {4, "ENUMERATED"},
    {5, "BIT_ENUMERATED"},
    {6, "INDEX"},
    {7, "ASCII"},
    {8, "PACKED_ASCII"},
    {11, "DATE"},
};
constexpr std::pair<std::int32_t, std::string_view> kClassFlags[] = {
    {0, "sensor"},
    {2, "input"},
    {4, "analog output"},
    {7, "HART"},
    {8, "device"},
    {9, "dynamic"},
    {10, "diagnostic"},
    {11, "device-specific"},
    {12, "local"},
};
constexpr std::pair<std::int32_t, std::string_view> kStatusFlags[] = {
    {5, "misc"},
    {13, "more status available"},
    {15, "ignore in a temporary master"},
};
constexpr std::pair<std::int32_t, std::string_view> kOutputKinds[] = {
    {0, "dynamic variable"},
    {2, "analog output"},
};
// clang-format on

constexpr std::int32_t kManualFlag = 0;
// An output status record's flag 0 is reported as "manual" and flag 1 as "bad"; statusClassJson
// passes these indices to record->flag.
constexpr std::int32_t kBadFlag = 1;

// Searches the table in order and returns the first match; with no match the result is the
// fallback word, a space and the number, e.g. nameIn(kTypeCodes, 1, "code") gives "code 1" because
// 1 is not in the table.
std::string nameIn(Names names, std::int32_t index, std::string_view unknown) {
  for (const auto& [i, name] : names) {
    if (i == index) return std::string(name);
  }
  return std::string(unknown) + " " + std::to_string(index);
}

}  // namespace

std::string typeCodeName(std::int32_t code) { return nameIn(kTypeCodes, code, "code"); }
std::string classFlagName(std::int32_t index) { return nameIn(kClassFlags, index, "flag"); }
std::string statusFlagName(std::int32_t index) { return nameIn(kStatusFlags, index, "flag"); }
std::string outputKindName(std::int32_t kind) { return nameIn(kOutputKinds, kind, "kind"); }

// Keeps the order of `on` and gives an empty array when no flag is on; `name` is one of the *Name
// functions above, so each index gets a readable name or the "flag N" fallback.
Json flagsJson(const std::vector<std::int32_t>& on, std::string (*name)(std::int32_t)) {
  Json flags = Json::array();
  for (const std::int32_t index : on) flags.push_back(Json{{"index", index}, {"name", name(index)}});
  return flags;
}

Json statusClassJson(const std::shared_ptr<dd::host::StatusClass>& statusClass) {
  // A null pointer becomes JSON null for the whole description, which callers read as "no status
  // class".
  if (!statusClass) return Json(nullptr);
  Json records = nullptr;
  // records stays null when the class holds no output status list, but becomes an array (possibly
  // empty) when it does, so "none given" and "given but empty" stay distinct.
  if (const auto& list = statusClass->outputStatus()) {
    records = Json::array();
    for (const auto& record : list->entries()) {
      records.push_back(Json{{"kind", optionalJson(record->kind())},
                             {"kindName", record->kind() ? Json(outputKindName(*record->kind()))
                                                         : Json(nullptr)},
                             {"manual", optionalJson(record->flag(kManualFlag))},
                             {"bad", optionalJson(record->flag(kBadFlag))}});
    }
  }
  return Json{{"flags", flagsJson(statusClass->flags().on(), &statusFlagName)},
              {"outputStatus", records}};
}

}  // namespace ddinspect
