// The diagnostic line of a reference that does not resolve: file, then line and column
// right-aligned in three characters each, then the text; a line beyond the capacity written
// in place is written whole all the same.

#include <gtest/gtest.h>

#include <string>

#include "commands/DiagnosticLine.hpp"

namespace dd::plugin {
namespace {

TEST(DiagnosticLineTest, LineAndColumnAreRightAlignedInThreeCharacters) {
  struct Case {
    SourcePosition at;
    std::string_view text;
    std::string expected;
  };
  // Files that make the line exactly as long as the capacity, and one byte longer.
  const std::string_view rest = ":   9, 10: reference evaluates to Nothing";
  const std::string fullFile(DiagnosticLine::kCapacity - rest.size(), 'f');
  const std::string longerFile = fullFile + "g";
  const Case cases[] = {
      {{"11/98/0101/UNI_commands.ddl", 156, 132},
       diagnostic::kEvaluatesToNothing,
       "11/98/0101/UNI_commands.ddl: 156,132: reference evaluates to Nothing"},
      {{"11/98/0101/CP_commands.ddl", 51, 48},
       diagnostic::kMustBeVariable,
       "11/98/0101/CP_commands.ddl:  51, 48: reference must evaluate to variable"},
      {{"11/98/0101/Pelora-S_Base.ddl", 23, 32},
       diagnostic::kMustBeVariables,
       "11/98/0101/Pelora-S_Base.ddl:  23, 32: reference must evaluate to variables"},
      {{"f.ddl", 7, 5},
       diagnostic::kEvaluatesToNothing,
       "f.ddl:   7,  5: reference evaluates to Nothing"},
      // A number wider than the field is written whole.
      {{"f.ddl", 1234, 56789},
       diagnostic::kEvaluatesToNothing,
       "f.ddl: 1234,56789: reference evaluates to Nothing"},
      {{"f.ddl", -12, 2147483647},
       diagnostic::kMustBeVariable,
       "f.ddl: -12,2147483647: reference must evaluate to variable"},
      {{fullFile, 9, 10}, diagnostic::kEvaluatesToNothing, fullFile + std::string(rest)},
      {{longerFile, 9, 10}, diagnostic::kEvaluatesToNothing, longerFile + std::string(rest)},
  };
  for (const Case& c : cases) EXPECT_EQ(DiagnosticLine(c.at, c.text).text(), c.expected);
}

}  // namespace
}  // namespace dd::plugin
