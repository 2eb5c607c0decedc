// The browser view's JSON API as a browser reaches it over loopback: against the reference
// host alone and against the simulated transmitter; the access token, the origin check,
// checked writes and a method that sends a command.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ApiRequests.hpp"
#include "DeviceInspector.hpp"
#include "StatusSummary.hpp"
#include "TempFolder.hpp"
#include "hart/PreSharedKey.hpp"

namespace dd::testing {
namespace {

using Json = nlohmann::json;
using ddinspect::web::WebServer;

// The command number the master reset is expected to send; both the request log's count and the
// reported send are checked against it.
constexpr int kMasterReset = 42;

// The reply of `server` to a GET, as it came; nothing when there was none.
std::optional<HttpReply> fetch(const WebServer& server, const std::string& path) {
  // Sends no headers beyond what exchange adds, so no token and no Origin. The reply keeps its raw
  // body, which suits the icon and the page's files that are not JSON.
  return exchange(server.port(), {"GET", path, {}, ""});
}

// The menu named `name` anywhere in a tree of the view, or null.
const Json* findMenu(const Json& menu, const std::string& name) {
  // Checks the node itself before its entries and descends only into entries of kind menu that
  // carry entries, depth first, so the first match in document order wins.
  if (menu["name"] == name) return &menu;
  for (const auto& entry : menu["entries"]) {
    if (entry["kind"] != "menu" || !entry.contains("entries")) continue;
    if (const Json* found = findMenu(entry, name)) return found;
  }
  return nullptr;
}

// Unlike findMenu, this matches entries of any kind but never the root menu itself. An entry is
// tested before its own sub-entries and before its later siblings.
const Json* findEntry(const Json& menu, const std::string& name) {
  for (const auto& entry : menu["entries"]) {
    if (entry["name"] == name) return &entry;
    if (entry["kind"] == "menu" && entry.contains("entries")) {
      if (const Json* found = findEntry(entry, name)) return found;
    }
  }
  return nullptr;
}

// ---- the reference host alone ----

TEST(WebOfflineTest, TheDeviceItsIconAndItsMenusInTheChosenLanguage) {
  WebServer server(offlineOptions());
  const auto device = get(server, "/api/device");
  ASSERT_EQ(device.status, 200);
  EXPECT_FALSE(device.body["name"].get<std::string>().empty());
  EXPECT_FALSE(device.body["maker"].get<std::string>().empty());
  // With no device in the options, the device is reported offline while its name and maker still
  // come from the description.
  EXPECT_FALSE(device.body["online"].get<bool>());

  const auto icon = fetch(server, "/api/icon.bmp");
  ASSERT_TRUE(icon);
  ASSERT_EQ(icon->status, 200);
  ASSERT_GT(icon->body.size(), 122u);
  // A BMP file begins with the two bytes BM, checked along with the content type.
  EXPECT_EQ(icon->body.substr(0, 2), "BM");
  EXPECT_EQ(icon->header("Content-Type"), "image/bmp");

  // The same page, found by its name, which does not change with the language, carries the label
  // of each chosen language.
  for (const auto& [language, label] : std::vector<std::pair<std::string, std::string>>{
           {"en", "Main parameter"}, {"de", "Hauptparameter"}}) {
    const auto view = get(server, "/api/view?lang=" + language);
    ASSERT_EQ(view.status, 200) << language;
    const Json* page = findMenu(view.body["menu"], "Page_Mainparameter");
    ASSERT_NE(page, nullptr) << language;
    EXPECT_EQ((*page)["label"], label) << language;
  }
  // An unknown language code is refused with 400.
  EXPECT_EQ(get(server, "/api/view?lang=xx").status, 400);
}

TEST(WebOfflineTest, ThePageIsServedFromTheProgram) {
  WebServer server(offlineOptions());
  // Each of the page's files must come back with 200 and a body, with no device behind the server.
  for (const std::string path : {"/", "/app.js", "/api.js", "/views.js", "/words.js", "/trend.js",
                                 "/configuration.js", "/style.css"}) {
    const auto result = fetch(server, path);
    ASSERT_TRUE(result) << path;
    EXPECT_EQ(result->status, 200) << path;
    EXPECT_FALSE(result->body.empty()) << path;
  }
  // The tab's icon where browsers look for it: the device icon.
  const auto favicon = fetch(server, "/favicon.ico");
  ASSERT_TRUE(favicon);
  EXPECT_EQ(favicon->status, 200);
  EXPECT_EQ(favicon->header("Content-Type"), "image/bmp");
  EXPECT_EQ(favicon->body.substr(0, 2), "BM");
  // A target climbing above the root with .. is expected to get 404, not a file from elsewhere on
  // the machine.
  const auto missing = fetch(server, "/../../etc/passwd");
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->status, 404);
}

// One version value, and whether Page_Dravik and Page_Validate are expected in group_select_menu
// under it.
struct EditionCase {
  const char* version;
  bool conditionalPagesShown;
};

void PrintTo(const EditionCase& c, std::ostream* out) {
  *out << "version " << c.version;
}

class WebConditionalPagesTest : public ::testing::TestWithParam<EditionCase> {};

TEST_P(WebConditionalPagesTest, GroupSelectMenuFollowsTheVersion) {
  // The version reaches the view as a "version=" setting passed to offlineOptions.
  WebServer server(offlineOptions({std::string("version=") + GetParam().version}));
  const auto view = get(server, "/api/view");
  ASSERT_EQ(view.status, 200);
  const Json* group = findMenu(view.body["menu"], "group_select_menu");
  ASSERT_NE(group, nullptr);
  for (const std::string page : {"Page_Dravik", "Page_Validate"}) {
    EXPECT_EQ(findEntry(*group, page) != nullptr, GetParam().conditionalPagesShown) << page;
  }
  // Page_MirValo is expected in group_select_menu under both versions, so the menu itself is there
  // either way.
  EXPECT_NE(findEntry(*group, "Page_MirValo"), nullptr);
}

// Version 0 shows the two conditional pages and version 2 hides them.
INSTANTIATE_TEST_SUITE_P(Editions, WebConditionalPagesTest,
                         ::testing::Values(EditionCase{"0", true}, EditionCase{"2", false}),
                         [](const auto& p) { return std::string("version_") + p.param.version; });

TEST(WebOfflineTest, WritesAreCheckedAndSetInTheHost) {
  WebServer server(offlineOptions());
  struct Case {
    Json body;
    int status;
    std::string error;  // in the refusal
  };
  // 422 is for a value that reads but breaks the variable's range or enumeration. 400 is for a
  // value or body that cannot be read, and 404 for a name the description lacks.
  const Case cases[] = {
      {{{"name", "setpoint"}, {"value", "17"}}, 422, "17 is above the range -2 to 16"},
      {{{"name", "prime_unit"}, {"value", "60"}}, 422, "60 is not one of 59, 36, 57, 32, 33"},
      {{{"name", "setpoint"}, {"value", "seven"}}, 400, "seven"},
      {{{"name", "no_such_variable"}, {"value", "1"}}, 404, "no_such_variable"},
      {{{"name", "setpoint"}}, 400, "send"},
      {{{"name", 3}, {"value", "1"}}, 400, "send"},
      // A number is read as its text; one out of range is refused as the text would be.
      {{{"name", "setpoint"}, {"value", 17}}, 422, "17 is above the range -2 to 16"},
      {{{"name", "setpoint"}, {"value", true}}, 400, "as a string"},
      {{{"name", "setpoint"}, {"value", nullptr}}, 400, "or a number"},
  };
  // Every refusal carries refused true and an error text holding the expected piece, whatever its
  // status.
  for (const auto& c : cases) {
    const auto answer = post(server, "/api/write", c.body);
    EXPECT_EQ(answer.status, c.status) << c.body.dump();
    EXPECT_TRUE(answer.body["refused"].get<bool>()) << c.body.dump();
    EXPECT_NE(answer.body["error"].get<std::string>().find(c.error), std::string::npos)
        << answer.body.dump();
  }
  // Offline, a valid write is stored in the host with sent false, and the next view shows the new
  // meaning.
  const auto written = post(server, "/api/write", {{"name", "prime_unit"}, {"value", "mV"}});
  ASSERT_EQ(written.status, 200) << written.body.dump();
  EXPECT_FALSE(written.body["sent"].get<bool>());
  const auto view = get(server, "/api/view");
  const Json* unit = findEntry(view.body["menu"], "prime_unit");
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ((*unit)["value"]["meaning"], "mV");

  // A JSON number is accepted as well, and its value comes back as that same number.
  const auto number = post(server, "/api/write", {{"name", "setpoint"}, {"value", 7.5}});
  ASSERT_EQ(number.status, 200) << number.body.dump();
  EXPECT_EQ(number.body["value"]["value"], 7.5);
}

TEST(WebOfflineTest, AnEditKnowsItsVariable) {
  WebServer server(offlineOptions());
  const auto view = get(server, "/api/view");
  const Json* unit = findEntry(view.body["menu"], "prime_unit");
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ((*unit)["edit"]["kind"], "enumeration");
  // Five options, matching the five values the enumeration refusal lists (59, 36, 57, 32, 33).
  EXPECT_EQ((*unit)["edit"]["options"].size(), 5u);
  const Json* setpoint = findEntry(view.body["menu"], "setpoint");
  ASSERT_NE(setpoint, nullptr);
  EXPECT_EQ((*setpoint)["edit"]["kind"], "number");
  // The bounds match the range named in the write refusal, -2 to 16.
  EXPECT_EQ((*setpoint)["edit"]["min"], -2);
  EXPECT_EQ((*setpoint)["edit"]["max"], 16);
  // An unsigned number whose description gives no lower bound starts at 0.
  const Json* assembly = findEntry(view.body["menu"], "final_assembly_number");
  ASSERT_NE(assembly, nullptr);
  EXPECT_EQ((*assembly)["edit"]["min"], 0);
  EXPECT_EQ((*assembly)["edit"]["max"], 16777215);
  // A method is offered by its label, with its help (null when the description has none).
  const Json* reset = findEntry(view.body["menu"], "perform_master_reset");
  ASSERT_NE(reset, nullptr);
  EXPECT_EQ((*reset)["label"], "Reset device");
  EXPECT_TRUE(reset->contains("help"));
  const Json* status = findEntry(view.body["menu"], "xmtr_specific_status_0");
  ASSERT_NE(status, nullptr);
  // A read-only variable offers no edit at all.
  EXPECT_TRUE((*status)["readOnly"].get<bool>());
  EXPECT_FALSE(status->contains("edit"));
}

// ---- who may ask ----

TEST(WebAccessTest, AChangeFromAnotherOriginIsRefused) {
  WebServer server(offlineOptions());
  // A valid write, so the status depends only on each case's headers.
  const Json body{{"name", "prime_unit"}, {"value", "mV"}};
  struct Case {
    const char* label;
    HttpHeaders headers;
    int status;
  };
  // Without Origin or Referer a change is refused, and a Referer counts by its origin. A foreign
  // Host is answered 421 even though its Origin agrees with it.
  const Case cases[] = {
      {"no origin, no referer", {}, 403},
      {"another site", {{"Origin", "http://attacker.example"}}, 403},
      {"another port", {{"Origin", "http://127.0.0.1:1"}}, 403},
      {"a referer of another site", {{"Referer", "http://attacker.example/"}}, 403},
      {"another host name",
       {{"Host", "attacker.example"}, {"Origin", "http://attacker.example"}},
       421},
      {"a referer of the page", {{"Referer", origin(server) + "/"}}, 200},
      {"the page's origin", {{"Origin", origin(server)}}, 200},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(post(server, "/api/write", body, c.headers).status, c.status) << c.label;
  }
}

TEST(WebAccessTest, WithATokenEveryRequestMustCarryIt) {
  auto options = offlineOptions();
  options.token = "0123456789abcdef0123456789abcdef";
  WebServer server(options);
  // The server reports that the token from the options is required.
  ASSERT_TRUE(server.policy().tokenRequired());
  struct Case {
    const char* label;
    std::string path;
    HttpHeaders headers;
    int status;
  };
  // A token differing only in its last character is refused, and so is its first half as a bearer,
  // so the whole token must match. The cookie is found among other cookies.
  const Case cases[] = {
      {"none", "/api/view", {}, 401},
      {"the page without it", "/", {}, 401},
      {"a wrong one", "/api/view?token=0123456789abcdef0123456789abcdee", {}, 401},
      {"a prefix", "/api/view", {{"Authorization", "Bearer 0123456789abcdef"}}, 401},
      {"a wrong cookie", "/api/view", {{"Cookie", "ddinspect_token=x"}}, 401},
      {"in the query", "/api/view?token=" + options.token, {}, 200},
      {"as a bearer", "/api/view", {{"Authorization", "Bearer " + options.token}}, 200},
      {"as the cookie", "/api/view", {{"Cookie", "a=b; ddinspect_token=" + options.token}}, 200},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(get(server, c.path, c.headers).status, c.status) << c.label;
  }
  // Opening the page with the token leaves it in a cookie the page's requests carry.
  const auto opened = get(server, "/api/device?token=" + options.token);
  // A token in the query of an accepted request brings a Set-Cookie, so later requests can carry
  // it without the query.
  EXPECT_TRUE(opened.reply.has("Set-Cookie"));
  // A change needs the token and the origin.
  const Json body{{"name", "prime_unit"}, {"value", "mV"}};
  // The token and the origin are checked apart: the token alone yields 403, the origin alone 401,
  // and only both together 200.
  EXPECT_EQ(post(server, "/api/write", body, HttpHeaders{{"Origin", origin(server)}}).status, 401);
  EXPECT_EQ(
      post(server, "/api/write", body, HttpHeaders{{"Authorization", "Bearer " + options.token}})
          .status,
      403);
  EXPECT_EQ(
      post(server, "/api/write", body,
           HttpHeaders{{"Authorization", "Bearer " + options.token}, {"Origin", origin(server)}})
          .status,
      200);
}

// ---- the simulated transmitter ----

class WebDeviceTest : public ::testing::Test {
 protected:
  // log_ is declared before simulator_, so it is constructed first and its serverOptions are ready
  // for the simulator. The server is built last, pointing at the simulator's TCP address, and as
  // the last member it is destroyed first.
  WebDeviceTest() : simulator_(RunningSimulator::steady(), log_.serverOptions()) {
    auto options = offlineOptions();
    options.view.global.device = deviceUrl(simulator_, Transport::Tcp);
    server_ = std::make_unique<WebServer>(options);
  }

  RequestLog log_;
  RunningSimulator simulator_;
  std::unique_ptr<WebServer> server_;
};

TEST_F(WebDeviceTest, ValuesAndStatusComeFromTheDevice) {
  const auto device = get(*server_, "/api/device");
  ASSERT_EQ(device.status, 200);
  EXPECT_TRUE(device.body["online"].get<bool>());
  EXPECT_EQ(device.body["identity"]["deviceId"], 1234567);
  // The device's unit changes behind the server's back; only a refresh reads the new value.
  simulator_.onDevice([](pelora_sim::SimulatedDevice& d) {
    d.setValue("prime_unit", Value::Integer(36));
    return 0;
  });
  // Cleared here so the count below covers the refresh alone.
  log_.clear();
  const auto view = get(*server_, "/api/view?refresh=1");
  ASSERT_EQ(view.status, 200);
  EXPECT_TRUE(view.body["link"]["ok"].get<bool>());
  EXPECT_GT(log_.requests().size(), 0u);
  const Json* unit = findEntry(view.body["menu"], "prime_unit");
  ASSERT_NE(unit, nullptr);
  // The raw value 36 set on the device shows as the meaning mV; the write test checks the same
  // mapping the other way.
  EXPECT_EQ((*unit)["value"]["meaning"], "mV");
  ASSERT_FALSE(view.body["status"].empty());
  EXPECT_EQ(view.body["status"][0]["variable"], "device_status");
}

TEST_F(WebDeviceTest, AValueOutOfRangeIsRefusedWithoutARequest) {
  get(*server_, "/api/view");
  // Cleared after the view is loaded, so any request logged from here on would come from the
  // write.
  log_.clear();
  const auto refused = post(*server_, "/api/write", {{"name", "setpoint"}, {"value", "17"}});
  EXPECT_EQ(refused.status, 422);
  EXPECT_NE(refused.body["error"].get<std::string>().find("17 is above the range -2 to 16"),
            std::string::npos);
  // The range check refuses before anything reaches the device.
  EXPECT_TRUE(log_.requests().empty());
}

TEST_F(WebDeviceTest, AValidWriteIsAnsweredByTheDevice) {
  const auto written = post(*server_, "/api/write", {{"name", "prime_unit"}, {"value", "mV"}});
  ASSERT_EQ(written.status, 200) << written.body.dump();
  EXPECT_TRUE(written.body["sent"].get<bool>());
  EXPECT_TRUE(written.body["stored"].get<bool>());
  EXPECT_EQ(written.body["reply"]["number"], 44);
  EXPECT_EQ(written.body["reply"]["responseCode"]["value"], 0);
  EXPECT_EQ(written.body["reply"]["responseCode"]["typeName"], "success");
  EXPECT_EQ(written.body["value"]["meaning"], "mV");
  const Value held =
      simulator_.onDevice([](pelora_sim::SimulatedDevice& d) { return d.value("prime_unit"); });
  // The device now holds 36, the raw value behind mV.
  EXPECT_EQ(held.number(), 36);
}

TEST_F(WebDeviceTest, AMasterResetSendsCommand42) {
  log_.clear();
  const auto run = post(*server_, "/api/method", {{"name", "perform_master_reset"}});
  ASSERT_EQ(run.status, 200) << run.body.dump();
  EXPECT_EQ(run.body["ended"]["outcome"], "completed");
  EXPECT_EQ(run.body["label"], "Reset device");
  // Exactly one master reset reached the device during the method.
  EXPECT_EQ(log_.count(kMasterReset), 1u);
  ASSERT_EQ(run.body["sends"].size(), 1u);
  const auto& send = run.body["sends"][0];
  EXPECT_EQ(send["number"], kMasterReset);
  EXPECT_TRUE(send["sentToDevice"].get<bool>());
  EXPECT_EQ(send["responseCode"]["value"], 0);
  EXPECT_FALSE(send["responseCode"]["text"].is_null());

  EXPECT_EQ(post(*server_, "/api/method", {{"name", "no_such_method"}}).status, 404);
  EXPECT_EQ(post(*server_, "/api/method", {{"name", "perform_master_reset"}},
                 HttpHeaders{{"Origin", "http://attacker.example"}})
                .status,
            403);
  // Neither the unknown method nor the request from another origin sent a command, so the count
  // stays at 1.
  EXPECT_EQ(log_.count(kMasterReset), 1u);
}

TEST(WebLinkTest, ALostLinkIsShownAndTriedAgain) {
  RequestLog log;
  // Held by pointer so it can be destroyed mid-test to cut the link and rebuilt later.
  auto simulator =
      std::make_unique<RunningSimulator>(RunningSimulator::steady(), log.serverOptions());
  // Saved before the reset so the new simulator can listen on the same port the server's device
  // address names.
  const std::uint16_t port = simulator->tcpPort();
  auto options = offlineOptions();
  options.view.global.device = deviceUrl(*simulator, Transport::Tcp);
  WebServer server(options);
  ASSERT_TRUE(get(server, "/api/view?refresh=1").body["link"]["ok"].get<bool>());

  // Destroying the simulator cuts the link, while the server keeps running against an address that
  // no longer answers.
  simulator.reset();
  const auto lost = get(server, "/api/view?refresh=1");
  ASSERT_EQ(lost.status, 200);
  EXPECT_FALSE(lost.body["link"]["ok"].get<bool>());
  EXPECT_FALSE(lost.body["link"]["error"].get<std::string>().empty());
  const auto write = post(server, "/api/write", {{"name", "prime_unit"}, {"value", "mV"}});
  // A write while the link is lost is answered 502 and flagged linkLost.
  EXPECT_EQ(write.status, 502);
  EXPECT_TRUE(write.body["linkLost"].get<bool>()) << write.body.dump();
  EXPECT_FALSE(lost.body["header"]["values"][0]["value"]["readAt"].is_null())
      << "a value read before the link was lost has lost its time";
  // Saving the configuration meets the lost link as a write does, and says so.
  const auto save = get(server, "/api/configuration");
  // Either 502 or 503 is accepted for the save.
  EXPECT_TRUE(save.status == 502 || save.status == 503) << save.status;
  EXPECT_TRUE(save.body["linkLost"].get<bool>());
  EXPECT_FALSE(save.body["error"].get<std::string>().empty());

  auto again = RunningSimulator::loopback();
  again.port = port;
  // A new simulator on the saved port, so the next refresh should find the link again without the
  // server being restarted.
  simulator = std::make_unique<RunningSimulator>(RunningSimulator::steady(), again);
  const auto back = get(server, "/api/view?refresh=1");
  EXPECT_TRUE(back.body["link"]["ok"].get<bool>()) << back.body["link"].dump();
}

// The menu that holds the variable `name` itself, or null.
const Json* menuHolding(const Json& menu, const std::string& name) {
  // Returns the menu whose own entries hold a variable of that name, not the entry itself; nested
  // menus are searched depth first.
  for (const auto& entry : menu["entries"]) {
    if (entry["kind"] == "variable" && entry["name"] == name) return &menu;
    if (entry["kind"] == "menu" && entry.contains("entries")) {
      if (const Json* found = menuHolding(entry, name)) return found;
    }
  }
  return nullptr;
}

TEST_F(WebDeviceTest, ARefreshReadsThePageShownAndTheHeaderAlone) {
  const auto first = get(*server_, "/api/view");
  const Json* page = menuHolding(first.body["menu"], "sensor_damping_value");
  ASSERT_NE(page, nullptr);
  // This menu's name is later passed as page= so that the refresh reads it.
  const std::string pageName = (*page)["name"].get<std::string>();
  simulator_.onDevice([](pelora_sim::SimulatedDevice& d) {
    d.setValue("sensor_damping_value", Value::Single(5));
    return 0;
  });
  const auto damping = [](const Answer& view) {
    return (*findEntry(view.body["menu"], "sensor_damping_value"))["value"];
  };

  log_.clear();
  // A refresh of the status page: each logged request must be one the refresh counts as a
  // transaction. The damping value, on another page, must keep its old value.
  const auto status = get(*server_, "/api/view?refresh=1&page=status");
  ASSERT_EQ(status.status, 200);
  EXPECT_EQ(log_.requests().size(), status.body["refresh"]["transactions"].get<std::size_t>());
  EXPECT_NE(damping(status)["value"], 5.0) << "a page not shown was read";
  // The header is read with every refresh, whatever page is shown.
  EXPECT_FALSE(status.body["header"]["values"][0]["value"]["readAt"].is_null());

  log_.clear();
  const auto shown = get(*server_, "/api/view?refresh=1&page=" + pageName);
  // Now the page holding the damping value is refreshed, so the device's 5 shows with a read time.
  EXPECT_EQ(damping(shown)["value"], 5.0);
  EXPECT_FALSE(damping(shown)["readAt"].is_null());
  const auto all = get(*server_, "/api/view?refresh=1");
  // Refreshing one page takes fewer transactions than refreshing all, and the status page fewer
  // than this page.
  EXPECT_LT(shown.body["refresh"]["transactions"].get<int>(),
            all.body["refresh"]["transactions"].get<int>());
  EXPECT_LT(status.body["refresh"]["transactions"].get<int>(),
            shown.body["refresh"]["transactions"].get<int>());
}

TEST_F(WebDeviceTest, AUnitWriteReadsTheValuesInThatUnitAgain) {
  get(*server_, "/api/view?refresh=1&page=status");
  ASSERT_EQ(post(*server_, "/api/write", {{"name", "prime_unit"}, {"value", "mV"}}).status, 200);
  const auto view = get(*server_, "/api/view");
  // The header's first value is sensor_value, which the unit write made the server read again, now
  // in mV.
  const auto& primary = view.body["header"]["values"][0];
  ASSERT_EQ(primary["name"], "sensor_value");
  EXPECT_EQ(primary["value"]["unit"], "mV");
  const Value held =
      simulator_.onDevice([](pelora_sim::SimulatedDevice& d) { return d.value("sensor_value"); });
  // The JSON double is narrowed to float before the comparison, as the device holds a
  // single-precision value.
  EXPECT_TRUE(sameWireValue(
      Value::Single(static_cast<float>(primary["value"]["value"].get<double>())), held))
      << primary.dump();
}

TEST(WebStatusTest, TheHeaderSumsUpSetBitsWorstFirst) {
  auto device = RunningSimulator::steady();
  // Sets the bit with mask 0x01 of xmtr_specific_status_0 on the simulated device.
  device.faults = {{"xmtr_specific_status_0", 0x01}};
  RunningSimulator simulator(device);
  auto options = offlineOptions();
  options.view.global.device = deviceUrl(simulator, Transport::Tcp);
  WebServer server(options);
  const auto view = get(server, "/api/view?refresh=1&page=status");
  const auto& summary = view.body["header"]["status"];
  ASSERT_FALSE(summary["worst"].is_null()) << summary.dump();
  // The set bit has no text in the description: it is named by its byte.
  bool named = false;
  for (const auto& category : summary["categories"]) {
    // A bit without text is named by its byte's label followed by its mask in hex.
    for (const auto& text : category["texts"]) named = named || text == "Failure state 0 0x01";
  }
  EXPECT_TRUE(named) << summary.dump();

  // Status bytes given as JSON straight to statusSummary, without a server, to check how
  // categories are ordered and filled.
  const Json bytes = Json::parse(R"([
    {"variable": "device_status", "known": true, "bits": [
      {"mask": 64, "text": "changed", "statusClass": null},
      {"mask": 128, "text": "malfunction", "statusClass": null}]},
    {"variable": "xmtr_specific_status_1", "known": true, "bits": [
      {"mask": 1, "text": "fixed", "statusClass": {"flags": [],
        "outputStatus": [{"manual": true, "bad": false}]}},
      {"mask": 2, "text": "more", "statusClass": {"flags": [{"name": "more status available"}],
        "outputStatus": null}}]},
    {"variable": "xmtr_specific_status_0", "label": "Failure state 0", "known": true,
      "bits": [], "bitsWithoutText": [1]},
    {"variable": "xmtr_specific_status_2", "known": false, "bits": [
      {"mask": 1, "text": "not read", "statusClass": null}]}])");
  const auto summed = ddinspect::web::statusSummary(bytes);
  EXPECT_EQ(summed["worst"], "failure");
  std::vector<std::string> order;
  for (const auto& category : summed["categories"]) order.push_back(category["category"]);
  // The categories are expected worst first, with other last.
  EXPECT_EQ(order, (std::vector<std::string>{"failure", "function check", "more status", "other"}));
  // other holds changed, whose statusClass is null, and the textless bit; not read, from a byte
  // marked known false, is not among them.
  EXPECT_EQ(summed["categories"][3]["texts"], ddinspect::Json::array({"changed", "Failure state 0 0x01"}));
}

TEST(WebLinkTest, TheViewSaysWhetherTheLinkIsASecureSession) {
  const std::string identity = "pelora-host-01";
  const std::string keyHex = "5be0c4a1f2d3e4b5a6978877665544ee";
  TempFolder folder;
  const auto keyFile = folder / "host.key";
  // The key, as hex text, goes into a file for the server's link to read.
  std::ofstream(keyFile) << keyHex << "\n";
  // The file is left readable and writable by its owner alone.
  std::filesystem::permissions(
      keyFile, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
      std::filesystem::perm_options::replace);
  auto ip = RunningSimulator::loopback();
  // The simulator accepts that identity with the key parsed from the same hex.
  ip.keys.emplace_back(identity, *hart::parseKeyHex(keyHex));
  RunningSimulator simulator(RunningSimulator::steady(), ip);
  const std::string port = std::to_string(simulator.tcpPort());
  for (const bool secure : {true, false}) {
    auto options = offlineOptions();
    // hart-ips with an identity and a key file asks for a secure session; hart-ip asks for a plain
    // link.
    options.view.global.device = secure ? "hart-ips://127.0.0.1:" + port + "?identity=" + identity +
                                              "&key-file=" + keyFile.string()
                                        : "hart-ip://127.0.0.1:" + port;
    WebServer server(options);
    const auto view = get(server, "/api/view?refresh=1&page=status");
    ASSERT_TRUE(view.body["link"]["ok"].get<bool>()) << view.body["link"].dump();
    EXPECT_EQ(view.body["link"]["secure"], secure);
    // The key's text must appear nowhere in the view.
    EXPECT_EQ(view.body.dump().find(keyHex), std::string::npos);
  }
}

}  // namespace
}  // namespace dd::testing
