#include "convert/ModeToAdif.h"

#include <algorithm>
#include <array>

namespace tavrin {
namespace {

// WSJT-X logs these as modes; ADIF knows them only as submodes of MFSK, as WSJT-X writes them
// in its own ADIF file.
constexpr std::array<TextView, 20> kMfskSubmodes{
    u"FSQCALL", u"FST4",   u"FST4W",   u"FT2",     u"FT4",      u"JS8",    u"JTMS",
    u"JTTY",    u"MFSK4",  u"MFSK8",   u"MFSK11",  u"MFSK16",   u"MFSK22", u"MFSK31",
    u"MFSK32",  u"MFSK64", u"MFSK64L", u"MFSK128", u"MFSK128L", u"Q65",
};

}  // namespace

AdifMode ModeToAdif(TextView mode) {
  if (std::find(kMfskSubmodes.begin(), kMfskSubmodes.end(), mode) != kMfskSubmodes.end()) {
    return {u"MFSK", mode};
  }
  return {mode, {}};
}

}  // namespace tavrin
