// Vehicle files: what the core writes reads back to the same fields, a file written with one
// decimal mark gives the same values under the other, a bad line is refused with its number, and
// a file saved over a hand-written one keeps every byte but the changed values.

#include "core/Quoted.h"
#include "core/VehicleFile.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <utility>
#include <vector>

#include "core/Assignment.h"
#include "core/FieldTable.h"
#include "core/Presets.h"
#include "tests/support/DecimalMarkScope.h"
#include "tests/support/ErrorMessage.h"

namespace tebus {
namespace {

using V = TVehicleParameters;

// Every field as the file writes it; two tables are equal field for field when these are.
std::vector<std::string> AllFields(FieldTable& fields) {
  std::vector<std::string> all;
  for (const TFieldDescription& field : FieldDescriptions()) {
    all.push_back(fields.ReadText(field.id) + "|" + std::to_string(fields.ReadItemIndex(field.id)) +
                  "|" + std::to_string(fields.ReadFlag(field.id)));
  }
  return all;
}

// As the window opens a file: the assignments, then the calculator once, as a click on
// "Nacisk" runs it.
void ReadBack(const std::string& text, FieldTable& into) {
  ApplyAssignments(into, ParseVehicleFile(text, "v.txt", TItemIndexCheck::InList));
  into.Click(TVehicleParameters::TotalBlockForce);
}

TEST(VehicleFileRoundTrip, RestoresEveryFieldOfEachPreset) {
  for (const TVehiclePreset* preset : VehiclePresets()) {
    FieldTable written;
    ApplyVehiclePreset(written, *preset);
    written.WriteFlag(TTestSettings::SpeedSweep, true);
    written.Click(V::TotalBlockForce);
    FieldTable read;
    ReadBack(VehicleFileText(written), read);
    EXPECT_EQ(AllFields(read), AllFields(written)) << preset->caption;
  }
}

TEST(VehicleFileRoundTrip, RestoresOddTextsByteForByte) {
  const std::vector<std::string> odd = {
      "  80  ",   "#1",       "\"quoted\"", "a\\b", "line\nbreak\r", "tab\there",
      "\x01\x7F", "Zażółć 🚄", "",           "=",    "16\""};
  FieldTable written;
  for (size_t i = 0; i < odd.size(); ++i) {
    written.WriteText(TFieldId::FromIndex(static_cast<int>(i)), odd[i]);
  }
  written.WriteText(TTestSettings::TestSpeed, " # ");
  written.Click(V::TotalBlockForce);
  FieldTable read;
  ReadBack(VehicleFileText(written), read);
  EXPECT_EQ(AllFields(read), AllFields(written));
}

TEST(VehicleFileText, NamesTheVersionAndTheMark) {
  DecimalMarkScope comma(",");
  FieldTable fields;
  const std::string text = VehicleFileText(fields);
  EXPECT_TRUE(text.starts_with("# TEBUS 0.")) << text;
  EXPECT_NE(text.find("\nDecimalMark = ,\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nCylinderSize = 16\"\n"), std::string::npos) << text;
}

// The program's additions to the original's fields are named only when set, so that the file of a
// vehicle that does not use them is the one earlier versions wrote and read.
TEST(VehicleFileText, NamesAnAdditionOnlyWhenSet) {
  DecimalMarkScope comma(",");
  FieldTable fields;
  const std::string stock = VehicleFileText(fields);
  EXPECT_EQ(stock.find("Gradient"), std::string::npos) << stock;
  EXPECT_EQ(stock.find("FrictionScale"), std::string::npos) << stock;
  fields.WriteText(TTestSettings::Gradient, "-12,5");
  fields.WriteText(V::FrictionScale, "1,05");
  const std::string set = VehicleFileText(fields);
  EXPECT_NE(set.find("\nTestSpeed = 100\nGradient = -12,5\nSpeedSweep = 0\n"), std::string::npos)
      << set;
  EXPECT_NE(set.find("\nFrictionScale = 1,05\n"), std::string::npos) << set;
  FieldTable read;
  ReadBack(set, read);
  EXPECT_EQ(AllFields(read), AllFields(fields));
}

struct MarkCase {
  const char* name;
  std::string fileMark;
  std::string markInForce;
  std::string written;
  std::string read;
};

void PrintTo(const MarkCase& c, std::ostream* os) {
  *os << c.name;
}

class VehicleFileMark : public ::testing::TestWithParam<MarkCase> {};

TEST_P(VehicleFileMark, ConvertsOnlyNumbers) {
  DecimalMarkScope mark(GetParam().markInForce);
  const std::string file = "DecimalMark = " + GetParam().fileMark +
                           "\nMass = " + GetParam().written + "\nBlockMaterial = 3\n";
  const std::vector<TAssignment> read = ParseVehicleFile(file, "v.txt");
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0].text, GetParam().read);
  EXPECT_EQ(read[1].index, 3);
}

// A friction law is a list of numbers: each takes the mark in force on reading, and the file's
// own mark again on saving, so the file comes back as it was.
TEST(VehicleFileMark, FrictionLawTakesTheMarkNumberByNumber) {
  DecimalMarkScope comma(",");
  const std::string file =
      "DecimalMark = .\nBlockMaterial = 10\nFrictionLaw = karwatzki:0.024:62.5:12.5:100:20\n";
  const std::vector<TAssignment> read = ParseVehicleFile(file, "v.txt");
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[1].text, "karwatzki:0,024:62,5:12,5:100:20");
  FieldTable fields;
  for (const TAssignment& assignment : read) ApplyAssignment(fields, assignment);
  EXPECT_EQ(UpdatedVehicleFileText(file, "v.txt", fields), file);
  fields.WriteText(V::FrictionLaw, "table:0:0,3/120,5:0,25");
  EXPECT_NE(
      UpdatedVehicleFileText(file, "v.txt", fields).find("FrictionLaw = table:0:0.3/120.5:0.25\n"),
      std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VehicleFileMark,
    ::testing::Values(MarkCase{"CommaUnderStop", ",", ".", "80,5", "80.5"},
                      MarkCase{"StopUnderComma", ".", ",", "0.95", "0,95"},
                      MarkCase{"Exponent", ",", ".", "-1,5e3", "-1.5e3"},
                      MarkCase{"SameMark", ",", ",", "80,5", "80,5"},
                      MarkCase{"IntegerUnchanged", ",", ".", "80", "80"},
                      MarkCase{"NotANumberUnderTheFileMark", ",", ".", "80.5", "80.5"},
                      MarkCase{"TextUnchanged", ".", ",", "1.2.3", "1.2.3"},
                      MarkCase{"QuotedNumberConverted", ",", ".", "\" 7,25 \"", " 7.25 "}));

TEST(VehicleFileMark, EqualValuesUnderEitherMark) {
  for (const auto& [from, to] : {std::pair{",", "."}, std::pair{".", ","}}) {
    FieldTable written;
    std::string text;
    {
      DecimalMarkScope mark(from);
      ApplyVehiclePreset(written, Preset412ZaL);
      written.Click(V::TotalBlockForce);
      text = VehicleFileText(written);
    }
    DecimalMarkScope mark(to);
    FieldTable read;
    ReadBack(text, read);
    for (const TFieldDescription& field : FieldDescriptions()) {
      if (!HoldsNumber(field.id) || field.id == V::BrakePercentage) continue;
      Ext before;
      {
        DecimalMarkScope back(from);
        before = written.ReadNumber(field.id);
      }
      EXPECT_EQ(read.ReadNumber(field.id), before) << field.member << " from " << from;
    }
  }
}

struct BadFile {
  const char* name;
  std::string content;
  std::string message;
  long long line;
};

void PrintTo(const BadFile& c, std::ostream* os) {
  *os << c.name;
}

class VehicleFileRefuses : public ::testing::TestWithParam<BadFile> {};

TEST_P(VehicleFileRefuses, NamingFileAndLine) {
  try {
    ParseVehicleFile(GetParam().content, "a/b.txt", TItemIndexCheck::InList);
    ADD_FAILURE() << "no error";
  } catch (const EVehicleFileError& error) {
    EXPECT_EQ(error.message(), GetParam().message);
    EXPECT_EQ(error.line(), GetParam().line);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, VehicleFileRefuses,
    ::testing::Values(
        BadFile{"Utf16", "\xFF\xFEM\0a\0", "a/b.txt: UTF-16 text; save it as UTF-8", 0},
        // A UTF-8 mark in front of a UTF-16 one (a file converted twice) is still UTF-16 text.
        BadFile{"Utf16AfterUtf8Mark", "\xEF\xBB\xBF\xFE\xFFMass=1\n",
                "a/b.txt: UTF-16 text; save it as UTF-8", 0},
        BadFile{"UnclosedQuote", "Mass=\"80\n", "a/b.txt:1: the quoted value has no closing quote",
                1},
        BadFile{"TextAfterQuote", "\nMass=\"80\" t\n", "a/b.txt:2: text after the closing quote",
                2},
        BadFile{"UnknownEscape", "Mass=\"\\q\"", "a/b.txt:1: unknown escape \\q", 1},
        BadFile{"ShortHexEscape", "Mass=\"\\x4\"", "a/b.txt:1: \\x needs two hexadecimal digits",
                1},
        BadFile{"TwoMarks", "DecimalMark=,\nDecimalMark=.\n",
                "a/b.txt:2: a second DecimalMark line", 2},
        BadFile{"LongMark", "DecimalMark=,,\n",
                "a/b.txt:1: DecimalMark takes one character, not ',,'", 1},
        // A mark that numbers use otherwise would read "Mass = 58" as 0,8 under "5".
        BadFile{"DigitMark", "DecimalMark = 5\nMass = 58\n",
                "a/b.txt:1: DecimalMark cannot be '5': a digit cannot be one", 1},
        BadFile{
            "SignMark", "DecimalMark = -\n",
            "a/b.txt:1: DecimalMark cannot be '-': a sign or an exponent's letter cannot be one",
            1},
        BadFile{
            "ExponentMark", "\nDecimalMark = E\n",
            "a/b.txt:2: DecimalMark cannot be 'E': a sign or an exponent's letter cannot be one",
            2},
        BadFile{"ListSeparatorMark", "DecimalMark = /\n",
                "a/b.txt:1: DecimalMark cannot be '/': '/', ':' and '%' separate lists and "
                "percentages",
                1},
        BadFile{"BlankMark", "DecimalMark = \" \"\n",
                "a/b.txt:1: DecimalMark cannot be ' ': a blank or control character cannot be one",
                1},
        BadFile{"ControlMark", "DecimalMark = \"\\t\"\n",
                "a/b.txt:1: DecimalMark cannot be '\\x09': a blank or control character cannot be "
                "one",
                1},
        BadFile{"IndexOutsideTheList", "BlockMaterial=11\n",
                "a/b.txt:1: BlockMaterial has no item 11", 1},
        BadFile{"NegativeIndex", "BearingType=-1\n", "a/b.txt:1: BearingType has no item -1", 1}));

TEST(VehicleFileRefuses, AnyIndexWhenNotChecked) {
  EXPECT_EQ(ParseVehicleFile("BlockMaterial=11\n", "f").at(0).index, 11);
}

// The stock vehicle as a person writes it: comments, blank lines, its own spacing and order, a
// quoted value and the program's results comment.
const std::string kWagon =
    "# 412Za, checked 2023-05-12\n"
    "DecimalMark = ,\n"
    "\n"
    "  # masses\n"
    "Mass = 80   # t, loaded\n"
    "OwnMass=20\n"
    "\tRotatingMassPercent   =   108\n"
    "\n"
    "CylinderSize = \"16\\\"\"   # inch\n"
    "CylinderCount = 1\n"
    "MaxCylinderPressure = 3,8\n"
    "LeverRatio = 1,5\n"
    "RiggingRatio = 12,00\n"
    "RiggingEfficiency = 0,9 # new rigging\n"
    "SpringForce = 2,7\n"
    "AdjusterForce = 2,0\n"
    "LatchValue = 0\n"
    "AxleCount = 4\n"
    "BlocksPerAxle = 4\n"
    "BearingType = 0\n"
    "BlockMaterial = 8 # as fitted\n"
    "RegimeR = 0\n"
    "RegimeG = 0\n"
    "TestSpeed = \"100\"\n"
    "SpeedSweep = 0\n"
    "ClearResults = 1\n"
    "# Nacisk before the repair: 500 kN\n"
    "# Nacisk = 488,8 kN, N/Q = 62,3%\n";

std::string Without(std::string text, const std::string& part) {
  return text.erase(text.find(part), part.size());
}

std::string WithWindowsLineEnds(const std::string& text) {
  std::string windows;
  for (const char c : text) windows += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return windows;
}

std::string WithOldMacintoshLineEnds(std::string text) {
  std::replace(text.begin(), text.end(), '\n', '\r');
  return text;
}

// Whatever ends its lines (Unix, Windows, an old Macintosh's lone carriage return, or a mix), a
// file gives the same assignments with the same line numbers: none is read as one long line.
TEST(VehicleFileLines, EveryLineEndEndsALine) {
  const std::string unix = "Mass = 58\n# comment\nOwnMass = 30\n\nTestSpeed = 80\n";
  const std::vector<TAssignment> expected = ParseVehicleFile(unix, "f");
  ASSERT_EQ(expected.size(), 3u);
  EXPECT_EQ(expected[2].source, "f:5");
  for (const std::string& written :
       {WithWindowsLineEnds(unix),
        std::string("Mass = 58\r# comment\rOwnMass = 30\r\rTestSpeed = 80\r"),
        std::string("Mass = 58\r\n# comment\rOwnMass = 30\n\r\nTestSpeed = 80")}) {
    EXPECT_EQ(ParseVehicleFile(written, "f"), expected) << Quoted(written);
  }
}

struct SaveCase {
  const char* name;
  std::string mark = ",";  // in force while the file is open and saved
  std::string original;
  std::vector<std::string> changes = {};  // Member=Value, typed after opening
  // The saved file is the original with each of these parts (found once) replaced, and `added`
  // at its end.
  std::vector<std::pair<std::string, std::string>> replaced = {};
  std::string added = {};
};

void PrintTo(const SaveCase& c, std::ostream* os) {
  *os << c.name;
}

class VehicleFileSave : public ::testing::TestWithParam<SaveCase> {};

TEST_P(VehicleFileSave, KeepsEveryByteButTheChangedValues) {
  const SaveCase& c = GetParam();
  DecimalMarkScope mark(c.mark);
  FieldTable fields;
  ReadBack(c.original, fields);
  for (const std::string& change : c.changes) ApplyAssignment(fields, ParseAssignment(change));
  std::string expected = c.original;
  for (const auto& [from, to] : c.replaced) {
    const size_t at = expected.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    ASSERT_EQ(expected.find(from, at + 1), std::string::npos) << from;
    expected.replace(at, from.size(), to);
  }
  expected += c.added;
  EXPECT_EQ(UpdatedVehicleFileText(c.original, "v.txt", fields), expected);
}

const std::string kDuplicateMass = "Mass = 70\n" + kWagon;
const std::string kNoRegimeG = Without(kWagon, "RegimeG = 0\n");
const std::string kWindowsNoRegimeG = "\xEF\xBB\xBF" + WithWindowsLineEnds(kNoRegimeG);

INSTANTIATE_TEST_SUITE_P(
    Cases, VehicleFileSave,
    ::testing::Values(
        SaveCase{.name = "Unchanged", .original = kWagon},
        SaveCase{.name = "UnchangedWindowsLineEndsAndByteOrderMark",
                 .original = "\xEF\xBB\xBF" + WithWindowsLineEnds(kWagon)},
        // The calculator's results change with the mass: the results comment follows them, the
        // other comment about "Nacisk" stays.
        SaveCase{.name = "ValueBeforeItsComment",
                 .original = kWagon,
                 .changes = {"Mass=58"},
                 .replaced = {{"Mass = 80   #", "Mass = 58   #"}, {"N/Q = 62,3%", "N/Q = 85,9%"}}},
        SaveCase{.name = "ValueThatNeedsQuotes",
                 .original = kWagon,
                 .changes = {"OwnMass= 21\t\"x\" #2"},
                 .replaced = {{"OwnMass=20\n", "OwnMass=\" 21\\t\\\"x\\\" #2\"\n"}}},
        SaveCase{.name = "QuotedValueBecomesPlain",
                 .original = kWagon,
                 .changes = {"TestSpeed=80"},
                 .replaced = {{"TestSpeed = \"100\"", "TestSpeed = 80"}}},
        SaveCase{.name = "ItemIndexAndFlag",
                 .original = kWagon,
                 .changes = {"BlockMaterial=3", "RegimeR=1"},
                 .replaced = {{"BlockMaterial = 8 #", "BlockMaterial = 3 #"},
                              {"RegimeR = 0", "RegimeR = 1"}}},
        // A file without a member gives its stock value: only another value is added.
        SaveCase{.name = "MissingStockMembersStayMissing",
                 .original = Without(kNoRegimeG, "LatchValue = 0\n")},
        SaveCase{.name = "MissingMembersAddedInFieldOrder",
                 .original = Without(kNoRegimeG, "LatchValue = 0\n"),
                 .changes = {"RegimeG=1", "LatchValue=7"},
                 .added = "LatchValue = 7\nRegimeG = 1\n"},
        SaveCase{.name = "MissingMemberAfterALastLineWithoutEnd",
                 .original = kNoRegimeG.substr(0, kNoRegimeG.size() - 1),
                 .changes = {"RegimeG=1"},
                 .added = "\nRegimeG = 1\n"},
        SaveCase{.name = "MissingMemberWithTheFileLineEnd",
                 .original = kWindowsNoRegimeG,
                 .changes = {"RegimeG=1"},
                 .added = "RegimeG = 1\r\n"},
        SaveCase{.name = "OldMacintoshLineEndsChanged",
                 .original = WithOldMacintoshLineEnds(kWagon),
                 .changes = {"Mass=58"},
                 .replaced = {{"Mass = 80", "Mass = 58"}, {"N/Q = 62,3%", "N/Q = 85,9%"}}},
        SaveCase{.name = "DuplicateUnchanged", .original = kDuplicateMass},
        // The last line of a member is the one read, so it is the one that changes.
        SaveCase{.name = "DuplicateLastLineChanged",
                 .original = kDuplicateMass,
                 .changes = {"Mass=58"},
                 .replaced = {{"Mass = 80", "Mass = 58"}, {"N/Q = 62,3%", "N/Q = 85,9%"}}},
        // Nothing changed, nothing written: a results comment the file keeps from an older
        // vehicle stays as it is.
        SaveCase{.name = "StaleResultsCommentUnchanged",
                 .original = kWagon.substr(0, kWagon.find("62,3%")) + "70,0%\n"},
        SaveCase{.name = "CommaFileUnderStopUnchanged", .mark = ".", .original = kWagon},
        // New numbers, the results included, are written with the file's comma; a text that
        // is no number stays as typed.
        SaveCase{.name = "CommaFileUnderStopChanged",
                 .mark = ".",
                 .original = kWagon,
                 .changes = {"Mass=58", "OwnMass=20.5", "LatchValue=1.2.3"},
                 .replaced = {{"Mass = 80   #", "Mass = 58   #"},
                              {"OwnMass=20\n", "OwnMass=20,5\n"},
                              {"LatchValue = 0", "LatchValue = 1.2.3"},
                              {"N/Q = 62,3%", "N/Q = 85,9%"}}},
        // Without a DecimalMark line the file is read as written under any mark, and written so:
        // its comma texts are no numbers under the full stop, and the calculator shows 0.
        SaveCase{.name = "FileWithoutMarkTakesTheTextAsItIs",
                 .mark = ".",
                 .original = Without(kWagon, "DecimalMark = ,\n"),
                 .changes = {"OwnMass=20.5"},
                 .replaced = {{"OwnMass=20\n", "OwnMass=20.5\n"},
                              {"488,8 kN, N/Q = 62,3%", "0 kN, N/Q = 0%"}}}));

TEST(VehicleFileSave, FileOfTheProgramUnchangedUnderEitherMark) {
  for (const auto& [from, to] : {std::pair{",", ","}, std::pair{",", "."}, std::pair{".", ","}}) {
    for (const TVehiclePreset* preset : VehiclePresets()) {
      std::string text;
      {
        DecimalMarkScope mark(from);
        FieldTable written;
        ApplyVehiclePreset(written, *preset);
        text = VehicleFileText(written);
      }
      DecimalMarkScope mark(to);
      FieldTable opened;
      ReadBack(text, opened);
      EXPECT_EQ(UpdatedVehicleFileText(text, "v.txt", opened), text)
          << preset->caption << " from " << from;
    }
  }
}

TEST(VehicleFileSave, FileOfTheProgramChangedAsTheProgramWritesIt) {
  DecimalMarkScope comma(",");
  FieldTable stock;
  const std::string text = VehicleFileText(stock);
  FieldTable opened;
  ReadBack(text, opened);
  opened.WriteText(V::Mass, "58,5");
  opened.WriteText(V::CylinderSize, "a\nb");
  opened.WriteItemIndex(V::BearingType, 1);
  opened.WriteFlag(TTestSettings::SpeedSweep, true);
  EXPECT_EQ(UpdatedVehicleFileText(text, "v.txt", opened), VehicleFileText(opened));
}

// Whatever the file held, reading the saved file gives the fields that were saved.
TEST(VehicleFileSave, ReadsBackTheSavedFields) {
  const std::vector<std::string> originals = {
      kWagon,         kWindowsNoRegimeG,
      kDuplicateMass, "# a few members\nDecimalMark=,\nMass = 80\nBlockMaterial = 3",
      "Mass = 80\n",  ""};
  for (const std::string mark : {",", "."}) {
    DecimalMarkScope scope(mark);
    for (const TVehiclePreset* preset : VehiclePresets()) {
      FieldTable saved;
      ApplyVehiclePreset(saved, *preset);
      saved.WriteText(TTestSettings::TestSpeed, "65");
      saved.WriteFlag(TTestSettings::ClearResults, false);
      for (const std::string& original : originals) {
        FieldTable read;
        ReadBack(UpdatedVehicleFileText(original, "v.txt", saved), read);
        EXPECT_EQ(AllFields(read), AllFields(saved)) << preset->caption << ", " << mark << "\n"
                                                     << original;
      }
    }
  }
  DecimalMarkScope comma(",");
  FieldTable odd;
  const std::vector<std::string> texts = {"  80  ", "#1", "\"q\"", "a\\b", "x\ny\r", "", "=#"};
  for (size_t i = 0; i < texts.size(); ++i) {
    odd.WriteText(TFieldId::FromIndex(static_cast<int>(i)), texts[i]);
  }
  for (const std::string& original : originals) {
    FieldTable read;
    ReadBack(UpdatedVehicleFileText(original, "v.txt", odd), read);
    EXPECT_EQ(AllFields(read), AllFields(odd)) << original;
  }
}

}  // namespace
}  // namespace tebus
