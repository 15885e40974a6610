// A write whose failure is caught and passed over without a word leaves the seller
// believing it was stored.  The program's source (src/) is read, line comments left out:
// every catch that passes a failure over in silence (an empty block, or a bare return)
// after a try that writes to the database, and every write run through one of the
// helpers that pass any failure over (step, Quietly, applyStep, passOver), is named here
// with why nothing of the seller's is lost there; a new one fails.  The windows' saves
// themselves are tried against a read-only database by their own tests.
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include "support/fixture.h"
#include "support/object_files.h"

namespace {

// The code of a source file without its line comments.
QString codeWithoutComments(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    ADD_FAILURE() << "cannot read " << path.toStdString();
    return {};
  }
  QString code;
  for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) code += line.section(QStringLiteral("//"), 0, 0) + u'\n';
  return code;
}

// The position after the brace that closes the one at open.
qsizetype afterBracedBlock(const QString& code, qsizetype open) {
  int depth = 0;
  for (qsizetype i = open; i < code.size(); ++i) {
    if (code[i] == u'{') ++depth;
    else if (code[i] == u'}' && --depth == 0) return i + 1;
  }
  return code.size();
}

// "file: call" for each catch that passes over in silence the failure of a try that
// writes, "file: helper: call" for each write a passing-over helper runs; the call is the
// first write of the try or of the helper's work.
QStringList silentWriteFailures() {
  const QRegularExpression tryStart(QStringLiteral(R"(\btry\s*\{)"));
  const QRegularExpression passingOver(
      QStringLiteral(R"(\b(step|Quietly|applyStep|passOver)\s*\(\s*\[[^\]]*\]\s*(\([^)]*\))?\s*\{)"));
  const QRegularExpression catchStart(QStringLiteral(R"(\s*catch\s*\([^)]*\)\s*\{)"));
  const QRegularExpression writes(QStringLiteral(
      R"(\b(execute|Update|commitTrans|AddNew|Delete|SetListingColumn|WriteListingColumns|WriteRow|WriteUsersRow|SaveRecord|)"
      R"(ReplaceThemeBlob|AddTheme|DeleteTheme|CreateSortIndex|createIndex|createTable|dropTable|addField|dropField|)"
      R"(run)\s*\()"));
  // Taking a transaction back is no word to the seller.
  const QRegularExpression undo(QStringLiteral(R"(try\s*\{[^{}]*\}\s*catch\s*\([^)]*\)\s*\{\s*\}|[\w.>-]*rollback\(\)\s*;)"));
  const QRegularExpression silent(QStringLiteral(R"(^\s*(return\s*(true\s*)?;)?\s*$)"));

  const QString root = lwbtest::sourceTreePath(QStringLiteral("src"));
  QStringList found;
  QDirIterator files(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
  while (files.hasNext()) {
    const QString path = files.next();
    const QString code = codeWithoutComments(path);
    for (QRegularExpressionMatchIterator h = passingOver.globalMatch(code); h.hasNext();) {
      const QRegularExpressionMatch helper = h.next();
      const qsizetype workEnd = afterBracedBlock(code, helper.capturedEnd() - 1);
      const QRegularExpressionMatch write = writes.match(code.mid(helper.capturedEnd(), workEnd - helper.capturedEnd()));
      if (write.hasMatch())
        found << path.mid(root.size() + 1) + QStringLiteral(": ") + helper.captured(1) + QStringLiteral(": ") +
                     write.captured(1);
    }
    for (QRegularExpressionMatchIterator t = tryStart.globalMatch(code); t.hasNext();) {
      const QRegularExpressionMatch attempt = t.next();
      const qsizetype bodyEnd = afterBracedBlock(code, attempt.capturedEnd() - 1);
      const QRegularExpressionMatch write = writes.match(code.mid(attempt.capturedEnd(), bodyEnd - attempt.capturedEnd()));
      const auto handlerAt = [&](qsizetype at) {
        return catchStart.match(code, at, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
      };
      qsizetype next = bodyEnd;
      for (QRegularExpressionMatch handler = handlerAt(next); handler.hasMatch(); handler = handlerAt(next)) {
        next = afterBracedBlock(code, handler.capturedEnd() - 1);
        QString handling = code.mid(handler.capturedEnd(), next - 1 - handler.capturedEnd());
        handling.remove(undo);
        if (write.hasMatch() && silent.match(handling).hasMatch())
          found << path.mid(root.size() + 1) + QStringLiteral(": ") + write.captured(1);
      }
    }
  }
  found.sort();
  return found;
}

TEST(WriteFailureTest, AFailedWriteIsPassedOverSilentlyOnlyWhereNothingOfTheSellersIsLost) {
  const QStringList allowed = {
      // The new listing's identifier: the check before a submission gives one to a
      // listing that lacks it.
      "mainwindow/frmitems_commands.cpp: step: execute",
      // The sort index only speeds the view up: the view shows, sorted without it.
      "mainwindow/frmitems_views.cpp: CreateSortIndex",
      // The program's own data made from the category tables (attribute indexes, the
      // categories never offered): what is not stored now is made again by the next pass.
      "specifics/attributes.cpp: commitTrans",
      "specifics/categories.cpp: execute",
      // Half-made parts tables dropped after a failure that was reported.
      "specifics/partsdata.cpp: dropTable",
      // The attribute types made again by the refresh that follows.
      "specifics/services.cpp: passOver: dropTable",
      // A certification the marketplace no longer takes, set to "None" for the preview's
      // list; the request sends "None" whatever is stored.
      "submission/detaillist.cpp: SetListingColumn",
      // The site and the country chosen in the wizard, in the larger edition's row: the
      // step's Next writes them again and says so when it cannot.
      "wizard/frmwizard_fields.cpp: passOver: WriteUsersRow",
      "wizard/frmwizard_fields.cpp: passOver: WriteUsersRow",
  };
  EXPECT_EQ(silentWriteFailures(), allowed);
}

// The listing in the editor is saved only where a save that fails is told and either stops
// the command or leaves the listing in the editor as typed (a read of it again keeps what
// was typed).  The object files answer which sources save it, however they spell it; a
// source stands for all its calls, as calls inside one object file do not show.
TEST(WriteFailureTest, TheListingInTheEditorIsSavedOnlyWhereAFailedSaveKeepsWhatWasTyped) {
  lwbtest::ExpectCalledOnlyByTheAllowed(
      {"a save of the listing in the editor",
       QRegularExpression(QStringLiteral(
           R"(^lwb::(ListingEditor::SaveRecord|frmItems::SaveRecord|frmItems::SaveBeforeLeaving|SaveEditorRecord)\(\)$)")),
       {
           "editor/listingeditor_rules.cpp",       // a picture slot emptied: told, the slot stays empty
           "followup/followupbase.cpp",            // told; the commands that need the listing stored stop:
           "followup/frmendlisting.cpp",           //   ending a listing early,
           "followup/refreshall.cpp",              //   refreshing all listings,
           "followup/refreshcommands.cpp",         //   refreshing the listings chosen,
           "followup/resend.cpp",                  //   sending the checkout details again
           "mainwindow/aftersalewiring.cpp",       // told; the cleanup stops; an archive stays a change
           "mainwindow/frmitems_commands.cpp",     // told; each command stops, Delete keeps the listing shown
           "mainwindow/frmitems_load.cpp",         // the program's end asks, or the activity log names it
           "mainwindow/frmitems_menus.cpp",        // told; the imports stop
           "mainwindow/frmitems_views.cpp",        // told; moves, views and copies stop
           "pictures/frmprocessimage.cpp",         // the studio's picture: told, its path stays in its box
           "pictures/pictureslots.cpp",            // told; the picture commands stop
           "submission/startauction.cpp",          // the marketplace's answer: told, it stays in the editor
           "submission/submitcheck.cpp",           // told; the submission stops
           "submission/webpictures.cpp",           // told; the picture window does not open
       }});
}

}  // namespace
