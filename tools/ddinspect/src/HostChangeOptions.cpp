/*
 * Turns the text of the --remove-element, --remove-member and --redirect-member options into host
 * change values and applies them to a host. addHostChangeOptions binds the options to string
 * lists, and readHostChanges parses those lists once the command line has been read.
 * applyHostChanges then hands the result to the host after its arrays and collections are built,
 * as kHostChangeHelp tells the user. Malformed text and changes the host rejects both surface as
 * UsageError, and changesItem tells a caller whether an item it is about to show is one the
 * changes name.
 */
#include "HostChangeOptions.hpp"

#include <charconv>
#include <optional>
#include <string_view>
#include <utility>

#include "ItemKinds.hpp"
#include "Session.hpp"

namespace ddinspect {
namespace {

// "left<separator>right" with both sides non-empty, split at the first separator.
std::optional<std::pair<std::string, std::string>> split(std::string_view text, char separator) {
  // Only the first separator splits, so "a:b:c" gives "a" and "b:c". ":b", "a:" and text without
  // the separator give nothing.
  const auto at = text.find(separator);
  if (at == std::string_view::npos || at == 0 || at + 1 == text.size()) return std::nullopt;
  return std::pair{std::string(text.substr(0, at)), std::string(text.substr(at + 1))};
}

std::optional<std::int32_t> wholeNumber(std::string_view text) {
  std::int32_t n = 0;
  // The whole text must be a number. "1x", " 1", "+1", an empty text and a value beyond 32 bits
  // all give nothing, while "-1" is accepted.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return n;
}

dd::host::RemoveElement removeElement(const std::string& option) {
  const auto parts = split(option, ':');
  const auto index = parts ? wholeNumber(parts->second) : std::nullopt;
  if (!index) {
    throw UsageError("--remove-element " + option +
                     ": write ARRAY:INDEX, for example dynamic_variables:1");
  }
  return {parts->first, *index};
}

dd::host::RemoveMember removeMember(const std::string& option) {
  const auto parts = split(option, ':');
  if (!parts) {
    throw UsageError("--remove-member " + option +
                     ": write COLLECTION:MEMBER, for example pv:UPPER_RANGE_VALUE");
  }
  return {parts->first, parts->second};
}

dd::host::RedirectMember redirectMember(const std::string& option) {
  const std::string usage = "--redirect-member " + option +
                            ": write COLLECTION:MEMBER=KIND:NAME, for example "
                            "pv:RANGE_UNITS=menu:root_menu";
  const auto sides = split(option, '=');
  // The option is split at '=' first, then each side at ':'. So "pv:RANGE_UNITS=menu:root_menu"
  // gives member pv/RANGE_UNITS and target menu/root_menu.
  const auto member = sides ? split(sides->first, ':') : std::nullopt;
  const auto target = sides ? split(sides->second, ':') : std::nullopt;
  if (!member || !target) throw UsageError(usage);
  const auto kind = parseItemKind(target->first);
  if (!kind) {
    throw UsageError(usage + "; KIND is one of " + std::string(kItemKindWords));
  }
  return {member->first, member->second, target->second, *kind};
}

}  // namespace

const char* const kHostChangeHelp =
    "To see what the component does with another host's lists, change the host's arrays and "
    "collections after they are built and before the items are built: --remove-element, "
    "--remove-member, --redirect-member. Give variable_array_index a value that is no element "
    "index with --set variable_array_index=0. Showing a changed array or collection itself "
    "builds it again, which undoes its own change.";

void addHostChangeOptions(CLI::App& command, HostChangeOptions& options) {
  command
      .add_option("--remove-element", options.removeElements,
                  "Remove an element from an item array first: ARRAY:INDEX, e.g. "
                  "dynamic_variables:1 (repeatable)")
      ->type_name("ARRAY:INDEX");
  command
      .add_option("--remove-member", options.removeMembers,
                  "Remove a member from a collection first: COLLECTION:MEMBER, e.g. "
                  "pv:UPPER_RANGE_VALUE (repeatable)")
      ->type_name("COLLECTION:MEMBER");
  command
      .add_option("--redirect-member", options.redirectMembers,
                  "Make a collection member refer to another registered item first: "
                  "COLLECTION:MEMBER=KIND:NAME, e.g. pv:RANGE_UNITS=menu:root_menu "
                  "(repeatable; KIND: " +
                      std::string(kItemKindWords) + ")")
      ->type_name("COLLECTION:MEMBER=KIND:NAME");
}

std::vector<dd::host::HostChange> readHostChanges(const HostChangeOptions& options) {
  std::vector<dd::host::HostChange> changes;
  // Element removals come first, then member removals, then redirects, whatever their order on the
  // command line.
  for (const auto& option : options.removeElements) changes.emplace_back(removeElement(option));
  for (const auto& option : options.removeMembers) changes.emplace_back(removeMember(option));
  for (const auto& option : options.redirectMembers) changes.emplace_back(redirectMember(option));
  return changes;
}

void applyHostChanges(dd::host::ReferenceHost& host,
                      const std::vector<dd::host::HostChange>& changes) {
  try {
    dd::host::applyChanges(host, changes);
  } catch (const dd::Error& e) {
    // Only errors raised by the change step become usage errors, exit status 2 in the help footer;
    // any other error passes on unchanged.
    if (e.source() != dd::host::kHostChangesSource) throw;
    throw UsageError(e.description());
  }
}

// Each change is matched by the item it names: the array for an element removal, and the
// collection for a member removal or a redirect.
bool changesItem(const std::vector<dd::host::HostChange>& changes, const std::string& name) {
  for (const auto& change : changes) {
    if (const auto* c = std::get_if<dd::host::RemoveElement>(&change); c && c->array == name)
      return true;
    if (const auto* c = std::get_if<dd::host::RemoveMember>(&change); c && c->collection == name)
      return true;
    if (const auto* c = std::get_if<dd::host::RedirectMember>(&change); c && c->collection == name)
      return true;
  }
  return false;
}

}  // namespace ddinspect
