/*
 * Runs a table of argument lists through ParseProgramArguments and compares each whole result: the
 * action, the log path if there is one, and the problem text. The lists hold no program name, so
 * the empty one stands for a plain start.
 */
#include "ProgramArguments.h"

#include <QTest>

#include "TestRegistry.h"

namespace tavrin::ui::test {

using Args = std::vector<std::string>;
using Action = ProgramArguments::Action;

class ProgramArgumentsTest : public QObject {
  Q_OBJECT

 private slots:
  // A lone "-" is a log name, and after "--" so are "-odd.log" and "--help". Help drops a log
  // given before it: "wsjtx.log", "-h" gives kHelp and no log.
  void Parse() {
    const struct {
      Args args;
      ProgramArguments parsed;
    } cases[] = {
        {{}, {Action::kRun, std::nullopt, {}}},
        {{"wsjtx.log"}, {Action::kRun, "wsjtx.log", {}}},
        {{"/home/op/My Logs/wsjtx.log"}, {Action::kRun, "/home/op/My Logs/wsjtx.log", {}}},
        {{"-"}, {Action::kRun, "-", {}}},
        {{"--", "-odd.log"}, {Action::kRun, "-odd.log", {}}},
        {{"--", "--help"}, {Action::kRun, "--help", {}}},
        {{"--help"}, {Action::kHelp, std::nullopt, {}}},
        {{"wsjtx.log", "-h"}, {Action::kHelp, std::nullopt, {}}},
        {{"--version"}, {Action::kVersion, std::nullopt, {}}},
        {{"a.log", "b.log"},
         {Action::kWrongUsage, std::nullopt, "more than one log given: 'b.log'"}},
        {{"-x"}, {Action::kWrongUsage, std::nullopt, "unknown option '-x'"}},
        {{"-platform", "xcb"}, {Action::kWrongUsage, std::nullopt, "unknown option '-platform'"}},
    };
    for (const auto& c : cases) {
      const ProgramArguments parsed = ParseProgramArguments(c.args);
      // The first row that differs ends the test. The message names only that row's first
      // argument, so rows that begin alike are told apart by the result.
      QVERIFY2(parsed == c.parsed,
               qPrintable(QStringLiteral("%1: action %2, log '%3', problem '%4'")
                              .arg(QString::fromStdString(c.args.empty() ? "" : c.args[0]))
                              .arg(static_cast<int>(parsed.action))
                              .arg(QString::fromStdString(parsed.log.value_or("(none)")))
                              .arg(QString::fromStdString(parsed.problem))));
    }
  }
};

TAVRIN_UI_TEST(ProgramArgumentsTest)

}  // namespace tavrin::ui::test

#include "ProgramArguments_test.moc"
