#pragma once

// Names of parameterised test cases taken from what each case means, so that a case keeps its
// name from build to build and can be run alone with --gtest_filter or ctest -R.

#include <cctype>
#include <string>
#include <string_view>

namespace tavrin::test {

// The words of a description run together, each begun with a capital: "a 200 MB line" gives
// "A200MBLine". Only ASCII letters and digits are kept, which is what test names allow.
inline std::string CaseName(std::string_view description) {
  std::string name;
  bool word_start = true;
  for (const char c : description) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\'') continue;  // "a program's log" gives "AProgramsLog"
    if (byte < 0x80 && std::isalnum(byte)) {
      name.push_back(word_start ? static_cast<char>(std::toupper(byte)) : c);
      word_start = false;
    } else {
      word_start = true;
    }
  }
  return name;
}

// The name generator for INSTANTIATE_TEST_SUITE_P that names each case from its member
// `Description`, e.g. test::NamedBy<&FieldCase::what>{}.
template <auto Description>
struct NamedBy {
  template <class Info>
  std::string operator()(const Info& info) const {
    return CaseName(info.param.*Description);
  }
};

}  // namespace tavrin::test
