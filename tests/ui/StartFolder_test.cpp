/*
 * Checks how a start folder is worked out from APPDATA, XDG_DATA_HOME and the home folder, in that
 * order of precedence. AppDataFolderPart is tested on plain strings, without touching the disk.
 * StartFolder is tested against real folders made for each row, with the environment passed in as
 * a value. Only the last test goes through the process's own variables, which it puts back at the
 * end.
 */
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "StartFolder.h"
#include "TestRegistry.h"

namespace tavrin::ui::test {

class StartFolderTest : public QObject {
  Q_OBJECT

 private slots:
  // The text is cut at its last backslash or colon. A backslash is dropped with what follows it,
  // but a colon is kept: "D:Roaming" gives "D:". A forward slash is no separator, so a path with
  // slashes only gives an empty result.
  void AppDataFolderPart_data() {
    QTest::addColumn<QString>("appdata");
    QTest::addColumn<QString>("folder");
    QTest::newRow("roaming") << R"(C:\Users\user\AppData\Roaming)"
                             << R"(C:\Users\user\AppData)";
    QTest::newRow("final backslash") << R"(C:\Users\user\AppData\Roaming\)"
                                     << R"(C:\Users\user\AppData\Roaming)";
    // The backslash of a drive root stays, because "C:" alone means the current folder of that
    // drive and not its root.
    QTest::newRow("drive root") << R"(C:\)"
                                << R"(C:\)";
    QTest::newRow("drive only") << "D:"
                                << "D:";
    QTest::newRow("drive and name") << "D:Roaming"
                                    << "D:";
    QTest::newRow("colon after backslash") << R"(C:\dir:x)"
                                           << R"(C:\dir:)";
    QTest::newRow("backslash alone") << R"(\)"
                                     << R"(\)";
    // Only one of the two final backslashes goes.
    QTest::newRow("two final backslashes") << R"(C:\a\\)"
                                           << R"(C:\a\)";
    QTest::newRow("share") << R"(\\server\share)"
                           << R"(\\server)";
    QTest::newRow("no separator") << "Roaming"
                                  << "";
    QTest::newRow("slashes only") << "/home/user/.config"
                                  << "";
    QTest::newRow("empty") << ""
                           << "";
  }

  void AppDataFolderPart() {
    QFETCH(QString, appdata);
    QFETCH(QString, folder);
    // Qualified because inside the class the bare name finds the test slot, which takes no
    // arguments.
    QCOMPARE(tavrin::ui::AppDataFolderPart(appdata), folder);
  }

  // "{t}" stands for a fresh temporary folder; `folders` are created in it first.
  void StartFolder_data() {
    // When this is false the variable is left unset and the "appdata" column is ignored.
    QTest::addColumn<bool>("appdata_set");
    QTest::addColumn<QString>("appdata");
    QTest::addColumn<QString>("xdg_data_home");
    QTest::addColumn<QString>("home");
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QString>("expected");
    const QStringList wsjtx{"data/WSJT-X"};
    // APPDATA wins although the data home holds a WSJT-X folder. The cut falls at the backslash,
    // so "{t}/app\Roaming" gives "{t}/app".
    QTest::newRow("appdata parent") << true << R"({t}/app\Roaming)"
                                    << "{t}/data"
                                    << "" << QStringList{"app", "data/WSJT-X"} << "{t}/app";
    QTest::newRow("appdata final backslash") << true << R"({t}/app\)"
                                             << ""
                                             << "" << QStringList{"app"} << "{t}/app";
    // Once APPDATA is set there is no falling back: if its folder is missing, or it has no
    // separator as in the next row, the result is empty even though data/WSJT-X exists.
    QTest::newRow("appdata folder missing") << true << R"({t}/gone\Roaming)"
                                            << "{t}/data"
                                            << "" << wsjtx << "";
    QTest::newRow("appdata without separator") << true << "Roaming"
                                               << "{t}/data"
                                               << "" << wsjtx << "";
    QTest::newRow("wsjtx folder in data home") << false << ""
                                               << "{t}/data"
                                               << "{t}/home" << wsjtx << "{t}/data/WSJT-X";
    QTest::newRow("data home without wsjtx") << false << ""
                                             << "{t}/data"
                                             << "" << QStringList{"data"} << "{t}/data";
    // A data home that is set but missing also ends the search; the existing home/.local/share is
    // not tried.
    QTest::newRow("data home missing") << false << ""
                                       << "{t}/data"
                                       << "{t}/home" << QStringList{"home/.local/share"} << "";
    QTest::newRow("home's data home")
        << false << ""
        << ""
        << "{t}/home" << QStringList{"home/.local/share/WSJT-X"} << "{t}/home/.local/share/WSJT-X";
    // A relative XDG_DATA_HOME counts as unset, so the home folder's .local/share is used.
    QTest::newRow("relative xdg ignored")
        << false << ""
        << "data"
        << "{t}/home" << QStringList{"home/.local/share"} << "{t}/home/.local/share";
    QTest::newRow("nothing") << false << ""
                             << ""
                             << "" << QStringList{} << "";
  }

  void StartFolder() {
    QFETCH(bool, appdata_set);
    QFETCH(QString, appdata);
    QFETCH(QString, xdg_data_home);
    QFETCH(QString, home);
    QFETCH(QStringList, folders);
    QFETCH(QString, expected);
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    // Takes its text by value because replace() changes the string in place. An empty text stays
    // empty.
    const auto place = [&temp](QString text) { return text.replace("{t}", temp.path()); };
    // mkpath also makes the parents, so "data/WSJT-X" creates "data" too.
    for (const QString& folder : folders) QVERIFY(QDir(temp.path()).mkpath(folder));

    StartFolderEnvironment environment;
    if (appdata_set) environment.appdata = place(appdata);
    environment.xdg_data_home = place(xdg_data_home);
    environment.home = place(home);
    QCOMPARE(tavrin::ui::StartFolder(environment), place(expected));
  }

  void EmptyAppDataCountsAsUnset() {
    const QByteArray saved = qgetenv("APPDATA");
    // qgetenv returns an empty array both for an unset variable and for an empty one, so this flag
    // is needed to restore the right state.
    const bool was_set = qEnvironmentVariableIsSet("APPDATA");
    qputenv("APPDATA", "");
    QVERIFY(!StartFolderEnvironment::FromProcess().appdata.has_value());
    qputenv("APPDATA", R"(C:\Users\user\AppData\Roaming)");
    QCOMPARE(StartFolderEnvironment::FromProcess().appdata.value_or(""),
             QString(R"(C:\Users\user\AppData\Roaming)"));
    if (was_set) {
      qputenv("APPDATA", saved);
    } else {
      qunsetenv("APPDATA");
    }
  }
};

TAVRIN_UI_TEST(StartFolderTest)

}  // namespace tavrin::ui::test

#include "StartFolder_test.moc"
