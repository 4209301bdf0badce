#include <QTest>
#include <cstdio>
#include <cstring>

#include "TavrinApplication.h"
#include "TestRegistry.h"

namespace tavrin::ui::test {

std::vector<TestClass>& Registry() {
  static std::vector<TestClass> tests;
  return tests;
}

}  // namespace tavrin::ui::test

// tavrin_ui_tests --list                 names every test class, one a line
// tavrin_ui_tests [CLASS] [QTEST OPTIONS] runs that class alone, or every class
int main(int argc, char** argv) {
  using tavrin::ui::test::Registry;
  if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
    for (const auto& test : Registry()) std::puts(test.name);
    return 0;
  }
  const char* only = nullptr;
  if (argc > 1 && argv[1][0] != '-') {
    only = argv[1];
    argv[1] = argv[0];  // Qt Test would take the class for a test function
    ++argv;
    --argc;
  }
  // The window's code needs the program's own application object: its title and error guard.
  tavrin::ui::TavrinApplication application(argc, argv);
  int ran = 0;
  int failed = 0;
  for (const auto& test : Registry()) {
    if (only != nullptr && std::strcmp(only, test.name) != 0) continue;
    const std::unique_ptr<QObject> object = test.create();
    failed += QTest::qExec(object.get(), argc, argv) != 0 ? 1 : 0;
    ++ran;
  }
  if (ran == 0) {
    std::fprintf(stderr, "no test class %s\n", only);
    return 1;
  }
  return failed == 0 ? 0 : 1;
}
