/*
 * Runs the command on the process's standard streams and returns its status.
 */
#include <iostream>
#include <string>
#include <vector>

#include "Convert.h"

int main(int argc, char** argv) {
  const tavrin::ConvertIo io{0, 1, std::cout, std::cerr};
  return tavrin::ConvertMain(std::vector<std::string>(argv + 1, argv + argc), io);
}
