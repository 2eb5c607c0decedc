// ddinspect info: who the device is, the component's version block and resources, and the
// menus that serve the host's standard menu entries.

#include <cstdio>
#include <iostream>
#include <string>

#include "Commands.hpp"
#include "HostCodes.hpp"
#include "Output.hpp"
#include "hostmodel/KernelInformation.hpp"
#include "runtime/Registry.hpp"

namespace ddinspect {
namespace {

// The one string-table id that info looks up; its text is reported under the key "1000", and an id
// the component lacks yields an empty string.
constexpr std::int32_t kMakerStringId = 1000;

// Adds up Transparent(x, y) over every pixel, row by row, into a 64-bit total; width and height
// are asked again on each pass of the loops.
Json pictureJson(dd::IPicture& picture) {
  std::int64_t transparent = 0;
  for (std::int32_t y = 0; y < picture.Height(); ++y) {
    for (std::int32_t x = 0; x < picture.Width(); ++x) transparent += picture.Transparent(x, y);
  }
  return Json{{"width", picture.Width()},
              {"height", picture.Height()},
              {"bitsPerPixel", picture.BitsPerPixel()},
              {"transparentPixels", transparent}};
}

// Reads the keys pictureJson writes, so the two must agree; e.g. a 32 by 32 picture with 4 bits
// per pixel and 10 transparent pixels gives "32 x 32, 4 bits per pixel, 10 transparent pixels".
std::string pictureText(const Json& p) {
  return std::to_string(p["width"].get<int>()) + " x " + std::to_string(p["height"].get<int>()) +
         ", " + std::to_string(p["bitsPerPixel"].get<int>()) + " bits per pixel, " +
         std::to_string(p["transparentPixels"].get<std::int64_t>()) + " transparent pixels";
}

// Gathers everything info shows into one JSON document, which goes either to printJson or to
// printInfo. Identity, menus and icons come from a KernelInformation object the component creates;
// the version block, string table and type library come from the component itself. The key names
// written here are the ones printInfo reads with get<>, so renaming one side breaks the other.
Json collectInfo(Session& session) {
  auto component = session.component();
  auto info = component->create<dd::IKernelInformation>("KernelInformation");

  Json identity{{"DeviceDescription", info->DeviceDescription()},
                {"DeviceName", info->DeviceName()},
                {"ManufacturerName", info->ManufacturerName()},
                {"ServerName", info->ServerName()},
                {"GetLocalVersion", info->GetLocalVersion()},
                {"ServerPath", info->ServerPath()},
                {"ExternalHelpFile", info->ExternalHelpFile()}};

  Json menus = Json::array();
  // Both ends are inclusive, so this asks for exactly 12 entries, 1 through 12; an entry without a
  // menu comes back as an empty name.
  for (std::int32_t id = kFirstStandardMenuEntry; id <= kLastStandardMenuEntry; ++id) {
    menus.push_back(Json{{"menuId", id}, {"menu", info->StdMenuEntry(id)}});
  }

  const auto version = component->versionBlock();
  Json strings = Json::array();
  for (const auto& [key, value] : version.strings) strings.push_back(Json{{"key", key}, {"value", value}});
  Json versionJson{{"fileVersion", dd::rt::formatVersion(version.fileVersion)},
                   {"productVersion", dd::rt::formatVersion(version.productVersion)},
                   {"fileFlags", version.fileFlags},
                   {"fileOS", version.fileOS},
                   {"fileType", version.fileType},
                   {"language", version.language},
                   {"codePage", version.codePage},
                   {"strings", strings}};

  const auto typeLibrary = component->typeLibrary();
  Json classes = Json::array();
  for (const auto& c : typeLibrary.classes) {
    classes.push_back(Json{{"name", c.name}, {"defaultInterface", c.defaultInterface},
                           {"implements", c.implements}});
  }

  // The registry record is looked up by the type library's name; when none is found,
  // registeredFile and record are null, and printInfo shows them as "no" and "none".
  const auto record = dd::rt::findRecord(typeLibrary.name);
  return Json{
      {"component", {{"file", component->file().string()},
                     {"chosenBy", session.componentOrigin()},
                     {"registeredFile", record ? Json(record->record.file.string()) : Json(nullptr)},
                     {"record", record ? Json(record->path.string()) : Json(nullptr)}}},
      {"identity", identity},
      {"standardMenuEntries", menus},
      {"icons", {{"manufacturer", pictureJson(*info->ManufacturerIcon())},
                 {"device", pictureJson(*info->DeviceIcon())}}},
      {"stringTable", {{std::to_string(kMakerStringId), component->string(kMakerStringId).value_or("")}}},
      {"versionBlock", versionJson},
      {"typeLibrary", {{"name", typeLibrary.name}, {"imports", typeLibrary.imports},
                       {"classes", classes}}},
  };
}

// "0x0409 (1033)".
std::string hex4(unsigned value) {
  // 16 bytes hold "0x", up to eight hex digits of a 32-bit value and the terminator; "%04X" pads
  // to at least four uppercase digits, e.g. 1252 gives "0x04E4 (1252)".
  char text[16];
  std::snprintf(text, sizeof text, "0x%04X", value);
  return std::string(text) + " (" + std::to_string(value) + ")";
}

// Prints the document collectInfo built, section by section in a fixed order. Every get<> assumes
// the type collectInfo stored, and throws if a key holds something else.
void printInfo(const Json& info) {
  auto& out = std::cout;
  out << "Component\n";
  printFields(out, {{"file", info["component"]["file"]},
                    {"chosen by", info["component"]["chosenBy"]},
                    {"registered", info["component"]["registeredFile"].is_null()
                                       ? std::string("no")
                                       : info["component"]["registeredFile"].get<std::string>()},
                    {"record", info["component"]["record"].is_null()
                                   ? std::string("none")
                                   : info["component"]["record"].get<std::string>()}},
              "  ");
  out << "\nDevice\n";
  std::vector<std::pair<std::string, std::string>> rows;
  // Identity values are quoted so an empty or space-padded string stays visible.
  for (const auto& [key, value] : info["identity"].items()) rows.emplace_back(key, quote(value.get<std::string>()));
  printFields(out, rows, "  ");

  out << "\nStandard menu entries\n";
  rows.clear();
  for (const auto& entry : info["standardMenuEntries"]) {
    const auto menu = entry["menu"].get<std::string>();
    // An empty name from StdMenuEntry means the entry opens no menu and is shown as "(none)".
    rows.emplace_back(std::to_string(entry["menuId"].get<int>()), menu.empty() ? "(none)" : menu);
  }
  printFields(out, rows, "  ");

  out << "\nIcons\n";
  printFields(out, {{"100 manufacturer", pictureText(info["icons"]["manufacturer"])},
                    {"101 device", pictureText(info["icons"]["device"])}},
              "  ");

  out << "\nString table\n";
  rows.clear();
  for (const auto& [id, text] : info["stringTable"].items()) rows.emplace_back(id, quote(text.get<std::string>()));
  printFields(out, rows, "  ");

  const auto& v = info["versionBlock"];
  out << "\nVersion block\n";
  printFields(out, {{"file version", v["fileVersion"]},
                    {"product version", v["productVersion"]},
                    {"file flags", std::to_string(v["fileFlags"].get<unsigned>())},
                    {"operating system", v["fileOS"]},
                    {"file type", v["fileType"]},
                    {"language", hex4(v["language"].get<unsigned>())},
                    {"code page", hex4(v["codePage"].get<unsigned>())}},
              "  ");
  // The version block's own strings follow its fields, indented one level deeper with four spaces.
  rows.clear();
  for (const auto& s : v["strings"]) rows.emplace_back(s["key"], quote(s["value"].get<std::string>()));
  printFields(out, rows, "    ");

  const auto& t = info["typeLibrary"];
  // Imports follow the name inside one pair of parentheses, each preceded by a space, e.g. "Type
  // library X (imports A B)".
  out << "\nType library " << t["name"].get<std::string>() << " (imports";
  for (const auto& i : t["imports"]) out << ' ' << i.get<std::string>();
  out << ")\n";
  for (const auto& c : t["classes"]) {
    out << "  class " << c["name"].get<std::string>() << ", default interface "
        << c["defaultInterface"].get<std::string>() << ", implements";
    for (const auto& i : c["implements"]) out << ' ' << i.get<std::string>();
    out << '\n';
  }
}

}  // namespace

// Registers the info subcommand. The callback captures the session by reference, so the session
// must outlive the parse that runs it. With the JSON option the raw document is printed; otherwise
// printInfo lays it out.
void addInfoCommand(CLI::App& app, Session& session) {
  auto* info = app.add_subcommand(
      "info", "Who the device is: identity, standard menu entries, icons, version block, "
              "string table and type library");
  info->callback([&session] {
    const Json document = collectInfo(session);
    if (session.options.json) {
      printJson(document);
    } else {
      printInfo(document);
    }
  });
}

}  // namespace ddinspect
