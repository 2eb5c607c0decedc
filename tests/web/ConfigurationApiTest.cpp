// The configuration routes of the browser view: the document ddinspect save writes offered
// as a download, a saved document compared with the host or the device, and its plan (which
// sends nothing) and load (which writes and reports), against the reference host alone and
// against the simulated transmitter; documents that are no configuration, files of another
// device, and changes from another origin refused.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ApiRequests.hpp"
#include "BuildOptions.hpp"
#include "ConfigurationFile.hpp"
#include "DeviceInspector.hpp"
#include "Session.hpp"
#include "hart/Frame.hpp"

namespace dd::testing {
namespace {

using Json = nlohmann::json;
using ddinspect::web::WebServer;

// The command number counted in the simulator's request log for a write of prime_unit.
constexpr int kWritePrimaryUnit = 44;
// The unit codes stored in prime_unit. The API shows them by meaning, as "pH" and "mV".
constexpr std::int16_t kPh = 59;
constexpr std::int16_t kMillivolt = 36;

// The entry of `name` among a document's variables.
Json& savedEntry(Json& document, const std::string& name) {
  for (auto& entry : document["variables"]) {
    if (entry["name"] == name) return entry;
  }
  // ADD_FAILURE lets the test go on. The static fallback takes any write meant for the missing
  // entry, and it keeps those writes from one call to the next.
  ADD_FAILURE() << name << " is not in the document";
  static Json none;
  return none;
}

// The difference or report entry of `name` in `list`, or null.
const Json* entryNamed(const Json& list, const std::string& name) {
  // Returns the first match. A null return lets the caller ASSERT_NE before dereferencing.
  for (const auto& entry : list) {
    if (entry["name"] == name) return &entry;
  }
  return nullptr;
}

// What the server saved, read back as ddinspect reads a file.
ddinspect::Configuration readBack(const std::string& text) {
  // A session that names only the component file, so the text is parsed against the same prepared
  // host the offline server uses. "saved.json" is the name parse errors give.
  ddinspect::Session session;
  session.options.component = dd::built::kComponentFile;
  dd::device::CommandLayouts layouts(ddinspect::preparedHost(session));
  return ddinspect::parseConfiguration(layouts, text, "saved.json");
}

// The body that plan and load take: the document plus the flag that accepts a file of another
// device revision.
Json loadBody(const Json& document, bool otherRevision = false) {
  return Json{{"document", document}, {"otherRevision", otherRevision}};
}

// ---- the reference host alone ----

TEST(WebConfigurationOfflineTest, SaveOffersTheHostsValuesAsADownload) {
  // The setting is a quoted text. The expected filename replaces the tag's spaces with underscores
  // and appends the first ten characters of readAt.
  WebServer server(offlineOptions({"tag=\"PH LAB 7\""}));
  const auto saved = get(server, "/api/configuration");
  ASSERT_EQ(saved.status, 200) << saved.reply.body;
  const auto configuration = readBack(saved.reply.body);
  EXPECT_EQ(configuration.source, ddinspect::kPreparedOffline);
  EXPECT_FALSE(configuration.device.deviceId.has_value());
  const auto* tag = configuration.find("tag");
  ASSERT_NE(tag, nullptr);
  ASSERT_TRUE(tag->value.has_value());
  ASSERT_NE(tag->value->text(), nullptr);
  EXPECT_EQ(*tag->value->text(), "PH LAB 7");
  EXPECT_EQ(saved.reply.header("Content-Disposition"),
            "attachment; filename=\"PH_LAB_7-" + configuration.readAt.substr(0, 10) + ".json\"");
  EXPECT_EQ(saved.reply.header("Content-Type"), "application/json; charset=utf-8");
}

TEST(WebConfigurationOfflineTest, CompareFindsWhatChangedSinceTheSave) {
  // Starting in pH means the later write of mV leaves exactly one difference against the saved
  // document.
  WebServer server(offlineOptions({"prime_unit=59"}));
  const std::string saved = get(server, "/api/configuration").reply.body;
  // The file query names the left side. Offline, the right side is the reference host.
  const auto same = postText(server, "/api/configuration/compare?file=site.json", saved);
  ASSERT_EQ(same.status, 200) << same.reply.body;
  EXPECT_TRUE(same.body["differences"].empty()) << same.body.dump();
  EXPECT_EQ(same.body["left"], "site.json");
  EXPECT_EQ(same.body["right"], "reference host");

  // The value is written by its meaning, "mV", not by its code.
  ASSERT_EQ(post(server, "/api/write", {{"name", "prime_unit"}, {"value", "mV"}}).status, 200);
  const auto changed = postText(server, "/api/configuration/compare?file=site.json", saved);
  ASSERT_EQ(changed.status, 200) << changed.reply.body;
  ASSERT_EQ(changed.body["differences"].size(), 1u) << changed.body.dump();
  const Json& unit = changed.body["differences"][0];
  EXPECT_EQ(unit["name"], "prime_unit");
  EXPECT_FALSE(unit["label"].get<std::string>().empty());
  EXPECT_EQ(unit["left"]["meaning"], "pH");
  EXPECT_EQ(unit["right"]["meaning"], "mV");
}

TEST(WebConfigurationOfflineTest, ALoadNeedsADevice) {
  WebServer server(offlineOptions());
  const Json saved = Json::parse(get(server, "/api/configuration").reply.body);
  // Offline, plan refuses with 409 just as load does.
  for (const std::string route : {"/api/configuration/plan", "/api/configuration/load"}) {
    const auto answer = post(server, route, loadBody(saved));
    EXPECT_EQ(answer.status, 409) << route;
    EXPECT_NE(answer.body["error"].get<std::string>().find("needs a device"), std::string::npos)
        << answer.body.dump();
  }
}

// A document that is no configuration is answered 400 with the place named, whether it comes
// as the body of a compare or as the text or object of a plan.
TEST(WebConfigurationOfflineTest, ADocumentThatIsNoConfigurationIsRefusedWithItsPlace) {
  WebServer server(offlineOptions());
  const Json saved = Json::parse(get(server, "/api/configuration").reply.body);
  std::size_t tagAt = 0;
  while (saved["variables"][tagAt]["name"] != "tag") ++tagAt;
  // Copies the saved document, applies one change, and dumps it indented, so errors report
  // positions in multi-line text.
  const auto changed = [&](auto change) {
    Json document = saved;
    change(document);
    return document.dump(2);
  };
  struct Case {
    const char* label;
    std::string text;
    std::string place;  // in the message, after "site.json: "
  };
  // The first 200 characters end inside the document, so the parse fails at a line.
  const Case cases[] = {
      {"cut short", saved.dump(2).substr(0, 200), "line "},
      {"not JSON", "{\n  \"format\": pelora\n}", "line 2, column "},
      {"another format", changed([](Json& d) { d["format"] = "notes"; }), "format: "},
      {"a number for a text", changed([&](Json& d) { d["variables"][tagAt]["value"] = 7; }),
       "variables[" + std::to_string(tagAt) + "] (tag).value: must be a text"},
      {"no such variable", changed([](Json& d) { d["variables"][0]["name"] = "no_such_variable"; }),
       "variables[0].name: \"no_such_variable\" is no configuration variable"},
      {"no device", changed([](Json& d) { d.erase("device"); }),
       "the document: \"device\" is missing"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string expected = "site.json: " + c.place;
    const auto compared = postText(server, "/api/configuration/compare?file=site.json", c.text);
    EXPECT_EQ(compared.status, 400);
    EXPECT_NE(compared.body["error"].get<std::string>().find(expected), std::string::npos)
        << compared.body.dump();
    // Here the document arrives as a JSON string rather than an object, and the expected error is
    // the same.
    const auto planned = post(server, "/api/configuration/plan?file=site.json",
                              Json{{"document", c.text}, {"otherRevision", false}});
    EXPECT_EQ(planned.status, 400);
    EXPECT_NE(planned.body["error"].get<std::string>().find(expected), std::string::npos)
        << planned.body.dump();
  }
  // A plan body without "document" is refused by name.
  const auto noDocument = post(server, "/api/configuration/plan", Json{{"otherRevision", true}});
  EXPECT_EQ(noDocument.status, 400);
  EXPECT_NE(noDocument.body["error"].get<std::string>().find("document"), std::string::npos);
}

// A saved document is larger than what the other routes take: the configuration routes read
// up to ServerLimits::largestDocument, the others stay at largestBody.
TEST(WebConfigurationOfflineTest, ADocumentLargerThanOtherBodiesIsTaken) {
  WebServer server(offlineOptions());
  const std::string saved = get(server, "/api/configuration").reply.body;
  // The default limits, the same values the server is expected to apply.
  const ddinspect::web::ServerLimits limits;
  ASSERT_LT(saved.size(), limits.largestBody);
  // Whitespace after the document keeps it the same document.
  const std::string large = saved + std::string(limits.largestBody * 2 - saved.size(), ' ');
  // At least saved.size() bytes over largestDocument, so compare must answer 413.
  const std::string tooLarge = saved + std::string(limits.largestDocument, ' ');
  const auto compared = postText(server, "/api/configuration/compare", large);
  EXPECT_EQ(compared.status, 200);
  EXPECT_TRUE(compared.body["differences"].empty()) << compared.reply.body;
  EXPECT_EQ(postText(server, "/api/configuration/compare", tooLarge).status, 413);
  // 409 and not 413 shows the plan read the large body whole and refused only for want of a
  // device.
  EXPECT_EQ(post(server, "/api/configuration/plan", loadBody(large)).status, 409)
      << "read whole, and refused only for want of a device";
  // The same large body on a route outside the configuration routes hits largestBody.
  EXPECT_EQ(postText(server, "/api/write", large).status, 413);
}

// ---- the simulated transmitter ----

class WebConfigurationDeviceTest : public ::testing::Test {
 protected:
  // log_ is declared before simulator_, so it already exists when its server options are passed
  // here. The server then reaches the simulator over TCP.
  WebConfigurationDeviceTest() : simulator_(RunningSimulator::steady(), log_.serverOptions()) {
    auto options = offlineOptions();
    options.view.global.device = deviceUrl(simulator_, Transport::Tcp);
    server_ = std::make_unique<WebServer>(options);
  }

  // The device's configuration as the page saves it, with prime_unit in pH.
  Json savedInPh() {
    // Setting pH first makes the saved document hold pH whatever the simulator started with.
    setUnit(kPh);
    const auto saved = get(*server_, "/api/configuration");
    EXPECT_EQ(saved.status, 200) << saved.reply.body;
    return Json::parse(saved.reply.body, nullptr, false);
  }

  void setUnit(std::int16_t code) {
    // onDevice returns what the lambda returns. Here 0 is a placeholder and is ignored.
    simulator_.onDevice([code](pelora_sim::SimulatedDevice& d) {
      d.setValue("prime_unit", Value::Integer(code));
      return 0;
    });
  }

  // Reads prime_unit straight from the simulator, not through the server, so it shows what the
  // device really holds.
  double unitOnDevice() {
    return *simulator_
                .onDevice([](pelora_sim::SimulatedDevice& d) { return d.value("prime_unit"); })
                .number();
  }

  RequestLog log_;
  RunningSimulator simulator_;
  std::unique_ptr<WebServer> server_;
};

TEST_F(WebConfigurationDeviceTest, SaveReadsTheDeviceAndCompareFindsAWrite) {
  Json saved = savedInPh();
  const auto configuration = readBack(saved.dump(2));
  // The device id the steady simulator reports.
  EXPECT_EQ(configuration.device.deviceId, 1234567u);
  EXPECT_EQ(configuration.source, deviceUrl(simulator_, Transport::Tcp));
  EXPECT_EQ(savedEntry(saved, "prime_unit")["value"], kPh);

  const auto same = postText(*server_, "/api/configuration/compare", saved.dump());
  ASSERT_EQ(same.status, 200) << same.reply.body;
  EXPECT_TRUE(same.body["differences"].empty()) << same.body.dump();
  EXPECT_EQ(same.body["right"], "device");

  ASSERT_EQ(post(*server_, "/api/write", {{"name", "prime_unit"}, {"value", "mV"}}).status, 200);
  const auto changed = postText(*server_, "/api/configuration/compare", saved.dump());
  ASSERT_EQ(changed.status, 200) << changed.reply.body;
  ASSERT_EQ(changed.body["differences"].size(), 1u) << changed.body.dump();
  EXPECT_EQ(changed.body["differences"][0]["name"], "prime_unit");
  EXPECT_EQ(changed.body["differences"][0]["left"]["meaning"], "pH");
  EXPECT_EQ(changed.body["differences"][0]["right"]["meaning"], "mV");
}

// The file comes from another transmitter of the same kind: the one it replaces.
TEST_F(WebConfigurationDeviceTest, APlanSendsNothingAndTheLoadWritesWhatItShowed) {
  Json document = savedInPh();
  savedEntry(document, "prime_unit")["value"] = kMillivolt;
  // A different device id marks the file as coming from a replacement, which the plan reports as a
  // note.
  document["device"]["deviceId"] = 7654321;
  // Clearing the log means the counts below cover only the plan and the load.
  log_.clear();
  const auto plan = post(*server_, "/api/configuration/plan", loadBody(document));
  ASSERT_EQ(plan.status, 200) << plan.reply.body;
  EXPECT_TRUE(plan.body["dryRun"].get<bool>());
  ASSERT_EQ(plan.body["notes"].size(), 1u) << plan.body.dump();
  EXPECT_NE(plan.body["notes"][0].get<std::string>().find("(a replacement device)"),
            std::string::npos);
  EXPECT_TRUE(plan.body["refused"].empty());
  ASSERT_EQ(plan.body["plan"].size(), 1u) << plan.body.dump();
  const Json& step = plan.body["plan"][0];
  EXPECT_EQ(step["number"], kWritePrimaryUnit);
  const Json* unit = entryNamed(step["sets"], "prime_unit");
  ASSERT_NE(unit, nullptr) << step.dump();
  EXPECT_EQ((*unit)["from"]["meaning"], "pH");
  EXPECT_EQ((*unit)["to"]["meaning"], "mV");
  // The plan describes the write but sends no write command.
  EXPECT_EQ(log_.count(kWritePrimaryUnit), 0u);
  EXPECT_EQ(unitOnDevice(), kPh) << "the plan sent nothing";

  const auto load = post(*server_, "/api/configuration/load", loadBody(document));
  ASSERT_EQ(load.status, 200) << load.reply.body;
  EXPECT_FALSE(load.body["dryRun"].get<bool>());
  EXPECT_TRUE(load.body["complete"].get<bool>());
  const Json* loaded = entryNamed(load.body["variables"], "prime_unit");
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ((*loaded)["outcome"], "written");
  EXPECT_EQ((*loaded)["device"]["meaning"], "mV");
  const Json* tag = entryNamed(load.body["variables"], "tag");
  ASSERT_NE(tag, nullptr);
  // tag already matches the device, so it is reported equal and not written.
  EXPECT_EQ((*tag)["outcome"], "equal");
  EXPECT_EQ(log_.count(kWritePrimaryUnit), 1u);
  EXPECT_EQ(unitOnDevice(), kMillivolt);
}

// Values the device does not take are shown in the plan; the load refuses them before
// anything is sent.
TEST_F(WebConfigurationDeviceTest, AValueOutOfRangeRefusesTheLoadBeforeAnythingIsSent) {
  Json document = savedInPh();
  savedEntry(document, "prime_unit")["value"] = kMillivolt;
  // 10000 is above lc1AlarmThreshold's range, so the load is refused as a whole.
  savedEntry(document, "lc1AlarmThreshold")["value"] = 10000;
  log_.clear();
  const auto plan = post(*server_, "/api/configuration/plan", loadBody(document));
  ASSERT_EQ(plan.status, 200) << plan.reply.body;
  const Json* threshold = entryNamed(plan.body["refused"], "lc1AlarmThreshold");
  ASSERT_NE(threshold, nullptr) << plan.body.dump();
  EXPECT_NE((*threshold)["reason"].get<std::string>().find("10000 is above the range"),
            std::string::npos)
      << threshold->dump();
  const auto load = post(*server_, "/api/configuration/load", loadBody(document));
  // The whole load is refused with 422, so even the valid prime_unit change is not sent.
  EXPECT_EQ(load.status, 422);
  EXPECT_NE(load.body["error"].get<std::string>().find("nothing was sent"), std::string::npos);
  EXPECT_NE(entryNamed(load.body["report"]["refused"], "lc1AlarmThreshold"), nullptr);
  EXPECT_EQ(log_.count(kWritePrimaryUnit), 0u);
  EXPECT_EQ(unitOnDevice(), kPh);
}

// A write the device refuses (write protection is on) is reported with its response code,
// and the load ends incomplete.
TEST_F(WebConfigurationDeviceTest, AWriteTheDeviceRefusesIsReportedWithItsResponseCode) {
  Json document = savedInPh();
  savedEntry(document, "prime_unit")["value"] = kMillivolt;
  // With write protection on, the write is sent (count 1) and refused by the device, so the unit
  // stays pH.
  simulator_.onDevice([](pelora_sim::SimulatedDevice& d) {
    d.setValue("write_protect", Value::Integer(1));
    return 0;
  });
  const auto load = post(*server_, "/api/configuration/load", loadBody(document));
  ASSERT_EQ(load.status, 200) << load.reply.body;
  EXPECT_FALSE(load.body["complete"].get<bool>());
  const Json* unit = entryNamed(load.body["variables"], "prime_unit");
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ((*unit)["outcome"], "refused");
  EXPECT_EQ((*unit)["reply"]["responseCode"]["value"],
            int{dd::hart::response_code::kWriteProtected});
  EXPECT_EQ(log_.count(kWritePrimaryUnit), 1u);
  EXPECT_EQ(unitOnDevice(), kPh);
}

TEST_F(WebConfigurationDeviceTest, AFileOfAnotherDeviceIsRefusedAndAnotherRevisionAskedAgain) {
  Json document = savedInPh();
  savedEntry(document, "prime_unit")["value"] = kMillivolt;
  const int revision = document["device"]["deviceRevision"].get<int>();
  struct Case {
    const char* label;
    const char* field;
    int value;
    std::string error;
    bool otherRevision;  // whether the answer offers to load it all the same
  };
  // 0x1234 is 4660 and 0x4321 is 17185; the messages give these numbers in decimal.
  const Case cases[] = {
      {"another manufacturer", "manufacturer", 0x1234, "the file is for manufacturer 4660", false},
      {"another device type", "deviceType", 0x4321, "device type 17185", false},
      {"another revision", "deviceRevision", revision + 1,
       "the file is of device revision " + std::to_string(revision + 1), true},
  };
  log_.clear();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Json other = document;
    // Each case changes one identity field of the device section.
    other["device"][c.field] = c.value;
    for (const std::string route : {"/api/configuration/plan", "/api/configuration/load"}) {
      const auto refused = post(*server_, route, loadBody(other));
      EXPECT_EQ(refused.status, 409) << route;
      EXPECT_TRUE(refused.body["refused"].get<bool>());
      const std::string error = refused.body["error"].get<std::string>();
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
      // The web answer offers the choice through its otherRevision field instead of naming the
      // command-line option.
      EXPECT_EQ(error.find("--other-revision"), std::string::npos) << error;
      // value() with a default is used because the field may be absent from the answer.
      EXPECT_EQ(refused.body.value("otherRevision", false), c.otherRevision) << route;
    }
    // Asked again, only another revision is loaded.
    const auto again = post(*server_, "/api/configuration/plan", loadBody(other, true));
    // Setting otherRevision only gets past a revision mismatch. A foreign manufacturer or device
    // type stays 409.
    EXPECT_EQ(again.status, c.otherRevision ? 200 : 409) << again.reply.body;
  }
  // No refused case sent a write.
  EXPECT_EQ(log_.count(kWritePrimaryUnit), 0u);
  EXPECT_EQ(unitOnDevice(), kPh);

  Json otherRevision = document;
  otherRevision["device"]["deviceRevision"] = revision + 1;
  // A load asked for again with otherRevision goes through, with a note saying so.
  const auto load = post(*server_, "/api/configuration/load", loadBody(otherRevision, true));
  ASSERT_EQ(load.status, 200) << load.reply.body;
  EXPECT_NE(load.body["notes"].dump().find("loading it as asked"), std::string::npos);
  EXPECT_EQ(entryNamed(load.body["variables"], "prime_unit")->at("outcome"), "written");
  EXPECT_EQ(unitOnDevice(), kMillivolt);
}

TEST_F(WebConfigurationDeviceTest, AChangeFromAnotherOriginIsRefusedAndNothingWritten) {
  Json document = savedInPh();
  savedEntry(document, "prime_unit")["value"] = kMillivolt;
  // A missing Origin and a foreign Origin are both refused.
  const HttpHeaders others[] = {{}, {{"Origin", "http://attacker.example"}}};
  log_.clear();
  for (const auto& headers : others) {
    for (const std::string route : {"/api/configuration/plan", "/api/configuration/load"}) {
      EXPECT_EQ(post(*server_, route, loadBody(document), headers).status, 403) << route;
    }
    // Compare writes nothing, yet it is refused from a foreign or missing origin all the same.
    EXPECT_EQ(postText(*server_, "/api/configuration/compare", document.dump(), headers).status,
              403);
  }
  // An empty log means not even a read reached the simulator.
  EXPECT_TRUE(log_.requests().empty()) << "no request reached the device";
  EXPECT_EQ(unitOnDevice(), kPh);
}

}  // namespace
}  // namespace dd::testing
