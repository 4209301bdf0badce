#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "Convert.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  tavrin::ConvertIo io{0, 1, std::cout, std::cerr};
  try {
    return tavrin::ConvertMain(args, io);
  } catch (const std::bad_alloc&) {
    std::cerr << "tavrin-convert: Out of memory.\n";
  } catch (const std::exception& error) {
    std::cerr << tavrin::Utf16ToUtf8(tavrin::CommandMessage(tavrin::Utf8ToUtf16(error.what())))
              << '\n';
  }
  return 1;
}
