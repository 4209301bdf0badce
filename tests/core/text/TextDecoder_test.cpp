#include "text/TextDecoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Error.h"
#include "support/Environment.h"

namespace tavrin {
namespace {

using Kind = TextDecoder::Kind;

// Decodes `bytes` handed in `slice` bytes at a time, with what each call leaves handed in again.
Text DecodeInSlices(Kind kind, const CodePage& code_page, std::string_view bytes,
                    std::size_t slice) {
  TextDecoder decoder(kind, code_page);
  Text out;
  std::string pending;
  for (std::size_t at = 0; at < bytes.size() || !pending.empty() || at == 0; at += slice) {
    pending += bytes.substr(std::min(at, bytes.size()), slice);
    const bool last = at + slice >= bytes.size();
    pending.erase(0, decoder.Decode(pending, last, out));
    if (last) break;
  }
  return out;
}

struct DecodeCase {
  const char* what;
  Kind kind;
  const char* code_page;
  std::string bytes;
  Text text;
};

// Every slice size cuts some character in two; the text must not change.
TEST(TextDecoder, AnySlicingGivesTheWholeDecoding) {
  const DecodeCase cases[] = {
      {"UTF-8, mended", Kind::kUtf8, "utf-8", "a\xC3\xA9\xF0\x9F\x98\x80\xC3(",
       u"a\u00E9\U0001F600\uFFFD("},
      {"UTF-16 LE, odd byte dropped", Kind::kUtf16Le, "utf-8",
       std::string("a\0\x3D\xD8\x00\xDE!", 7), u"a\U0001F600"},
      {"UTF-16 BE", Kind::kUtf16Be, "utf-8", std::string("\0a\0\xE9", 4), u"a\u00E9"},
      {"windows-1251 by its table", Kind::kCodePage, "windows-1251", "\xC6\xF3\xEA", u"Жук"},
      {"Shift_JIS through ICU", Kind::kCodePage, "Shift_JIS", "\x93\xFA\x96\x7B", u"日本"},
      {"UTF-8 lines, one of them in windows-1252", Kind::kUtf8Lines, "utf-8",
       "Jos\xC3\xA9\r\nJos\xE9\nend", u"José\r\nJosé\nend"},
  };
  // An English user's UTF-8 locale reads lines that are not UTF-8 in windows-1252.
  const test::ScopedEnvironment english({{"LC_ALL", "en_US.UTF-8"}});
  for (const DecodeCase& c : cases) {
    const CodePage code_page =
        c.kind == Kind::kUtf8Lines ? CodePage::System() : CodePage(c.code_page);
    for (std::size_t slice = 1; slice <= c.bytes.size(); ++slice) {
      EXPECT_EQ(DecodeInSlices(c.kind, code_page, c.bytes, slice), c.text)
          << c.what << ", slices of " << slice;
    }
  }
}

TEST(TextDecoder, ByTableEveryByteWhereverItStandsInARunOfAscii) {
  // ASCII is widened several bytes at a time; any other byte may stand at any place in a run.
  const struct {
    const char* code_page;
    std::string byte;
    Text unit;
  } cases[] = {
      {"windows-1251", "", u""},
      {"windows-1251", "\xC6", u"\u0416"},
      {"windows-1252", "\xE9", u"\u00E9"},
      {"windows-1252", "\x80", u"\u20AC"},
  };
  for (const auto& c : cases) {
    for (std::size_t length = 0; length <= 40; ++length) {
      for (std::size_t at = 0; at <= length; ++at) {
        const std::string bytes = std::string(at, 'a') + c.byte + std::string(length - at, '~');
        ASSERT_EQ(DecodeInSlices(Kind::kCodePage, CodePage(c.code_page), bytes, bytes.size() + 1),
                  Text(at, u'a') + c.unit + Text(length - at, u'~'))
            << c.code_page << " " << bytes;
      }
    }
  }
}

// A line that is not UTF-8 is read by the fallback, and where it starts in all of the text is
// told, whatever the slices: the legacy code page of the user's UTF-8, the code page the user
// named where it is not UTF-8, or else U+FFFD for each ill-formed sequence.
TEST(TextDecoder, Utf8LinesTellWhereEachLineThatIsNotUtf8Starts) {
  const test::ScopedEnvironment russian({{"LC_ALL", "ru_RU.UTF-8"}});
  const std::string bytes = "ok\r\nJos\xE9\n\xC3\xA9\r\xC8\xE2\xE0\xED,\xC3";
  const struct {
    const char* what;
    CodePage code_page;
    Text text;
    std::string fallback;
  } cases[] = {
      {"the user's UTF-8", CodePage::System(), u"ok\r\nJosй\né\rИван,Г", "windows-1251"},
      {"a named code page", CodePage("windows-1252"), u"ok\r\nJosé\né\rÈâàí,Ã", "windows-1252"},
      {"UTF-8 named", CodePage("utf-8"), u"ok\r\nJos\uFFFD\né\r\uFFFD\uFFFD\uFFFD\uFFFD,\uFFFD",
       ""},
  };
  const std::vector<std::uint64_t> starts = {4, 11};  // "Jos", then the line after "é"
  for (const auto& c : cases) {
    for (std::size_t slice = 1; slice <= bytes.size(); ++slice) {
      SCOPED_TRACE(std::string(c.what) + ", slices of " + std::to_string(slice));
      TextDecoder decoder(Kind::kUtf8Lines, c.code_page);
      Text out;
      std::string pending;
      std::vector<std::uint64_t> found;
      for (std::size_t at = 0; at < bytes.size(); at += slice) {
        pending += bytes.substr(at, slice);
        pending.erase(0, decoder.Decode(pending, at + slice >= bytes.size(), out));
        decoder.TakeDamagedStarts(found);
      }
      EXPECT_EQ(out, c.text);
      EXPECT_EQ(found, starts);
      EXPECT_EQ(decoder.fallback(), c.fallback);
    }
  }
}

}  // namespace
}  // namespace tavrin
