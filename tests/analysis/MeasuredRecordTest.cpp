// Test records as recorders write them: separators, decimal marks, encodings, column names in
// both languages and units, the recorder's own lines before the table; and the records refused,
// each with its line and reason.

#include "analysis/MeasuredRecord.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/ErrorMessage.h"

namespace tebus::analysis {
namespace {

using namespace std::string_literals;

struct ReadCase {
  const char* what;
  std::string bytes;
  TRecordOptions options;
  // Expected: the second sample's time, speed (km/h), distance, cylinder and pipe pressure.
  TMeasuredSample second;
  std::vector<TChannel> recorded;
  TRecordEncoding encoding;
  long long headerLine;
};

// "Czas;Prędkość" in UTF-16 little-endian with its byte-order mark.
std::string Utf16Le(const std::u16string& text) {
  std::string bytes = "\xFF\xFE";
  for (const char16_t c : text) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  return bytes;
}

std::string Utf16Be(const std::u16string& text) {
  std::string bytes = "\xFE\xFF";
  for (const char16_t c : text) {
    bytes += static_cast<char>(c >> 8);
    bytes += static_cast<char>(c & 0xFF);
  }
  return bytes;
}

TEST(MeasuredRecord, ReadsWhatRecordersWrite) {
  using C = TChannel;
  const std::vector<ReadCase> cases = {
      {"comma-separated, full stops, English names with units",
       "time [s],speed [km/h],distance [m],cylinder [bar],pipe [bar]\n"
       "0,100,0,0,5\n0.5,99.5,13.9,0.2,3.1\n",
       {},
       {0.5, 99.5, 13.9, 0.2, 3.1},
       {C::Time, C::Speed, C::Distance, C::Cylinder, C::Pipe},
       TRecordEncoding::Utf8,
       1},
      {"semicolons, decimal commas, Polish names, recorder lines, CR LF, a units line",
       "Rejestrator: XR-7; nr 12\r\nData; 2026-03-14\r\n\r\n"
       "Czas;Prędkość;Droga;Cylinder;Przewód\r\n[s];[km/h];[m];[bar];[bar]\r\n"
       "0;100;0;0;5\r\n0,5;99,5;13,9;0,2;3,1\r\n",
       {},
       {0.5, 99.5, 13.9, 0.2, 3.1},
       {C::Time, C::Speed, C::Distance, C::Cylinder, C::Pipe},
       TRecordEncoding::Utf8,
       4},
      {"tabs, short names, units in other forms: ms, m/s, kPa",
       "t (ms)\tv (m/s)\tC (kPa)\n0\t27.5\t0\n500\t27\t250\n",
       {},
       {0.5, 27 * 3.6, 0, 2.5, 0},
       {C::Time, C::Speed, C::Cylinder},
       TRecordEncoding::Utf8,
       1},
      {"the names of the program's own history, quoted cells",
       "initial_speed_kmh,time_s,speed_kmh,distance_m,pipe_pressure_bar,cylinder_pressure_bar\n"
       "100.00,0,100,0,5,0\n\"100.00\",\"0.01\",\"99.99\",0.28,4.9,0\n",
       {},
       {0.01, 99.99, 0.28, 0, 4.9},
       {C::Time, C::Speed, C::Distance, C::Cylinder, C::Pipe},
       TRecordEncoding::Utf8,
       1},
      {"UTF-8 with its byte-order mark, lone CR line ends",
       "\xEF\xBB\xBF"
       "czas;v\r0;10\r1,5;9\r",
       {},
       {1.5, 9, 0, 0, 0},
       {C::Time, C::Speed},
       TRecordEncoding::Utf8,
       1},
      {"UTF-16 little-endian",
       Utf16Le(u"Czas;Prędkość;Przewód\n0;50;5\n2;40,5;4,5\n"),
       {},
       {2, 40.5, 0, 0, 4.5},
       {C::Time, C::Speed, C::Pipe},
       TRecordEncoding::Utf16,
       1},
      {"UTF-16 big-endian",
       Utf16Be(u"Czas;Prędkość\n0;50\n2;40,5\n"),
       {},
       {2, 40.5, 0, 0, 0},
       {C::Time, C::Speed},
       TRecordEncoding::Utf16,
       1},
      {"Windows-1250: \"Prędkość\" holds the byte 0x9C of ś",
       "Czas;Pr\xEA"
       "dko\x9C\xE6;Przew\xF3"
       "d\n0;50;5\n1;49;4\n",
       {},
       {1, 49, 0, 0, 4},
       {C::Time, C::Speed, C::Pipe},
       TRecordEncoding::Windows1250,
       1},
      {"Latin-1 (a recorder's line with a degree sign), English names",
       "Temp. 12\xB0"
       "C\nTime;Velocity;Distance\n0;80;0\n1;79,9;22,2\n",
       {},
       {1, 79.9, 22.2, 0, 0},
       {C::Time, C::Speed, C::Distance},
       TRecordEncoding::Latin1,
       2},
      {"columns mapped by their headers; a recognised name the mapping overrides is not used",
       "Zeit;V_ist;speed;Weg\n0;100;1;0\n1;99;2;27\n",
       {.encoding = TRecordEncoding::Detect,
        .columns = {{C::Time, "zeit"}, {C::Speed, "V_ist"}, {C::Distance, "Weg"}}},
       {1, 99, 27, 0, 0},
       {C::Time, C::Speed, C::Distance},
       TRecordEncoding::Utf8,
       1},
      {"declared Latin-1 for bytes the guess would take as Windows-1250",
       "Time;Speed;Note\n0;1;\xB9\n1;2;x\n",
       {.encoding = TRecordEncoding::Latin1, .columns = {}},
       {1, 2, 0, 0, 0},
       {C::Time, C::Speed},
       TRecordEncoding::Latin1,
       1},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.what);
    const TMeasuredRecord record = ParseMeasuredRecord(c.bytes, "r.csv", c.options);
    ASSERT_EQ(record.samples.size(), 2u);
    const TMeasuredSample& s = record.samples[1];
    EXPECT_DOUBLE_EQ(s.time, c.second.time);
    EXPECT_DOUBLE_EQ(s.speed, c.second.speed);
    EXPECT_DOUBLE_EQ(s.distance, c.second.distance);
    EXPECT_DOUBLE_EQ(s.cylinder, c.second.cylinder);
    EXPECT_DOUBLE_EQ(s.pipe, c.second.pipe);
    for (std::size_t channel = 0; channel < kChannelCount; ++channel) {
      const bool expected = std::find(c.recorded.begin(), c.recorded.end(),
                                      static_cast<TChannel>(channel)) != c.recorded.end();
      EXPECT_EQ(record.has(static_cast<TChannel>(channel)), expected) << channel;
    }
    EXPECT_EQ(record.encoding, c.encoding);
    EXPECT_EQ(record.headerLine, c.headerLine);
  }
}

TEST(MeasuredRecord, RefusesWithFileLineAndReason) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Data;1\nA;B\n",
       "r.csv: no header row naming a time and a speed column (time or czas, speed, prędkość or "
       "v); name them with --columns time=…,speed=…"},
      {"time;speed\n0;1\n", "r.csv: fewer than two samples under the header of line 1"},
      {"time;speed\n0;1\n1;x\n", "r.csv:3: 'x' in the column 'speed' is not a number"},
      {"time;speed\n0;1\n1;\n", "r.csv:3: no value in the column 'speed' (2 cells)"},
      {"time;speed;pipe\n0;1;5\n1;2\n", "r.csv:3: no value in the column 'pipe' (2 cells)"},
      {"time;speed\n0;1,5\n1;2.5\n",
       "r.csv:3: '2.5' is written with a decimal full stop, line 2 with a comma"},
      {"time;speed\n0;1.234,5\n1;2\n", "r.csv:2: '1.234,5' in the column 'speed' is not a number"},
      {"time;speed\n0;1\n2;2\n2;3\n", "r.csv:4: the time 2 s is not after the line before's 2 s"},
      {"time;speed\n0;1\n1;1e999\n", "r.csv:3: '1e999' is out of range"},
      {"time;speed [mph]\n0;1\n1;2\n",
       "r.csv:1: the unit 'mph' of the column 'speed [mph]' is not km/h or m/s"},
      {"time;v;speed\n0;1;1\n1;2;2\n",
       "r.csv:1: two columns are the speed: 'v' and 'speed'; name the one meant with --columns "
       "speed=…"},
      {"\xFF\xFE\0\0t\0\0\0"s, "r.csv: UTF-32 text; save it as UTF-8 or UTF-16"},
      {"\xFF\xFEt\0;\0v\0\n"s, "r.csv: UTF-16 text of an odd number of bytes (cut short?)"},
      {"\xFF\xFEt\0\n\0\x00\xDC"s, "r.csv:2: a lone UTF-16 surrogate, which is no character"},
      {"time;speed\n0;1\n1;2\0\n"s, "r.csv:3: a NUL byte, which no text holds; not a record"},
      {"time;speed\n0;1\x81\n", "r.csv:2: the byte 0x81, which Windows-1250 leaves undefined"},
  };
  for (const auto& [bytes, message] : cases) {
    EXPECT_EQ(MessageOf<ERecordError>([&] { ParseMeasuredRecord(bytes, "r.csv"); }), message)
        << bytes;
  }
  // A declared encoding holds: UTF-8 declared, a byte that is none.
  EXPECT_EQ(MessageOf<ERecordError>([] {
              ParseMeasuredRecord("time;speed\n0;1\n1;\xE9\n", "r.csv",
                                  {.encoding = TRecordEncoding::Utf8, .columns = {}});
            }),
            "r.csv:3: a byte that is no UTF-8 (give --encoding windows-1250 or latin-1)");
}

TEST(MeasuredRecord, ColumnMappingAndEncodingNames) {
  const std::vector<TColumnMapping> mapping = ParseColumnMapping("time=Zeit, speed = V ist");
  ASSERT_EQ(mapping.size(), 2u);
  EXPECT_EQ(mapping[1].channel, TChannel::Speed);
  EXPECT_EQ(mapping[1].header, "V ist");
  EXPECT_EQ(MessageOf<ERecordError>([] { ParseColumnMapping("time=a,time=b"); }),
            "--columns: the channel time is named twice");
  EXPECT_EQ(MessageOf<ERecordError>([] { ParseColumnMapping("rate=a"); }),
            "--columns: unknown channel 'rate' (channels: time, speed, distance, cylinder, pipe)");
  EXPECT_EQ(RecordEncodingByName("CP1250"), TRecordEncoding::Windows1250);
  EXPECT_EQ(RecordEncodingByName("ISO-8859-1"), TRecordEncoding::Latin1);
  EXPECT_EQ(RecordEncodingByName("koi8-r"), std::nullopt);
}

// A folder, a device and a missing file are refused as the caller words it, before a byte of them
// is taken for a record.
TEST(MeasuredRecord, RefusesWhatIsNoFile) {
  const TVehicleFileReadTexts texts{
      .standardInput = {},
      .unreadable = [](const std::string& name) { return "cannot read record " + name; },
      .oversized = [](const std::string& name) { return name; },
      .deviceReason = "a device, not a record",
      .oversizedReason = "larger than 64 MiB, not a record",
      .systemReason = [](int error) { return "error " + std::to_string(error); },
  };
  EXPECT_EQ(MessageOf<EVehicleFileError>([&] { ReadMeasuredRecord("/", texts); }),
            "cannot read record /: error 21");
  EXPECT_EQ(MessageOf<EVehicleFileError>([&] { ReadMeasuredRecord("/dev/zero", texts); }),
            "cannot read record /dev/zero: a device, not a record");
  EXPECT_EQ(MessageOf<EVehicleFileError>([&] { ReadMeasuredRecord("/no/such/record", texts); }),
            "cannot read record /no/such/record: error 2");
  // One byte beyond the bound, held sparse on the disk.
  const std::string large = testing::TempDir() + "/large-record.csv";
  std::filesystem::remove(large);
  { std::ofstream(large) << "time;speed\n"; }
  std::filesystem::resize_file(large, kMaxRecordBytes + 1);
  EXPECT_EQ(MessageOf<EVehicleFileError>([&] { ReadMeasuredRecord(large, texts); }),
            large + ": larger than 64 MiB, not a record");
  std::filesystem::remove(large);
}

}  // namespace
}  // namespace tebus::analysis
