// Registration records: where they live, writing, reading, removing, and strict parsing.

#include "runtime/Registry.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.hpp"

namespace dd::rt {
namespace {

namespace fs = std::filesystem;
using test::raised;

// Sorting the names makes comparisons independent of directory iteration order. The folder must
// exist, because std::filesystem::directory_iterator throws on a missing path.
std::vector<std::string> namesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Its typeLibrary doubles as the record's file stem, so the record is stored as
// "ZELQRN_V11980101.component". The tests below look it up by that name.
const RegistrationRecord kRecord{
    "ZELQRN_V11980101", "/opt/dd/ZELQRN_V11980101.so", {"KernelInformation", "DDDataModel"}};

// A registry folder of its own, not yet created, for each test, and user and system
// folders of its own, so that no record of the machine is found.
class RegistryTest : public ::testing::Test {
 protected:
  // Members are built in declaration order. temp therefore exists before folder and the three
  // variable values are derived from it. XDG_DATA_DIRS lists local before system, and the search
  // order follows that.
  test::TempFolder temp;
  fs::path folder = temp / "registry";
  test::ScopedEnvironment registry{"DD_COMPONENT_REGISTRY", folder.string()};
  test::ScopedEnvironment dataHome{"XDG_DATA_HOME", (temp / "home").string()};
  test::ScopedEnvironment dataDirs{"XDG_DATA_DIRS",
                                   (temp / "local").string() + ":" + (temp / "system").string()};
};

// std::nullopt stands for an unset variable. An empty string is a separate case, which the search
// treats as unset.
struct FolderCase {
  std::optional<std::string> registry;
  std::optional<std::string> dataHome;
  std::optional<std::string> home;
  std::string expected;
};

// Precedence runs DD_COMPONENT_REGISTRY, then XDG_DATA_HOME plus "/dd-components", then HOME plus
// "/.local/share/dd-components". The last case shows that a relative XDG_DATA_HOME is skipped
// rather than used.
TEST(RegistryFolder, ComesFromTheEnvironment) {
  const FolderCase cases[] = {
      {"/reg", "/data", "/home/u", "/reg"},
      {std::nullopt, "/data", "/home/u", "/data/dd-components"},
      {"", "/data", "/home/u", "/data/dd-components"},  // empty counts as unset
      {std::nullopt, std::nullopt, "/home/u", "/home/u/.local/share/dd-components"},
      {std::nullopt, "relative", "/home/u", "/home/u/.local/share/dd-components"},
  };
  // The scoped variables live for one loop pass, and every case sets all three. No case leaks into
  // the next.
  for (const FolderCase& c : cases) {
    test::ScopedEnvironment registry("DD_COMPONENT_REGISTRY", c.registry);
    test::ScopedEnvironment dataHome("XDG_DATA_HOME", c.dataHome);
    test::ScopedEnvironment home("HOME", c.home);
    EXPECT_EQ(registryFolder(), fs::path(c.expected)) << c.expected;
  }
}

// With every source unset there is no fallback path, and registryFolder throws kFailed instead of
// returning something empty.
TEST(RegistryFolder, WithoutAnyVariableIsAnError) {
  test::ScopedEnvironment registry("DD_COMPONENT_REGISTRY", std::nullopt);
  test::ScopedEnvironment dataHome("XDG_DATA_HOME", std::nullopt);
  test::ScopedEnvironment home("HOME", std::nullopt);
  EXPECT_EQ(raised([] { registryFolder(); }).number(), errc::kFailed);
}

// The path starts with the written folder, which is the registry variable if set, else the data
// home. Each absolute XDG_DATA_DIRS entry with "/dd-components" follows. An unset or empty list
// defaults to /usr/local/share and /usr/share. In the last case "relative" is dropped and the
// second "/b" is kept only once.
TEST(RegistrySearchPath, RunsFromTheWrittenFolderToTheSystemFolders) {
  struct Case {
    std::optional<std::string> registry;
    std::optional<std::string> dataHome;
    std::optional<std::string> dataDirs;
    std::vector<fs::path> expected;
  };
  const Case cases[] = {
      {"/reg",
       "/data",
       "/a:/b",
       {"/reg", "/data/dd-components", "/a/dd-components", "/b/dd-components"}},
      {std::nullopt,
       "/data",
       std::nullopt,
       {"/data/dd-components", "/usr/local/share/dd-components", "/usr/share/dd-components"}},
      {std::nullopt,
       "/data",
       "",
       {"/data/dd-components", "/usr/local/share/dd-components",
        "/usr/share/dd-components"}},  // empty counts as unset
      {std::nullopt, "/data", "relative:/b:/b", {"/data/dd-components", "/b/dd-components"}},
  };
  // The message prints the data-dirs value because that is what varies most between cases.
  for (const Case& c : cases) {
    test::ScopedEnvironment registry("DD_COMPONENT_REGISTRY", c.registry);
    test::ScopedEnvironment dataHome("XDG_DATA_HOME", c.dataHome);
    test::ScopedEnvironment dataDirs("XDG_DATA_DIRS", c.dataDirs);
    EXPECT_EQ(registrySearchPath(), c.expected) << c.dataDirs.value_or("(unset)");
  }
}

// Copies are placed from the farthest folder to the nearest. Each new copy must shadow the
// previous one, and the written registry folder finally wins.
TEST_F(RegistryTest, TheFirstRecordAlongTheSearchPathWins) {
  // Every copy has the same type library and differs only in file. The file value therefore tells
  // which copy was found.
  const auto place = [&](const fs::path& dir, const std::string& file) {
    fs::create_directories(dir / "dd-components");
    RegistrationRecord rec = kRecord;
    rec.file = file;
    test::writeFile(dir / "dd-components" / "ZELQRN_V11980101.component", formatRecord(rec));
  };
  // None of the fixture folders exist yet. Finding a record must then yield nullopt, not an error.
  EXPECT_EQ(findRecord("ZELQRN_V11980101"), std::nullopt);
  place(temp / "system", "/usr/lib/system.so");
  auto found = findRecord("ZELQRN_V11980101");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->record.file, "/usr/lib/system.so");
  EXPECT_EQ(found->path, temp / "system" / "dd-components" / "ZELQRN_V11980101.component");
  // readOwnRecord and removeRecord look only in the written folder. A copy found further along the
  // path is invisible to them.
  EXPECT_EQ(readOwnRecord("ZELQRN_V11980101"), std::nullopt)
      << "a system record is not the user's to replace or remove";
  EXPECT_FALSE(removeRecord("ZELQRN_V11980101"));

  place(temp / "local", "/usr/local/lib/local.so");
  // The local data dir comes before the system one, as XDG_DATA_DIRS lists it first.
  EXPECT_EQ(readRecord("ZELQRN_V11980101")->file, "/usr/local/lib/local.so");
  place(temp / "home", "/home/u/user.so");
  // The data home precedes every XDG_DATA_DIRS entry.
  EXPECT_EQ(readRecord("ZELQRN_V11980101")->file, "/home/u/user.so");
  // writeRecord creates the fixture's registry folder, which did not exist until now.
  writeRecord(kRecord);
  EXPECT_EQ(readRecord("ZELQRN_V11980101"), kRecord);
  EXPECT_EQ(readOwnRecord("ZELQRN_V11980101"), kRecord);
  EXPECT_EQ(findRecord("ZELQRN_V11980101")->path, folder / "ZELQRN_V11980101.component");
}

TEST_F(RegistryTest, WriteReadListRemoveRoundTrip) {
  writeRecord(kRecord);
  // Exactly one file is left, named after the type library, and no temporary beside it.
  EXPECT_EQ(namesIn(folder), std::vector<std::string>{"ZELQRN_V11980101.component"});
  EXPECT_EQ(readRecord("ZELQRN_V11980101"), kRecord);

  const RegistrationRecord other{"Another.Lib", "/x/another.so", {"One"}};
  writeRecord(other);
  // listRecords orders by type library name, so "Another.Lib" comes before "ZELQRN_V11980101"
  // whatever the write order.
  const std::vector<RegistrationRecord> expected{other, kRecord};  // by name
  EXPECT_EQ(listRecords(), expected);

  RegistrationRecord replaced = kRecord;
  replaced.file = "/elsewhere/ZELQRN_V11980101.so";
  // Writing under an existing name replaces the record rather than failing or adding a second
  // file.
  writeRecord(replaced);
  EXPECT_EQ(readRecord("ZELQRN_V11980101"), replaced);

  // Removal reports whether a record was there. A second removal returns false instead of
  // throwing.
  EXPECT_TRUE(removeRecord("ZELQRN_V11980101"));
  EXPECT_FALSE(removeRecord("ZELQRN_V11980101"));
  EXPECT_EQ(readRecord("ZELQRN_V11980101"), std::nullopt);
  EXPECT_EQ(namesIn(folder), std::vector<std::string>{"Another.Lib.component"});
}

// The folder has not been created yet. A missing folder and an empty one must both read as holding
// nothing.
TEST_F(RegistryTest, AnEmptyOrMissingFolderHoldsNoRecords) {
  EXPECT_TRUE(listRecords().empty());
  EXPECT_EQ(readRecord("Anything"), std::nullopt);
  EXPECT_FALSE(removeRecord("Anything"));
  fs::create_directories(folder);
  EXPECT_TRUE(listRecords().empty());
}

// The refused names are empty, dot-led, path-like, containing whitespace, a backslash or a
// non-ASCII letter, an embedded NUL (built with an explicit length so the NUL is kept), and one
// character over 200.
TEST_F(RegistryTest, NamesThatAreNoSafeFileNamesAreRefused) {
  const std::string names[] = {"",
                               ".hidden",
                               "..",
                               "../escape",
                               "a/b",
                               "/abs",
                               "a b",
                               "tab\there",
                               "Zürich",
                               "x\\y",
                               std::string("nul\0x", 5),
                               std::string(201, 'a')};
  // Write, read and remove all check the name first, so none of them may touch the disk with it.
  for (const std::string& name : names) {
    RegistrationRecord rec = kRecord;
    rec.typeLibrary = name;
    EXPECT_EQ(raised([&] { writeRecord(rec); }).number(), errc::kInvalidArgument) << name;
    EXPECT_EQ(raised([&] { readRecord(name); }).number(), errc::kInvalidArgument) << name;
    EXPECT_EQ(raised([&] { removeRecord(name); }).number(), errc::kInvalidArgument) << name;
  }
  // Not even the registry folder may have been created by a refused call.
  EXPECT_EQ(namesIn(temp.path()), std::vector<std::string>{});  // nothing written anywhere
}

// The accepted names cover letters, digits, '-', '.' and '_'. Together with the 201-character name
// above, they fix the length limit at 200.
TEST_F(RegistryTest, NamesOfLettersDigitsAndMarksAreAccepted) {
  for (const std::string& name :
       {std::string("a"), std::string("Lib-2.0_beta"), std::string("9"), std::string(200, 'z')}) {
    RegistrationRecord rec = kRecord;
    rec.typeLibrary = name;
    writeRecord(rec);
    EXPECT_EQ(readRecord(name), rec) << name;
  }
}

// Each record would be refused by parseRecord: a relative or empty file, no classes, an empty or
// repeated class, or a byte that cannot occur in UTF-8. Writing must refuse it too.
TEST_F(RegistryTest, RecordsThatCouldNotBeReadBackAreNotWritten) {
  const auto with = [](auto change) {
    RegistrationRecord rec = kRecord;
    change(rec);
    return rec;
  };
  const RegistrationRecord invalid[] = {
      with([](auto& r) { r.file = "relative/file.so"; }),
      with([](auto& r) { r.file.clear(); }),
      with([](auto& r) { r.classes.clear(); }),
      with([](auto& r) { r.classes = {"A", ""}; }),
      with([](auto& r) { r.classes = {"A", "B", "A"}; }),
      with([](auto& r) { r.file = "/bad/\xff.so"; }),
  };
  for (const RegistrationRecord& rec : invalid) {
    EXPECT_EQ(raised([&] { writeRecord(rec); }).number(), errc::kInvalidArgument)
        << rec.file << " " << rec.classes.size();
  }
  // The check happens before the folder is created.
  EXPECT_FALSE(fs::exists(folder));
}

// This test shows the error text names the blocking path. A folder that cannot exist also reads as
// empty rather than raising.
TEST_F(RegistryTest, AFolderThatCannotBeCreatedIsCannotWrite) {
  // Running as root, permissions do not stop a write; a path below a file does.
  test::writeFile(temp / "plain-file", "x");
  // A path below a regular file can never be created, so the write fails however permissions are
  // set.
  test::ScopedEnvironment blocked("DD_COMPONENT_REGISTRY", (temp / "plain-file" / "reg").string());
  const Error error = raised([] { writeRecord(kRecord); });
  EXPECT_EQ(error.number(), errc::kCannotWrite);
  EXPECT_NE(error.description().find("plain-file"), std::string::npos) << error.what();
  EXPECT_EQ(readRecord(kRecord.typeLibrary), std::nullopt);
  EXPECT_TRUE(listRecords().empty());
}

// A successful write would have needed a temporary beside the record. The listing shows none
// remains after the failure.
TEST_F(RegistryTest, AFailedReplaceLeavesNoTemporaryFile) {
  // A directory in the record's place: the final rename fails after the text is written.
  fs::create_directories(folder / "ZELQRN_V11980101.component" / "inside");
  EXPECT_EQ(raised([] { writeRecord(kRecord); }).number(), errc::kCannotWrite);
  EXPECT_EQ(namesIn(folder), std::vector<std::string>{"ZELQRN_V11980101.component"});
  // A directory in the record's place makes removal fail with kCannotWrite, rather than report
  // false.
  EXPECT_EQ(raised([] { removeRecord("ZELQRN_V11980101"); }).number(), errc::kCannotWrite);
}

// A directory with a record's name is invalid data, not a missing record.
TEST_F(RegistryTest, ARecordFileMustBeARegularFileNamedForItsTypeLibrary) {
  fs::create_directories(folder / "Dir.component");
  EXPECT_EQ(raised([] { readRecord("Dir"); }).number(), errc::kInvalidData);

  RegistrationRecord rec = kRecord;
  rec.typeLibrary = "Other";
  // The file stem and the typeLibrary inside must match. Here they differ, and the error names the
  // file.
  test::writeFile(folder / "Mismatch.component", formatRecord(rec));
  const Error error = raised([] { readRecord("Mismatch"); });
  EXPECT_EQ(error.number(), errc::kInvalidData);
  EXPECT_NE(error.description().find("Mismatch.component"), std::string::npos) << error.what();
}

// Listing reads only visible *.component files. The notes file and the dot-prefixed leftover are
// skipped. One broken record fails the whole listing, and the error gives its full path.
TEST_F(RegistryTest, ListingSkipsOtherFilesAndReportsABrokenRecord) {
  writeRecord(kRecord);
  test::writeFile(folder / "notes.txt", "not a record");
  test::writeFile(folder / ".ZELQRN_V11980101.component.a1b2c3", "{half a rec");
  EXPECT_EQ(listRecords(), std::vector<RegistrationRecord>{kRecord});

  // The text holds a format but lacks every other key, so it cannot parse.
  test::writeFile(folder / "Broken.component", "{\"format\": 1}");
  const Error error = raised([] { listRecords(); });
  EXPECT_EQ(error.number(), errc::kInvalidData);
  EXPECT_NE(error.description().find((folder / "Broken.component").string()), std::string::npos)
      << error.what();
}

// formatRecord and parseRecord must round-trip exactly, and parsing must not depend on key order.
TEST(RecordText, FormatsAndParsesBack) {
  EXPECT_EQ(parseRecord(formatRecord(kRecord), "text"), kRecord);
  EXPECT_EQ(parseRecord(R"({"classes": ["C"], "file": "/f.so", "typeLibrary": "T", "format": 1})",
                        "text"),
            (RegistrationRecord{"T", "/f.so", {"C"}}));  // key order is free
}

// The parser is strict. It wants one object with nothing after it, "format" equal to the integer
// 1, and no extra or repeated keys. The name rules match writeRecord. "file" must be an absolute
// UTF-8 string, and "classes" a non-empty array of unique, non-empty strings.
TEST(RecordText, BrokenRecordsAreInvalidDataNamingTheirOrigin) {
  const char* const broken[] = {
      "",
      "not json",
      "[]",
      R"("a text")",
      R"({"format": 1, "typeLibrary": "T", "file": "/f.so", "classes": ["C"]} trailing)",
      R"({"typeLibrary": "T", "file": "/f.so", "classes": ["C"]})",
      R"({"format": 2, "typeLibrary": "T", "file": "/f.so", "classes": ["C"]})",
      R"({"format": "1", "typeLibrary": "T", "file": "/f.so", "classes": ["C"]})",
      R"({"format": 1.0, "typeLibrary": "T", "file": "/f.so", "classes": ["C"]})",
      R"({"format": -1, "typeLibrary": "T", "file": "/f.so", "classes": ["C"]})",
      R"({"format": 1, "typeLibrary": "T", "file": "/f.so", "classes": ["C"], "extra": 0})",
      R"({"format": 1, "typeLibrary": "T", "file": "/f.so", "file": "/g.so", "classes": ["C"]})",
      R"({"format": 1, "typeLibrary": "../T", "file": "/f.so", "classes": ["C"]})",
      R"({"format": 1, "typeLibrary": "", "file": "/f.so", "classes": ["C"]})",
      R"({"format": 1, "typeLibrary": 7, "file": "/f.so", "classes": ["C"]})",
      R"({"format": 1, "typeLibrary": "T", "file": "f.so", "classes": ["C"]})",
      R"({"format": 1, "typeLibrary": "T", "file": "", "classes": ["C"]})",
      R"({"format": 1, "typeLibrary": "T", "file": null, "classes": ["C"]})",
      R"({"format": 1, "typeLibrary": "T", "file": "/f.so", "classes": "C"})",
      R"({"format": 1, "typeLibrary": "T", "file": "/f.so", "classes": []})",
      R"({"format": 1, "typeLibrary": "T", "file": "/f.so", "classes": [""]})",
      R"({"format": 1, "typeLibrary": "T", "file": "/f.so", "classes": ["C", "C"]})",
      R"({"format": 1, "typeLibrary": "T", "file": "/f.so", "classes": [1]})",
      R"({"format": 1, "typeLibrary": "T", "file": "/f.so", "classes": [[[[[[[[["C"]]]]]]]]]})",
      "{\"format\": 1, \"typeLibrary\": \"T\", \"file\": \"/f\xff.so\", \"classes\": [\"C\"]}",
  };
  for (const char* text : broken) {
    const Error error = raised([&] { parseRecord(text, "the/origin.component"); });
    EXPECT_EQ(error.number(), errc::kInvalidData) << text;
    // rfind with position 0 returns 0 only when the description starts with the origin and ": ".
    EXPECT_EQ(error.description().rfind("the/origin.component: ", 0), 0u) << error.what();
  }
}

}  // namespace
}  // namespace dd::rt
