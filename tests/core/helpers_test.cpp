/*
 * Checks the general helpers for text, paths, numbers, colours, opening addresses and running
 * programs, mostly with tables of inputs and expected results. Addresses are caught by a recorder
 * registered as Qt's URL handler, so nothing reaches the desktop. The process and pause tests use
 * real programs and clocks: lower time bounds prove that a call waited, and generous upper bounds
 * that it did not hang.
 */
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>

#include "core/helpers.h"
#include "core/state.h"
#include "support/fixture.h"

namespace {

using HelpersTest = lwbtest::LwbTest;

TEST_F(HelpersTest, SqlQuoteDoublesApostrophesAndReplacesBars) {
  // The bar becomes U+00A6, the broken bar, and each apostrophe is doubled by itself, so two
  // become four.
  EXPECT_EQ(lwb::SqlQuote("O'Brien|x"), QString("O''Brien") + QChar(0x00A6) + "x");
  EXPECT_EQ(lwb::SqlQuote("''"), "''''");
  EXPECT_EQ(lwb::SqlQuote("plain"), "plain");
}

TEST_F(HelpersTest, Replacements) {
  // all is the result of ReplaceAll and first that of ReplaceFirst for the same input. With "aaa",
  // "a" and "aa" they give six and four letters.
  struct Case { QString text, find, repl, all, first; };
  const Case cases[] = {
      {"aXbXc", "X", "--", "a--b--c", "a--bXc"},
      {"aaa", "a", "aa", "aaaaaa", "aaaa"},            // inserted text is not scanned again
      {"abcabc", "bc", "X", "aXaX", "aXabc"},
      {"abc", "z", "X", "abc", "abc"},                 // find absent: unchanged
      {"abc", "", "X", "abc", "abc"},                  // empty find: unchanged
      {"abc", "abc", "", "", ""},
      {"ABC", "b", "x", "ABC", "ABC"},                 // exact case
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lwb::ReplaceAll(c.text, c.find, c.repl), c.all) << c.text.toStdString();
    EXPECT_EQ(lwb::ReplaceFirst(c.text, c.find, c.repl), c.first) << c.text.toStdString();
  }
  EXPECT_EQ(lwb::ReplaceChar("a,b,,c", ',', ", "), "a, b, , c");
  EXPECT_EQ(lwb::StripTabs(QVariant("a\tb\t")), "ab");
  EXPECT_EQ(lwb::StripTabs(QVariant(12)), "12");
  // The NUL is appended as a QChar because a plain string literal would end at it.
  EXPECT_EQ(lwb::TrimAtNul(QString("abc") + QChar(0) + "junk"), "abc");
  EXPECT_EQ(lwb::TrimAtNul("abc"), "abc");
}

TEST_F(HelpersTest, PathParts) {
  // The split falls after the last slash or backslash, whichever comes later. The folder keeps its
  // separator, so folder plus name gives the path again.
  struct Case { QString path, name, folder; };
  const Case cases[] = {
      {"C:\\a\\b.jpg", "b.jpg", "C:\\a\\"},
      {"http://host/p/q.gif", "q.gif", "http://host/p/"},
      {"C:\\a\\", "", "C:\\a\\"},
      {"b.jpg", "b.jpg", ""},
      {"", "", ""},
      {"/home/me\\mixed/c.png", "c.png", "/home/me\\mixed/"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lwb::FileNameOf(c.path), c.name) << c.path.toStdString();
    EXPECT_EQ(lwb::FolderOf(c.path), c.folder) << c.path.toStdString();
  }
}

TEST_F(HelpersTest, UrlEscapePathEscapesPercentFirst) {
  // Outer blanks are trimmed and the backslash becomes a slash. If the percent sign were escaped
  // after the space, the new "%20" would turn into "%2520".
  EXPECT_EQ(lwb::UrlEscapePath(" My Pics\\50% off #1.jpg "), "My%20Pics/50%25%20off%20%231.jpg");
  EXPECT_EQ(lwb::UrlEscapePath("$&'*+?"), "%24%26%27%2A%2B%3F");
  EXPECT_EQ(lwb::UrlEscapePath("%20"), "%2520");
}

TEST_F(HelpersTest, EmptyValuesAndNumbers) {
  EXPECT_TRUE(lwb::IsEmptyValue(QVariant()));
  EXPECT_TRUE(lwb::IsEmptyValue(QVariant(QString())));
  EXPECT_TRUE(lwb::IsEmptyValue(QVariant("   ")));
  EXPECT_FALSE(lwb::IsEmptyValue(QVariant(" x ")));
  // Zero is a value: only null and blank text count as empty.
  EXPECT_FALSE(lwb::IsEmptyValue(QVariant(0)));

  struct Case { const char* locale; QVariant value; double number; };
  const Case cases[] = {
      {"en_US", QVariant(""), 0},        {"en_US", QVariant("  "), 0},
      {"en_US", QVariant(), 0},          {"en_US", QVariant("abc"), 0},
      {"en_US", QVariant("12abc"), 0},   {"en_US", QVariant("3.5"), 3.5},
      {"en_US", QVariant(" 1,234.5 "), 1234.5},
      {"de_DE", QVariant("3,5"), 3.5},   {"en_US", QVariant(7), 7},
  };
  for (const Case& c : cases) {
    // Text is read by the default locale, so "3,5" is 3.5 under de_DE. Text that is a number only
    // in part, such as "12abc", gives 0 and not 12.
    QLocale::setDefault(QLocale(c.locale));
    EXPECT_DOUBLE_EQ(lwb::ToNumber(c.value), c.number) << c.value.toString().toStdString();
  }
}

TEST_F(HelpersTest, GuidAndColour) {
  const QString a = lwb::NewGuidString();
  // Upper-case hexadecimal digits only, without braces or hyphens.
  EXPECT_TRUE(QRegularExpression("^[0-9A-F]{32}$").match(a).hasMatch()) << a.toStdString();
  EXPECT_NE(a, lwb::NewGuidString());

  // Red sits in the lowest byte, so the bytes are reversed for HTML: 0x123456 has red 56, green 34
  // and blue 12, giving "563412". Small values are padded to six digits.
  const std::pair<qint32, const char*> colours[] = {
      {0, "000000"}, {255, "FF0000"}, {65280, "00FF00"}, {16711680, "0000FF"},
      {0x123456, "563412"}, {0x0A, "0A0000"}};
  for (const auto& [value, html] : colours) EXPECT_EQ(lwb::ColorToHtml(value), html);
}

// Records the addresses handed to the desktop.
class UrlRecorder : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> urls;
 public slots:
  // Must remain a slot with this name, since QDesktopServices invokes it by the string "open".
  void open(const QUrl& url) { urls << url; }
};

TEST_F(HelpersTest, OpenInBrowserOpensOnlyWebAddressesAndDocuments) {
  UrlRecorder recorder;
  // mailto and ftp are caught too, although they must be refused, so that opening one by mistake
  // would show up in the recorder.
  for (const char* scheme : {"http", "https", "file", "mailto", "ftp"})
    QDesktopServices::setUrlHandler(scheme, &recorder, "open");

  const QString doc = homePath() + "/notes file.txt";
  const QString script = homePath() + "/run.sh";
  const QString hiddenScript = homePath() + "/tool.desktop";
  for (const QString& path : {doc, script, hiddenScript}) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(path == doc ? "hello\n" : "#!/bin/sh\necho hi\n");
  }
  // Only run.sh gets the execute bit. tool.desktop is refused without it, so the permission cannot
  // be the sole test.
  QFile(script).setPermissions(QFile(script).permissions() | QFileDevice::ExeOwner);
  lwb::State().ProgramFolder = homePath();

  struct Case { QString target; bool opened; };
  const Case cases[] = {
      {"https://www.example.com/a?b=1", true},
      {"  http://example.com  ", true},
      {doc, true},
      {QUrl::fromLocalFile(doc).toString(), true},
      {"notes file.txt", true},                  // relative to the program folder
      {script, false},                            // executable
      {hiddenScript, false},                      // a launcher runs a program
      {homePath(), false},                        // a folder
      {homePath() + "/missing.txt", false},
      {"mailto:a@b.com", false},
      {"ftp://example.com/x", false},
      {"javascript:alert(1)", false},
      {"/bin/sh", false},
      {"", false},
  };
  for (const Case& c : cases) {
    recorder.urls.clear();
    EXPECT_EQ(lwb::OpenInBrowser(c.target), c.opened) << c.target.toStdString();
    // The return value and the actual opening must agree: one address when true, none when false.
    EXPECT_EQ(recorder.urls.size(), c.opened ? 1 : 0) << c.target.toStdString();
  }
  recorder.urls.clear();
  lwb::OpenInBrowser(doc);
  ASSERT_EQ(recorder.urls.size(), 1);
  EXPECT_EQ(recorder.urls[0], QUrl::fromLocalFile(doc));
  for (const char* scheme : {"http", "https", "file", "mailto", "ftp"})
    QDesktopServices::unsetUrlHandler(scheme);
}

TEST_F(HelpersTest, RunAndWaitWaitsForTheProgramWithoutAShell) {
  QElapsedTimer clock;
  clock.start();
  // The exit code and the elapsed time together show that the call lasted until the program had
  // ended.
  EXPECT_EQ(lwb::RunAndWait("/bin/sh", {"-c", "sleep 0.3; exit 3"}).exitCode, 3);
  EXPECT_GE(clock.elapsed(), 300);

  // Arguments reach the program as they are: no shell reads them.
  const QString marker = homePath() + "/it's \"a\" b; $(x) `y` &";
  // The word "sh" fills $0, so the marker arrives as $1. The file exists under that exact name
  // only if the quotes, $(x) and backticks were passed on untouched.
  EXPECT_EQ(lwb::RunAndWait("/bin/sh", {"-c", "printf '' > \"$1\"", "sh", marker}).exitCode, 0);
  EXPECT_TRUE(QFile::exists(marker));

  clock.restart();
  // A program that cannot be started gives -1 without a long wait.
  EXPECT_EQ(lwb::RunAndWait(homePath() + "/no-such-program").exitCode, -1);
  EXPECT_LT(clock.elapsed(), 2000);
}

// A program that does not end in time is ended; the windows go on meanwhile.
TEST_F(HelpersTest, RunAndWaitAtMostEndsAProgramThatTakesTooLong) {
  // On a timeout the exit code is -1, the same as for a program that did not start, so timedOut is
  // needed to tell them apart.
  struct Case {
    const char* script;
    int exitCode;
    bool timedOut;
    QString errorOutput;
  } cases[] = {
      {"echo refused >&2; exit 3", 3, false, "refused"},
      {"exit 0", 0, false, ""},
      {"sleep 30", -1, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    // At 20 ms a tick, a 500 ms wait has room for about 25. Asking for more than 5 leaves slack
    // for a busy machine.
    ticker.start(20);
    QElapsedTimer clock;
    clock.start();
    const lwb::ProgramRun run = lwb::RunAndWaitAtMost("/bin/sh", {"-c", c.script}, 500);
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.timedOut, c.timedOut);
    // echo ends its line with a newline, yet "refused" is expected without one, so the error
    // output comes back trimmed.
    EXPECT_EQ(run.errorOutput, c.errorOutput);
    if (c.timedOut) {
      EXPECT_GT(ticks, 5);   // the timers ran while it waited
    }
  }
  const lwb::ProgramRun missing = lwb::RunAndWaitAtMost(homePath() + "/no-such-program", {}, 500);
  EXPECT_EQ(missing.exitCode, -1);
  EXPECT_FALSE(missing.timedOut);
}

TEST_F(HelpersTest, PauseWaitsAndRunsPendingEvents) {
  bool ran = false;
  // Due at 50 ms, well inside the 200 ms pause, so it fires only if Pause keeps handling events.
  QTimer::singleShot(50, [&] { ran = true; });
  QElapsedTimer clock;
  clock.start();
  lwb::Pause(0.2);
  EXPECT_GE(clock.elapsed(), 200);
  EXPECT_TRUE(ran);
  clock.restart();
  // Zero and negative lengths must return promptly.
  lwb::Pause(0);
  lwb::Pause(-1);
  EXPECT_LT(clock.elapsed(), 500);
}

}  // namespace

#include "helpers_test.moc"
