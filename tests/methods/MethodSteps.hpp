#pragma once
// A method run's builtins as the test tables write them, one line each:
//
//   perform_master_reset SendCommand(42)
//   perform_master_reset GetAbortState -> 1
//     perform_reset_configuration SaveValues
//
// indented two blanks per nesting level; object serials left out (context creations and
// status buffers show no arguments); the answers that steer a body shown after "->" (abort
// states, integer values); SaveValues with what it committed in brackets.

#include <string>
#include <vector>

#include "host/MethodContext.hpp"
#include "host/ValueStore.hpp"

namespace dd::testing {

inline std::string step(const host::BuiltinCall& call) {
  std::string line(2 * call.depth, ' ');
  line += call.method + " " + call.name;
  std::vector<std::string> arguments = call.arguments;
  if (call.name == "CreateMethodContext") arguments.clear();
  if (call.name == "SendCommandWithStatus") arguments.resize(1);  // without the buffer
  if (!arguments.empty()) {
    line += '(';
    for (std::size_t i = 0; i < arguments.size(); ++i) {
      line += (i > 0 ? ", " : "") + arguments[i];
    }
    line += ')';
  }
  if (call.name == "GetAbortState" || call.name == "GetIntegerValue") line += " -> " + call.result;
  if (!call.saved.empty()) {
    std::string saved;
    for (const auto& [name, value] : call.saved) {
      saved += (saved.empty() ? "" : ", ") + name + " = " + host::displayText(value);
    }
    line += " [" + saved + "]";
  }
  return line;
}

inline std::vector<std::string> steps(const host::MethodLog& log) {
  std::vector<std::string> out;
  for (const auto& call : log.calls) out.push_back(step(call));
  return out;
}

}  // namespace dd::testing
