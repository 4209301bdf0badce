// Hostile and huge inputs: each is converted, or refused with a clear message, in bounded
// memory, without a crash or a hang. The converter runs as a child process so that a crash
// or a runaway shows as a failed case instead of taking the test binary down.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "support/AdiReader.h"
#include "support/CaseName.h"
#include "support/Messages.h"
#include "support/ProcessRun.h"
#include "support/RunConverter.h"
#include "support/SampleLog.h"
#include "support/TempDir.h"
#include "text/Text.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

#if defined(__SANITIZE_ADDRESS__)
constexpr long kMemoryFactor = 3;  // AddressSanitizer's shadow memory and quarantine
#else
constexpr long kMemoryFactor = 1;
#endif

// Twelve fields of a QSO up to and including TX_PWR; COMMENT and NAME follow.
const std::string kPrefix(test::kSampleQso.substr(0, test::kSampleQso.size() - 1));
const std::string kLine = test::SampleLog(1);

struct Conversion {
  test::ProcessResult result;
  std::string output;  // the bytes of the ADIF file, when one was written
};

Conversion Convert(const TempDir& dir, const fs::path& log, const char* code_page = "utf-8") {
  const fs::path out = dir / "wsjtx_log.adi";
  Conversion conversion;
  conversion.result = test::RunConverter(log, out, code_page);
  if (fs::exists(out)) conversion.output = ReadBytes(out);
  return conversion;
}

void ExpectNoCrash(const test::ProcessResult& result) {
  EXPECT_FALSE(result.timed_out) << "the converter hung";
  EXPECT_EQ(result.signal, 0) << "the converter died by a signal: " << result.err;
}

// The peak resident memory stays within `times` the input's size, plus the program's own.
void ExpectMemoryWithin(const test::ProcessResult& result, std::uintmax_t input_bytes, long times) {
  const long bound_kb = (static_cast<long>(input_bytes / 1024) * times + 64 * 1024) * kMemoryFactor;
  EXPECT_LT(result.peak_rss_kb, bound_kb) << "peak " << result.peak_rss_kb / 1024 << " MB";
}

// The records of a UTF-8 ADIF file that Tavrin wrote, after checking every line's shape.
std::vector<test::AdiRecord> ReadOwnOutput(const std::string& bytes) {
  EXPECT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
  const Text text = Utf8ToUtf16(std::string_view(bytes).substr(3));
  std::size_t start = 0;
  int line = 0;
  while (start < text.size()) {
    const std::size_t end = text.find(u"\r\n", start);
    EXPECT_NE(end, Text::npos) << "the last line has no CR LF";
    if (end == Text::npos) break;
    const TextView content = TextView(text).substr(start, end - start);
    if (line == 0) {
      EXPECT_TRUE(content == u"WSJT-X ADIF Export");
    } else if (line == 1) {
      EXPECT_TRUE(content == u"<eoh>");
    }
    if (line >= 2) {
      EXPECT_TRUE(content.substr(0, 6) == u"<call:") << "line " << line;
      EXPECT_TRUE(content.size() >= 5 && content.substr(content.size() - 5) == u"<eor>");
    }
    start = end + 2;
    ++line;
  }
  const auto records = test::ReadAdi(text);
  EXPECT_TRUE(records.has_value()) << "a declared length does not match its value";
  return records.value_or(std::vector<test::AdiRecord>{});
}

std::string TinyPng() {
  // An 8-bit grey 1x1 image: signature, IHDR, one IDAT with a stored deflate block, IEND.
  auto crc32 = [](const std::string& data) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char c : data) {
      const auto byte = static_cast<unsigned char>(c);
      crc ^= byte;
      for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
  };
  auto be32 = [](std::uint32_t v) {
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 8), static_cast<char>(v)};
  };
  auto chunk = [&](const std::string& type, const std::string& data) {
    return be32(static_cast<std::uint32_t>(data.size())) + type + data + be32(crc32(type + data));
  };
  const std::string ihdr = be32(1) + be32(1) + std::string("\x08\x00\x00\x00\x00", 5);
  const std::string idat("\x78\x01\x01\x02\x00\xFD\xFF\x00\x80\x00\x82\x00\x81", 13);
  return std::string("\x89PNG\r\n\x1A\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", idat) +
         chunk("IEND", "");
}

constexpr std::size_t kHugeComment = 200u * 1000 * 1000;

std::string HugeLine() {
  std::string log = kPrefix;
  log.reserve(kHugeComment + 200);
  while (log.size() < kPrefix.size() + kHugeComment) log += "tnx QSO 73 ";
  log.resize(kPrefix.size() + kHugeComment);
  return log + "x,Anna\n";
}

std::string LinesOfQuotesAndCommas() {
  std::string log;
  for (int i = 0; i < 1000000; ++i) log += i % 2 == 0 ? "\"\"\",\"\r\n" : ",\",,\r\n";
  return log;
}

// A program's own run log from the corpus of real logs, when the corpus is there.
std::optional<std::string> ProgramRunLog() {
  const fs::path run_log = fs::path(TAVRIN_CORPUS_DIR) / "fahadh4ilyas_Auto-WSJT-X_1.log";
  if (!fs::exists(run_log)) return std::nullopt;
  return ReadBytes(run_log);
}

const std::string kNotAnInteger = test::NotAnInteger("") + ".";
constexpr char kNulNote[] = "hold NUL bytes";

struct HostileCase {
  const char* name;
  std::optional<std::string> (*log)();  // made when the case runs; nullopt: not to be had here
  const char* code_page;
  // Converted: the number of records and a check of the last one. Refused: no records, the
  // message after "tavrin-convert: " and the line it names (0 for failures of no line); where
  // the failing value is the machine's own bytes, only the message's end.
  std::size_t records;
  void (*check_last)(const test::AdiRecord& last);
  std::string message;
  int line;
  bool message_is_end;
  const char* note;   // what the note on the file before the failure says; nullptr: no note
  long memory_times;  // the peak memory's bound in times the log's size; 0: not checked
};

const HostileCase kHostileCases[] = {
    {"a 200 MB line", []() -> std::optional<std::string> { return HugeLine(); }, "utf-8", 1,
     [](const test::AdiRecord& last) {
       EXPECT_EQ(last.at("comment").size(), kHugeComment + 1);
       EXPECT_TRUE(last.at("name") == u"Anna");
     },
     "", 0, false, nullptr, 12},
    {"a line of a million commas",
     []() -> std::optional<std::string> {
       return std::string(kPrefix) + "tnx,Anna" + std::string(1000000, ',') + "\n";
     },
     "utf-8", 1,
     // More fields than any layout, empty at the end as after a satellite's NAME: no text is
     // lost, so COMMENT holds all before those four, commas included, and NAME is empty.
     [](const test::AdiRecord& last) {
       EXPECT_TRUE(last.at("comment") == u"tnx,Anna" + Text(1000000 - 5, u','));
       EXPECT_EQ(last.count("name"), 0u);
       EXPECT_EQ(last.count("prop_mode"), 0u);
     },
     "", 0, false, nullptr, 200},
    // A quote is an ordinary character: the comment is a million of them.
    {"a million quotes",
     []() -> std::optional<std::string> {
       return std::string(kPrefix) + std::string(1000000, '"') + ",Anna\n";
     },
     "utf-8", 1,
     [](const test::AdiRecord& last) {
       EXPECT_TRUE(last.at("comment") == Text(1000000, u'"'));
       EXPECT_TRUE(last.at("name") == u"Anna");
     },
     "", 0, false, nullptr, 200},
    {"NUL bytes, which are left out of their line",
     []() -> std::optional<std::string> {
       return std::string(kLine) + kPrefix + std::string("ab\0cd,Anna\r\n", 12) +
              std::string(1000000, '\0') + kPrefix + "ef,Bob\r\n";
     },
     "utf-8", 3,
     [](const test::AdiRecord& last) {
       EXPECT_TRUE(last.at("comment") == u"ef");
       EXPECT_TRUE(last.at("name") == u"Bob");
     },
     "", 0, false, nullptr, 0},
    {"a million lines of quotes and commas",
     []() -> std::optional<std::string> { return LinesOfQuotesAndCommas(); }, "utf-8", 0, nullptr,
     kNotAnInteger, 1, false, nullptr, 60},
    // Its NUL bytes are left out, so the first field is what the rest of its first line holds.
    {"an executable", []() -> std::optional<std::string> { return ReadBytes("/bin/true"); },
     "windows-1252", 0, nullptr, "' is not a valid integer value.", 1, true, kNulNote, 0},
    {"an image", []() -> std::optional<std::string> { return TinyPng(); }, "windows-1252", 0,
     nullptr, kNotAnInteger, 1, false,
     "3 lines hold NUL bytes (lines 3, 4, 5), which were left out; a crash while the log was "
     "written leaves them.",
     0},
    {"a UTF-16 mark and one byte",
     []() -> std::optional<std::string> { return std::string("\xFF\xFE\x41", 3); }, "windows-1252",
     0, nullptr, test::kNoMapping + ".", 0, false, nullptr, 0},
    {"a program's run log", ProgramRunLog, "windows-1252", 0, nullptr,
     test::NotAnInteger("] ") + ".", 1, false, nullptr, 0},
};

class HostileFile : public testing::TestWithParam<HostileCase> {};

TEST_P(HostileFile, IsConvertedOrRefusedWithAClearMessage) {
  const HostileCase& c = GetParam();
  TempDir dir;
  const fs::path log = dir / "wsjtx.log";
  {
    std::optional<std::string> bytes = c.log();
    if (!bytes) GTEST_SKIP() << "not available here";
    WriteBytes(log, *bytes);
  }

  const auto conversion = Convert(dir, log, c.code_page);

  ExpectNoCrash(conversion.result);
  if (c.records > 0) {
    ASSERT_EQ(conversion.result.exit_code, 0) << conversion.result.err;
    const auto records = ReadOwnOutput(conversion.output);
    ASSERT_EQ(records.size(), c.records);
    c.check_last(records.back());
  } else {
    EXPECT_EQ(conversion.result.exit_code, 1);
    const std::string where =
        c.line > 0 ? log.string() + ":" + std::to_string(c.line) + ": " : std::string();
    const std::string& err = conversion.result.err;
    const std::size_t failure = err.rfind('\n', err.size() - 2) + 1;  // npos + 1: the first
    const std::string failure_line = err.substr(failure);
    if (c.message_is_end) {
      EXPECT_TRUE(failure_line.starts_with("tavrin-convert: " + where + "'") &&
                  failure_line.ends_with(c.message + "\n"))
          << err;
    } else {
      EXPECT_EQ(failure_line, "tavrin-convert: " + where + c.message + "\n");
    }
    const std::string notes = err.substr(0, failure);
    if (c.note == nullptr) {
      EXPECT_EQ(notes, "");
    } else {
      // Said once, beside the other notes about the lines as read (a last line cut short).
      EXPECT_TRUE(notes.starts_with("tavrin-convert: " + log.string() + ": ") &&
                  notes.find(c.note) != std::string::npos &&
                  notes.find(c.note) == notes.rfind(c.note) && notes.ends_with(".\n"))
          << notes;
    }
    EXPECT_FALSE(fs::exists(dir / "wsjtx_log.adi"));
  }
  if (c.memory_times > 0) {
    ExpectMemoryWithin(conversion.result, fs::file_size(log), c.memory_times);
  }
}

INSTANTIATE_TEST_SUITE_P(Files, HostileFile, testing::ValuesIn(kHostileCases),
                         test::NamedBy<&HostileCase::name>{});

std::string Utf16Le(TextView text) {
  std::string bytes = "\xFF\xFE";
  for (char16_t unit : text) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  return bytes;
}

TEST(HostileInput, UnpairedSurrogatesReachTheCodePageAsSubstitutes) {
  // A lone high surrogate as NAME, a lone low one inside COMMENT, and an odd last byte. No code
  // page can hold an unpaired surrogate, so each becomes the writer's substitute, "?".
  const Text line = Ascii(kPrefix) +
                    u"a\xDC00"
                    u"b,\xD800\r\n";
  const struct {
    const char* code_page;
    std::string comment;  // the bytes of the two values as the file holds them
    std::string name;
  } cases[] = {
      {"windows-1252", "a?b", "?"}, {"utf-8", "a?b", "?"},  // UTF-8 has no form for them either
  };
  for (const auto& expected : cases) {
    SCOPED_TRACE(expected.code_page);
    TempDir dir;
    WriteBytes(dir / "wsjtx.log", Utf16Le(line) + "\x41");

    const auto conversion = Convert(dir, dir / "wsjtx.log", expected.code_page);

    ExpectNoCrash(conversion.result);
    ASSERT_EQ(conversion.result.exit_code, 0) << conversion.result.err;
    // Lengths count the UTF-16 code units before encoding: one per surrogate.
    EXPECT_NE(conversion.output.find("<comment:3>" + expected.comment + "<name:1>" + expected.name +
                                     "<eor>\r\n"),
              std::string::npos)
        << conversion.output;
  }
}

// An ADIF file of 500 MB, each of its records holding a value of 4 MB: the reader holds a record
// at a time, so --not-in reads it all in memory of a few records.
TEST(HostileInput, A500MBAdifFileIsReadInBoundedMemory) {
  TempDir dir;
  {
    std::ofstream big(dir / "big.adi", std::ios::binary);
    const std::string comment(4'000'000, 'x');
    for (int i = 0; i < 125; ++i) {
      big << "<call:4>K1AB<qso_date:8>20200101<time_on:4>" << (1000 + i) % 10000
          << "<band:3>20m<mode:3>FT8<comment:" << comment.size() << ">" << comment << "<eor>\n";
    }
  }
  WriteBytes(dir / "wsjtx.log", std::string(test::kSampleQso) + "\n");
  const test::ProcessResult result = test::RunProcess(
      {TAVRIN_CONVERT_PATH, "--codepage", "utf-8", "--not-in", (dir / "big.adi").string(), "-o",
       (dir / "new.adi").string(), (dir / "wsjtx.log").string()});
  ExpectNoCrash(result);
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_TRUE(result.out.starts_with("wrote 1 new QSO")) << result.out;
  EXPECT_LT(result.peak_rss_kb, 64 * 1024 * kMemoryFactor)
      << "peak " << result.peak_rss_kb / 1024 << " MB";
}

}  // namespace
}  // namespace tavrin
