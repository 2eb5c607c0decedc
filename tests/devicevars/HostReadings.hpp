#pragma once
// What the tests of the device-specific and status variables read back from the reference
// host, as plain values that compare and print well.

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "host/CallRecorder.hpp"
#include "host/DisplayText.hpp"
#include "host/Variable.hpp"
#include "hostmodel/Value.hpp"

namespace dd {
// gtest prints values as the host shows them ("Integer 16", "Double 9999.9").
inline void PrintTo(const Value& value, std::ostream* out) {
  *out << host::displayText(value);
}
}  // namespace dd

namespace dd::testing {

/// An enumeration entry as the host holds it.
struct EntryText {
  std::int32_t value;
  std::string description;
  std::string help;

  friend bool operator==(const EntryText&, const EntryText&) = default;
  friend void PrintTo(const EntryText& e, std::ostream* out) {
    *out << '{' << e.value << ", \"" << e.description << "\", \"" << e.help << "\"}";
  }
};

/// The entries of a type descriptor in stored order; a field the builder never set reads
/// as "<unset>" so that it cannot pass for an empty text.
inline std::vector<EntryText> entriesOf(const host::VarType& type) {
  std::vector<EntryText> entries;
  for (const auto& [value, entry] : type.enumerations()) {
    entries.push_back(
        {value, entry->description().value_or("<unset>"), entry->help().value_or("<unset>")});
  }
  return entries;
}

/// The handling flags after a build.
enum class HandlingSeen { Untouched, Cleared, Read, Write, ReadWrite, Partial };

inline HandlingSeen handlingOf(const host::Variable& variable) {
  const auto read = variable.handling(host::Variable::kRead);
  const auto write = variable.handling(host::Variable::kWrite);
  if (!read && !write) return HandlingSeen::Untouched;
  if (!read || !write) return HandlingSeen::Partial;  // one flag left as the host had it
  if (*read && *write) return HandlingSeen::ReadWrite;
  if (*read) return HandlingSeen::Read;
  if (*write) return HandlingSeen::Write;
  return HandlingSeen::Cleared;
}

inline void PrintTo(HandlingSeen h, std::ostream* out) {
  constexpr std::string_view kNames[] = {"untouched", "cleared",    "read",
                                         "write",     "read+write", "partly touched"};
  *out << kNames[static_cast<int>(h)];
}

/// The class flags that are on, ascending; every flag of the set must have been touched
/// (cleared or set), else the answer holds -1 as a marker.
inline std::vector<std::int32_t> classFlagsOn(const host::Variable& variable) {
  const auto& flags = variable.varClass()->flags();
  for (std::size_t i = 0; i < flags.kCount; ++i) {
    if (!flags.flag(i)) return {-1};
  }
  return flags.on();
}

/// How often the build looked the variable `name` up through a new item id.
inline int lookupsOf(const host::CallRecorder& recorder, std::string_view name) {
  const std::string quoted = host::displayText(name);
  int count = 0;
  for (const auto& call : recorder.calls()) {
    if (call.operation == "IDDItemId.Init" && !call.arguments.empty() &&
        call.arguments.front() == quoted) {
      ++count;
    }
  }
  return count;
}

/// The recorded operations named `operation`, with their arguments joined by ", ".
inline std::vector<std::string> callsOf(const host::CallRecorder& recorder,
                                        std::string_view operation) {
  std::vector<std::string> found;
  for (const auto& call : recorder.calls()) {
    if (call.operation != operation) continue;
    std::string arguments;
    for (const auto& argument : call.arguments) {
      if (!arguments.empty()) arguments += ", ";
      arguments += argument;
    }
    found.push_back(arguments);
  }
  return found;
}

}  // namespace dd::testing
