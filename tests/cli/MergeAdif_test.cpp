// --merge and --not-in: the records of an ADIF file kept as they were, the QSOs it lacks added,
// only what is new written, and what each says; over small fixtures and the real logs that
// came with WSJT-X's or JTDX's own ADIF file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/AdiReader.h"
#include "support/ProcessRun.h"
#include "support/TempDir.h"
#include "text/CodePage.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using test::AdiRecord;

std::vector<AdiRecord> RecordsOf(const fs::path& file) {
  std::string bytes = test::ReadBytes(file);
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.erase(0, 3);
  std::optional<std::vector<AdiRecord>> records = test::ReadAdi(CodePage("utf-8").Decode(bytes));
  EXPECT_TRUE(records.has_value()) << file;
  return records.value_or(std::vector<AdiRecord>{});
}

test::ProcessResult Convert(std::vector<std::string> args, const fs::path& cwd) {
  args.insert(args.begin(), {TAVRIN_CONVERT_PATH, "--codepage", "utf-8"});
  test::ProcessOptions options;
  options.cwd = cwd;
  options.env = {"LC_ALL=C"};
  return test::RunProcess(args, options);
}

std::string Qso(const std::string& call, const std::string& time, const std::string& mode = "FT8") {
  return "2026-11-28," + time + ",2026-11-28," + time + "," + call + ",JO62,14.074812," + mode +
         ",-12,-08,25,,\n";
}

// K1ABC is in the file with what the log lacks; the log's FT4 QSO is in it as an older WSJT-X
// wrote FT4; G4DEF is logged at a start three minutes from the file's, so it is another QSO.
const std::string kLog = Qso("K1ABC", "17:02:15") + Qso("EA3QRP", "17:04:00", "FT4") +
                         Qso("G4DEF", "17:10:00") + Qso("N0CALL", "17:20:00") +
                         Qso("K1ABC", "17:03:10");
const std::string kAdif =
    "WSJT-X ADIF Export<eoh>\n"
    "<call:5>k1abc <mode:3>FT8 <qso_date:8>20261128 <time_on:4>1702 <band:3>20m "
    "<station_callsign:5>DF7CB <eor>\n"
    "<call:6>EA3QRP <mode:3>FT4 <qso_date:8>20261128 <time_on:6>170400 <freq:6>14.080 <eor>\n"
    "<call:5>G4DEF <mode:3>FT8 <qso_date:8>20261128 <time_on:6>170700 <band:3>20m <eor>\n";

class MergeAdif : public testing::Test {
 protected:
  void SetUp() override {
    test::WriteBytes(dir_ / "wsjtx.log", kLog);
    test::WriteBytes(dir_ / "wsjtx_log.adi", kAdif);
  }
  const test::TempDir dir_;
};

TEST_F(MergeAdif, KeepsEveryRecordAndAddsWhatItLacks) {
  const test::ProcessResult result =
      Convert({"--merge", "wsjtx_log.adi", "-o", "merged.adi", "wsjtx.log"}, dir_.path());
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out,
            "kept 3 records of wsjtx_log.adi; added 2 QSOs from wsjtx.log (lines 3, 4)\n");
  const std::vector<AdiRecord> merged = RecordsOf(dir_ / "merged.adi");
  const std::vector<AdiRecord> adif = RecordsOf(dir_ / "wsjtx_log.adi");
  ASSERT_EQ(merged.size(), 5u);
  EXPECT_EQ(std::vector<AdiRecord>(merged.begin(), merged.begin() + 3), adif);
  EXPECT_EQ(merged[3].at("call"), u"G4DEF");
  EXPECT_EQ(merged[4].at("call"), u"N0CALL");
  EXPECT_EQ(test::ReadBytes(dir_ / "wsjtx_log.adi"), kAdif);
}

// Named as the output, the file is replaced by the merged file; an unnamed output that exists
// is not.
TEST_F(MergeAdif, ReplacesTheFileItselfOnlyWhenNamed) {
  const test::ProcessResult unnamed =
      Convert({"--merge", "wsjtx_log.adi", "wsjtx.log"}, dir_.path());
  EXPECT_EQ(unnamed.exit_code, 1);
  EXPECT_EQ(test::ReadBytes(dir_ / "wsjtx_log.adi"), kAdif);

  const test::ProcessResult named =
      Convert({"--merge", "wsjtx_log.adi", "-o", "wsjtx_log.adi", "wsjtx.log"}, dir_.path());
  EXPECT_EQ(named.exit_code, 0) << named.err;
  EXPECT_EQ(RecordsOf(dir_ / "wsjtx_log.adi").size(), 5u);
  EXPECT_EQ(test::FolderNames(dir_.path()),
            (std::vector<std::string>{"wsjtx.log", "wsjtx_log.adi"}));

  // Once merged, the file lacks nothing of the log.
  const test::ProcessResult again =
      Convert({"--merge", "wsjtx_log.adi", "-o", "wsjtx_log.adi", "wsjtx.log"}, dir_.path());
  EXPECT_EQ(again.out, "kept 5 records of wsjtx_log.adi; added no QSO from wsjtx.log\n");
}

TEST_F(MergeAdif, NotInWritesOnlyWhatNoneOfTheFilesHolds) {
  test::WriteBytes(dir_ / "old.adi",
                   "<call:6>N0CALL<mode:3>FT8<qso_date:8>20261128<time_on:4>1720<band:3>20m<eor>");
  const test::ProcessResult result = Convert(
      {"--not-in", "wsjtx_log.adi", "--not-in=old.adi", "-o", "new.adi", "wsjtx.log"}, dir_.path());
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out,
            "wrote 1 new QSO of wsjtx.log (line 3) to new.adi; wsjtx_log.adi and old.adi hold "
            "the other 4\n");
  const std::vector<AdiRecord> written = RecordsOf(dir_ / "new.adi");
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(written[0].at("call"), u"G4DEF");

  // With nothing new, nothing is written, and that is no failure.
  const test::ProcessResult none = Convert({"--not-in", "new.adi", "--not-in", "wsjtx_log.adi",
                                            "--not-in", "old.adi", "-o", "none.adi", "wsjtx.log"},
                                           dir_.path());
  EXPECT_EQ(none.exit_code, 0) << none.err;
  EXPECT_EQ(none.out,
            "nothing new: new.adi, wsjtx_log.adi and old.adi hold all 5 QSOs of wsjtx.log; "
            "nothing written\n");
  EXPECT_FALSE(fs::exists(dir_ / "none.adi"));
}

// A file that holds no record is refused before anything is written; a damaged one is read as
// far as it can be, and each record it could not read is named.
TEST_F(MergeAdif, RefusesAFileWithoutRecordsAndNamesWhatItCannotRead) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--merge", "wsjtx.log", "-o", "out.adi", "wsjtx.log"},
        std::vector<std::string>{"--not-in", "wsjtx.log", "-o", "out.adi", "wsjtx.log"}}) {
    const test::ProcessResult refused = Convert(args, dir_.path());
    EXPECT_EQ(refused.exit_code, 1);
    EXPECT_EQ(refused.err, "tavrin-convert: No ADIF record in \"" + (dir_ / "wsjtx.log").string() +
                               "\"; it does not look like an ADIF file.\n");
    EXPECT_FALSE(fs::exists(dir_ / "out.adi"));
  }
  test::WriteBytes(dir_ / "cut.adi", kAdif + "<call:4>W1AW<band" + std::string(32, '\0') +
                                         "\n<call:4>W2AW<mode:3>FT8<eor>\n<call:4>W3AW<mo");
  const test::ProcessResult damaged =
      Convert({"--merge", "cut.adi", "-o", "out.adi", "wsjtx.log"}, dir_.path());
  EXPECT_EQ(damaged.exit_code, 0);
  EXPECT_EQ(damaged.err,
            "tavrin-convert: cut.adi:5: a record broken by NUL bytes; not read.\n"
            "tavrin-convert: cut.adi:7: a record cut short at the end of the file; not read.\n");
  EXPECT_EQ(damaged.out, "kept 4 records of cut.adi; added 2 QSOs from wsjtx.log (lines 3, 4)\n");
}

TEST_F(MergeAdif, TheOptionsGoOneAtATime) {
  const test::ProcessResult result =
      Convert({"--merge", "wsjtx_log.adi", "--not-in", "wsjtx_log.adi", "wsjtx.log"}, dir_.path());
  EXPECT_EQ(result.exit_code, 2);
  EXPECT_EQ(result.err,
            "tavrin-convert: options '--merge', '--not-in' and '--check' go one at a time.\n"
            "Try 'tavrin-convert --help' for more information.\n");
}

TEST_F(MergeAdif, CheckNamesTheQsosTheLogHoldsTwice) {
  const test::ProcessResult result = Convert({"--check", "wsjtx.log"}, dir_.path());
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.err,
            "tavrin-convert: wsjtx.log:5: the same QSO as line 1; WSJT-X logs a QSO twice when "
            "it is logged twice.\n");
  EXPECT_EQ(result.out, "checked 5 QSOs, all convert; 1 repeats an earlier QSO\n");
}

// The real logs that came with WSJT-X's or JTDX's own ADIF file: merged with it, each keeps
// every record of the file and adds the QSOs it lacks, checked by hand against both files.
TEST(MergeAdifCorpus, EachLogAddsExactlyWhatItsOwnFileLacks) {
  const fs::path corpus = TAVRIN_CORPUS_DIR;
  if (!fs::is_directory(corpus)) GTEST_SKIP() << "no corpus at " << corpus;
  const struct {
    const char* stem;
    std::size_t added;
  } cases[] = {
      // 8594: the file's record says 18m for 21.140723 MHz, a hand edit; 12093 and 15249 start
      // at 00:00:00 in the log, edited by hand, and at 20:51:01 and 14:10:00 in the file.
      {"df7cb_df7cb-log_1", 3},
      {"df7cb_df7cb-log_2", 0},
      {"diablowu_jtdx-config_1", 0},
      {"dl8obf_RRDXAI-Cluster_1", 1},     // line 2, which the owner left out of the file
      {"lcgreenwald_pi-scripts_1", 206},  // the file was started afresh: its last 3 QSOs
      {"lcgreenwald_pi-scripts_2", 0},
      {"lcgreenwald_pi-scripts_3", 0},
      {"lcgreenwald_pi-scripts_4", 0},
      {"stevenmburns_wsjtx-logs_1", 0},
  };
  const test::TempDir dir;
  for (const auto& c : cases) {
    const fs::path log = corpus / (std::string(c.stem) + ".log");
    const fs::path adif = corpus / (std::string(c.stem) + ".adi");
    if (!fs::exists(log) || !fs::exists(adif)) continue;
    const test::ProcessResult merged =
        Convert({"--merge", adif.string(), "-o", "merged.adi", log.string()}, dir.path());
    ASSERT_EQ(merged.exit_code, 0) << c.stem << ": " << merged.err;
    const std::vector<AdiRecord> own = RecordsOf(adif);
    const std::vector<AdiRecord> written = RecordsOf(dir / "merged.adi");
    ASSERT_EQ(written.size(), own.size() + c.added) << c.stem << ": " << merged.out;
    EXPECT_EQ(
        std::vector<AdiRecord>(written.begin(), written.begin() + static_cast<long>(own.size())),
        own)
        << c.stem;

    // The merged file holds every QSO of the log, and so does Tavrin's own file of it.
    const test::ProcessResult after =
        Convert({"--not-in", "merged.adi", "-o", "new.adi", log.string()}, dir.path());
    EXPECT_EQ(after.exit_code, 0) << c.stem << ": " << after.err;
    EXPECT_TRUE(after.out.starts_with("nothing new: ")) << c.stem << ": " << after.out;
    ASSERT_EQ(Convert({"-o", "tavrin.adi", log.string()}, dir.path()).exit_code, 0);
    const test::ProcessResult own_file =
        Convert({"--not-in", "tavrin.adi", "-o", "new.adi", log.string()}, dir.path());
    EXPECT_TRUE(own_file.out.starts_with("nothing new: ")) << c.stem << ": " << own_file.out;
    EXPECT_FALSE(fs::exists(dir / "new.adi"));
    fs::remove(dir / "tavrin.adi");
  }
}

}  // namespace
}  // namespace tavrin
