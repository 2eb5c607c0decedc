/*
 * Serves the web view of one session: the device's identity, the menu tree with its values and
 * editing hints, the status bytes and header, reads on refresh, writes and method runs. The
 * constructor prepares the host once and gathers the status variables, the command layouts and the
 * writable, readable and unit variables. linkError_ is empty while the link works; any DeviceError
 * sets it, and the next request calls connect first. readAt_ keeps the UTC time of each variable's
 * last read. menuTree refills shown_ and pageVariables_, which refreshFromDevice uses to pick what
 * to read.
 */
#include "DeviceView.hpp"

#include <algorithm>
#include <chrono>
#include <set>

#include "BuildOptions.hpp"
#include "DeviceViews.hpp"
#include "IconImage.hpp"
#include "MenuTree.hpp"
#include "StatusSummary.hpp"
#include "StatusView.hpp"
#include "ValueDisplay.hpp"
#include "ValueInput.hpp"
#include "device/ReadPlan.hpp"
#include "device/UnitRelations.hpp"
#include "device/ValueChecks.hpp"
#include "device/WritePlan.hpp"
#include "hostmodel/ItemKind.hpp"
#include "hostmodel/KernelInformation.hpp"
#include "hostmodel/TypeCode.hpp"

namespace ddinspect::web {
namespace {

// The menu describeMenuTree starts from.
constexpr std::string_view kRootMenu = "root_menu";
constexpr int kLastStatusByte = 31;  // xmtr_specific_status_0 ... as far as the description goes
// Host variable type codes.
using dd::TypeCode::kAscii;
using dd::TypeCode::kBitEnumerated;
using dd::TypeCode::kDate;
using dd::TypeCode::kDouble;
using dd::TypeCode::kEnumerated;
using dd::TypeCode::kFloat;
using dd::TypeCode::kIndex;
using dd::TypeCode::kPackedAscii;
using dd::TypeCode::kUnsignedInteger;
// Identity values a person looks for first, shown when the description has them.
constexpr std::string_view kIdentityVariables[] = {"tag",  "descriptor", "message",
                                                   "date", "device_id",  "final_assembly_number"};
// The values the header shows on every page: the primary and the secondary value.
constexpr std::string_view kHeaderVariables[] = {"sensor_value", "sensor2_value"};

// Same shape as the configuration routes' refusals: refused true and the reason.
ApiAnswer refusal(int status, const std::string& reason) {
  return {status, Json{{"refused", true}, {"error", reason}}};
}

// Exact match against each name in the entry's qualifiers array, e.g. read-only.
bool hasQualifier(const Json& entry, std::string_view qualifier) {
  for (const auto& name : entry["qualifiers"]) {
    if (name.get<std::string>() == qualifier) return true;
  }
  return false;
}

// How the page lets a person give the variable a value: a list, a number field that knows
// the range, a text field that knows length and characters.
Json editDescriptor(ViewContext& context, const dd::host::VarType& type) {
  // A type without a code gets -1, which falls through to an integer number field.
  const auto code = type.code().value_or(-1);
  if (code == kEnumerated) {
    Json options = Json::array();
    // Each option pairs the stored value with its description in the chosen language, or with an
    // empty text when there is none.
    for (const auto& entry : type.enumerations()) {
      options.push_back(Json{
          {"value", entry.value},
          {"text", selectLanguage(entry.entry->description().value_or(""), context.language)}});
    }
    return Json{{"kind", "enumeration"}, {"options", options}};
  }
  if (code == kAscii || code == kPackedAscii) {
    Json text{{"kind", "text"}, {"packed", code == kPackedAscii}};
    // maxLength is given only when the description has a size.
    if (const auto size = type.size()) text["maxLength"] = *size;
    return text;
  }
  if (code == kDate) return Json{{"kind", "date"}};
  // Every code other than float and double, an unknown one included, asks for a whole number.
  Json number{{"kind", "number"}, {"integer", code != kFloat && code != kDouble}};
  // The lowest and highest bound of all range pairs; values between two pairs are
  // refused by the server with the pairs named.
  for (const auto& [pair, bound] : type.minValues()) {
    // E.g. range pairs 0..10 and 20..30 give min 0 and max 30; bounds that are not numbers are
    // skipped.
    if (const auto low = bound.number();
        low && (!number.contains("min") || *low < number["min"].get<double>()))
      number["min"] = *low;
  }
  for (const auto& [pair, bound] : type.maxValues()) {
    if (const auto high = bound.number();
        high && (!number.contains("max") || *high > number["max"].get<double>()))
      number["max"] = *high;
  }
  // A bit-enumerated value is treated as one byte, so any range the description gives is replaced
  // by 0..255.
  if (code == kBitEnumerated) {
    number["min"] = 0;
    number["max"] = 255;
  }
  // An unsigned number or an index holds nothing below 0 when the description gives no
  // lower bound.
  if ((code == kUnsignedInteger || code == kIndex) && !number.contains("min")) number["min"] = 0;
  return number;
}

Json variableEntry(ViewContext& context, ValueDisplay& display, const std::string& name,
                   const Json& entry, bool writable) {
  // A variable is read-only when its qualifiers say so or when no write command carries it; only
  // an editable variable with a known type gets an edit descriptor.
  auto& host = context.host;
  const auto variable = host.buildVariable(name);
  const dd::Value value = host.values().get(name);
  const bool readOnly = hasQualifier(entry, "read-only") || !writable;
  Json out{{"kind", "variable"},
           {"name", name},
           {"label", textIn(context, entry.value("label", Json(nullptr)), name)},
           {"value", display.show(name, value).json(value)},
           {"readOnly", readOnly}};
  if (!readOnly && variable->type()) out["edit"] = editDescriptor(context, *variable->type());
  return out;
}

// The tree as describeMenuTree gives it, in the shape the page draws: labels in the chosen
// language, every variable with its value and how it can be edited.
Json shapeMenu(ViewContext& context, ValueDisplay& display, const Json& menu,
               const std::set<std::string, std::less<>>& writable,
               std::vector<std::string>& variables,
               std::map<std::string, std::vector<std::string>, std::less<>>& pages) {
  // Every menu gets a page entry, even one with no variables, so refreshFromDevice finds it. The
  // entry lists only variables that stand directly in this menu; nested menus fill their own
  // entries.
  auto& own = pages[menu["name"].get<std::string>()];
  Json entries = Json::array();
  for (const auto& entry : menu["entries"]) {
    const Json& item = entry["item"];
    // Entries with no item, or with an unset one, are left out.
    if (item.is_null() || item.contains("unset")) continue;
    const std::string name = item["name"].get<std::string>();
    const std::string kind = item["kind"].get<std::string>();
    // Entries that failed or are not registered are drawn with their name as label and with the
    // error; the error reads not registered when only the registered key is present.
    if (entry.contains("error") || entry.contains("registered")) {
      entries.push_back(Json{{"kind", kind},
                             {"name", name},
                             {"label", name},
                             {"error", entry.value("error", std::string("not registered"))}});
    } else if (entry.contains("menu")) {
      // The nested menu shares variables and pages, so both collect entries across the whole tree.
      entries.push_back(shapeMenu(context, display, entry["menu"], writable, variables, pages));
    } else if (kind == "variable") {
      // variables gathers every variable of the tree in drawing order and becomes shown_; entries
      // of any kind other than menu, variable or method are dropped.
      variables.push_back(name);
      own.push_back(name);
      entries.push_back(variableEntry(context, display, name, entry, writable.contains(name)));
    } else if (kind == "method") {
      // The help is what the confirmation shows before the method changes the device.
      const auto help = context.host.buildMethod(name)->help();
      entries.push_back(
          Json{{"kind", "method"},
               {"name", name},
               {"label", textIn(context, entry.value("label", Json(nullptr)), name)},
               {"help", help ? Json(selectLanguage(*help, context.language)) : Json(nullptr)}});
    }
  }
  return Json{{"kind", "menu"},
              {"name", menu["name"]},
              {"label", textIn(context, menu["label"], menu["name"].get<std::string>())},
              {"entries", entries}};
}

// A run that did not complete is failed. It is aborted only when AbortMethods was called at depth
// 0, so a call inside a nested method does not count. Otherwise it is completed.
std::string endingOf(const dd::host::MethodRun& run) {
  if (!run.completed()) return "failed";
  for (const auto& call : run.log->calls) {
    if (call.depth == 0 && call.name == "AbortMethods") return "aborted";
  }
  return "completed";
}

}  // namespace

// refused false and linkLost true set a lost link apart from a refusal of the request itself.
ApiAnswer linkLostAnswer(int status, const std::string& reason) {
  return {status, Json{{"refused", false}, {"linkLost", true}, {"error", reason}}};
}

DeviceView::DeviceView(ViewOptions options) : options_(std::move(options)) {
  // The session takes the global options before the host is prepared.
  session_.options = options_.global;
  auto& host = preparedHost(session_, options_.settings);
  // Status variables are kept in the order device_status, then xmtr_specific_status_0 to 31, each
  // only if the description defines it.
  if (host.variable("device_status")) statusVariables_.push_back("device_status");
  for (int n = 0; n <= kLastStatusByte; ++n) {
    const std::string name = "xmtr_specific_status_" + std::to_string(n);
    if (host.variable(name)) statusVariables_.push_back(name);
  }
  layouts_ = std::make_unique<dd::device::CommandLayouts>(host);
  writable_ = dd::device::writableVariables(*layouts_);
  units_ = dd::device::unitVariables(host);
  // readable_ is filled only when there is a device, so readNow reads nothing without one; a
  // failed first connect is kept in linkError_ instead of being thrown.
  if (session_.hasDevice()) {
    for (auto& name : dd::device::readableVariables(*layouts_)) readable_.insert(name);
    connect();
  }
}

bool DeviceView::connect() {
  try {
    // session_.device() is where the link is made. A DeviceError from it is kept in linkError_ and
    // false is returned; success clears any earlier error.
    session_.device();
    linkError_.clear();
    return true;
  } catch (const dd::device::DeviceError& e) {
    linkError_ = e.what();
    return false;
  }
}

Json DeviceView::device(Language language) {
  auto& host = session_.host();
  ViewContext context{host, language};
  ValueDisplay display(context);
  const auto& info = host.kernelInformation();
  std::vector<std::string> identity;
  // Only identity variables the description defines are shown, in kIdentityVariables order.
  for (const auto name : kIdentityVariables) {
    if (host.variable(name)) identity.emplace_back(name);
  }
  // Read when the page opens; a refresh of the first page reads them again.
  if (session_.hasDevice() && (linkError_.empty() || connect())) {
    std::vector<std::string> unread;
    for (const auto& name : identity) {
      // Only variables never read before are asked for. readNow records only reads that got a
      // reply, so a read that failed is tried again on the next call.
      if (!readAt_.contains(name)) unread.push_back(name);
    }
    if (!unread.empty()) readNow(unread);
  }
  Json values = Json::array();
  for (const auto& variable : identity) {
    const dd::Value value = host.values().get(variable);
    values.push_back(Json{
        {"name", variable},
        {"label", textIn(context, optionalJson(host.buildVariable(variable)->label()), variable)},
        {"value", withReadTime(display.show(variable, value).json(value), variable)}});
  }
  // Without kernel information, the name, maker and description are empty strings.
  Json out{{"name", info ? info->DeviceName() : std::string()},
           {"maker", info ? info->ManufacturerName() : std::string()},
           {"description", info ? info->DeviceDescription() : std::string()},
           {"online", session_.hasDevice()},
           {"device", session_.hasDevice() ? Json(options_.global.device) : Json(nullptr)},
           {"values", values},
           {"identity", nullptr}};
  // The identity appears only while the link works and the device has reported one.
  if (session_.hasDevice() && linkError_.empty() && session_.device().identity()) {
    out["identity"] = identityJson(context, *session_.device().identity(), options_.global.device);
  }
  return out;
}

std::vector<std::uint8_t> DeviceView::iconBmp() {
  const auto& info = session_.host().kernelInformation();
  // An empty vector means no icon, both when there is no kernel information and when there is no
  // picture.
  if (!info) return {};
  const auto picture = info->DeviceIcon();
  if (!picture) return {};
  return bmpOf(*picture);
}

Json DeviceView::menuTree(ViewContext& context) {
  const auto build = [&] { return describeMenuTree(context, std::string(kRootMenu)); };
  Json raw;
  // With a working link, the tree is described through withDeviceValues. A DeviceError there
  // records the loss, and the tree is described again without the device. Without a working link
  // it is built at once.
  if (session_.hasDevice() && linkError_.empty()) {
    try {
      raw = session_.withDeviceValues(build);
    } catch (const dd::device::DeviceError& e) {
      linkError_ = e.what();
      raw = build();
    }
  } else {
    raw = build();
  }
  ValueDisplay display(context);
  std::vector<std::string> variables;
  // Each call replaces pageVariables_ and shown_ with this tree's, so refreshes follow the latest
  // tree.
  pageVariables_.clear();
  Json tree = shapeMenu(context, display, raw, writable_, variables, pageVariables_);
  shown_ = std::move(variables);
  // Read times are added after shaping, to every variable entry with a value at any depth.
  addReadTimes(tree);
  return tree;
}

void DeviceView::readNow(std::vector<std::string> names) {
  // Names that no read command carries are dropped, then the rest are sorted and deduplicated: {b,
  // a, b, x} with x unreadable becomes {a, b}.
  std::erase_if(names, [this](const std::string& name) { return !readable_.contains(name); });
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  if (names.empty()) return;
  try {
    for (const auto& step : session_.device().read(names)) {
      // Replies with only a status, or with a communication error, give their variables no new
      // time; the variables each step carries get that step's time.
      if (step.reply.statusOnly || step.reply.status.communicationError) continue;
      const std::string now = utcTimestamp();
      for (const auto& name : step.read.carries) readAt_[name] = now;
    }
  } catch (const dd::device::RequestRefused&) {
    // A command a device of another type is not asked: its values stay as they are.
  } catch (const dd::device::DeviceError& e) {
    // Times recorded by steps before the failure are kept.
    linkError_ = e.what();
  }
}

Json DeviceView::refreshFromDevice(const std::string& page) {
  // The status bytes are read on every refresh, and the header values with their units.
  std::vector<std::string> names(statusVariables_.begin(), statusVariables_.end());
  const auto addWithUnit = [&](const std::string& name) {
    names.push_back(name);
    // units_ maps a variable to the variable holding its unit, so a value and its unit are read
    // together.
    if (const auto unit = units_.find(name); unit != units_.end()) names.push_back(unit->second);
  };
  for (const auto name : kHeaderVariables) addWithUnit(std::string(name));
  // An empty page reads every variable of the tree, and device reads the identity variables
  // without units. Any other page reads its own variables, and an unknown page name reads only
  // status and header.
  if (page.empty()) {
    for (const auto& name : shown_) addWithUnit(name);
  } else if (page == "device") {
    for (const auto name : kIdentityVariables) names.emplace_back(name);
  } else if (const auto found = pageVariables_.find(page); found != pageVariables_.end()) {
    for (const auto& name : found->second) addWithUnit(name);
  }
  // The transaction count and the time are taken around readNow, so the answer reports what this
  // refresh alone cost.
  const std::size_t before = session_.device().transactions();
  const auto start = std::chrono::steady_clock::now();
  readNow(names);
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - start);
  return Json{{"transactions", session_.device().transactions() - before},
              {"milliseconds", took.count()},
              {"at", utcTimestamp()}};
}

Json DeviceView::withReadTime(Json value, const std::string& name) const {
  const auto found = readAt_.find(name);
  // readAt is null for a variable never read.
  value["readAt"] = found == readAt_.end() ? Json(nullptr) : Json(found->second);
  return value;
}

void DeviceView::addReadTimes(Json& menu) const {
  for (auto& entry : menu["entries"]) {
    // Nested menus are walked recursively; error entries have no value and are left as they are.
    if (entry["kind"] == "menu" && entry.contains("entries")) {
      addReadTimes(entry);
    } else if (entry["kind"] == "variable" && entry.contains("value")) {
      entry["value"] = withReadTime(entry["value"], entry["name"].get<std::string>());
    }
  }
}

Json DeviceView::header(ViewContext& context, const Json& status) {
  auto& host = context.host;
  ValueDisplay display(context);
  Json values = Json::array();
  for (const auto name : kHeaderVariables) {
    const std::string variable(name);
    // Header variables the description lacks are skipped; the status summary is derived from the
    // decoded status bytes.
    if (!host.variable(variable)) continue;
    const dd::Value value = host.values().get(variable);
    values.push_back(Json{
        {"name", variable},
        {"label", textIn(context, optionalJson(host.buildVariable(variable)->label()), variable)},
        {"value", withReadTime(display.show(variable, value).json(value), variable)}});
  }
  return Json{{"values", values}, {"status", statusSummary(status)}};
}

Json DeviceView::statusBytes(ViewContext& context) {
  Json bytes = Json::array();
  for (const auto& name : statusVariables_) {
    const dd::Value value = context.host.values().get(name);
    const auto number = value.number();
    // An unknown value is decoded as 0, and known false marks it as not read.
    Json decoded = decodeStatus(context, name, static_cast<std::uint8_t>(number.value_or(0)));
    decoded["label"] = textIn(context, decoded["label"], name);
    decoded["known"] = number.has_value();
    bytes.push_back(std::move(decoded));
  }
  return bytes;
}

Json DeviceView::view(Language language, bool refresh, const std::string& page) {
  auto& host = session_.host();
  ViewContext context{host, language};
  Json refreshed = nullptr;
  if (session_.hasDevice()) {
    // A lost link is tried again at every refresh.
    const bool linked = linkError_.empty() || connect();
    // The tree is laid out first, so that the page's variables are known.
    if (linked && refresh && shown_.empty()) menuTree(context);
    // The refresh result is kept in lastRefresh_ and given again by views that do not refresh.
    if (linked && refresh) refreshed = lastRefresh_ = refreshFromDevice(page);
  }
  // The tree is built after the refresh, so it shows the newly read values.
  Json menu = menuTree(context);
  // secure is asked of the link only while the link works.
  Json link{
      {"online", session_.hasDevice()},
      {"ok", linkError_.empty()},
      {"error", linkError_.empty() ? Json(nullptr) : Json(linkError_)},
      {"secure", session_.hasDevice() && linkError_.empty() && session_.device().link().secure()}};
  Json status = statusBytes(context);
  Json top = header(context, status);
  return Json{{"link", link},
              {"menu", menu},
              {"status", status},
              {"header", top},
              {"refresh", refreshed.is_null() ? lastRefresh_ : refreshed}};
}

ApiAnswer DeviceView::write(const std::string& name, const std::string& text, Language language) {
  auto& host = session_.host();
  // Checks run in order: an unknown variable gives 404, text that is no value for it gives 400,
  // and a variable no write command carries gives 422.
  if (!host.variable(name)) return refusal(404, "there is no variable \"" + name + "\"");
  ViewContext context{host, language};
  dd::Value value;
  try {
    value = valueFor(host, name, text);
  } catch (const UsageError& e) {
    return refusal(400, e.what());
  }
  if (!writable_.contains(name))
    return refusal(422, name + " is read-only: no write command carries it");
  ValueDisplay display(context);
  if (!session_.hasDevice()) {
    // With a device the session checks the value, once, before anything is sent.
    if (const auto check = dd::device::checkValue(host, name, value); !check.accepted()) {
      return refusal(422, name + ": " + check.reason);
    }
    // Without a device, the checked value is only stored in the host's values; sent false says
    // nothing went out.
    host.values().set(name, value);
    return {
        200,
        Json{{"sent", false}, {"stored", true}, {"value", display.show(name, value).json(value)}}};
  }
  // After an earlier link loss a reconnect is tried, and a link that still fails gives 503.
  if (!linkError_.empty() && !connect())
    return linkLostAnswer(503, "no link to the device: " + linkError_);
  dd::device::WriteOutcome outcome;
  try {
    outcome = session_.device().write(name, value);
  } catch (const dd::device::RequestRefused& e) {
    return refusal(422, e.what());
  } catch (const dd::device::DeviceError& e) {
    linkError_ = e.what();
    return linkLostAnswer(502, std::string("no link to the device: ") + e.what());
  }
  // What the write may have changed is read again: the variable, and the values expressed
  // in it when it is a unit.
  std::vector<std::string> again{name};
  // Collects every variable whose unit is the variable just written.
  for (const auto& [member, unit] : units_) {
    if (unit == name) again.push_back(member);
  }
  readNow(again);
  // The type comes from the command's listed response code. For a code the command does not list,
  // 0 gives type 0 and any other code gives type 6. stored needs no communication error and a type
  // that isError does not flag.
  const int type = outcome.reply.responseCode ? outcome.reply.responseCode->type
                                              : (outcome.reply.status.responseCode == 0 ? 0 : 6);
  const bool stored = !outcome.reply.status.communicationError && !dd::device::isError(type);
  Json out{{"sent", true},
           {"stored", stored},
           {"reply", replyJson(context, outcome.command, outcome.reply)}};
  // The value is included only when the reply carried one.
  if (outcome.answered)
    out["value"] = display.show(name, *outcome.answered).json(*outcome.answered);
  return {200, out};
}

ApiAnswer DeviceView::runMethod(const std::string& name, bool abortAtFirstCheck,
                                Language language) {
  auto& host = session_.host();
  // A name the registry does not hold as a method gives 404.
  if (!host.registry().find(name, dd::ItemKind::kMethod)) {
    return refusal(404, "there is no method \"" + name + "\"");
  }
  ViewContext context{host, language};
  dd::host::MethodScript script;
  if (abortAtFirstCheck) script.abortStates = {1};
  if (session_.hasDevice()) {
    if (!linkError_.empty() && !connect())
      return linkLostAnswer(503, "no link to the device: " + linkError_);
    auto& device = session_.device();
    // With a device, each SendCommand goes to it and the method gets its response code. Any
    // failure records the link loss and is rethrown as a dd::Error from SendCommand, which ends
    // the run with that error. Without a device, perform is left as it is.
    script.perform = [this, &device](std::int16_t command) -> std::uint8_t {
      try {
        return device.sendNumber(command).status.responseCode;
      } catch (const std::exception& e) {
        linkError_ = e.what();
        throw dd::Error(dd::errc::kFailed, "SendCommand", e.what());
      }
    };
  }
  const auto run = host.runMethod(name, script);
  ValueDisplay display(context);
  Json calls = Json::array();
  Json sends = Json::array();
  Json saved = Json::array();
  for (const auto& call : run.log->calls) {
    calls.push_back(Json{{"depth", call.depth},
                         {"method", call.method},
                         {"builtin", call.name},
                         {"arguments", call.arguments},
                         {"result", call.result}});
    // Only SendCommand calls that name a command are listed.
    if (call.name.starts_with("SendCommand") && call.command) {
      const auto* command = layouts_->command(*call.command);
      // The code is the device's when the command was sent, else the script's responseCode, and
      // sentToDevice says which. typeName falls back to success for an unlisted 0 and to not
      // listed by the command for other codes.
      const int code = call.responseCode.value_or(script.responseCode);
      const auto* entry = command ? command->responseCode(code) : nullptr;
      sends.push_back(Json{
          {"command", *call.command},
          {"number", command ? Json(command->number) : Json(nullptr)},
          {"sentToDevice", call.responseCode.has_value()},
          {"responseCode",
           Json{
               {"value", code},
               {"text", entry ? Json(selectLanguage(entry->description, language)) : Json(nullptr)},
               {"typeName",
                entry ? responseCodeTypeName(entry->type)
                      : std::string(code == 0 ? "success" : "not listed by the command")}}}});
    }
    // The values each call saved are listed with their labels, in call order.
    for (const auto& [variable, value] : call.saved) {
      saved.push_back(Json{
          {"name", variable},
          {"label", textIn(context, optionalJson(host.buildVariable(variable)->label()), variable)},
          {"value", display.show(variable, value).json(value)}});
    }
  }
  Json ended{{"outcome", endingOf(run)}, {"error", nullptr}};
  // A run with an error also gives that error's description.
  if (run.error) ended["error"] = run.error->description();
  const auto method = host.buildMethod(name);
  return {200, Json{{"method", name},
                    {"label", textIn(context, optionalJson(method->label()), name)},
                    {"calls", calls},
                    {"sends", sends},
                    {"saved", saved},
                    {"ended", ended}}};
}

}  // namespace ddinspect::web
