#include <sys/stat.h>

#include <QEvent>
#include <QIcon>
#include <QStyle>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Error.h"
#include "ErrorGuard.h"
#include "ErrorText.h"
#include "FakeUserDialogs.h"
#include "TavrinApplication.h"
#include "TestRegistry.h"
#include "VisualStyle.h"
#include "support/Messages.h"
#include "support/ProcessRun.h"
#include "support/TempDir.h"

namespace tavrin::ui::test {
namespace {

// Fails in its event handler as a command would, and counts the events it saw.
class Failing : public QObject {
 public:
  bool event(QEvent* event) override {
    if (event->type() != QEvent::User) return QObject::event(event);
    ++seen;
    throw Error(tavrin::test::NotATime(u"24:00"));
  }
  int seen = 0;
};

// True once the process catches `signal_number` (its SigCgt in /proc): its handler is set.
bool Catches(pid_t pid, int signal_number) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("SigCgt:", 0) != 0) continue;
    const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
    return (mask >> (signal_number - 1) & 1) != 0;
  }
  return false;
}

}  // namespace

class ApplicationTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() {
    TavrinApplication::Instance()->SetDialogs(nullptr);
    qApp->setStyleSheet(QString());
  }

  // A handler's own guard: the failure shows the same box as the last guard's, and the work
  // after it goes on. A box that fails in turn does not leave the guard either.
  void HandlerGuardShowsTheBoxAndGoesOn() {
    FakeUserDialogs dialogs;
    TavrinApplication::Instance()->SetDialogs(&dialogs);
    int ran = 0;
    Guarded([&] { ++ran; });
    Guarded([&] {
      ++ran;
      throw Error(tavrin::test::NotATime(u"24:00"));
    });
    Guarded([&] { throw std::runtime_error("disk full."); });
    QCOMPARE(ran, 2);
    QCOMPARE(dialogs.messages.size(), std::size_t{2});
    QCOMPARE(dialogs.messages[0],
             ErrorBox(QStringLiteral("tavrin_ui_tests"),
                      QString::fromStdString(tavrin::test::NotATime("24:00") + ".")));
    QCOMPARE(dialogs.messages[1].text, QStringLiteral("disk full."));

    std::vector<std::exception_ptr> shown;
    Guarded([] { throw Error(u"first"); },
            [&](const std::exception_ptr& failure) {
              shown.push_back(failure);
              throw Error(u"the box failed");
            });
    QCOMPARE(shown.size(), std::size_t{1});
    QCOMPARE(ErrorText(shown[0]), QStringLiteral("first"));
  }

  // The last guard, for a failure that escapes a handler through Qt's frames. 32-bit ARM's Qt
  // has no unwind tables for them, so there such a failure ends the program.
  void ErrorGuardShowsTheBoxAndGoesOn() {
#ifdef __ARM_EABI__
    QSKIP("Qt's frames cannot be unwound on 32-bit ARM");
#endif
    FakeUserDialogs dialogs;
    TavrinApplication::Instance()->SetDialogs(&dialogs);
    Failing failing;
    QCoreApplication::postEvent(&failing, new QEvent(QEvent::User));
    QCoreApplication::postEvent(&failing, new QEvent(QEvent::User));
    QTRY_COMPARE(failing.seen, 2);

    QCOMPARE(dialogs.messages.size(), std::size_t{2});
    const MessageBoxRequest& box = dialogs.messages[0];
    QCOMPARE(box.caption, QStringLiteral("tavrin_ui_tests"));
    QCOMPARE(box.text, QString::fromStdString(tavrin::test::NotATime("24:00") + "."));
    QCOMPARE(box.icon, MessageBoxRequest::Icon::kError);
    QCOMPARE(box.button, QString());
  }

  void StyleLookup_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("found");
    QTest::newRow("resource") << "Lavender Classico" << true;
    QTest::newRow("resource, other case") << "lAVENDER cLASSICO" << true;
    QTest::newRow("loaded style, other case") << "FUSION" << true;
    QTest::newRow("resource name is not the style name") << "LAVENDERCLASSICO" << false;
    QTest::newRow("missing") << "Lavender" << false;
  }

  void StyleLookup() {
    QFETCH(QString, name);
    QFETCH(bool, found);
    const QString style_before = qApp->style()->name();
    QCOMPARE(ApplyStyle(*qApp, name), found);
    if (!found) {
      QCOMPARE(qApp->styleSheet(), QString());
      QCOMPARE(qApp->style()->name(), style_before);
    } else if (name.contains(QStringLiteral("lavender"), Qt::CaseInsensitive)) {
      QVERIFY(qApp->styleSheet().startsWith(QStringLiteral("/* Style: Lavender Classico */")));
    } else {
      QCOMPARE(qApp->style()->name(), QStringLiteral("fusion"));
    }
  }

  void MissingStyleShowsItsBoxAndGoesOn() {
    FakeUserDialogs dialogs;
    ApplyStartupStyle(*qApp, dialogs, QStringLiteral("Lavender Moderno"));
    QCOMPARE(dialogs.messages.size(), std::size_t{1});
    const MessageBoxRequest& box = dialogs.messages[0];
    QCOMPARE(box.caption, QStringLiteral("Error"));
    QCOMPARE(box.text, QStringLiteral("Style 'Lavender Moderno' not found"));
    QCOMPARE(box.button, QStringLiteral("&Close"));
    QCOMPARE(box.icon, MessageBoxRequest::Icon::kError);
    QCOMPARE(qApp->styleSheet(), QString());

    FakeUserDialogs quiet;
    ApplyStartupStyle(*qApp, quiet, kLavenderClassico);
    QVERIFY(quiet.messages.empty());
    QVERIFY(!qApp->styleSheet().isEmpty());
  }

  void ProgramIconIsAmongTheResources() {
    QVERIFY(!QIcon(QStringLiteral(":/icons/MAINICON")).isNull());
    QVERIFY(!qApp->windowIcon().isNull());
  }

  // A shutdown, a logout or Ctrl+C closes the window as its close button does, also while a
  // box is open: its place is kept, once, and the program ends by the signal. The program runs
  // from a folder of its own, where it keeps Progs.ini.
  void TerminationSignalsCloseTheWindowAndKeepItsPlace() {
#if defined(__arm__) || defined(__aarch64__)
    // The ARM builds run their suite under qemu-user, whose own handlers show in the child's
    // caught signals from its start: the signal could come before the program's handler does.
    QSKIP("under qemu-user the program's signal handlers cannot be seen from outside");
#endif
    const struct {
      int signal_number;
      bool box_open;  // a named pipe given at start, which a box refuses
    } cases[] = {{SIGTERM, false}, {SIGINT, false}, {SIGHUP, false}, {SIGTERM, true}};
    for (const auto& c : cases) {
      const tavrin::test::TempDir folder;
      const std::filesystem::path program = folder / "Tavrin";
      std::filesystem::copy_file(TAVRIN_WINDOW_PATH, program);
      std::vector<std::string> args = {program.string()};
      if (c.box_open) {
        QCOMPARE(::mkfifo((folder / "pipe.log").c_str(), 0600), 0);
        args.push_back((folder / "pipe.log").string());
      }
      tavrin::test::ProcessOptions options;
      options.env = {"QT_QPA_PLATFORM=offscreen", "HOME=" + folder.path().string()};
      options.timeout = std::chrono::seconds(60);
      options.while_running = [&c](pid_t pid) {
        for (int tries = 0; tries < 3000 && !Catches(pid, c.signal_number); ++tries) {
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (c.box_open) std::this_thread::sleep_for(std::chrono::seconds(1));
        ::kill(pid, c.signal_number);
      };
      // A signal this process ignores (SIGINT in a background job) stays ignored in the child,
      // as the program leaves it: the child is started with the default action.
      struct sigaction fallback {
      }, kept{};
      fallback.sa_handler = SIG_DFL;
      ::sigaction(c.signal_number, &fallback, &kept);
      const tavrin::test::ProcessResult result = tavrin::test::RunProcess(args, options);
      ::sigaction(c.signal_number, &kept, nullptr);
      QVERIFY(!result.timed_out);
      QCOMPARE(result.signal, c.signal_number);
      const std::string ini = tavrin::test::ReadBytes(folder / "Progs.ini");
      QVERIFY2(ini.find("[TForm1]") != std::string::npos, ini.c_str());
      QVERIFY2(ini.find("Visible=0") != std::string::npos, ini.c_str());
    }
  }
};

TAVRIN_UI_TEST(ApplicationTest)

}  // namespace tavrin::ui::test

#include "Application_test.moc"
