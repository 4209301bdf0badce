#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <vector>

namespace tavrin::ui::test {

// Every Qt Test class of this executable, by name; main() runs one or all of them under one
// application object.
struct TestClass {
  const char* name;
  std::function<std::unique_ptr<QObject>()> create;
};
std::vector<TestClass>& Registry();

template <class Test>
struct Register {
  explicit Register(const char* name) {
    Registry().push_back({name, [] { return std::make_unique<Test>(); }});
  }
};

}  // namespace tavrin::ui::test

#define TAVRIN_UI_TEST(Class) \
  static const ::tavrin::ui::test::Register<Class> register_##Class(#Class);
