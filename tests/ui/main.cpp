#include <QTest>

#include "TavrinApplication.h"
#include "TestRegistry.h"

namespace tavrin::ui::test {

std::vector<TestFactory>& Registry() {
  static std::vector<TestFactory> tests;
  return tests;
}

}  // namespace tavrin::ui::test

int main(int argc, char** argv) {
  // The window's code needs the program's own application object: its title and error guard.
  tavrin::ui::TavrinApplication application(argc, argv);
  int failed = 0;
  for (const auto& create : tavrin::ui::test::Registry()) {
    const std::unique_ptr<QObject> test = create();
    failed += QTest::qExec(test.get(), argc, argv) != 0 ? 1 : 0;
  }
  return failed == 0 ? 0 : 1;
}
