#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "text/CodeUnit.h"
#include "text/Text.h"

// A property that every input must keep; a broken one stops the fuzzer with a report.
#define FUZZ_CHECK(condition)                                                               \
  do {                                                                                      \
    if (!(condition)) {                                                                     \
      std::fprintf(stderr, "%s:%d: property broken: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                         \
    }                                                                                       \
  } while (false)

namespace tavrin::fuzz {

// Arbitrary bytes read as little-endian UTF-16 code units; an odd last byte is dropped.
inline Text BytesToUtf16(const std::string& bytes) {
  Text text(bytes.size() / 2, u'\0');
  for (std::size_t i = 0; i < text.size(); ++i) {
    text[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                    static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
  }
  return text;
}

inline bool IsAsciiDigits(TextView text) {
  for (char16_t c : text) {
    if (!IsAsciiDigit(c)) return false;
  }
  return true;
}

inline int Number(TextView digits) {
  int value = 0;
  for (char16_t c : digits) value = value * 10 + (c - u'0');
  return value;
}

inline bool StartsWith(TextView text, TextView prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

inline bool EndsWith(TextView text, TextView suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// A folder of this process's own for the files a target writes, in memory where the system
// has /dev/shm, removed when the fuzzer ends. `name` tells the targets' folders apart.
inline const std::filesystem::path& ScratchFolder(const std::string& name) {
  static const std::filesystem::path* const kFolder = [&name] {
    std::error_code error;
    std::filesystem::path base = "/dev/shm";
    if (!std::filesystem::is_directory(base, error)) base = std::filesystem::temp_directory_path();
    auto* path = new std::filesystem::path(base / (name + "-" + std::to_string(::getpid())));
    std::filesystem::create_directories(*path);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(*kFolder, ignored);
    });
    return path;
  }();
  return *kFolder;
}

}  // namespace tavrin::fuzz
