/*
 * Checks an INI document held in memory, with no file behind it, by running tables of cases
 * through it. A read case parses a text and asks for one key; a write case parses one, sets a
 * value, then compares the whole resulting text and reads the value back from the same object.
 * Cases share no document, so their order does not matter.
 */
#include "IniDocument.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tavrin {
namespace {

// One text and one question asked of it. An expected nullopt means the key was not found, which
// differs from an empty string: "k=" is found and holds nothing, while a bare "k" without an
// equals sign is no key.
struct ReadCase {
  const char* name;
  std::string text;
  const char* section;
  const char* key;
  std::optional<std::string> expected;
};

TEST(IniDocument, ReadsValuesTheWayTheProfileFunctionsDo) {
  // Names match without regard to case and the first match wins: "k=1" then "K=2", asked for k,
  // gives 1. Quotes come off only as a matching pair, so a value that opens with one kind and
  // closes with the other keeps both.
  const ReadCase cases[] = {
      {"plain", "[TForm1]\nNormPos=1,2,3,4\n", "TForm1", "NormPos", "1,2,3,4"},
      {"names ignore case, blanks trimmed", "[tform1]\r\n  NORMPOS = 1,2 \t\r\n", "TForm1",
       "NormPos", "1,2"},
      {"blanks inside the brackets", "[ TForm1 ]\nFlags=2\n", "TForm1", "Flags", "2"},
      {"header without closing bracket", "[TForm1\nFlags=2\n", "TForm1", "Flags", "2"},
      {"last line without line end", "[S]\nk=1", "S", "k", "1"},
      {"empty value", "[S]\nk=\n", "S", "k", ""},
      {"quotes removed in pairs", "[S]\nk=\"a b\"\n", "S", "k", "a b"},
      {"unpaired quotes stay", "[S]\nk='a\"\n", "S", "k", "'a\""},
      {"first of two keys", "[S]\nk=1\nK=2\n", "S", "k", "1"},
      {"first of two sections", "[S]\nk=1\n[s]\nk=2\n", "S", "k", "1"},
      {"UTF-8 mark before the first section", "\xEF\xBB\xBF[S]\nk=1\n", "S", "k", "1"},
      {"key of another section", "[Other]\nk=9\n[S]\nj=1\n", "S", "k", std::nullopt},
      {"key above every section", "k=1\n[S]\n", "S", "k", std::nullopt},
      {"line without equals sign", "[S]\nk\n", "S", "k", std::nullopt},
      {"section missing", "[T]\nk=1\n", "S", "k", std::nullopt},
      {"empty file", "", "S", "k", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IniDocument(c.text).Value(c.section, c.key), c.expected) << c.name;
  }
}

// A text before and after one value is set. The after text is compared as bytes, so blanks, line
// ends and comments count.
struct WriteCase {
  const char* name;
  std::string before;
  const char* section;
  const char* key;
  const char* value;
  std::string after;
};

TEST(IniDocument, WritesOneLineAndLeavesEveryOtherByte) {
  // An update keeps the line up to its equals sign and replaces the rest up to the line end: "
  // Key = old "x" " set to 7 becomes "  Key =7".
  const WriteCase cases[] = {
      {"new file", "", "S", "k", "v", "[S]\nk=v\n"},
      {"existing key updated where it stands, its spelling kept",
       "; note\r\n[S]\r\nA=1\r\n  Key = old \"x\" \r\nB=2\r\n", "s", "KEY", "7",
       "; note\r\n[S]\r\nA=1\r\n  Key =7\r\nB=2\r\n"},
      {"missing key after the section's last non-blank line", "[S]\nA=1\n;end of S\n\n[T]\nB=2\n",
       "S", "k", "v", "[S]\nA=1\n;end of S\nk=v\n\n[T]\nB=2\n"},
      {"missing key in a last section without line end", "[T]\nB=2\n[S]", "S", "k", "v",
       "[T]\nB=2\n[S]\nk=v"},
      {"missing key in the first of two sections of that name", "[S]\nA=1\n[S]\nB=2\n", "S", "k",
       "v", "[S]\nA=1\nk=v\n[S]\nB=2\n"},
      {"missing section appended", "[T]\nB=2\n\n", "S", "k", "v", "[T]\nB=2\n\n[S]\nk=v\n"},
      {"missing section after a last line without line end", "[T]\nB=2", "S", "k", "v",
       "[T]\nB=2\n[S]\nk=v\n"},
      {"new lines follow CR LF files", "[T]\r\nB=2\r\n", "S", "k", "v",
       "[T]\r\nB=2\r\n[S]\r\nk=v\r\n"},
      {"key of the same name elsewhere untouched", "[T]\nk=1\n[S]\nA=1\n", "S", "k", "v",
       "[T]\nk=1\n[S]\nA=1\nk=v\n"},
      {"non-UTF-8 bytes elsewhere kept", "[T]\nx=\xE9\xFF\n[S]\nk=1\n", "S", "k", "v",
       "[T]\nx=\xE9\xFF\n[S]\nk=v\n"},
  };
  for (const auto& c : cases) {
    IniDocument document(c.before);
    document.SetValue(c.section, c.key, c.value);
    EXPECT_EQ(document.Bytes(), c.after) << c.name;
    // Asked of the edited object itself, so the edit must show without parsing the bytes again.
    EXPECT_EQ(document.Value(c.section, c.key), c.value) << c.name;
  }
}

// A file whose last line ends in a CR alone: the line end written after it completes that CR,
// so the CR never becomes part of the value above.
TEST(IniDocument, ALastLineEndingInACarriageReturnKeepsItsValue) {
  // Only a line feed is added after "B=2\r". A new key that becomes the last line gets no line
  // end, as the old last line had no complete one, but a new section's line does.
  const WriteCase cases[] = {
      {"new section", "[T]\r\nB=2\r", "S", "k", "v", "[T]\r\nB=2\r\n[S]\r\nk=v\r\n"},
      {"new key", "[T]\r\nB=2\r", "T", "k", "v", "[T]\r\nB=2\r\nk=v"},
  };
  for (const auto& c : cases) {
    IniDocument document(c.before);
    document.SetValue(c.section, c.key, c.value);
    EXPECT_EQ(document.Bytes(), c.after) << c.name;
    EXPECT_EQ(document.Value("T", "B"), "2") << c.name;
  }
}

}  // namespace
}  // namespace tavrin
