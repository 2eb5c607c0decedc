/*
 * Turns a Configuration into a JSON document and reads one back. configurationDocument writes each
 * variable's raw value beside texts that ValueDisplay builds in the chosen language.
 * parseConfiguration reads back the identity, description, time, source, and each variable's name,
 * value, unit and command. It checks every name against the configuration variables that
 * CommandLayouts lists, and every value against that variable's data type. A Reader carries the
 * file name, so each ConfigurationFileError names the file and a place in it.
 * readConfigurationFile reads the whole file as bytes and hands the text to the parser.
 */
#include "ConfigurationFile.hpp"

#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>

#include "ValueDisplay.hpp"
#include "device/Configuration.hpp"
#include "device/WireValues.hpp"

namespace ddinspect {
namespace {

using dd::hart::DataType;

// A float as the shortest decimal that reads back as the same float: 7.02, not
// 7.019999980926514.
Json numberJson(const dd::Value& value) {
  // to_chars with no precision yields the shortest text that reads back as the same float. Parsing
  // that text as a double gives the JSON writer the short value. If from_chars fails, shortest
  // keeps the plain widened float.
  if (value.kind() == dd::Value::Kind::Single) {
    const float single = value.singleValue();
    char text[32];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, single);
    double shortest = single;
    std::from_chars(text, end, shortest);
    return shortest;
  }
  return plainValueJson(value);
}

Json savedValueJson(const std::optional<dd::Value>& value) {
  // An absent, empty or null value, and a non-finite number, are written as JSON null, which JSON
  // also uses because it has no literal for NaN or infinity. parseConfiguration reads a null back
  // as no value.
  if (!value || value->isEmpty() || value->isNull()) return nullptr;
  if (value->isString()) return *value->text();
  if (const auto number = value->number(); number && !std::isfinite(*number)) return nullptr;
  return numberJson(*value);
}

// The line and column of byte `offset` of `text`, counted from 1.
std::string placeOf(std::string_view text, std::size_t offset) {
  offset = std::min(offset, text.size());
  std::size_t line = 1;
  std::size_t column = 1;
  for (std::size_t i = 0; i < offset; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// Holds the file name and throws ConfigurationFileError as "where: place: what". Each accessor
// checks one JSON value and either returns it or fails, so parsing stops at the first problem
// found.
class Reader {
 public:
  explicit Reader(std::string where) : where_(std::move(where)) {}

  [[noreturn]] void fail(const std::string& place, const std::string& what) const {
    throw ConfigurationFileError(where_ + ": " + place + ": " + what);
  }

  const Json& member(const Json& object, const std::string& place, const char* key) const {
    const auto found = object.find(key);
    if (found == object.end()) fail(place, std::string("\"") + key + "\" is missing");
    return *found;
  }

  // The range is checked in int64 before narrowing, so the returned int always lies in [low,
  // high]. A number written with a fraction fails the whole-number test even when it falls inside
  // the range.
  int integer(const Json& value, const std::string& place, std::int64_t low,
              std::int64_t high) const {
    if (!value.is_number_integer()) fail(place, "must be a whole number");
    const auto number = value.get<std::int64_t>();
    if (number < low || number > high) {
      fail(place, "must be " + std::to_string(low) + " to " + std::to_string(high));
    }
    return static_cast<int>(number);
  }

  std::string text(const Json& value, const std::string& place) const {
    if (!value.is_string()) fail(place, "must be a text");
    return value.get<std::string>();
  }

 private:
  std::string where_;
};

// The host's value of a saved JSON value, as the device's read of the variable gives it.
dd::Value savedValue(const Reader& reader, const Json& json, DataType type,
                     const std::string& place) {
  // Dispatches on the description's data type. Text-like types take JSON strings, Float and Double
  // take any JSON number, and every other type needs a whole number. fromWire then turns the
  // checked value into the host's value for that type.
  switch (type) {
    case DataType::Ascii:
    case DataType::PackedAscii:
    case DataType::Date:
      return dd::device::fromWire(reader.text(json, place), type);
    case DataType::Float:
    case DataType::Double:
      if (!json.is_number()) reader.fail(place, "must be a number");
      return dd::device::fromWire(json.get<double>(), type);
    default:
      if (!json.is_number_integer()) reader.fail(place, "must be a whole number");
      // get<int64_t> on an unsigned JSON integer above INT64_MAX would not keep its value, so such
      // numbers are refused first. This check guards only the upper end.
      if (json.is_number_unsigned() &&
          json.get<std::uint64_t>() >
              static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        reader.fail(place, "is too large");
      }
      return dd::device::fromWire(json.get<std::int64_t>(), type);
  }
}

}  // namespace

// Linear search in saved order; the first match wins. parseConfiguration refuses duplicate names,
// so a parsed configuration has at most one match.
const SavedVariable* Configuration::find(std::string_view name) const {
  for (const auto& variable : variables) {
    if (variable.name == name) return &variable;
  }
  return nullptr;
}

Json savedIdentityJson(const SavedIdentity& device) {
  return Json{{"manufacturer", device.manufacturer},
              {"deviceType", device.deviceType},
              {"deviceRevision", device.deviceRevision},
              {"deviceId", optionalJson(device.deviceId)},
              {"tag", optionalJson(device.tag)}};
}

// Each entry pairs the raw value, which parseConfiguration reads back, with display texts.
// parseConfiguration reads the unit back too, but never the label, text or entry. A variable
// without a value is shown through an empty Value and saved as null.
Json configurationDocument(ViewContext& context, const Configuration& configuration) {
  ValueDisplay display(context);
  Json variables = Json::array();
  for (const auto& saved : configuration.variables) {
    // Showing the value builds the variable, which gives it its label.
    const auto shown = display.show(saved.name, saved.value.value_or(dd::Value()));
    // A name the host has no variable for, or a variable without a label, gets a null label.
    const auto variable = context.host.variable(saved.name);
    const auto label = variable ? variable->label() : std::nullopt;
    Json entry{{"name", saved.name},
               {"label", label ? Json(selectLanguage(*label, context.language)) : Json(nullptr)},
               {"value", savedValueJson(saved.value)}};
    entry["text"] = shown.text;
    entry["entry"] = shown.meaning.empty() ? Json(nullptr) : Json(shown.meaning);
    entry["unit"] = shown.unit.empty() ? Json(nullptr) : Json(shown.unit);
    // The command object is written only when a read command is known, which needs a device. A
    // configuration prepared offline writes null here.
    entry["command"] = saved.command.empty()
                           ? Json(nullptr)
                           : Json{{"name", saved.command}, {"number", saved.commandNumber}};
    variables.push_back(std::move(entry));
  }
  const auto& device = configuration.device;
  return Json{{"format", kConfigurationFormat},
              {"version", kConfigurationVersion},
              {"device", savedIdentityJson(device)},
              {"description",
               {{"component", configuration.component},
                {"revision", optionalJson(configuration.descriptionRevision)}}},
              {"readAt", configuration.readAt},
              {"source", configuration.source},
              {"variables", variables}};
}

Configuration parseConfiguration(dd::device::CommandLayouts& layouts, std::string_view text,
                                 const std::string& where) {
  const Reader reader(where);
  Json document;
  // Parse errors are rewritten for people: the library's prefix up to the first ": " is dropped,
  // and the place is worked out again from the error's byte offset with placeOf.
  try {
    document = Json::parse(text);
  } catch (const Json::parse_error& e) {
    std::string what = e.what();
    // "[json.exception.parse_error.101] parse error at line 3, column 7: syntax error ..."
    if (const auto colon = what.find(": "); colon != std::string::npos)
      what = what.substr(colon + 2);
    // The code takes byte - 1 as the offset of the failing character, or 0 when byte is 0. A byte
    // at or past the text's length is read as the document stopping early; an empty file is
    // reported this way.
    const bool ended = e.byte >= text.size();
    throw ConfigurationFileError(where + ": " + placeOf(text, e.byte == 0 ? 0 : e.byte - 1) + ": " +
                                 (ended ? "the document ends early (is the file cut "
                                          "short?): "
                                        : "not JSON: ") +
                                 what);
  }
  if (!document.is_object()) reader.fail("the document", "must be a JSON object");
  const auto format = document.find("format");
  // The format is checked before any other member, so an unrelated JSON object is refused as no
  // configuration file instead of failing on some missing member.
  if (format == document.end() || *format != kConfigurationFormat) {
    reader.fail("format", "this is no configuration file (its \"format\" is not \"" +
                              std::string(kConfigurationFormat) + "\")");
  }
  // The version must be a whole number from 1 up. Any version above kConfigurationVersion is
  // refused, while equal or lower versions are read by this same code.
  const int version = reader.integer(reader.member(document, "the document", "version"), "version",
                                     1, std::numeric_limits<int>::max());
  if (version > kConfigurationVersion) {
    reader.fail("version", "version " + std::to_string(version) +
                               " is newer than this program reads (" +
                               std::to_string(kConfigurationVersion) + ")");
  }

  Configuration configuration;
  const Json& device = reader.member(document, "the document", "device");
  if (!device.is_object()) reader.fail("device", "must be an object");
  auto& identity = configuration.device;
  // Manufacturer and device type are limited to 16 bits and the revision to 8 bits. A deviceId
  // that is present and not null is limited to 24 bits, which makes the cast to uint32 lossless.
  identity.manufacturer = reader.integer(reader.member(device, "device", "manufacturer"),
                                         "device.manufacturer", 0, 0xFFFF);
  identity.deviceType =
      reader.integer(reader.member(device, "device", "deviceType"), "device.deviceType", 0, 0xFFFF);
  identity.deviceRevision = reader.integer(reader.member(device, "device", "deviceRevision"),
                                           "device.deviceRevision", 0, 255);
  if (const auto id = device.find("deviceId"); id != device.end() && !id->is_null()) {
    identity.deviceId =
        static_cast<std::uint32_t>(reader.integer(*id, "device.deviceId", 0, 0xFFFFFF));
  }
  if (const auto tag = device.find("tag"); tag != device.end() && !tag->is_null()) {
    identity.tag = reader.text(*tag, "device.tag");
  }
  // The description block is lenient: a missing block, a component that is not text, or a missing
  // or null revision is ignored. A revision that is given must be a whole number from 0 to 255.
  if (const auto described = document.find("description");
      described != document.end() && described->is_object()) {
    if (const auto component = described->find("component");
        component != described->end() && component->is_string()) {
      configuration.component = component->get<std::string>();
    }
    if (const auto revision = described->find("revision");
        revision != described->end() && !revision->is_null()) {
      configuration.descriptionRevision = reader.integer(*revision, "description.revision", 0, 255);
    }
  }
  // readAt and source may be missing or null, but when given they must be text.
  if (const auto readAt = document.find("readAt"); readAt != document.end() && !readAt->is_null())
    configuration.readAt = reader.text(*readAt, "readAt");
  if (const auto source = document.find("source"); source != document.end() && !source->is_null())
    configuration.source = reader.text(*source, "source");

  // Names are checked against the configuration variables of the current layouts. A file naming
  // any variable this description does not configure is refused whole, not loaded in part.
  const auto known = dd::device::configurationVariables(layouts);
  const std::set<std::string, std::less<>> configurable(known.begin(), known.end());
  const Json& variables = reader.member(document, "the document", "variables");
  if (!variables.is_array()) reader.fail("variables", "must be an array");
  std::set<std::string, std::less<>> seen;
  for (std::size_t i = 0; i < variables.size(); ++i) {
    // The place starts as the array index and gains the name once it is known. For example,
    // "variables[4]" becomes "variables[4] (tag)", then "variables[4] (tag).value" for the value.
    std::string place = "variables[" + std::to_string(i) + "]";
    const Json& entry = variables[i];
    if (!entry.is_object()) reader.fail(place, "must be an object");
    SavedVariable saved;
    saved.name = reader.text(reader.member(entry, place, "name"), place + ".name");
    if (!configurable.contains(saved.name)) {
      reader.fail(place + ".name",
                  "\"" + saved.name + "\" is no configuration variable of this description");
    }
    // A second entry with the same name is refused, which keeps Configuration::find unambiguous
    // for files.
    if (!seen.insert(saved.name).second) {
      reader.fail(place + ".name", "\"" + saved.name + "\" is named twice");
    }
    place += " (" + saved.name + ")";
    const Json& value = reader.member(entry, place, "value");
    // The value member must be present even when it is null. Only a non-null value is checked
    // against the type the layouts give the variable.
    if (!value.is_null()) {
      const auto [type, size] = layouts.variableType(saved.name);
      saved.value = savedValue(reader, value, type, place + ".value");
    }
    // Unit and command are read leniently: a missing member or one of the wrong JSON type is
    // skipped instead of failing the file.
    if (const auto unit = entry.find("unit"); unit != entry.end() && unit->is_string()) {
      saved.unit = unit->get<std::string>();
    }
    if (const auto command = entry.find("command");
        command != entry.end() && command->is_object()) {
      if (const auto name = command->find("name"); name != command->end() && name->is_string())
        saved.command = name->get<std::string>();
      if (const auto number = command->find("number");
          number != command->end() && number->is_number_integer())
        saved.commandNumber = number->get<int>();
    }
    configuration.variables.push_back(std::move(saved));
  }
  return configuration;
}

Configuration readConfigurationFile(dd::device::CommandLayouts& layouts, const std::string& path) {
  // Binary mode hands the parser the file byte for byte, so the offsets placeOf counts match the
  // file even with CRLF line ends.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ConfigurationFileError(path + ": cannot open the file");
  std::ostringstream text;
  text << in.rdbuf();
  // bad() catches a read error after a successful open. An empty file passes this check and then
  // fails in the parse as a document that ends early.
  if (in.bad()) throw ConfigurationFileError(path + ": cannot read the file");
  return parseConfiguration(layouts, text.str(), path);
}

}  // namespace ddinspect
