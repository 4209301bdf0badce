#pragma once

#include <filesystem>
#include <string>

#include "support/ProcessRun.h"

#ifndef TAVRIN_CONVERT_PATH
#error "the tests that run the converter define TAVRIN_CONVERT_PATH"
#endif

namespace tavrin::test {

// Runs `tavrin-convert --codepage CODE_PAGE -o OUT LOG`: the built converter unless another
// copy is named.
inline ProcessResult RunConverter(const std::filesystem::path& log,
                                  const std::filesystem::path& out,
                                  const std::string& code_page = "utf-8",
                                  const ProcessOptions& options = {},
                                  const std::filesystem::path& converter = TAVRIN_CONVERT_PATH) {
  return RunProcess({converter.string(), "--codepage", code_page, "-o", out.string(), log.string()},
                    options);
}

}  // namespace tavrin::test
