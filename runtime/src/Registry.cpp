// Registration records: one JSON file per type library in the registry folder.

#include "runtime/Registry.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <system_error>

#include "StrictJson.hpp"
#include "files/AtomicFile.hpp"
#include "hostmodel/Error.hpp"

namespace dd::rt {
namespace {

namespace fs = std::filesystem;

// Each record file is named "<type library><kSuffix>": recordPath and findIn build the name this
// way, and listRecords strips the suffix to get the type library back.
constexpr std::string_view kSuffix = ".component";
// Longer names would not fit a file name once the suffix and the temporary marks are on.
constexpr std::size_t kMaxNameLength = 200;
// A record is a few hundred bytes; a large file in the folder is no record of ours.
constexpr off_t kMaxRecordSize = 64 * 1024;

// An unset variable and one set to the empty string both count as absent, so the caller falls
// through to its next choice.
std::optional<std::string> environment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

// Only ASCII letters, digits, '_', '-' and '.' pass; '/' and every other byte are refused, so a
// name can never hold a path separator.
bool isNameCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-' || c == '.';
}

// A type library name is part of the record's file name, so it may hold nothing that
// leads out of the folder or hides the file.
bool isSafeName(std::string_view name) {
  // The leading-dot ban rules out "." and "..", keeps the file from being hidden, and keeps a
  // record's name apart from the temporary files listRecords skips.
  return !name.empty() && name.size() <= kMaxNameLength && name.front() != '.' &&
         std::all_of(name.begin(), name.end(), isNameCharacter);
}

// Describes the rules of isSafeName and kMaxNameLength and is used in errors both for caller
// arguments and for names read from records.
const char* const kNameRule =
    "a type library name is 1 to 200 letters, digits, '_', '-' or '.', not starting with '.'";

// Guards every public entry point that builds a path from a caller's name; a bad argument is
// kInvalidArgument, while a bad name inside a record file is kInvalidData through json::fail.
void expectSafeName(std::string_view name) {
  if (!isSafeName(name)) {
    throw Error(errc::kInvalidArgument, "runtime",
                json::inQuotes(name) + " is no type library name: " + kNameRule);
  }
}

// Always in the writable registry folder, never in the rest of the search path; the name must
// already have passed isSafeName.
fs::path recordPath(std::string_view typeLibrary) {
  return registryFolder() / (std::string(typeLibrary) + std::string(kSuffix));
}

Error cannotWrite(const fs::path& path, std::string_view reason) {
  return Error(errc::kCannotWrite, "runtime",
               "cannot write " + path.string() + ": " + std::string(reason));
}

std::string reasonOf(int error) {
  return std::generic_category().message(error);
}

// Records are written whole or not at all, readable by every user as the folder is.
void replaceFile(const fs::path& target, std::string_view text) {
  // rw-r--r--: only the owner may change a record, and everyone may read it.
  constexpr auto kRecordMode = fs::perms::owner_read | fs::perms::owner_write |
                               fs::perms::group_read | fs::perms::others_read;
  // files::replaceFile yields a value only on failure, and its error message becomes the reason in
  // the kCannotWrite error.
  if (const auto failed = dd::files::replaceFile(target, text, {.mode = kRecordMode})) {
    throw cannotWrite(target, failed->error.message());
  }
}

// Applies to a caller's record the rules parseRecord applies to a read one, so that any record
// writeRecord writes will parse again.
void expectWritable(const RegistrationRecord& rec) {
  expectSafeName(rec.typeLibrary);
  const auto invalid = [&](const std::string& what) {
    return Error(errc::kInvalidArgument, "runtime",
                 "the registration of " + json::inQuotes(rec.typeLibrary) + " " + what);
  };
  if (!rec.file.is_absolute()) throw invalid("names no absolute component file");
  if (rec.classes.empty()) throw invalid("lists no class");
  for (auto it = rec.classes.begin(); it != rec.classes.end(); ++it) {
    if (it->empty()) throw invalid("lists an empty class name");
    // Searching only the names before `it` finds the second of two equal names; for {"A","B","A"},
    // at index 2 "A" is found among the first two and the error names "A".
    if (std::find(rec.classes.begin(), it, *it) != it) {
      throw invalid("lists the class " + json::inQuotes(*it) + " twice");
    }
  }
}

// Every read failure is reported as kFileNotFound, whatever the errno, with the system's message
// for that errno.
Error unreadable(const std::string& origin, int error) {
  return Error(errc::kFileNotFound, "runtime", origin + ": cannot be read: " + reasonOf(error));
}

// Closes the descriptor on every exit from readRecordText, including the throws that follow a
// successful open.
struct ClosesFile {
  int fd;
  ~ClosesFile() { ::close(fd); }
};

// The text of a record file. Records are replaced by rename, so an open file stays whole.
std::string readRecordText(const fs::path& path) {
  const std::string origin = path.string();
  // Non-blocking, so that a pipe in the folder cannot stall the reader.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) throw unreadable(origin, errno);
  const ClosesFile closes{fd};
  struct stat info {};
  if (::fstat(fd, &info) != 0) throw unreadable(origin, errno);
  // Checked on the open descriptor rather than the path, so the file tested is the file read; a
  // directory or a pipe stops here as invalid data.
  if (!S_ISREG(info.st_mode)) json::fail(origin, "is not a regular file");
  // The size is checked before the buffer is allocated, so an oversized file never costs memory.
  if (info.st_size > kMaxRecordSize) json::fail(origin, "is too large for a registration record");
  std::string text(static_cast<std::size_t>(info.st_size), '\0');
  std::size_t filled = 0;
  while (filled < text.size()) {
    const ssize_t got = ::read(fd, text.data() + filled, text.size() - filled);
    // A read interrupted by a signal is retried without advancing.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw unreadable(origin, errno);
    // A file that shrank after fstat ends the loop early; the resize below keeps only the bytes
    // actually read.
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  text.resize(filled);
  return text;
}

// The record must name the type library its file name says, so a copied or renamed file cannot
// answer for another library.
RegistrationRecord readRecordFile(const fs::path& path, std::string_view typeLibrary) {
  const std::string origin = path.string();
  const std::string text = readRecordText(path);
  RegistrationRecord rec = parseRecord(text, origin);
  if (rec.typeLibrary != typeLibrary) {
    json::fail(origin, "registers " + json::inQuotes(rec.typeLibrary) +
                           ", not the type library its file name says");
  }
  return rec;
}

}  // namespace

namespace {

constexpr std::string_view kFolderName = "dd-components";
constexpr std::string_view kDefaultDataDirs = "/usr/local/share:/usr/share";

// $XDG_DATA_HOME/dd-components if that variable is absolute, else
// $HOME/.local/share/dd-components, else no folder.
std::optional<fs::path> userFolder() {
  // A relative XDG_DATA_HOME is to be ignored, as the base directory convention says.
  if (auto data = environment("XDG_DATA_HOME"); data && fs::path(*data).is_absolute()) {
    return fs::path(*data) / kFolderName;
  }
  if (auto home = environment("HOME")) return fs::path(*home) / ".local/share" / kFolderName;
  return std::nullopt;
}

// A missing file gives nullopt so the caller may try the next folder; any other problem throws
// instead of falling through.
std::optional<FoundRecord> findIn(const fs::path& folder, std::string_view typeLibrary) {
  const fs::path path = folder / (std::string(typeLibrary) + std::string(kSuffix));
  std::error_code ec;
  // symlink_status does not follow a link, so a dangling link counts as present, and its failed
  // open in readRecordFile throws.
  const fs::file_status status = fs::symlink_status(path, ec);
  // Not-found is tested before ec, so a missing file ends quietly before any error is raised.
  if (status.type() == fs::file_type::not_found) return std::nullopt;
  if (ec) throw unreadable(path.string(), ec.value());
  return FoundRecord{readRecordFile(path, typeLibrary), path};
}

}  // namespace

// Writes go here: DD_COMPONENT_REGISTRY if set and non-empty, taken as given even when relative,
// else the per-user folder.
fs::path registryFolder() {
  if (auto folder = environment("DD_COMPONENT_REGISTRY")) return *folder;
  if (auto folder = userFolder()) return *folder;
  throw Error(errc::kFailed, "runtime",
              "no registry folder: neither DD_COMPONENT_REGISTRY nor HOME is set");
}

// Search order: DD_COMPONENT_REGISTRY, then the per-user folder, then each XDG_DATA_DIRS entry
// with kFolderName appended.
std::vector<fs::path> registrySearchPath() {
  std::vector<fs::path> folders;
  // Keeps the first position of a repeated folder; equality is of path text, so two spellings of
  // one folder both stay.
  const auto add = [&folders](fs::path folder) {
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) {
      folders.push_back(std::move(folder));
    }
  };
  if (auto folder = environment("DD_COMPONENT_REGISTRY")) add(*folder);
  if (auto folder = userFolder()) add(*folder);
  // An unset or empty XDG_DATA_DIRS falls back to kDefaultDataDirs.
  const std::string dataDirs = environment("XDG_DATA_DIRS").value_or(std::string(kDefaultDataDirs));
  std::size_t start = 0;
  // The `<=` also lets the piece after the last colon count. For "/a:", "/a" is added, then start
  // is 3, find gives npos, min makes it 3, the empty piece is skipped, and start becomes 4, which
  // ends the loop.
  while (start <= dataDirs.size()) {
    const auto colon = std::min(dataDirs.find(':', start), dataDirs.size());
    const fs::path dir = dataDirs.substr(start, colon - start);
    // Relative entries are to be ignored, as they are for XDG_DATA_HOME.
    if (dir.is_absolute()) add(dir / kFolderName);
    start = colon + 1;
  }
  return folders;
}

// ordered_json keeps the keys in the order set here, so "format" comes first and equal records
// give byte-equal files.
std::string formatRecord(const RegistrationRecord& rec) {
  nlohmann::ordered_json doc;
  doc["format"] = 1;
  doc["typeLibrary"] = rec.typeLibrary;
  doc["file"] = rec.file.string();
  doc["classes"] = rec.classes;
  try {
    // Two-space indentation and a closing newline.
    return doc.dump(2) + "\n";
  } catch (const nlohmann::json::exception&) {
    // JSON holds UTF-8 only; a file name of other bytes cannot be recorded.
    throw Error(errc::kInvalidArgument, "runtime",
                "the registration of " + json::inQuotes(rec.typeLibrary) +
                    " holds a file or class name that is not UTF-8");
  }
}

RegistrationRecord parseRecord(std::string_view text, std::string_view origin) {
  const json::Json doc = json::parse(text, origin);
  json::expectKeys(doc, {"format", "typeLibrary", "file", "classes"}, origin, "the record");
  // The wide bound lets any unsigned value through number, so a wrong format such as 2 is reported
  // as "format 2 is not the supported format 1" rather than as out of range.
  if (const auto format = json::number(doc, "format", UINT32_MAX, origin); format != 1) {
    json::fail(origin, "format " + std::to_string(format) + " is not the supported format 1");
  }

  RegistrationRecord rec;
  rec.typeLibrary = json::text(doc, "typeLibrary", origin);
  if (!isSafeName(rec.typeLibrary)) {
    json::fail(origin, "\"typeLibrary\" " + json::inQuotes(rec.typeLibrary) +
                           " breaks the rule: " + kNameRule);
  }
  rec.file = json::text(doc, "file", origin);
  if (!rec.file.is_absolute()) json::fail(origin, "\"file\" is not an absolute path");
  // Unlike expectWritable, distinctNames also rejects texts that are not strings here.
  rec.classes = json::distinctNames(doc, "classes", origin);
  if (rec.classes.empty()) json::fail(origin, "\"classes\" is empty");
  return rec;
}

// Validating and formatting come before any disk access, so a bad record creates neither the
// folder nor a file.
void writeRecord(const RegistrationRecord& rec) {
  expectWritable(rec);
  const std::string text = formatRecord(rec);
  const fs::path folder = registryFolder();
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) throw cannotWrite(folder, ec.message());
  replaceFile(recordPath(rec.typeLibrary), text);
}

// Acts only on the writable folder. It returns false when nothing is there and removes whatever
// entry has the record's name.
bool removeRecord(std::string_view typeLibrary) {
  expectSafeName(typeLibrary);
  const fs::path path = recordPath(typeLibrary);
  std::error_code ec;
  if (fs::symlink_status(path, ec).type() == fs::file_type::not_found) return false;
  const bool removed = fs::remove(path, ec);
  if (ec) throw cannotWrite(path, ec.message());
  return removed;
}

// The first folder holding the file wins; an unreadable or malformed record there throws rather
// than yielding to a later folder.
std::optional<FoundRecord> findRecord(std::string_view typeLibrary) {
  expectSafeName(typeLibrary);
  for (const auto& folder : registrySearchPath()) {
    if (auto found = findIn(folder, typeLibrary)) return found;
  }
  return std::nullopt;
}

std::optional<RegistrationRecord> readRecord(std::string_view typeLibrary) {
  auto found = findRecord(typeLibrary);
  if (!found) return std::nullopt;
  return std::move(found->record);
}

// Looks only in the folder that writeRecord and removeRecord use, ignoring the rest of the search
// path.
std::optional<RegistrationRecord> readOwnRecord(std::string_view typeLibrary) {
  expectSafeName(typeLibrary);
  auto found = findIn(registryFolder(), typeLibrary);
  if (!found) return std::nullopt;
  return std::move(found->record);
}

// Lists only the writable folder; a missing folder gives an empty list, not an error.
std::vector<RegistrationRecord> listRecords() {
  const fs::path folder = registryFolder();
  std::error_code ec;
  if (fs::symlink_status(folder, ec).type() == fs::file_type::not_found) return {};
  std::vector<RegistrationRecord> records;
  fs::directory_iterator entries(folder, ec);
  // increment(ec) turns a failed step into the end of the loop; the error is then thrown below.
  for (; !ec && entries != fs::directory_iterator(); entries.increment(ec)) {
    const std::string fileName = entries->path().filename().string();
    // Temporary files of a write in progress start with '.' and end otherwise.
    if (fileName.front() == '.' || !fileName.ends_with(kSuffix)) continue;
    const std::string typeLibrary = fileName.substr(0, fileName.size() - kSuffix.size());
    // A name like "my lib.component" throws here, and one such file fails the whole listing, as
    // does any malformed record read below.
    if (!isSafeName(typeLibrary)) {
      json::fail(entries->path().string(), "the file name is no type library name");
    }
    records.push_back(readRecordFile(entries->path(), typeLibrary));
  }
  if (ec) {
    throw Error(errc::kFileNotFound, "runtime",
                "cannot read the registry folder " + folder.string() + ": " + ec.message());
  }
  // Sorted by type library name, since the directory gives no order.
  std::sort(records.begin(), records.end(),
            [](const auto& a, const auto& b) { return a.typeLibrary < b.typeLibrary; });
  return records;
}

}  // namespace dd::rt
