// How the docs' examples are read and compared: which blocks are checked, where a command's
// output ends, and the rules of the comparison.

#include <gtest/gtest.h>

#include "DocExamples.hpp"

namespace dd::testing {
namespace {

// The first block has no marker and is skipped. The blank line ends the first output. The second
// command has no output, and the second block's "```sh" fence is still read.
TEST(DocExamplesTest, OnlyMarkedBlocksAreRead) {
  const std::string markdown =
      "```\n$ ddinspect info\nnot checked\n```\n"
      "<!-- checked example -->\n"
      "```\n"
      "$ ddinspect find damping   # a comment\n"
      "variable  sensor_damping_value  Damping 1.PV\n"
      "\n"
      "$ ddinspect find nothing-at-all\n"
      "```\n"
      "text between\n"
      "<!-- checked example -->\n"
      "```sh\n"
      "$ ddinspect --version\n"
      "ddinspect 1.4\n"
      "...\n"
      "```\n";
  const auto examples = readDocExamples(markdown, "doc.md");
  ASSERT_EQ(examples.size(), 3u);
  EXPECT_EQ(examples[0].line, 7u);
  // The command keeps all that follows "$ ", shell comment included.
  EXPECT_EQ(examples[0].command, "ddinspect find damping   # a comment");
  EXPECT_EQ(examples[0].output,
            std::vector<std::string>{"variable  sensor_damping_value  Damping 1.PV"});
  EXPECT_TRUE(examples[1].output.empty());
  EXPECT_EQ(examples[2].command, "ddinspect --version");
  // "..." is kept as an output line; it only takes effect when outputs are compared.
  EXPECT_EQ(examples[2].output, (std::vector<std::string>{"ddinspect 1.4", "..."}));
  EXPECT_EQ(examples[2].file, "doc.md");
}

// Each row gives expected lines, the printed text and the verdict. For "a line less", deepest
// stops at 1, so why names "b". For "nothing shown, something printed", why reports more output
// than shown.
TEST(DocExamplesTest, OutputIsComparedLineByLineWithItsRules) {
  const struct {
    const char* label;
    std::vector<std::string> expected;
    const char* actual;
    bool matches;
  } cases[] = {
      {"the same lines", {"a", "b"}, "a\nb\n", true},
      {"trailing blanks and a last blank line", {"a  ", "b"}, "a\nb \n\n", true},
      {"a line differs", {"a", "b"}, "a\nc\n", false},
      {"a line more", {"a"}, "a\nb\n", false},
      {"a line less", {"a", "b"}, "a\n", false},
      {"nothing shown, something printed", {}, "a\n", false},
      {"... stands for lines", {"a", "...", "d"}, "a\nb\nc\nd\n", true},
      {"... stands for no line", {"a", "...", "d"}, "a\nd\n", true},
      {"... at the end", {"a", "..."}, "a\nb\n", true},
      {"... indented as the lines it stands for", {"a", "  ..."}, "a\n  b\n", true},
      {"... does not excuse a wrong last line", {"a", "...", "d"}, "a\nb\nc\n", false},
      {"a timestamp matches any",
       {"2026-12-13T05:56:51.896Z  sensor_value=7.0000 pH"},
       "2027-01-02T10:11:12.013Z  sensor_value=7.0000 pH\n",
       true},
      {"an object handle matches any",
       {"  1  m: CreateMethodContext(#893, \"m\") -> #17893"},
       "  1  m: CreateMethodContext(#893, \"m\") -> #18911\n",
       true},
      {"but the rest of its line counts",
       {"2026-12-13T05:56:51.896Z  sensor_value=7.0000 pH"},
       "2027-01-02T10:11:12.013Z  sensor_value=7.1000 pH\n",
       false},
  };
  for (const auto& c : cases) {
    std::string why;
    // The label and why are printed only when a row's verdict differs.
    EXPECT_EQ(outputMatches(c.expected, c.actual, &why), c.matches) << c.label << ": " << why;
  }
}

}  // namespace
}  // namespace dd::testing
