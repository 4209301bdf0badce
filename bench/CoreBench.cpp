// Micro-benchmarks of the conversion core's hot functions.

#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "convert/DateToAdif.h"
#include "convert/FreqToBand.h"
#include "convert/LocaleSettings.h"
#include "convert/QsoToAdif.h"
#include "convert/TimeToAdif.h"
#include "read/LogLineSplitter.h"
#include "read/QsoTable.h"
#include "text/CodePage.h"
#include "text/Text.h"
#include "write/AdifWriter.h"

namespace {

using tavrin::Text;
using tavrin::TextView;

// Lines of the three layouts, as the generator writes them.
const std::array<Text, 4> kLines = {
    u"2023-04-07,18:59:30,2023-04-07,19:00:30,KG4LKY,EM87,28.076249,FT8,+03,-11,50W,"
    u"FT8  Sent: +03  Rcvd: -11,,",
    u"2018-12-01,00:19:42,2018-12-01,00:24:48,VA7SUI,DJ93,10.137913,FT4,+13,+07,50,,Wu Bo,",
    u"2025-11-17,13:19:30,2025-11-17,13:20:30,UA1NER,KP51CM,2400.040515,FT8,+08,-03,,,,SAT,"
    u"QO-100,,",
    u"2022-05-06,09:39:45,2022-05-06,09:40:59,BI1NIZ/P,OM89,50.314077,MSK144,+01,-01,,,"
    u"J\u00fcrgen"};

// The lines through one reused splitter, as loading does: no text is copied.
void BM_LogLineSplitter(benchmark::State& state) {
  tavrin::LogLineSplitter splitter;
  for (auto _ : state) {
    // Handing the field count to DoNotOptimize uses the result, so the compiler cannot drop the
    // call as having no effect.
    for (const Text& line : kLines) benchmark::DoNotOptimize(splitter.Split(line).size());
  }
  // One iteration splits all four lines, so 1000 iterations count as 4000 items and the reported
  // rate is per line, not per pass.
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kLines.size()));
}
BENCHMARK(BM_LogLineSplitter);

void BM_DateToAdif(benchmark::State& state) {
  const std::array<TextView, 3> dates = {u"2023-04-07", u"2018-12-01", u"2025-11-17"};
  for (auto _ : state) {
    for (TextView date : dates) {
      tavrin::AdifDate out;
      tavrin::DateToAdif(date, out);
      // The result comes back through the parameter, so the filled object is what has to be marked
      // as used.
      benchmark::DoNotOptimize(out);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(dates.size()));
}
BENCHMARK(BM_DateToAdif);

void BM_TimeToAdif(benchmark::State& state) {
  const tavrin::LocaleSettings locale;
  // The last time has no seconds, so the average covers both the hh:mm:ss and the hh:mm form.
  const std::array<TextView, 3> times = {u"18:59:30", u"00:24:48", u"13:20"};
  for (auto _ : state) {
    for (TextView time : times) benchmark::DoNotOptimize(tavrin::TimeToAdif(time, locale));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(times.size()));
}
BENCHMARK(BM_TimeToAdif);

void BM_FreqToBand(benchmark::State& state) {
  const std::array<TextView, 4> frequencies = {u"28.076249", u"10.137913", u"2400.040515",
                                               u"0.475712"};
  for (auto _ : state) {
    for (TextView frequency : frequencies) {
      benchmark::DoNotOptimize(tavrin::FreqToBand(frequency));
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(frequencies.size()));
}
BENCHMARK(BM_FreqToBand);

// One record composed and encoded into a sink that keeps nothing, the rows taking turns: as
// the converter composes them, in UTF-8 and in a single-byte code page.
void ComposeRecord(benchmark::State& state, const char* code_page_name) {
  // Owns the text of the fields: one splitter serves every line, so each result is copied out
  // before the next Split.
  std::vector<std::vector<Text>> fields;
  tavrin::LogLineSplitter splitter;
  for (const Text& line : kLines) {
    const std::vector<tavrin::TextView>& split = splitter.Split(line);
    fields.emplace_back(split.begin(), split.end());
  }
  std::vector<tavrin::QsoCells> rows(fields.size());
  for (std::size_t row = 0; row < fields.size(); ++row) {
    // Stops at the shorter of the line and the row. The third line has 17 fields and the fourth
    // 13; cells past a line's end keep their initial value.
    for (std::size_t col = 0; col < fields[row].size() && col < rows[row].size(); ++col) {
      rows[row][col] = fields[row][col];
    }
  }
  const tavrin::LocaleSettings locale;
  const tavrin::CodePage code_page(code_page_name);
  tavrin::DiscardSink nowhere;
  // Converter and writer are built once, before the loop, so the timing covers composing and
  // encoding but not their setup.
  tavrin::QsoToAdif convert(locale);
  tavrin::AdifWriter writer(code_page, nowhere);
  std::size_t added = 0;
  // With four rows the index runs 0, 1, 2, 3, 0 and so on, which makes the time per iteration an
  // average over the layouts.
  for (auto _ : state) writer.Record(convert.Fields(rows[added++ % rows.size()]));
  writer.Finish();
  state.SetItemsProcessed(state.iterations());
}
// The two runs differ only in the encoding: the u-umlaut in the fourth line takes two bytes in
// UTF-8 and one in windows-1252.
BENCHMARK_CAPTURE(ComposeRecord, utf8, "utf-8");
BENCHMARK_CAPTURE(ComposeRecord, windows1252, "windows-1252");

}  // namespace

BENCHMARK_MAIN();
