/*
 * Decides whether two ADIF records are the same QSO. KeyOf turns tags and values into a QsoKey, or
 * into nothing when the record cannot be identified, and IsSameQso compares two keys by call,
 * mode, band and start time. QsoIndex and RepeatedQsos apply that comparison to many keys, the
 * first to look up a QSO among those added, the second to find repetitions within one list.
 */
#include "convert/SameQso.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/CaseName.h"

namespace tavrin {
namespace {

using Fields = std::vector<std::pair<std::string, Text>>;

// The tests often pass a temporary and keep the key, so a key must not point into the values given
// here.
std::optional<QsoKey> KeyOf(const Fields& given) {
  std::vector<AdifField> fields;
  for (const auto& [tag, value] : given) fields.push_back({tag, value});
  return KeyOfRecord(fields);
}

// A QSO as Tavrin writes one, with `changed` fields put in or replaced.
Fields Qso(const Fields& changed = {}) {
  Fields fields = {{"call", u"K1AB"},      {"mode", u"FT8"}, {"qso_date", u"20200809"},
                   {"time_on", u"101530"}, {"band", u"20m"}, {"freq", u"14.074000"}};
  // A tag already present gets the new value in its place, and an unknown one such as submode is
  // added at the end. Tags are compared exactly here, so upper-case tags would be added beside the
  // others.
  for (const auto& [tag, value] : changed) {
    bool replaced = false;
    for (auto& field : fields) {
      if (field.first == tag) {
        field.second = value;
        replaced = true;
      }
    }
    if (!replaced) fields.emplace_back(tag, value);
  }
  return fields;
}

struct SameCase {
  const char* what;
  Fields a;
  Fields b;
  bool same;
};

class SameQsoCase : public testing::TestWithParam<SameCase> {};

TEST_P(SameQsoCase, DecidesBothWays) {
  const SameCase& c = GetParam();
  const std::optional<QsoKey> a = KeyOf(c.a);
  const std::optional<QsoKey> b = KeyOf(c.b);
  // Both records must give a key before the keys are read below.
  ASSERT_TRUE(a && b);
  // Asked in both orders, as the answer must not depend on which record comes first.
  EXPECT_EQ(IsSameQso(*a, *b), c.same);
  EXPECT_EQ(IsSameQso(*b, *a), c.same);
}

// With seconds on both sides the limit lies between 119 and 121 seconds. When one time has none,
// whole minutes are compared: 1015 and 101759 are two minutes apart and match, though 179 seconds
// lie between 10:15:00 and 10:17:59, while 101800 is three minutes away. Dates count too, so
// 23:59:30 and 00:01:00 of the next day are 90 seconds apart.
const SameCase kSameCases[] = {
    {"the call in another case, tags in upper case",
     Qso(),
     {{"CALL", u"k1ab"},
      {"MODE", u"ft8"},
      {"QSO_DATE", u"20200809"},
      {"TIME_ON", u"101530"},
      {"BAND", u"20M"}},
     true},
    {"another call", Qso(), Qso({{"call", u"K1ABC"}}), false},
    {"the band of the frequency where the band is missing",
     Qso(),
     {{"call", u"K1AB"},
      {"mode", u"FT8"},
      {"qso_date", u"20200809"},
      {"time_on", u"101530"},
      {"freq", u"14.0755"}},
     true},
    {"the band of the frequency where the band is empty", Qso({{"band", u""}}), Qso(), true},
    {"another band", Qso(), Qso({{"band", u"40m"}, {"freq", u"7.074"}}), false},
    {"FT4 of a log and of an older file", Qso({{"mode", u"MFSK"}, {"submode", u"FT4"}}),
     Qso({{"mode", u"FT4"}}), true},
    {"FT4 and FT8", Qso({{"mode", u"MFSK"}, {"submode", u"FT4"}}), Qso(), false},
    {"two submodes of MFSK", Qso({{"mode", u"MFSK"}, {"submode", u"FT4"}}),
     Qso({{"mode", u"MFSK"}, {"submode", u"Q65"}}), false},
    {"119 seconds apart", Qso(), Qso({{"time_on", u"101729"}}), true},
    {"121 seconds apart", Qso(), Qso({{"time_on", u"101731"}}), false},
    {"minutes alone, two minutes apart", Qso({{"time_on", u"1015"}}), Qso({{"time_on", u"101759"}}),
     true},
    {"minutes alone, three minutes apart", Qso({{"time_on", u"1015"}}),
     Qso({{"time_on", u"101800"}}), false},
    {"across midnight", Qso({{"qso_date", u"20201231"}, {"time_on", u"235930"}}),
     Qso({{"qso_date", u"20210101"}, {"time_on", u"000100"}}), true},
    {"another day", Qso(), Qso({{"qso_date", u"20200810"}}), false},
};

INSTANTIATE_TEST_SUITE_P(Pairs, SameQsoCase, testing::ValuesIn(kSameCases),
                         test::NamedBy<&SameCase::what>{});

// A blank call, a date with hyphens and a time of only two digits each leave no key.
TEST(SameQso, ARecordWithoutCallOrStartIsNoQso) {
  EXPECT_FALSE(KeyOf(Qso({{"call", u" "}})));
  EXPECT_FALSE(KeyOf(Qso({{"qso_date", u"2020-08-09"}})));
  EXPECT_FALSE(KeyOf(Qso({{"time_on", u"10"}})));
}

TEST(SameQso, TheIndexFindsAQsoWithinReachOnly) {
  QsoIndex index;
  for (const char16_t* time : {u"095900", u"101530", u"103000"}) {
    index.Add(*KeyOf(Qso({{"time_on", time}})));
  }
  index.Add(*KeyOf(Qso({{"call", u"W1AW"}, {"time_on", u"101600"}})));
  // Sealing comes after the last Add and before the first Holds.
  index.Seal();
  EXPECT_TRUE(index.Holds(*KeyOf(Qso({{"time_on", u"1017"}}))));
  EXPECT_TRUE(index.Holds(*KeyOf(Qso({{"call", u"w1aw"}}))));
  // 10:22:30 lies 7 minutes after one start of this call and 7.5 before the next, out of reach of
  // both.
  EXPECT_FALSE(index.Holds(*KeyOf(Qso({{"time_on", u"102230"}}))));
  EXPECT_FALSE(index.Holds(*KeyOf(Qso({{"call", u"N0CALL"}}))));
}

TEST(SameQso, NamesEachRepetitionWithTheFirstLineThatHoldsIt) {
  std::vector<std::pair<QsoKey, int>> keys;
  keys.emplace_back(*KeyOf(Qso()), 1);
  keys.emplace_back(*KeyOf(Qso({{"call", u"W1AW"}})), 2);
  keys.emplace_back(*KeyOf(Qso({{"time_on", u"101500"}})), 3);  // logged twice, earlier start
  keys.emplace_back(*KeyOf(Qso({{"time_on", u"101800"}})), 4);  // a new QSO
  keys.emplace_back(*KeyOf(Qso({{"call", u"W1AW"}})), 5);
  // Each pair is the repeating line and the first line with that QSO: 3 repeats 1, and 5 repeats
  // 2.
  EXPECT_EQ(RepeatedQsos(keys), (std::vector<RepeatedQso>{{3, 1}, {5, 2}}));
}

}  // namespace
}  // namespace tavrin
