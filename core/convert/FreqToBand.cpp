/*
 * Parses the frequency into a double and scans a constant table from the lowest band upwards. The
 * name returned is a view of a string literal, so it stays valid after the input text is gone.
 */
#include "convert/FreqToBand.h"

#include <array>
#include <optional>

#include "convert/AdifNumber.h"

namespace tavrin {
namespace {

// The bounds are compared exactly: 54.0 is still 6m, 54.000001 is already 5m, and a value between
// them has no band.
struct Band {
  TextView name;
  double lowest;  // MHz, both bounds included.
  double highest;
};

// The ADIF band plan in ascending order; 30m, 17m and 12m keep their wider lower bounds.
constexpr std::array<Band, 33> kBands{{
    {u"2190m", .1357, .1378},     {u"630m", .472, .479},        {u"560m", .501, .504},
    {u"160m", 1.8, 2.0},          {u"80m", 3.5, 4.0},           {u"60m", 5.06, 5.45},
    {u"40m", 7.0, 7.3},           {u"30m", 10.0, 10.15},        {u"20m", 14.0, 14.35},
    {u"17m", 18.0, 18.168},       {u"15m", 21.0, 21.45},        {u"12m", 24.0, 24.99},
    {u"10m", 28.0, 29.7},         {u"8m", 40.0, 45.0},          {u"6m", 50.0, 54.0},
    {u"5m", 54.000001, 69.9},     {u"4m", 70.0, 71.0},          {u"2m", 144.0, 148.0},
    {u"1.25m", 222.0, 225.0},     {u"70cm", 420.0, 450.0},      {u"33cm", 902.0, 928.0},
    {u"23cm", 1240.0, 1300.0},    {u"13cm", 2300.0, 2450.0},    {u"9cm", 3300.0, 3500.0},
    {u"6cm", 5650.0, 5925.0},     {u"3cm", 10000.0, 10500.0},   {u"1.25cm", 24000.0, 24250.0},
    {u"6mm", 47000.0, 47200.0},   {u"4mm", 75500.0, 81000.0},   {u"2.5mm", 119980.0, 123000.0},
    {u"2mm", 134000.0, 149000.0}, {u"1mm", 241000.0, 250000.0}, {u"submm", 300000.0, 7500000.0},
}};

}  // namespace

TextView FreqToBand(TextView frequency) {
  const std::optional<double> mhz = AdifNumberValue(frequency);
  if (!mhz) return {};
  for (const Band& band : kBands) {
    // This early end relies on the ascending order of the table. 14.5 is above 20m and below the
    // 18.0 of 17m, so it lies in a gap and no later band can match.
    if (*mhz < band.lowest) break;
    if (*mhz <= band.highest) return band.name;
  }
  return {};
}

}  // namespace tavrin
