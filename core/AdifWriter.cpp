#include "AdifWriter.h"

#include <algorithm>
#include <array>
#include <cstring>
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
constexpr std::string_view kEndOfRecord = "<eor>";
constexpr TextView kLineBreak = u"\r\n";
constexpr std::string_view kUtf8Header = "\xEF\xBB\xBFWSJT-X ADIF Export\r\n<eoh>\r\n";
constexpr std::string_view kUtf8LineBreak = "\r\n";

// UTF-8 output grows by at least this much at a time.
constexpr std::size_t kGrowBytes = std::size_t{1} << 16;

// Records are encoded once this many code units of them are composed.
constexpr std::size_t kPieceUnits = 1 << 16;

// The decimal digits of a field's length.
class Length {
 public:
  explicit Length(std::size_t value) {
    std::size_t first = digits_.size();
    do {
      digits_[--first] = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value != 0);
    first_ = first;
  }
  std::string_view digits() const {
    return std::string_view(digits_.data() + first_, digits_.size() - first_);
  }

 private:
  std::array<char, 20> digits_;
  std::size_t first_;
};

// Writes a record's fields into UTF-16 text.
class TextFields {
 public:
  explicit TextFields(Text& out) : out_(out) {}

  // "<tag:length>value"; `opening` is "<tag:". The length counts UTF-16 code units.
  template <std::size_t N>
  void Field(const char (&opening)[N], TextView value) {
    Ascii(std::string_view(opening, N - 1));
    Ascii(Length(value.size()).digits());
    out_.push_back(u'>');
    out_.append(value);
  }
  void Ascii(std::string_view text) { out_.append(text.begin(), text.end()); }

 private:
  Text& out_;
};

// Writes a record's fields as UTF-8 into room that EncodedRecordBound made sure of.
class Utf8Fields {
 public:
  explicit Utf8Fields(char* out) : end_(out) {}

  // The tag's length is known when compiling, so copying it takes a few moves.
  template <std::size_t N>
  void Field(const char (&opening)[N], TextView value) {
    std::memcpy(end_, opening, N - 1);
    end_ += N - 1;
    const std::size_t units = value.size();
    if (units < 10) {  // nearly every field
      *end_++ = static_cast<char>('0' + units);
    } else {
      Ascii(Length(units).digits());
    }
    *end_++ = '>';
    // ASCII, nearly every value, is copied here; the rest from the first other unit on is
    // left to EncodeUtf8.
    std::size_t ascii = 0;
    while (ascii < units && value[ascii] < 0x80) {
      end_[ascii] = static_cast<char>(value[ascii]);
      ++ascii;
    }
    end_ += ascii;
    if (ascii < units) end_ = EncodeUtf8(value.substr(ascii), end_);
  }
  void Ascii(std::string_view text) {
    std::memcpy(end_, text.data(), text.size());
    end_ += text.size();
  }
  char* end() const { return end_; }

 private:
  char* end_;
};

// A field is written only when it has a value.
template <class Fields, std::size_t N>
void FieldIfAny(Fields& out, const char (&opening)[N], TextView value) {
  if (!value.empty()) out.Field(opening, value);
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
template <class Fields>
void NewerFields(const AdifRecordCells& cells, Fields& out) {
  const TextView prop_mode = cells[kPropMode];
  if (!prop_mode.empty() && !IsPropagationMode(prop_mode)) return;
  FieldIfAny(out, "<prop_mode:", prop_mode);
  FieldIfAny(out, "<sat_name:", cells[kSatellite]);
  FieldIfAny(out, "<sat_mode:", cells[kSatMode]);
  FieldIfAny(out, "<freq_rx:", cells[kFreqRx]);
}

// Writes the record of a row, without a line break. Every conversion runs before anything is
// written; the four that can fail run in this order, which decides the error a row with
// several bad values reports.
template <class Fields>
void ComposeRecord(const AdifRecordCells& cells, int row, const LocaleSettings& locale,
                   Fields& out) {
  const auto cell = [&](Column col) { return cells[col]; };
  AdifDate qso_date, qso_date_off;
  Text time_on, time_off;
  try {
    DateToAdif(cell(kDateOn), qso_date);
    time_on = TimeToAdif(cell(kTimeOn), locale);
    DateToAdif(cell(kDateOff), qso_date_off);
    time_off = TimeToAdif(cell(kTimeOff), locale);
  } catch (const ConversionError& error) {
    throw ConversionError(error.message(), row);
  }
  const AdifMode mode = ModeToAdif(cell(kMode));
  const Text band = FreqToBand(cell(kFreq), locale);

  out.Field("<call:", cell(kCallsign));
  out.Field("<gridsquare:", cell(kQthLoc));
  FieldIfAny(out, "<submode:", mode.submode);
  out.Field("<mode:", mode.mode);
  out.Field("<rst_sent:", cell(kRstSent));
  out.Field("<rst_rcvd:", cell(kRstRcvd));
  out.Field("<qso_date:", TextView(qso_date.data(), qso_date.size()));
  out.Field("<time_on:", time_on);
  out.Field("<qso_date_off:", TextView(qso_date_off.data(), qso_date_off.size()));
  out.Field("<time_off:", time_off);
  out.Field("<band:", band);
  out.Field("<freq:", cell(kFreq));
  FieldIfAny(out, "<tx_pwr:", cell(kTxPwr));
  FieldIfAny(out, "<comment:", cell(kComment));
  FieldIfAny(out, "<name:", cell(kName));
  NewerFields(cells, out);
  out.Ascii(kEndOfRecord);
}

// The most bytes that the UTF-8 record of these cells and its line break take: every cell
// at most once, the converted fields (a few units each), tags and lengths.
std::size_t EncodedRecordBound(const AdifRecordCells& cells) {
  std::size_t units = 0;
  for (const TextView cell : cells) units += cell.size();
  constexpr std::size_t kConvertedUnits = 64;
  constexpr std::size_t kPerField = 40;  // the longest tag and a length of 20 digits
  return MaxUtf8Bytes(units + kConvertedUnits) + 20 * kPerField;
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
  TextFields fields(out);
  ComposeRecord(cells, row, locale, fields);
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
    : locale_(locale), utf8_(code_page.IsUtf8()) {
  if (utf8_) {
    bytes_.assign(kUtf8Header);
    used_ = bytes_.size();
    return;
  }
  encoder_.emplace(code_page);
  piece_.reserve(kPieceUnits + 1024);
  AppendLine(piece_, kHeaderText);
  AppendLine(piece_, kEndOfHeader);
}

void AdifComposer::Reserve(std::size_t bytes) {
  prefaulter_.Stop();  // the buffer may move
  bytes_.reserve(bytes);
  AdviseHugePages(bytes_.data(), bytes_.capacity());
  prefaulter_.Start(bytes_.data(), bytes_.capacity(), size());
}

void AdifComposer::Add(const AdifRecordCells& cells, int row) {
  if (!utf8_) {
    AppendAdifRecord(cells, row, locale_, piece_);
    piece_.append(kLineBreak);
    if (piece_.size() >= kPieceUnits) EncodePiece();
    return;
  }
  // UTF-8 goes straight into the output: no UTF-16 copy of the record and no second pass.
  Utf8Fields fields(Room(EncodedRecordBound(cells)));
  ComposeRecord(cells, row, locale_, fields);
  fields.Ascii(kUtf8LineBreak);
  used_ = static_cast<std::size_t>(fields.end() - bytes_.data());
}

// Makes sure of `bytes` bytes of room after the used ones and returns where they start. The
// room is made a good many records at a time.
char* AdifComposer::Room(std::size_t bytes) {
  if (bytes_.size() - used_ < bytes) {
    // Twice the used bytes while they are few, so that a short log touches few pages.
    const std::size_t size = used_ + std::max(bytes, std::min(kGrowBytes, used_));
    if (size > bytes_.capacity()) Reserve(std::max(size, 2 * bytes_.capacity()));
    bytes_.resize(size);
    prefaulter_.Filled(used_);
  }
  return bytes_.data() + used_;
}

std::size_t AdifComposer::size() const { return utf8_ ? used_ : bytes_.size(); }

void AdifComposer::EncodePiece() {
  encoder_->Append(piece_, bytes_);
  piece_.clear();
  prefaulter_.Filled(bytes_.size());
}

std::string AdifComposer::Finish() {
  prefaulter_.Stop();
  if (utf8_) {
    bytes_.resize(used_);
  } else {
    EncodePiece();
  }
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
