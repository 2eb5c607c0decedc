// ddinspect run METHOD: runs one method body in the reference host and shows every builtin
// it called, in order, under what the user scripts the host to answer.

#include <iostream>
#include <limits>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "BuildOptions.hpp"
#include "Commands.hpp"
#include "ItemKinds.hpp"
#include "ItemViews.hpp"
#include "Output.hpp"
#include "Settings.hpp"
#include "ValueText.hpp"
#include "hostmodel/ItemKind.hpp"

namespace ddinspect {
namespace {

// Raw option text as CLI11 fills it. readScript turns it into a MethodScript only inside the
// callback, so bad values become usage errors there. responseCode starts as "0", so a run without
// --response-code scripts a zero status byte.
struct RunOptions {
  std::string method;
  std::vector<std::string> abortStates;
  std::string abortMethods;
  std::string responseCode = "0";
  std::vector<std::string> settings;
};

// A whole number in `low`..`high`, as --set reads numbers (decimal, or hex with 0x).
std::int32_t readWhole(const std::string& option, const std::string& text, std::int32_t low,
                       std::int32_t high) {
  // The text is parsed as --set parses values, so "16" and "0x10" both give 16. A value of any
  // kind other than Integer or Long is rejected even when its number lies in range.
  const dd::Value value = parseValue(text);
  const bool whole =
      value.kind() == dd::Value::Kind::Integer || value.kind() == dd::Value::Kind::Long;
  // Both bounds are inclusive: for --response-code, 255 passes and 256 is rejected.
  if (!whole || *value.number() < low || *value.number() > high) {
    throw UsageError(
        fmt::format("{} {}: give a whole number from {} to {}", option, text, low, high));
  }
  return static_cast<std::int32_t>(*value.number());
}

// "A,B": method names, or kind:name for an item of another kind (variable:tag). Whether
// the items exist is the host's to find out during the run.
std::vector<dd::host::ScriptedItemId> readAbortMethods(const std::string& text) {
  std::vector<dd::host::ScriptedItemId> entries;
  if (text.empty()) return entries;
  std::size_t start = 0;
  // Looping while start <= size lets a trailing comma produce a final empty entry, which is then
  // rejected for having no name. For "A,variable:tag", "A" becomes method A, then "variable:tag"
  // splits into kind variable and name tag, and start reaches 15, ending the loop.
  while (start <= text.size()) {
    const auto comma = std::min(text.find(',', start), text.size());
    const std::string entry = text.substr(start, comma - start);
    start = comma + 1;
    const auto colon = entry.find(':');
    // Only the first colon splits the entry, so everything after it, further colons included, is
    // taken as the name.
    const std::string name = colon == std::string::npos ? entry : entry.substr(colon + 1);
    if (name.empty()) {
      throw UsageError("--abort-methods " + text +
                       ": an entry has no name; write NAME or KIND:NAME, "
                       "separated by commas");
    }
    if (colon == std::string::npos) {
      entries.push_back({name, dd::ItemKind::kMethod});
      continue;
    }
    const auto kind = parseItemKind(entry.substr(0, colon));
    if (!kind) {
      throw UsageError("--abort-methods " + entry + ": unknown kind \"" + entry.substr(0, colon) +
                       "\"; use one of " + std::string(kItemKindWords));
    }
    entries.push_back({name, *kind});
  }
  return entries;
}

dd::host::MethodScript readScript(const RunOptions& options) {
  dd::host::MethodScript script;
  for (const auto& state : options.abortStates) {
    // Each value is range-checked against int16_t before the cast, so the narrowing cannot wrap.
    // The values keep the order they were given in.
    script.abortStates.push_back(static_cast<std::int16_t>(
        readWhole("--abort-state", state, std::numeric_limits<std::int16_t>::min(),
                  std::numeric_limits<std::int16_t>::max())));
  }
  script.abortMethods = readAbortMethods(options.abortMethods);
  // The 0 to 255 check makes the cast to uint8_t exact.
  script.responseCode =
      static_cast<std::uint8_t>(readWhole("--response-code", options.responseCode, 0, 255));
  return script;
}

// How the run ended: completed, ended after running its abort list, or failed.
std::string endingOf(const dd::host::MethodRun& run) {
  // A run that did not complete counts as failed, even if it had already reached AbortMethods.
  if (!run.completed()) return "failed";
  for (const auto& call : run.log->calls) {
    // Only a top-level AbortMethods call (depth 0) marks the run as aborted. The same builtin
    // called inside a nested body does not.
    if (call.depth == 0 && call.name == "AbortMethods") return "aborted";
  }
  return "completed";
}

Json valueTextJson(const dd::Value& value) {
  return Json{{"kind", dd::Value::kindName(value.kind())}, {"value", valueText(value)}};
}

Json describeRun(const std::string& method, const dd::host::MethodScript& script,
                 const dd::host::MethodRun& run) {
  Json abortMethods = Json::array();
  for (const auto& entry : script.abortMethods) abortMethods.push_back(entryText(entry));
  Json calls = Json::array();
  Json saved = Json::object();
  for (std::size_t i = 0; i < run.log->calls.size(); ++i) {
    const auto& call = run.log->calls[i];
    Json entry{{"step", i + 1},
               {"depth", call.depth},
               {"method", call.method},
               {"builtin", call.name},
               {"arguments", call.arguments},
               {"result", call.result.empty() ? Json(nullptr) : Json(call.result)}};
    // starts_with matches every builtin whose name begins with SendCommand. The device response
    // code is added only when the call recorded one.
    if (call.name.starts_with("SendCommand")) {
      entry["command"] = optionalJson(call.command);
      if (call.responseCode) entry["deviceResponseCode"] = *call.responseCode;
    }
    if (call.name == "SaveValues") {
      Json values = Json::object();
      for (const auto& [name, value] : call.saved) {
        values[name] = valueTextJson(value);
        // Each SaveValues entry lists its own values, while the run-wide "saved" object collects
        // them all. When a name is saved twice, the later value overwrites the earlier one there.
        saved[name] = valueTextJson(value);
      }
      entry["saved"] = values;
    }
    calls.push_back(std::move(entry));
  }
  Json ended{{"outcome", endingOf(run)}, {"error", nullptr}};
  if (run.error) {
    ended["error"] = Json{{"number", run.error->number()},
                          {"source", run.error->source()},
                          {"description", run.error->description()}};
  }
  return Json{{"method", method},
              {"script", Json{{"abortStates", script.abortStates},
                              {"abortMethods", abortMethods},
                              {"responseCode", script.perform ? Json("from the device")
                                                              : Json(script.responseCode)}}},
              {"calls", calls},
              {"saved", saved},
              {"ended", ended}};
}

void printRun(const Json& d, const dd::host::MethodRun& run) {
  std::cout << "method " << d["method"].get<std::string>() << '\n';
  const auto& script = d["script"];
  std::string states;
  for (const auto& state : script["abortStates"]) {
    states += (states.empty() ? "" : ", ") + std::to_string(state.get<int>());
  }
  std::string aborts;
  for (const auto& entry : script["abortMethods"]) {
    aborts += (aborts.empty() ? "" : ", ") + entry.get<std::string>();
  }
  // An empty abort-state list reads as "0 for every check". Otherwise the values given are
  // followed by ", then 0", as GetAbortState answers 0 once they are used up.
  printFields(std::cout,
              {{"abort states", states.empty() ? "0 for every check" : states + ", then 0"},
               {"abort methods", aborts.empty() ? "none" : aborts},
               {"response code", script["responseCode"].is_string()
                                     ? script["responseCode"].get<std::string>()
                                     : std::to_string(script["responseCode"].get<int>())}},
              "  ");
  std::cout << "builtins:\n";
  const auto& calls = run.log->calls;
  // Step numbers are right-aligned to the width of the largest: 12 calls give a width of 2, so
  // step 3 prints as " 3". Each call is then indented two spaces per level of depth.
  const int width = static_cast<int>(std::to_string(calls.size()).size());
  for (std::size_t i = 0; i < calls.size(); ++i) {
    std::cout << fmt::format("  {:>{}}  {}{}\n", i + 1, width, std::string(2 * calls[i].depth, ' '),
                             dd::host::format(calls[i]));
  }
  if (calls.empty()) std::cout << "  none\n";
  std::cout << "values saved:";
  if (d["saved"].empty()) std::cout << " none";
  std::cout << '\n';
  for (const auto& [name, value] : d["saved"].items()) {
    std::cout << "  " << name << " = " << value["value"].get<std::string>() << " ("
              << value["kind"].get<std::string>() << ")\n";
  }
  const std::string ended = d["ended"]["outcome"].get<std::string>();
  if (ended == "completed") std::cout << "ended: completed\n";
  if (ended == "aborted") std::cout << "ended: aborted, after running its abort methods\n";
  if (ended == "failed") std::cout << "ended: failed (" << run.error->what() << ")\n";
}

}  // namespace

void addRunCommand(CLI::App& app, Session& session) {
  // The options live in a shared_ptr that the callback captures. This keeps them alive after this
  // function returns, and CLI11 has filled them by the time the callback runs.
  auto options = std::make_shared<RunOptions>();
  auto* run = app.add_subcommand(
      "run",
      "Run one method in the reference host and show every builtin it calls, in order: "
      "arguments, the command each sent number stands for, the values saved, and how the "
      "run ended. A run that fails exits with 1 after showing the builtins called so far");
  run->add_option("METHOD", options->method, "Method name (exact, case-sensitive)")->required();
  // Each --abort-state takes exactly one value. Repeating the option adds values in order, and the
  // empty default_str shows no default in the help.
  run->add_option("--abort-state", options->abortStates,
                  "What GetAbortState answers at each check in turn, across the nested bodies "
                  "(repeatable; 0 once they are used up). Non-zero means aborted")
      ->allow_extra_args(false)
      ->type_name("N")
      ->default_str("");
  run->add_option("--abort-methods", options->abortMethods,
                  "The abort list the context answers: A,B where each entry is a method name or "
                  "KIND:NAME for another kind of item (variable:tag)")
      ->type_name("A,B");
  // Kept so the callback can tell whether --response-code was given at all, because the default
  // "0" cannot be told apart from an explicit 0.
  auto* responseCode =
      run->add_option("--response-code", options->responseCode,
                      "Byte 0 of the status buffer after a send with status (0 to 255); with "
                      "--device the device's answer takes its place")
          ->type_name("N");
  addSetOption(*run, options->settings);
  run->callback([&session, options, responseCode] {
    auto& host = session.initializedHost();
    auto script = readScript(*options);
    // The test is on count(), not on the value, so even an explicit --response-code 0 is rejected
    // when a device is given.
    if (session.hasDevice() && responseCode->count() > 0) {
      throw UsageError(
          "--response-code scripts what a device would answer: leave it out with "
          "--device, which answers itself");
    }
    // A name registered as another kind is rejected, and the message names that kind, e.g. "(it is
    // a variable)".
    if (const auto kind = registeredKind(host, options->method);
        !kind || *kind != dd::ItemKind::kMethod) {
      throw UsageError("the component has no method named \"" + options->method + "\"" +
                       (kind ? " (it is a " + itemKindWord(*kind) + ")" : ""));
    }
    // The --set settings are applied only after the method is known to exist.
    preparedHost(session, options->settings);
    if (session.hasDevice()) {
      auto& device = session.device();
      // The body's sends go to the device; a link that fails fails the send, which ends the
      // body as any failed host call does.
      script.perform = [&device](std::int16_t command) -> std::uint8_t {
        try {
          return device.sendNumber(command).status.responseCode;
        } catch (const std::exception& e) {
          throw dd::Error(dd::errc::kFailed, "SendCommand", e.what());
        }
      };
    }

    const auto result = host.runMethod(options->method, script);
    const Json description = describeRun(options->method, script, result);
    if (session.options.json) {
      printJson(description);
    } else {
      printRun(description, result);
    }
    // Output is flushed before the error is thrown, so the builtins called so far appear even
    // though the command then fails.
    std::cout.flush();
    if (result.error) throw *result.error;
  });
}

}  // namespace ddinspect
