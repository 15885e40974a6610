/*
 * Turns the outcome of a mail connection or mail command into a text or a message box.
 * ShowSmtpFailure chooses the text and the detail from a NetResult, and showMailConnectText puts
 * the common lead-in before them and shows the box. Error numbers become string-table texts
 * through kRuns, which both the lookup and the test for a known number search by way of runOf.
 */
#include "core/mailerror.h"

#include "core/optionspages.h"
#include "core/strings.h"
#include "platform/dialogs.h"
#include "platform/mailaddress.h"
#include "platform/smtp.h"

namespace lwb {

namespace {

// Runs of error numbers and the string-table text of the first number of each run; the
// numbers of a run have consecutive texts.
struct Run {
  int first;
  // Inclusive; a run of one number has first equal to last.
  int last;
  int text;
};

// The runs must not overlap, since the first match wins. 20165 lies in the run 20162 to 20167,
// which starts at text 350, so its text is 350 + 20165 - 20162 = 353.
constexpr Run kRuns[] = {
    {20103, 20103, 347}, {20162, 20167, 350}, {20302, 20302, 348}, {20303, 20303, 349},
    {25005, 25005, 356}, {25010, 25010, 357}, {25014, 25015, 358}, {25023, 25023, 360},
    {25025, 25025, 361}, {25036, 25049, 362}, {25050, 25050, 376}, {25051, 25072, 377},
    {25092, 25094, 399}, {26002, 26005, 402},
};

// Gives null for a number between runs, such as 25011.
const Run* runOf(int number) {
  for (const Run& run : kRuns)
    if (number >= run.first && number <= run.last) return &run;
  return nullptr;
}

}  // namespace

NetResult SmtpUtf8Refusal(const SmtpClient& smtp, const QString& address, int field, const QString& host) {
  if (!NeedsSmtpUtf8(address) || smtp.offers(QStringLiteral("SMTPUTF8"))) return {};
  // The three values go into one arg call, so a "%2" inside the address is not taken for a place
  // to fill. The field's text loses its colon because it stands in quotes within the sentence.
  return net::failure(NetError::NotOffered, neterr::kBadAddress,
                      QStringLiteral("the address \"%1\" in \"%2\" has letters outside ASCII before the \"@\", and "
                                     "the mail server %3 does not take such addresses (it does not offer SMTPUTF8).")
                          .arg(address, LoadResString(field).remove(u':'), host.trimmed()));
}

bool HasMailConnectErrorText(int number) { return runOf(number) != nullptr; }

QString MailConnectErrorText(int number) {
  if (const Run* run = runOf(number)) return LoadResString(run->text + number - run->first);
  return LoadResString(23) + u' ' + QString::number(number);
}

namespace {

void showMailConnectText(const QString& message, const QString& detail, QWidget* parent) {
  QString text = LoadResString(406) + QStringLiteral("\r\n\r\n") + message;
  if (!detail.isEmpty()) text += QStringLiteral("\r\n") + detail;
  MsgBox(text, vbExclamation, LoadResString(407), parent);
}

}  // namespace

void ShowMailConnectError(int number, const QString& detail, QWidget* parent) {
  showMailConnectText(MailConnectErrorText(number), detail, parent);
}

void ShowSmtpFailure(const NetResult& result, QWidget* parent) {
  // A refusal's text has a "#" where the server's reply goes.
  if (result.number == neterr::kSmtpRefused) {
    // The reply is already inside the text, so the detail stays empty.
    showMailConnectText(MailConnectErrorText(result.number).replace(u'#', result.replyText()), QString(), parent);
    return;
  }
  // The client's reason is dropped only when the table explains the number and the reason does not
  // matter.
  QString detail = HasMailConnectErrorText(result.number) && !result.reasonMatters ? QString() : result.errorText;
  // The advice begins with its own line break, which sets it apart from whatever comes before it.
  // The box's caption is cut at its first "(".
  if (result.number == neterr::kTlsRequired)
    detail += QStringLiteral("\r\nTo send through this server without authentication, clear the box \"%1\" on "
                             "%2; to send with it, choose a mail server or port that offers TLS (STARTTLS).")
                  .arg(LoadResString(1264).section(u'(', 0, 0).trimmed(), SettingPlace("UseAuthentication"));
  ShowMailConnectError(result.number, detail, parent);
}

void ShowMailPortError(QWidget* parent) {
  MsgBox(LoadResString(406) + QStringLiteral("\r\n\r\nThe mail port must be a number from 1 to 65535."), vbExclamation,
         LoadResString(407), parent);
}

}  // namespace lwb
