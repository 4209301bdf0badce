// Writes a deterministic, realistic wsjtx.log of N QSOs for the benchmarks.
//
//   tavrin-genlog COUNT [SEED] > wsjtx.log
//
// The lines look like the ones WSJT-X and JTDX write: 13-, 14- and 17-field layouts in one
// file, comments and names with blanks, some non-ASCII (UTF-8) names, free-text powers, empty
// fields, every band the converter knows, FT8, FT4, Q65, MSK144 and a few older modes, and
// both CR LF and LF line ends. Every date and time is valid, so the whole log converts.
// The same COUNT and SEED always give the same bytes.

#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// splitmix64: small, fast and the same on every platform.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}

  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }

  // A number from 0 to bound - 1.
  int Below(int bound) { return static_cast<int>(Next() % static_cast<std::uint64_t>(bound)); }
  int Between(int low, int high) { return low + Below(high - low + 1); }
  // True with a chance of percent in a hundred.
  bool Chance(int percent) { return Below(100) < percent; }

  template <typename T, std::size_t N>
  const T& Pick(const std::array<T, N>& items) {
    return items[static_cast<std::size_t>(Below(static_cast<int>(N)))];
  }

 private:
  std::uint64_t state_;
};

struct Band {
  std::int64_t dial_hz;  // the usual dial frequency of the digital modes there
  int weight;            // how often the band turns up in a log
};

// Every band of the converter's band table that amateurs work with these modes; HF and 6 m
// dominate as in real logs, the microwave bands are rare.
constexpr std::array<Band, 27> kBands = {{
    {136000, 1},       {474200, 1},       {1840000, 6},      {3573000, 20},
    {5357000, 12},     {7074000, 60},     {10136000, 25},    {14074000, 90},
    {18100000, 25},    {21074000, 50},    {24915000, 18},    {28074000, 45},
    {40680000, 1},     {50313000, 40},    {60500000, 1},     {70154000, 2},
    {144174000, 15},   {222065000, 1},    {432065000, 4},    {903000000, 1},
    {1296174000, 2},   {2400040000, 12},  {3400100000, 1},   {5760200000, 1},
    {10368200000, 1},  {24048200000, 1},  {47088200000, 1},
}};
constexpr std::int64_t kSatelliteUplinkHz = 2400040000;

int TotalWeight() {
  int total = 0;
  for (const Band& band : kBands) total += band.weight;
  return total;
}

const Band& PickBand(Random& random) {
  static const int kTotalWeight = TotalWeight();
  int pick = random.Below(kTotalWeight);
  for (const Band& band : kBands) {
    if (pick < band.weight) return band;
    pick -= band.weight;
  }
  return kBands.back();
}

constexpr std::array<std::string_view, 30> kPrefixes = {
    "K",  "W",  "N",  "AA", "KD", "KG", "VA", "DL", "DK", "G",  "M",  "F",  "EA", "I",  "JA",
    "JH", "VK", "UA", "SP", "OH", "PA", "ON", "OK", "YO", "SM", "LA", "HB9", "VE", "ZL", "BI"};
constexpr std::array<std::string_view, 5> kCallPrefixes = {"DL/", "EA8/", "DU7/", "VP2E/",
                                                           "KH6/"};
constexpr std::array<std::string_view, 8> kNumericPowers = {"5",  "10", "20",  "25",
                                                            "50", "100", "400", "1000"};
constexpr std::array<std::string_view, 10> kTextPowers = {
    "50W", "100W", "20%", "100% EFLW", "QDX", "IC-7300 loop", "QDX Vertical ", "5 W", "KX3",
    "WDX"};
constexpr std::array<std::string_view, 8> kComments = {
    "Remote from VE7", "2m PA",         "tnx fer QSO", "Hibby Debian in Aberdeen",
    "IC-705",          "73 es GL",      "new one",     "Grüße aus Köln"};
constexpr std::array<std::string_view, 10> kAsciiNames = {
    "Anna", "Wu Bo", "Paul", "Fumi", "Jean Pierre", "Bob", "Mike", "Hans", "Kenji", "Mary Ann"};
constexpr std::array<std::string_view, 10> kOtherNames = {
    "Jürgen", "Łukasz",    "Søren",   "José María", "Иван",
    "Ярослав", "Françoise", "Đorđe",  "高橋 健",    "Ólafur"};
constexpr std::array<std::string_view, 4> kContestReports = {"2B", "1D", "559", "3A"};
constexpr std::array<std::string_view, 4> kPropModes = {"ES", "F2", "TEP", "MS"};

class LineWriter {
 public:
  void Text(std::string_view text) { line_.append(text); }
  void Char(char c) { line_.push_back(c); }
  void Comma() { line_.push_back(','); }

  // A number with at least `width` digits, padded with zeros.
  void Number(std::int64_t value, int width = 1) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    for (auto length = end - digits; length < width; ++length) line_.push_back('0');
    line_.append(digits, end);
  }

  // A signal report as WSJT-X writes it: sign and two digits.
  void Report(int db) {
    Char(db < 0 ? '-' : '+');
    Number(db < 0 ? -db : db, 2);
  }

  // Megahertz with six decimals, as WSJT-X writes every frequency.
  void Megahertz(std::int64_t hz) {
    Number(hz / 1000000);
    Char('.');
    Number(hz % 1000000, 6);
  }

  std::string& Line() { return line_; }

 private:
  std::string line_;
};

// Days since 1970-01-01 to year, month and day of the Gregorian calendar.
void CivilFromDays(std::int64_t days, int& year, int& month, int& day) {
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t doe = days - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

void DateAndTime(LineWriter& out, std::int64_t seconds) {
  int year = 0, month = 0, day = 0;
  CivilFromDays(seconds / 86400, year, month, day);
  const std::int64_t of_day = seconds % 86400;
  out.Number(year, 4);
  out.Char('-');
  out.Number(month, 2);
  out.Char('-');
  out.Number(day, 2);
  out.Comma();
  out.Number(of_day / 3600, 2);
  out.Char(':');
  out.Number(of_day / 60 % 60, 2);
  out.Char(':');
  out.Number(of_day % 60, 2);
}

void Callsign(LineWriter& out, Random& random) {
  if (random.Chance(2)) out.Text(random.Pick(kCallPrefixes));
  out.Text(random.Pick(kPrefixes));
  out.Number(random.Below(10));
  const int letters = random.Between(1, 3);
  for (int i = 0; i < letters; ++i) out.Char(static_cast<char>('A' + random.Below(26)));
  if (random.Chance(3)) out.Text("/P");
}

void Grid(LineWriter& out, Random& random) {
  if (random.Chance(25)) return;
  out.Char(static_cast<char>('A' + random.Below(18)));
  out.Char(static_cast<char>('A' + random.Below(18)));
  out.Number(random.Below(100), 2);
  if (random.Chance(20)) {
    out.Char(static_cast<char>('A' + random.Below(24)));
    out.Char(static_cast<char>('A' + random.Below(24)));
  }
}

std::string_view Mode(Random& random, const Band& band) {
  const int pick = random.Below(100);
  if (band.dial_hz >= 50000000 && band.dial_hz <= 432065000 && pick < 12) return "MSK144";
  if (pick < 62) return "FT8";
  if (pick < 82) return "FT4";
  if (pick < 92) return "Q65";
  if (pick < 96) return "MSK144";
  if (pick < 98) return "JT65";
  return "FST4";
}

void Report(LineWriter& out, Random& random) {
  const int pick = random.Below(100);
  if (pick < 5) return;
  if (pick < 7) {
    out.Text(random.Pick(kContestReports));
    return;
  }
  out.Report(random.Between(-24, 20));
}

void Power(LineWriter& out, Random& random) {
  const int pick = random.Below(100);
  if (pick < 45) return;
  out.Text(pick < 70 ? random.Pick(kNumericPowers) : random.Pick(kTextPowers));
}

void Comment(LineWriter& out, Random& random, std::string_view mode, int sent, int rcvd) {
  const int pick = random.Below(100);
  if (pick < 50) return;
  if (pick < 80) {
    // WSJT-X and JTDX put the reports into the comment, with two blanks between the parts.
    out.Text(mode);
    out.Text("  Sent: ");
    out.Report(sent);
    out.Text("  Rcvd: ");
    out.Report(rcvd);
    if (pick >= 70) {
      out.Text("  Distance: ");
      if (pick >= 73) {
        out.Number(random.Between(5, 19000));
        out.Text(" km");
      }
    }
    return;
  }
  out.Text(random.Pick(kComments));
}

void Name(LineWriter& out, Random& random) {
  const int pick = random.Below(100);
  if (pick < 80) return;
  out.Text(pick < 92 ? random.Pick(kAsciiNames) : random.Pick(kOtherNames));
}

struct Layout {
  int fields;  // 13, 14 or 17
};

Layout PickLayout(Random& random) {
  const int pick = random.Below(100);
  if (pick < 30) return {13};
  if (pick < 85) return {14};
  return {17};
}

void NewerFields(LineWriter& out, Random& random, Layout layout, const Band& band) {
  if (layout.fields == 13) return;
  const bool satellite = band.dial_hz == kSatelliteUplinkHz;
  out.Comma();
  if (satellite) {
    out.Text("SAT");
  } else if (random.Chance(6)) {
    out.Text(random.Pick(kPropModes));
  }
  if (layout.fields == 14) return;
  out.Comma();
  if (satellite) out.Text("QO-100");
  out.Comma();
  if (satellite && random.Chance(30)) out.Text("S/X");
  out.Comma();
  if (satellite && random.Chance(30)) out.Megahertz(10489540000 + random.Between(0, 500000));
}

// One QSO line, without its line end. `clock` is the start time in seconds since 1970.
void Qso(LineWriter& out, Random& random, std::int64_t clock) {
  const Band& band = PickBand(random);
  const std::string_view mode = Mode(random, band);
  const Layout layout = PickLayout(random);
  DateAndTime(out, clock);
  out.Comma();
  DateAndTime(out, clock + random.Between(15, 330));
  out.Comma();
  Callsign(out, random);
  out.Comma();
  Grid(out, random);
  out.Comma();
  out.Megahertz(band.dial_hz + random.Between(200, 3000));
  out.Comma();
  out.Text(mode);
  out.Comma();
  Report(out, random);
  out.Comma();
  Report(out, random);
  out.Comma();
  Power(out, random);
  out.Comma();
  // Drawn one at a time: the order in which a call's arguments are worked out differs between
  // processors, and the log must not.
  const int rcvd = random.Between(-24, 20);
  const int sent = random.Between(-24, 20);
  Comment(out, random, mode, sent, rcvd);
  out.Comma();
  Name(out, random);
  NewerFields(out, random, layout, band);
}

bool ParseCount(const char* text, std::uint64_t& value) {
  const std::string_view view(text);
  const auto result = std::from_chars(view.data(), view.data() + view.size(), value);
  return result.ec == std::errc() && result.ptr == view.data() + view.size();
}

}  // namespace

int main(int argc, char** argv) {
  std::uint64_t count = 0;
  std::uint64_t seed = 7;
  if (argc < 2 || argc > 3 || !ParseCount(argv[1], count) ||
      (argc == 3 && !ParseCount(argv[2], seed))) {
    std::fputs("usage: tavrin-genlog COUNT [SEED] > wsjtx.log\n", stderr);
    return 2;
  }
  Random random(seed);
  std::int64_t clock = 1543622400;  // 2018-12-01 00:00:00 UTC
  LineWriter out;
  std::string& buffer = out.Line();
  buffer.reserve(1 << 20);
  for (std::uint64_t i = 0; i < count; ++i) {
    clock += random.Between(10, 900);
    Qso(out, random, clock);
    // Windows installations write CR LF; runs of lines keep one kind, as merged logs do.
    out.Text((i / 1000) % 4 == 3 ? "\r\n" : "\n");
    if (buffer.size() >= (1 << 20) - 512) {
      if (std::fwrite(buffer.data(), 1, buffer.size(), stdout) != buffer.size()) return 1;
      buffer.clear();
    }
  }
  if (std::fwrite(buffer.data(), 1, buffer.size(), stdout) != buffer.size()) return 1;
  return std::fflush(stdout) == 0 ? 0 : 1;
}
