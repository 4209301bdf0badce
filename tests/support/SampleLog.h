#pragma once

#include <string>
#include <string_view>

namespace tavrin::test {

// One QSO as WSJT-X logs it, thirteen fields, without its line end.
inline constexpr std::string_view kSampleQso =
    "2020-08-09,10:15:00,2020-08-09,10:16:15,N0CALL,FN42,14.074000,FT8,-08,-12,50,,";

// `times` copies of `text`, one after the other.
inline std::string Repeated(std::string_view text, int times) {
  std::string copies;
  copies.reserve(text.size() * static_cast<std::size_t>(times > 0 ? times : 0));
  for (int i = 0; i < times; ++i) copies += text;
  return copies;
}

// A log of `qsos` sample QSOs, each line ended as a Windows station ends it.
inline std::string SampleLog(int qsos) { return Repeated(std::string(kSampleQso) + "\r\n", qsos); }

}  // namespace tavrin::test
