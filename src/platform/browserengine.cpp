#include "platform/browserengine.h"

#include <QApplication>
#include <QLabel>
#include <QOpenGLContext>
#include <QProcess>
#include <QRegularExpression>
#include <optional>
#include <unistd.h>

#include "platform/childprocesses.h"

// Qt's own hooks for the context that OpenGL users share (the browser engine sets it
// through them too).
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
Q_GUI_EXPORT QOpenGLContext* qt_gl_global_share_context();
QT_END_NAMESPACE

namespace lwb {
namespace {

// The shared context handed to Qt before the application object, and whether it has been
// made since.
QOpenGLContext* deferredContext = nullptr;
bool deferredContextMade = false;

void deleteDeferredContext() {
  if (qt_gl_global_share_context() == deferredContext) qt_gl_set_global_share_context(nullptr);
  delete deferredContext;
  deferredContext = nullptr;
}

struct Check {
  QString program;
  QStringList arguments;
  std::optional<QString> problem;   // set once the check has run
};

Check& check() {
  static Check c;
  return c;
}

bool sandboxSwitchedOff() {
  return !qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX") ||
         qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").contains(QLatin1String("--no-sandbox"));
}

// The engine's own words from the child's output: its error lines
// ("[pid:tid:time:ERROR:file(line)] text"), else the last lines it wrote.
QString engineReport(const QString& output) {
  static const QRegularExpression errorLine(QStringLiteral(R"(^\[[^\]]*:(?:ERROR|FATAL):[^\]]*\]\s*(.*)$)"));
  QStringList errors;
  QStringList lines;
  for (const QString& raw : output.split(u'\n')) {
    const QString line = raw.trimmed();
    if (line.isEmpty()) continue;
    lines << line;
    if (const QRegularExpressionMatch m = errorLine.match(line); m.hasMatch()) errors << m.captured(1);
  }
  return (errors.isEmpty() ? lines.mid(std::max<qsizetype>(0, lines.size() - 3)) : errors).join(u' ');
}

QString runCheck(const Check& c) {
  QProcess child;
  child.setProgram(c.program);
  child.setArguments(c.arguments);
  child.setProcessChannelMode(QProcess::MergedChannels);
  StartOwnProgram(child);
  if (!child.waitForStarted()) return QStringLiteral("The program that tries it could not be started (%1).").arg(c.program);
  if (!child.waitForFinished(60000)) {
    EndOwnProgram(child);
    return QStringLiteral("It did not answer within a minute.");
  }
  if (child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0) return QString();
  if (geteuid() == 0 && !sandboxSwitchedOff())
    return QStringLiteral(
        "It does not run for the root user unless its sandbox is switched off (environment variable "
        "QTWEBENGINE_DISABLE_SANDBOX=1).  Start the program as an ordinary user.");
  const QString report = engineReport(QString::fromLocal8Bit(child.readAll()));
  return report.isEmpty() ? QStringLiteral("It ended with code %1.").arg(child.exitCode())
                          : QStringLiteral("It reported: ") + report;
}

}  // namespace

void SetBrowserEngineCheck(const QString& program, const QStringList& arguments) {
  check() = {program, arguments, std::nullopt};
}

void DeferBrowserEngineGraphics() {
  if (QCoreApplication::instance() || qt_gl_global_share_context()) return;
  // Qt and the engine make a context of their own only where none is set.
  deferredContext = new QOpenGLContext;
  qt_gl_set_global_share_context(deferredContext);
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  // Gone with the application object, while the platform it was made on still exists.
  qAddPostRoutine(deleteDeferredContext);
}

void PrepareBrowserEngineGraphics() {
  if (!deferredContext || deferredContextMade) return;
  deferredContextMade = true;
  deferredContext->setFormat(QSurfaceFormat::defaultFormat());
  deferredContext->setScreen(QGuiApplication::primaryScreen());
  deferredContext->create();
}

QString BrowserEngineProblem() {
  PrepareBrowserEngineGraphics();
  Check& c = check();
  if (c.program.isEmpty()) return QString();
  if (!c.problem) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    c.problem = runCheck(c);
    QApplication::restoreOverrideCursor();
  }
  return *c.problem;
}

QWidget* BrowserEngineNotice(const QString& problem, QWidget* parent) {
  auto* notice = new QLabel(
      QStringLiteral("This page cannot be shown: the browser engine could not start.  ") + problem +
          QStringLiteral("\n\nEverything else works as before; your listings and settings are kept."),
      parent);
  notice->setObjectName(QStringLiteral("browserEngineNotice"));
  notice->setWordWrap(true);
  notice->setAlignment(Qt::AlignCenter);
  notice->setTextInteractionFlags(Qt::TextSelectableByMouse);
  notice->setMargin(12);
  return notice;
}

}  // namespace lwb
