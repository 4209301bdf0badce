#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <vector>

namespace tavrin::ui::test {

// Every Qt Test class of this executable, run in turn by main() under one application object.
using TestFactory = std::function<std::unique_ptr<QObject>()>;
std::vector<TestFactory>& Registry();

template <class Test>
struct Register {
  Register() {
    Registry().push_back([] { return std::make_unique<Test>(); });
  }
};

}  // namespace tavrin::ui::test

#define TAVRIN_UI_TEST(Class) static const ::tavrin::ui::test::Register<Class> register_##Class;
