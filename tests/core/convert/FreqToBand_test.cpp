/*
 * Checks the band that FreqToBand names for a frequency given as text. The cases go from typical
 * values to the exact bounds, then just past them, and end with texts that are not ADIF numbers.
 * All of them run through ExpectBands, where an empty band means that none is found.
 */
#include "convert/FreqToBand.h"

#include <gtest/gtest.h>

namespace tavrin {
namespace {

struct BandCase {
  TextView frequency;
  TextView band;
};

// The quotes in the message make blanks visible, which matters for inputs such as "  14.074  ".
void ExpectBands(std::initializer_list<BandCase> cases) {
  for (const BandCase& c : cases) {
    EXPECT_EQ(FreqToBand(c.frequency), c.band) << "'" << Utf16ToUtf8(c.frequency) << "'";
  }
}

TEST(FreqToBand, FindsTheBandOfTypicalFrequencies) {
  ExpectBands({
      {u"0.137", u"2190m"},   {u"0.4742", u"630m"},   {u"0.475", u"630m"},
      {u"0.502", u"560m"},    {u"1.84", u"160m"},     {u"3.573", u"80m"},
      {u"5.357", u"60m"},     {u"7.074", u"40m"},     {u"10.136", u"30m"},
      {u"14.074", u"20m"},    {u"14.074000", u"20m"}, {u"18.1", u"17m"},
      {u"21.074", u"15m"},    {u"24.915", u"12m"},    {u"28.074", u"10m"},
      {u"40.68", u"8m"},      {u"50.313", u"6m"},     {u"60.5", u"5m"},
      {u"70.154", u"4m"},     {u"144.174", u"2m"},    {u"222.065", u"1.25m"},
      {u"432.065", u"70cm"},  {u"903.1", u"33cm"},    {u"1296", u"23cm"},
      {u"1296.174", u"23cm"}, {u"2400.04", u"13cm"},  {u"3400.1", u"9cm"},
      {u"5760.1", u"6cm"},    {u"10368.1", u"3cm"},   {u"24048.1", u"1.25cm"},
      {u"47088.1", u"6mm"},   {u"76032", u"4mm"},     {u"122250", u"2.5mm"},
      {u"134928", u"2mm"},    {u"248000", u"1mm"},    {u"300000", u"submm"},
  });
}

// Both ends belong to the band, so each row is looked up twice, once for its lowest and once for
// its highest frequency. A change to a bound in the converter has to be made here as well.
TEST(FreqToBand, IncludesEveryBoundAsWritten) {
  struct Bounds {
    TextView band;
    TextView lowest;
    TextView highest;
  };
  // 6m ends at 54 and 5m starts at 54.000001, so the two never claim the same frequency.
  const Bounds bounds[] = {
      {u"2190m", u".1357", u".1378"},
      {u"630m", u".472", u".479"},
      {u"560m", u".501", u".504"},
      {u"160m", u"1.8", u"2.0"},
      {u"80m", u"3.5", u"4.0"},
      {u"60m", u"5.06", u"5.45"},
      {u"40m", u"7.0", u"7.3"},
      {u"30m", u"10", u"10.15"},
      {u"20m", u"14.0", u"14.35"},
      {u"17m", u"18.0", u"18.168"},
      {u"15m", u"21.0", u"21.45"},
      {u"12m", u"24.0", u"24.99"},
      {u"10m", u"28.0", u"29.7"},
      {u"8m", u"40", u"45"},
      {u"6m", u"50", u"54"},
      {u"5m", u"54.000001", u"69.9"},
      {u"4m", u"70", u"71"},
      {u"2m", u"144", u"148"},
      {u"1.25m", u"222", u"225"},
      {u"70cm", u"420", u"450"},
      {u"33cm", u"902", u"928"},
      {u"23cm", u"1240", u"1300"},
      {u"13cm", u"2300", u"2450"},
      {u"9cm", u"3300", u"3500"},
      {u"6cm", u"5650", u"5925"},
      {u"3cm", u"10000", u"10500"},
      {u"1.25cm", u"24000", u"24250"},
      {u"6mm", u"47000", u"47200"},
      {u"4mm", u"75500", u"81000"},
      {u"2.5mm", u"119980", u"123000"},
      {u"2mm", u"134000", u"149000"},
      {u"1mm", u"241000", u"250000"},
      {u"submm", u"300000", u"7500000"},
  };
  for (const Bounds& b : bounds) {
    ExpectBands({{b.lowest, b.band}, {b.highest, b.band}});
  }
  // The same bounds written otherwise still name the nearest double.
  ExpectBands({{u"14.035000", u"20m"}, {u"014.35", u"20m"}, {u"2", u"160m"}});
}

TEST(FreqToBand, GivesNoBandJustOutsideTheBands) {
  // There is no tolerance: 14.3500001 is out although 14.35 is in, and 54.0000001 falls into the
  // gap between 6m and 5m. The value 100 lies between 4m, which ends at 71, and 2m, which starts
  // at 144. "1e400" gets no band because an exponent is no part of an ADIF number, whatever its
  // size.
  ExpectBands({
      {u"1.799999", u""},
      {u"14.3500001", u""},
      {u"29.70001", u""},
      {u"54.0000001", u""},
      {u"-14.074", u""},
      {u"0.1356", u""},
      {u"0.4719", u""},
      {u"0.5041", u""},
      {u"2.0000001", u""},
      {u"10.1500001", u""},
      {u"18.1680001", u""},
      {u"9.99", u""},
      {u"69.91", u""},
      {u"1239.999", u""},
      {u"7500000.1", u""},
      {u"0", u""},
      {u"100", u""},
      {u"1e400", u""},
  });
}

// Only an ADIF number names a band: digits, an optional leading minus and at most one point.
// What a logbook would refuse as FREQ gets none, so the record holds no band built on a guess.
TEST(FreqToBand, FindsABandOnlyForAnAdifNumber) {
  // ".5" is the odd one here: it is a valid number, but it lies between 630m, which ends at .479,
  // and 560m, which starts at .501. "14." shows that a point without digits behind it is accepted.
  // Blanks are not trimmed and a comma is not read as a point, so "  14.074  " and "14,074" find
  // nothing.
  ExpectBands({
      {u"14.074", u"20m"},
      {u"14.", u"20m"},
      {u".5", u""},
      {u"  14.074  ", u""},
      {u"+14.074", u""},
      {u"1.4074E1", u""},
      {u"1e3", u""},
      {u"14E", u""},
      {u"14,074", u""},
      {u"14.074MHz", u""},
      {u"abc", u""},
      {u"", u""},
      {u".", u""},
      {u"14 074", u""},
      {u"0x0E", u""},
      {u"14.0.74", u""},
  });
}

}  // namespace
}  // namespace tavrin
