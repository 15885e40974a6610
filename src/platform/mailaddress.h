#pragma once
// Mail addresses as people type and paste them: a bare address ("ann@example.com"), a
// display name with the address in angle brackets ("Zoë Müller <zoe@example.org>",
// "\"Müller, Zoë\" <zoe@example.org>"), several of them separated by commas or
// semicolons.  The envelope of a message takes the bare addresses, one by one, with a
// non-ASCII domain in its ASCII (IDNA) form; a non-ASCII part before the "@" can only go
// to a server that offers SMTPUTF8.
#include <QList>
#include <QString>

namespace lwb {

struct MailAddress {
  QString name;      // the display name, quotes and escapes taken off; empty when none
  QString address;   // the bare address as typed
};

// Reads an address list.  Empty entries (blanks, a separator at the end) are skipped.
// False when an entry cannot be read: *unreadable gets it as typed, and *addresses is
// left empty.  A bare address needs one "@" with a part before it and a domain after
// it; it holds no blanks, control characters, quotes, brackets or separators ("<",
// ">", "\"", "(", ")", ",", ";", ":", "\\"), and its domain has an ASCII (IDNA) form
// (or is an address literal in square brackets).
bool ReadMailAddresses(const QString& text, QList<MailAddress>* addresses, QString* unreadable);

// The bare address as it goes into the envelope and the header: the part before the
// "@" as typed, the domain in its ASCII (IDNA) form when it is not all ASCII.
// address must have been read by ReadMailAddresses.
QString EnvelopeAddress(const QString& address);

// True when the part before the "@" holds characters outside ASCII (SMTPUTF8 needed).
bool NeedsSmtpUtf8(const QString& address);

}  // namespace lwb
