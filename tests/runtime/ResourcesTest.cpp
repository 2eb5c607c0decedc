// The version block and type library texts: what they hold, and what breaks them.

#include "runtime/Resources.hpp"

#include <gtest/gtest.h>

#include <string>

#include "TestSupport.hpp"

namespace dd::rt {
namespace {

using test::raised;

// 1033 and 1200 are the same numbers that the checks below write as 0x0409 and 0x04B0.
constexpr const char* kVersionBlock = R"({
  "fixed": {"fileVersion": [1, 4, 188, 39], "productVersion": [1, 4, 0, 188], "fileFlags": 0,
            "fileOS": "Windows32", "fileType": "DynamicLinkLibrary"},
  "language": 1033, "codePage": 1200,
  "strings": [["CompanyName", "Quellmark"], ["FileVersion", "1.04.0188"],
              ["OLESelfRegister", ""]]
})";

// The two classes appear in this order, and the parser must keep it.
constexpr const char* kTypeLibrary = R"({
  "name": "ZELQRN_V11980101", "imports": ["ZELHartComps"],
  "classes": [
    {"name": "KernelInformation", "defaultInterface": "_KernelInformation",
     "implements": ["IKernelInformation"]},
    {"name": "DDDataModel", "defaultInterface": "_DDDataModel", "implements": ["IDDDataModel"]}
  ]
})";

// `text` with the first `from` replaced by `to`.
std::string replaced(std::string text, std::string_view from, std::string_view to) {
  // A break whose target text is missing fails the test here. The unchanged, valid text is
  // returned, which then also fails to count as invalid data.
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// parse is a generic parameter, so both parser functions can be passed by name. Every error must
// begin with the origin and ": ".
void expectInvalidData(const std::string& text, auto parse) {
  const Error error = raised([&] { parse(text, "res/origin"); });
  EXPECT_EQ(error.number(), errc::kInvalidData) << text;
  EXPECT_EQ(error.description().rfind("res/origin: ", 0), 0u) << error.what();
}

// text() looks a key up case-sensitively. It gives nullopt when the key is absent and an empty
// string when the key is present but empty.
TEST(VersionBlock, ReadsEveryField) {
  const VersionBlock block = parseVersionBlock(kVersionBlock, "origin");
  EXPECT_EQ(block.fileVersion, (std::array<std::uint16_t, 4>{1, 4, 188, 39}));
  // formatVersion joins the four numbers with dots and no padding. The string "1.04.0188" stays as
  // written because it is text, not a version.
  EXPECT_EQ(formatVersion(block.productVersion), "1.4.0.188");
  EXPECT_EQ(block.fileFlags, 0u);
  EXPECT_EQ(block.fileOS, "Windows32");
  EXPECT_EQ(block.fileType, "DynamicLinkLibrary");
  EXPECT_EQ(block.language, 0x0409);
  EXPECT_EQ(block.codePage, 0x04B0);
  ASSERT_EQ(block.strings.size(), 3u);
  EXPECT_EQ(block.strings[1], (std::pair<std::string, std::string>{"FileVersion", "1.04.0188"}));
  EXPECT_EQ(block.text("CompanyName"), "Quellmark");
  EXPECT_EQ(block.text("OLESelfRegister"), "");  // present, empty
  EXPECT_EQ(block.text("ProductName"), std::nullopt);
  EXPECT_EQ(block.text("companyname"), std::nullopt);
}

TEST(VersionBlock, FormatsVersionsAsFourNumbers) {
  EXPECT_EQ(formatVersion({0, 0, 0, 0}), "0.0.0.0");
  // 65535 is the largest value a 16-bit field holds, and it is printed in full.
  EXPECT_EQ(formatVersion({65535, 1, 10, 100}), "65535.1.10.100");
}

// Each pair replaces the first match. Version arrays must hold exactly four integers from 0 to
// 65535. fileFlags must fit in 32 bits, since 4294967296 is 2^32. Language must fit in 16 bits.
// Keys are case-sensitive and neither repeated, missing nor extra. Each string entry is a pair of
// strings with a unique, non-empty key, and the top level must be an object.
TEST(VersionBlock, BrokenBlocksAreInvalidData) {
  const std::pair<std::string_view, std::string_view> breaks[] = {
      {"[1, 4, 188, 39]", "[1, 4, 188]"},
      {"[1, 4, 188, 39]", "[1, 4, 188, 39, 0]"},
      {"[1, 4, 188, 39]", "[1, 4, 188, 65536]"},
      {"[1, 4, 188, 39]", "[1, 4, 188, -1]"},
      {"[1, 4, 188, 39]", "[1, 4, 188, 39.5]"},
      {"[1, 4, 188, 39]", "\"1.4.188.39\""},
      {"\"fileFlags\": 0", "\"fileFlags\": 4294967296"},
      {"\"fileFlags\": 0", "\"fileFlags\": 0, \"fileFlags\": 1"},
      {"\"fileFlags\": 0,", ""},
      {"\"Windows32\"", "\"\""},
      {"\"fileType\"", "\"FileType\""},
      {"1033", "65536"},
      {"1200", "null"},
      {"\"language\"", "\"lang\""},
      {"[\"FileVersion\", \"1.04.0188\"]", "[\"FileVersion\"]"},
      {"[\"FileVersion\", \"1.04.0188\"]", "[\"FileVersion\", 1]"},
      {"[\"FileVersion\", \"1.04.0188\"]", "[\"\", \"x\"]"},
      {"[\"FileVersion\", \"1.04.0188\"]", "[\"CompanyName\", \"again\"]"},
      {"[\"FileVersion\", \"1.04.0188\"]", "{\"FileVersion\": \"1.04.0188\"}"},
      {"\"codePage\": 1200,", "\"codePage\": 1200, \"extra\": true,"},
      {"{", "["},
  };
  for (const auto& [from, to] : breaks) {
    expectInvalidData(replaced(kVersionBlock, from, to), parseVersionBlock);
  }
  // Empty text is refused too, with the same origin prefix.
  expectInvalidData("", parseVersionBlock);
}

TEST(TypeLibrary, ReadsClassesInOrder) {
  const TypeLibrary library = parseTypeLibrary(kTypeLibrary, "origin");
  EXPECT_EQ(library.name, "ZELQRN_V11980101");
  EXPECT_EQ(library.imports, std::vector<std::string>{"ZELHartComps"});
  const std::vector<TypeLibraryClass> expected{
      {"KernelInformation", "_KernelInformation", {"IKernelInformation"}},
      {"DDDataModel", "_DDDataModel", {"IDDDataModel"}},
  };
  EXPECT_EQ(library.classes, expected);
}

// The breaks cover an empty library name and imports that are not an array of unique strings. They
// also cover a repeated or empty class name, a class without defaultInterface, a non-string
// interface, an extra class key, a non-object class entry and a misspelt top-level key.
TEST(TypeLibrary, BrokenLibrariesAreInvalidData) {
  const std::pair<std::string_view, std::string_view> breaks[] = {
      {"\"ZELQRN_V11980101\"", "\"\""},
      {"[\"ZELHartComps\"]", "\"ZELHartComps\""},
      {"[\"ZELHartComps\"]", "[\"ZELHartComps\", \"ZELHartComps\"]"},
      {"\"name\": \"DDDataModel\"", "\"name\": \"KernelInformation\""},
      {"\"name\": \"DDDataModel\"", "\"name\": \"\""},
      {"\"defaultInterface\": \"_DDDataModel\", ", ""},
      {"[\"IDDDataModel\"]", "[\"IDDDataModel\", 3]"},
      {"[\"IDDDataModel\"]", "[\"IDDDataModel\"], \"extra\": 1"},
      {"\"classes\": [", "\"classes\": [1, "},
      {"\"imports\"", "\"import\""},
  };
  for (const auto& [from, to] : breaks) {
    expectInvalidData(replaced(kTypeLibrary, from, to), parseTypeLibrary);
  }
  // "classes" must be an array. An object with no entries is refused as well.
  expectInvalidData("{\"name\": \"X\", \"imports\": [], \"classes\": {}}", parseTypeLibrary);
}

}  // namespace
}  // namespace dd::rt
