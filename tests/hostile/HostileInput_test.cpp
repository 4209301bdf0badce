// Hostile and huge inputs: each is converted, or refused with a clear message, in bounded
// memory, without a crash or a hang. The converter runs as a child process so that a crash
// or a runaway shows as a failed case instead of taking the test binary down.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "../support/AdiReader.h"
#include "../support/ProcessRun.h"
#include "../support/TempDir.h"
#include "Text.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::RunProcess;
using test::TempDir;
using test::WriteBytes;

#if defined(__SANITIZE_ADDRESS__)
constexpr long kMemoryFactor = 3;  // AddressSanitizer's shadow memory and quarantine
#else
constexpr long kMemoryFactor = 1;
#endif

// Twelve fields of a QSO up to and including TX_PWR; COMMENT and NAME follow.
constexpr char kPrefix[] =
    "2020-08-09,10:15:00,2020-08-09,10:16:15,N0CALL,FN42,14.074000,FT8,-08,-12,50,";
constexpr char kLine[] =
    "2020-08-09,10:15:00,2020-08-09,10:16:15,N0CALL,FN42,14.074000,FT8,-08,-12,50,,\r\n";

struct Conversion {
  test::ProcessResult result;
  std::string output;  // the bytes of the ADIF file, when one was written
};

Conversion Convert(const TempDir& dir, const fs::path& log, const char* code_page = "utf-8") {
  const fs::path out = dir / "wsjtx_log.adi";
  Conversion conversion;
  conversion.result =
      RunProcess({TAVRIN_CONVERT_PATH, "--codepage", code_page, "-o", out.string(), log.string()});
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

TEST(HugeInput, A200MegabyteLineConverts) {
  TempDir dir;
  const std::size_t comment_size = 200u * 1000 * 1000;
  std::string log = kPrefix;
  log.reserve(comment_size + 200);
  while (log.size() < sizeof(kPrefix) - 1 + comment_size) log += "tnx QSO 73 ";
  log.resize(sizeof(kPrefix) - 1 + comment_size);
  log += "x,Anna\n";
  WriteBytes(dir / "wsjtx.log", log);
  log.clear();
  log.shrink_to_fit();

  const auto conversion = Convert(dir, dir / "wsjtx.log");

  ExpectNoCrash(conversion.result);
  ASSERT_EQ(conversion.result.exit_code, 0) << conversion.result.err;
  const auto records = ReadOwnOutput(conversion.output);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].at("comment").size(), comment_size + 1);
  EXPECT_TRUE(records[0].at("name") == u"Anna");
  ExpectMemoryWithin(conversion.result, fs::file_size(dir / "wsjtx.log"), 12);
}

TEST(HugeInput, ALineOfAMillionCommasConverts) {
  TempDir dir;
  WriteBytes(dir / "wsjtx.log",
             std::string(kPrefix) + "tnx,Anna" + std::string(1000000, ',') + "\n");

  const auto conversion = Convert(dir, dir / "wsjtx.log");

  ExpectNoCrash(conversion.result);
  ASSERT_EQ(conversion.result.exit_code, 0) << conversion.result.err;
  const auto records = ReadOwnOutput(conversion.output);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_TRUE(records[0].at("comment") == u"tnx");
  EXPECT_TRUE(records[0].at("name") == u"Anna");
  EXPECT_EQ(records[0].count("prop_mode"), 0u);
  ExpectMemoryWithin(conversion.result, fs::file_size(dir / "wsjtx.log"), 200);
}

TEST(HugeInput, AMillionNestedQuotesConvert) {
  TempDir dir;
  // The opening quote, 499 999 doubled quotes and the closing quote: a field of quotes.
  WriteBytes(dir / "wsjtx.log", std::string(kPrefix) + std::string(1000000, '"') + ",Anna\n");

  const auto conversion = Convert(dir, dir / "wsjtx.log");

  ExpectNoCrash(conversion.result);
  ASSERT_EQ(conversion.result.exit_code, 0) << conversion.result.err;
  const auto records = ReadOwnOutput(conversion.output);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_TRUE(records[0].at("comment") == Text(499999, u'"'));
  EXPECT_TRUE(records[0].at("name") == u"Anna");
  ExpectMemoryWithin(conversion.result, fs::file_size(dir / "wsjtx.log"), 200);
}

TEST(HugeInput, AMillionLinesOfQuotesAndCommasConvertOrAreRefused) {
  TempDir dir;
  std::string log;
  for (int i = 0; i < 1000000; ++i) log += i % 2 == 0 ? "\"\"\",\"\r\n" : ",\",,\r\n";
  WriteBytes(dir / "wsjtx.log", log);

  const auto conversion = Convert(dir, dir / "wsjtx.log");

  ExpectNoCrash(conversion.result);
  EXPECT_EQ(conversion.result.exit_code, 1);
  EXPECT_EQ(conversion.result.err, "tavrin-convert: " + (dir / "wsjtx.log").string() +
                                       ":1: '' is not a valid integer value.\n");
  EXPECT_EQ(conversion.output, "");
  ExpectMemoryWithin(conversion.result, log.size(), 60);
}

struct RefusedCase {
  const char* name;
  std::string bytes;
  std::string message;  // after "tavrin-convert: " and, for conversion errors, "FILE:LINE: "
  int line;             // 0 for errors that are not tied to a line
};

std::string TinyPng() {
  // An 8-bit grey 1x1 image: signature, IHDR, one IDAT with a stored deflate block, IEND.
  auto crc32 = [](const std::string& data) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : data) {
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

TEST(HostileInput, FilesThatAreNotLogsAreRefusedWithAClearMessage) {
  std::vector<RefusedCase> cases = {
      {"an executable", ReadBytes("/bin/true"), "'' is not a valid integer value.", 1},
      {"an image", TinyPng(), "'' is not a valid integer value.", 1},
      {"a UTF-16 mark and one byte", std::string("\xFF\xFE\x41", 3),
       "No mapping for the Unicode character exists in the target multi-byte code page.", 0},
      {"a file that begins with NUL", std::string("\0", 1) + kLine + kLine,
       "List index out of bounds (0)", 0},
  };
  const fs::path run_log = fs::path(TAVRIN_CORPUS_DIR) / "fahadh4ilyas_Auto-WSJT-X_1.log";
  if (fs::exists(run_log)) {
    cases.push_back(
        {"a program's run log", ReadBytes(run_log), "'] ' is not a valid integer value.", 1});
  }
  for (const RefusedCase& refused : cases) {
    SCOPED_TRACE(refused.name);
    TempDir dir;
    WriteBytes(dir / "wsjtx.log", refused.bytes);
    const auto conversion = Convert(dir, dir / "wsjtx.log", "windows-1252");
    ExpectNoCrash(conversion.result);
    EXPECT_EQ(conversion.result.exit_code, 1);
    const std::string where =
        refused.line > 0 ? (dir / "wsjtx.log").string() + ":" + std::to_string(refused.line) + ": "
                         : std::string();
    EXPECT_EQ(conversion.result.err, "tavrin-convert: " + where + refused.message + "\n");
    EXPECT_FALSE(fs::exists(dir / "wsjtx_log.adi"));
  }
}

TEST(HostileInput, NulBytesEndTheText) {
  TempDir dir;
  WriteBytes(dir / "wsjtx.log",
             std::string(kLine) + kPrefix + std::string("ab\0cd,Anna\r\n", 12) + kLine);

  const auto conversion = Convert(dir, dir / "wsjtx.log");

  ExpectNoCrash(conversion.result);
  ASSERT_EQ(conversion.result.exit_code, 0) << conversion.result.err;
  const auto records = ReadOwnOutput(conversion.output);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_TRUE(records[1].at("comment") == u"ab");
  EXPECT_EQ(records[1].count("name"), 0u);
}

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

}  // namespace
}  // namespace tavrin
