#include "text/TextDecoder.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "Error.h"
#include "support/Environment.h"
#include "support/MessageOf.h"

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
      {"UTF-8 lines, one of them in windows-1252", Kind::kUtf8OrLegacy, "utf-8",
       "Jos\xC3\xA9\r\nJos\xE9\nend", u"José\r\nJosé\nend"},
  };
  // An English user's UTF-8 locale reads lines that are not UTF-8 in windows-1252.
  const test::ScopedEnvironment english({{"LC_ALL", "en_US.UTF-8"}});
  for (const DecodeCase& c : cases) {
    const CodePage code_page =
        c.kind == Kind::kUtf8OrLegacy ? CodePage::System() : CodePage(c.code_page);
    for (std::size_t slice = 1; slice <= c.bytes.size(); ++slice) {
      EXPECT_EQ(DecodeInSlices(c.kind, code_page, c.bytes, slice), c.text)
          << c.what << ", slices of " << slice;
    }
  }
}

TEST(TextDecoder, StrictUtf8FailsOnAnIllFormedSequence) {
  TextDecoder decoder(Kind::kStrictUtf8, CodePage("utf-8"));
  Text out;
  EXPECT_EQ(test::MessageOf([&] { decoder.Decode("ok\xC3(", true, out); }),
            "No mapping for the Unicode character exists in the target multi-byte code page");
}

}  // namespace
}  // namespace tavrin
