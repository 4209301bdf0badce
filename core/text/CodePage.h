#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "text/Text.h"

struct UConverter;

namespace tavrin {

struct ConverterCloser {
  void operator()(UConverter* converter) const noexcept;
};

// An ICU converter, closed when it goes.
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

// An 8-bit or multi-byte code page, the stand-in for the system ANSI code page: log files
// without a byte-order mark are decoded in it and ADIF files are encoded in it.
class CodePage {
 public:
  // `name` is an ICU converter name or alias ("windows-1252", "utf-8", "KOI8-R"...).
  // Throws Error when ICU knows no such converter.
  explicit CodePage(std::string_view name);

  // The code page of the user's locale as the environment names it (LC_ALL, LC_CTYPE, LANG),
  // read without touching the process locale. The C/POSIX locale counts as UTF-8. Where it
  // is UTF-8, lines of a log that are not UTF-8 are read in the Windows ANSI code page of the
  // user's language (see legacy()).
  static CodePage System();

  // The code page for a codeset name as nl_langinfo(CODESET) reports it.
  static CodePage FromCodeset(std::string_view codeset);

  const std::string& name() const noexcept { return name_; }
  bool IsUtf8() const noexcept { return utf8_; }

  // The code page in which a line of a log without a byte-order mark is read when it is not
  // valid UTF-8: that of logs written on Windows before its programs wrote UTF-8. Empty,
  // every line then read in this code page, unless System() gave this UTF-8 code page.
  const std::string& legacy() const noexcept { return legacy_; }

  // True when ADIF's tags written in this code page read as ASCII, so that an ADIF reader finds
  // them: their bytes are ASCII's and no state is kept between them. Not so in UTF-16 and
  // UTF-32, the EBCDIC code pages, UTF-7, BOCU-1, SCSU, ISO-2022 and HZ.
  bool WritesAdifTags() const;

  // A fresh ICU converter of this code page: the only place one is opened. Throws Error
  // "Unknown code page ..." when ICU knows no such converter.
  Converter OpenConverter() const;

  // Decodes any bytes; never fails. Ill-formed sequences become U+FFFD.
  Text Decode(std::string_view bytes) const;

 private:
  std::string name_;
  bool utf8_;
  std::string legacy_;
};

}  // namespace tavrin
