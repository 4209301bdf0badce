#include "AdifWriter.h"

#include <array>
#include <string_view>

#include "CodePageEncoder.h"
#include "Error.h"
#include "FieldConversions.h"
#include "HugePages.h"

namespace tavrin {
namespace {

enum Column {
  kDateOn,
  kTimeOn,
  kDateOff,
  kTimeOff,
  kCallsign,
  kQthLoc,
  kFreq,
  kMode,
  kRstSent,
  kRstRcvd,
  kTxPwr,
  kComment,
  kName,
  kPropMode,
  kSatellite,
  kSatMode,
  kFreqRx,
  kColumnsRead = kName + 1,
};

constexpr TextView kHeaderText = u"WSJT-X ADIF Export";
constexpr TextView kEndOfHeader = u"<eoh>";
constexpr TextView kEndOfRecord = u"<eor>";
constexpr TextView kLineBreak = u"\r\n";

// Records are encoded once this many code units of them are composed.
constexpr std::size_t kPieceUnits = 1 << 16;

void AppendDecimal(Text& out, std::size_t value) {
  std::array<char16_t, 20> digits{};
  std::size_t first = digits.size();
  do {
    digits[--first] = static_cast<char16_t>(u'0' + value % 10);
    value /= 10;
  } while (value != 0);
  out.append(digits.data() + first, digits.size() - first);
}

// "<tag:length>value"; `opening` is "<tag:". The length counts UTF-16 code units.
void AppendField(Text& out, TextView opening, TextView value) {
  out.append(opening);
  AppendDecimal(out, value.size());
  out.push_back(u'>');
  out.append(value);
}

void AppendFieldIfAny(Text& out, TextView opening, TextView value) {
  if (!value.empty()) AppendField(out, opening, value);
}

bool EqualsIgnoringAsciiCase(TextView a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char16_t unit = a[i];
    if (unit >= u'a' && unit <= u'z') unit = static_cast<char16_t>(unit - u'a' + u'A');
    if (unit != static_cast<unsigned char>(b[i])) return false;
  }
  return true;
}

// ADIF's Propagation_Mode enumeration; its values, like all of ADIF's, ignore case.
bool IsPropagationMode(TextView value) {
  static constexpr std::string_view kModes[] = {
      "AS",       "AUE", "AUR", "BS",  "ECH", "EME", "ES", "F2",  "FAI", "GWAVE",
      "INTERNET", "ION", "IRL", "LOS", "MS",  "RPT", "RS", "SAT", "TEP", "TR"};
  for (std::string_view mode : kModes) {
    if (EqualsIgnoringAsciiCase(value, mode)) return true;
  }
  return false;
}

// The fields that WSJT-X 2.3 (PROP_MODE) and 3.0 (satellite and receive frequency) add.
// When column 13 holds anything but a propagation mode, the row is not in that layout (a
// comma in a comment moved the fields along) and none of them is written.
void AppendNewerFields(const AdifRecordCells& cells, Text& out) {
  const TextView prop_mode = cells[kPropMode];
  if (!prop_mode.empty() && !IsPropagationMode(prop_mode)) return;
  AppendFieldIfAny(out, u"<prop_mode:", prop_mode);
  AppendFieldIfAny(out, u"<sat_name:", cells[kSatellite]);
  AppendFieldIfAny(out, u"<sat_mode:", cells[kSatMode]);
  AppendFieldIfAny(out, u"<freq_rx:", cells[kFreqRx]);
}

void AppendLine(Text& out, TextView line) {
  out.append(line);
  out.append(kLineBreak);
}

std::string ByteOrderMark(const CodePage& code_page) {
  return code_page.IsUtf8() ? std::string("\xEF\xBB\xBF") : std::string();
}

// Reserves the room that the whole output will likely need, judged from its first part, so
// that a large output is not copied while it grows.
void ReserveLikeTheStart(AdifComposer& composer, int done, int total) {
  if (done <= 0 || total <= done) return;
  const double per_row = static_cast<double>(composer.size()) / done;
  composer.Reserve(static_cast<std::size_t>(per_row * total * 1.1) + 4096);
}

}  // namespace

bool NothingToConvert(const QsoTable& table) {
  for (int row = 1; row < table.RowCount(); ++row) {
    for (int col = 0; col < kColumnsRead; ++col) {
      if (!table.Cell(col, row).empty()) return false;
    }
  }
  return true;
}

AdifRecordCells RecordCells(const QsoTable& table, int row) {
  AdifRecordCells cells;
  for (std::size_t col = 0; col < cells.size(); ++col) {
    cells[col] = table.Cell(static_cast<int>(col), row);
  }
  return cells;
}

bool HasTextToConvert(const AdifRecordCells& cells) {
  for (int col = 0; col < kColumnsRead; ++col) {
    if (!cells[static_cast<std::size_t>(col)].empty()) return true;
  }
  return false;
}

void AppendAdifRecord(const QsoTable& table, int row, const LocaleSettings& locale, Text& out) {
  AppendAdifRecord(RecordCells(table, row), row, locale, out);
}

void AppendAdifRecord(const AdifRecordCells& cells, int row, const LocaleSettings& locale,
                      Text& out) {
  const auto cell = [&](Column col) { return cells[col]; };
  // Every conversion runs before anything is appended; the four that can fail run in this
  // order, which decides the error a row with several bad values reports.
  Text qso_date, time_on, qso_date_off, time_off;
  try {
    qso_date = DateToAdif(cell(kDateOn));
    time_on = TimeToAdif(cell(kTimeOn), locale);
    qso_date_off = DateToAdif(cell(kDateOff));
    time_off = TimeToAdif(cell(kTimeOff), locale);
  } catch (const ConversionError& error) {
    throw ConversionError(error.message(), row);
  }
  const AdifMode mode = ModeToAdif(cell(kMode));
  const Text band = FreqToBand(cell(kFreq), locale);

  AppendField(out, u"<call:", cell(kCallsign));
  AppendField(out, u"<gridsquare:", cell(kQthLoc));
  AppendFieldIfAny(out, u"<submode:", mode.submode);
  AppendField(out, u"<mode:", mode.mode);
  AppendField(out, u"<rst_sent:", cell(kRstSent));
  AppendField(out, u"<rst_rcvd:", cell(kRstRcvd));
  AppendField(out, u"<qso_date:", qso_date);
  AppendField(out, u"<time_on:", time_on);
  AppendField(out, u"<qso_date_off:", qso_date_off);
  AppendField(out, u"<time_off:", time_off);
  AppendField(out, u"<band:", band);
  AppendField(out, u"<freq:", cell(kFreq));
  AppendFieldIfAny(out, u"<tx_pwr:", cell(kTxPwr));
  AppendFieldIfAny(out, u"<comment:", cell(kComment));
  AppendFieldIfAny(out, u"<name:", cell(kName));
  AppendNewerFields(cells, out);
  out.append(kEndOfRecord);
}

Text ComposeAdifRecord(const QsoTable& table, int row, const LocaleSettings& locale) {
  Text line;
  line.reserve(256);
  AppendAdifRecord(table, row, locale, line);
  return line;
}

std::vector<Text> ExportAdif(const QsoTable& table, const LocaleSettings& locale) {
  const int row_count = table.RowCount();
  std::vector<Text> lines;
  lines.reserve(static_cast<std::size_t>(row_count) + 1);
  lines.emplace_back(kHeaderText);
  lines.emplace_back(kEndOfHeader);
  for (int row = 1; row < row_count; ++row) {
    lines.push_back(ComposeAdifRecord(table, row, locale));
  }
  return lines;
}

std::string EncodeAdifLines(const std::vector<Text>& lines, const CodePage& code_page) {
  CodePageEncoder encoder(code_page);
  std::string bytes = ByteOrderMark(code_page);
  Text piece;
  for (const Text& line : lines) {
    AppendLine(piece, line);
    if (piece.size() >= kPieceUnits) {
      encoder.Append(piece, bytes);
      piece.clear();
    }
  }
  encoder.Append(piece, bytes);
  return bytes;
}

AdifComposer::AdifComposer(const LocaleSettings& locale, const CodePage& code_page)
    : locale_(locale), encoder_(code_page), bytes_(ByteOrderMark(code_page)) {
  piece_.reserve(kPieceUnits + 1024);
  AppendLine(piece_, kHeaderText);
  AppendLine(piece_, kEndOfHeader);
}

void AdifComposer::Reserve(std::size_t bytes) {
  bytes_.reserve(bytes);
  AdviseHugePages(bytes_.data(), bytes_.capacity());
}

void AdifComposer::Add(const AdifRecordCells& cells, int row) {
  AppendAdifRecord(cells, row, locale_, piece_);
  piece_.append(kLineBreak);
  if (piece_.size() >= kPieceUnits) EncodePiece();
}

void AdifComposer::EncodePiece() {
  encoder_.Append(piece_, bytes_);
  piece_.clear();
}

std::string AdifComposer::Finish() {
  EncodePiece();
  return std::move(bytes_);
}

std::string ExportAdifBytes(const QsoTable& table, const LocaleSettings& locale,
                            const CodePage& code_page) {
  AdifComposer composer(locale, code_page);
  const int row_count = table.RowCount();
  bool reserved = false;
  for (int row = 1; row < row_count; ++row) {
    composer.Add(RecordCells(table, row), row);
    if (!reserved && composer.size() >= kPieceUnits) {
      ReserveLikeTheStart(composer, row, row_count - 1);
      reserved = true;
    }
  }
  return composer.Finish();
}

void WriteAdifFile(const std::vector<Text>& lines, const std::filesystem::path& file,
                   const CodePage& code_page, const WriteFunction& write) {
  WriteFileAtomically(file, EncodeAdifLines(lines, code_page), write);
}

}  // namespace tavrin
