#pragma once
// What the call recorder kept of one operation, in the forms the fault sweep compares.

#include <cctype>
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "host/CallRecorder.hpp"

namespace dd::testing {

/// The lines with object serials numbered by first appearance (#1, #2, ...), so two runs
/// of one operation compare equal when they made the same calls on objects that were made
/// or found in the same order.
inline std::vector<std::string> renumberedSerials(const std::vector<std::string>& lines) {
  std::map<std::string, std::size_t, std::less<>> renumbered;
  std::vector<std::string> out;
  out.reserve(lines.size());
  for (const std::string& line : lines) {
    std::string text;
    text.reserve(line.size());
    for (std::size_t i = 0; i < line.size();) {
      std::size_t end = i + 1;
      while (line[i] == '#' && end < line.size() &&
             std::isdigit(static_cast<unsigned char>(line[end]))) {
        ++end;
      }
      if (end == i + 1) {
        text += line[i++];
        continue;
      }
      const auto [it, added] = renumbered.try_emplace(line.substr(i, end - i), 0);
      if (added) it->second = renumbered.size();
      text += '#' + std::to_string(it->second);
      i = end;
    }
    out.push_back(std::move(text));
  }
  return out;
}

/// The trace lines of `calls`, serials renumbered.
inline std::vector<std::string> normalizedTrace(const std::vector<host::RecordedCall>& calls) {
  std::vector<std::string> lines;
  lines.reserve(calls.size());
  for (const auto& call : calls) lines.push_back(host::format(call));
  return renumberedSerials(lines);
}

/// Whether the record is a call the recorder counts as the host's: an operation of a host
/// object or a creation, not a call into the component's data model (serial 0).
inline bool isHostCall(const host::RecordedCall& call) {
  return call.serial != 0;
}

/// The source an injected fault names for the host call of that record:
/// "IDDVariable.SetHandling", or "new ZELHartTypes.DDItemId" for a creation (the host
/// classes live in that type library).
inline std::string faultSource(const host::RecordedCall& call) {
  return call.operation == "new" ? "new ZELHartTypes." + call.className : call.operation;
}

/// The fault source of every host call of `calls`, in order: entry N-1 names the N-th call.
inline std::vector<std::string> hostCallSources(const std::vector<host::RecordedCall>& calls) {
  std::vector<std::string> sources;
  for (const auto& call : calls) {
    if (isHostCall(call)) sources.push_back(faultSource(call));
  }
  return sources;
}

}  // namespace dd::testing
