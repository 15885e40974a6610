#pragma once
// Whether the browser engine (Qt WebEngine) can start in this process.
//
// The engine starts inside the program's own process the first time a page is made, and
// where it cannot start (run as root without its sandbox switched off, its helper program
// missing, ...) it ends the whole process on the spot, without a word.  So before the
// first page the program tries the engine once in a child process; when that fails, the
// windows that hold a browser say why in the page's place, and the program runs on.
#include <QString>
#include <QStringList>

class QWidget;

namespace lwb {

// The program and arguments that try the engine in a child process; the program's start
// sets them.  Until they are set the engine is taken to start.
void SetBrowserEngineCheck(const QString& program, const QStringList& arguments);

// Empty when the engine can start in this process; else why it cannot, for the seller.
// The first call after SetBrowserEngineCheck runs the check and waits for it (the child
// is given a minute); later calls give the same answer.
QString BrowserEngineProblem();

// Qt makes the engine's shared OpenGL context with the application object, though only
// pages use it, and that costs a good tenth of a second where OpenGL is slow to start (a
// virtual X server, a software renderer).  Called before the application object is made,
// this hands Qt a context that is made only when the first page is about to be made.
void DeferBrowserEngineGraphics();
// Makes the deferred context, once; nothing when none was deferred.  BrowserEngineProblem
// calls it, and every maker of a page calls that first.
void PrepareBrowserEngineGraphics();

// A widget for the page's place that says the page cannot be shown, and why.
QWidget* BrowserEngineNotice(const QString& problem, QWidget* parent);

}  // namespace lwb
