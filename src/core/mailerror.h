#pragma once
// The message of a failed connection to the mail server or a refused mail command.
#include <QString>

#include "platform/net.h"

class QWidget;

namespace lwb {

class SmtpClient;

// An address with letters outside ASCII before the "@" goes only to a mail server that
// offers SMTPUTF8.  For a session with one that does not, the refusal (NotOffered,
// kBadAddress) whose text, a clause that follows a lead-in ("The note was not sent: "),
// names the address, the field it was given in (a string-table text, "To:") and the
// server (host); success otherwise.
NetResult SmtpUtf8Refusal(const SmtpClient& smtp, const QString& address, int field, const QString& host);

// The text that explains a mail connection error number (texts 347 to 405 of the string
// table); "Error:", a blank and the number for a number the table does not know.
QString MailConnectErrorText(int number);
bool HasMailConnectErrorText(int number);

// "The attempt to connect failed with the following message:", two line breaks and the
// text of the number, titled "Connection failed", with the exclamation icon.  A detail
// (the server's reply, or the reason of a failure the table has no text for) follows on
// a line of its own.
void ShowMailConnectError(int number, const QString& detail = QString(), QWidget* parent = nullptr);
// That message for a failed step of the SMTP client: the text of its error number, with
// the server's reply in the place of its "#" when the server refused the step, or the
// client's reason when the table has no text for the number or the reason matters
// (NetResult::reasonMatters: the note may have gone); credentials refused for
// want of TLS also get what to change in the settings.
void ShowSmtpFailure(const NetResult& result, QWidget* parent = nullptr);
// That message for a mail port that is not a number from 1 to 65535.
void ShowMailPortError(QWidget* parent = nullptr);

}  // namespace lwb
