// ddinspect trace: every host call of a whole Init run, in order.

#include <iostream>

#include "Commands.hpp"
#include "Output.hpp"

namespace ddinspect {

void addTraceCommand(CLI::App& app, Session& session) {
  auto* trace = app.add_subcommand(
      "trace", "The host calls the component makes while the host runs the eight Init "
               "operations, in order");
  trace->callback([&session] {
    auto& host = session.host();
    // Recording is on only while initialize runs, so the list holds the calls of that Init run.
    host.recorder().setEnabled(true);
    host.initialize();
    host.recorder().setEnabled(false);
    const auto& calls = host.recorder().calls();
    if (session.options.json) {
      Json list = Json::array();
      for (const auto& call : calls) {
        Json entry{{"sequence", call.sequence}, {"object", call.serial},
                   {"class", call.className}, {"operation", call.operation},
                   {"arguments", call.arguments}};
        // The "result" and "error" keys appear in an entry only when the call has them.
        if (call.result) entry["result"] = *call.result;
        if (call.error) entry["error"] = *call.error;
        list.push_back(std::move(entry));
      }
      printJson(Json{{"calls", list}});
      return;
    }
    // The text form is one call per line, its sequence number and the formatted call separated by
    // a tab, then the count of calls.
    for (const auto& call : calls) {
      std::cout << call.sequence << '\t' << dd::host::format(call) << '\n';
    }
    std::cout << calls.size() << " host calls\n";
  });
}

}  // namespace ddinspect
