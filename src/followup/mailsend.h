#pragma once
// Sending one e-mail note: through the seller's mail server (SMTP), or by handing it to
// the desktop's mail composer.
//
// The message to the mail server carries From, To, Cc (when given), Date and Subject,
// then MIME-Version, Content-Type (plain text, UTF-8) and Content-Transfer-Encoding: a
// text that is all ASCII in lines of at most 998 bytes goes as it is ("7bit"), any other
// as quoted-printable; a subject that is not all ASCII is encoded as RFC 2047 words.
// There is no Reply-To.  Lines end with CR LF.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <functional>

#include "platform/mailaddress.h"
#include "platform/net.h"
#include "platform/smtp.h"

namespace lwb {

struct MailNote {
  QString from;
  QString to;
  QString cc;        // empty: no copy
  QString subject;
  QString text;      // line ends of any kind
};

// True when a header value of the note (To, Cc or Subject) holds CR or LF: such a note
// is not sent.
bool HasHeaderLineBreak(const MailNote& note);

// The Date header's value for a local date and time: "Tue, 06 Dec 2005 14:03:07 -0500",
// with English day and month names whatever the locale, and the zone's real offset from
// UTC at that moment in hours and minutes.
QString MailDateHeader(const QDateTime& local);

// The note's addresses as read from its From (the seller's settings), To and cc.
struct NoteAddresses {
  QList<MailAddress> from;   // exactly one
  QList<MailAddress> to;     // at least one
  QList<MailAddress> cc;
};

// Reads the note's address lists (mailaddress.h).  An address that cannot be read is a
// BadInput failure with number kBadAddress and a text that names the field ("To:",
// "cc:", or the From Address of the settings) and the address; an empty From or To
// fails with kNoSender or kNoRecipient.
NetResult ReadNoteAddresses(const MailNote& note, NoteAddresses* addresses);

// The whole message (header and text) as it goes to the server.  From, To and Cc keep
// the display names (RFC 2047 words where not ASCII) and carry the addresses in their
// envelope form (EnvelopeAddress).
QByteArray ComposeMailMessage(const MailNote& note, const NoteAddresses& addresses, const QDateTime& date);

// The mail server's conversation for one note.  The addresses are read first: one that
// cannot be read ends the send before any connection.  Then: connect (TLS whenever
// offered, verified); when an address has letters outside ASCII before the "@", a
// server that does not offer SMTPUTF8 ends the send (NotOffered, kBadAddress, naming
// the address) and one that does gets MAIL FROM with SMTPUTF8; authenticate when asked
// for and the server offers it: over TLS with LOGIN or PLAIN, and never without TLS (a
// server offering AUTH without TLS ends the send with TlsRequired and nothing is sent;
// one offering no AUTH at all gets the note without); MAIL FROM, one RCPT TO for each
// address of To and Cc, DATA, QUIT.  status(text number) is called before the address,
// message and disconnect steps (250, 251, 252) and with 0 when a step is done.  The
// first failing step ends the conversation and is returned; every negative reply is a
// failure.
NetResult SendBySmtp(const SmtpSettings& server, bool authenticate, const MailNote& note, const QDateTime& date,
                     const std::function<void(int text)>& status);

// Hands the note to the desktop's mail composer (xdg-email on the PATH), with To, Cc,
// subject and text as arguments.  The composer cannot say whether the seller sent it.
enum class ComposerOutcome {
  Opened,    // the composer took the note
  Missing,   // there is no composer to run
  Failed,    // it could not be started or it ended with a failure; errorText says why
};
ComposerOutcome OpenInMailComposer(const MailNote& note, QString* errorText);

}  // namespace lwb
