#include <cstdio>

int main() {
  std::fputs("tavrin-convert: not built yet\n", stderr);
  return 2;
}
