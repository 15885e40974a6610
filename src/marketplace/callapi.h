#pragma once
// The one road to the marketplace: CallApi sends a request over HTTPS with the session
// token in place of the account, waits for the answer while the windows stay alive, and
// turns the answer into a document or an error number, a summary and details.
//
//   int err = 0; QString summary, details;
//   std::optional<XmlDocument> answer = CallApi(request, err, summary, details);
//   if (err > 0) ShowApiError(area, headline, resultLine, err, summary, details, false);
//   else if (answer) ...read it...
//
// An error number below 1 is success.  Some answers come back as a document and a
// non-zero number: the warnings 319, 471 and 474 and the error 488 (a duplicate listing).
// Callers that read the document also test that there is one: a call can end without a
// document and with number 0 (no session token, after its own message).  A request whose
// UserPassword is empty is not sent: number 1, the summary saying the password is not set.
//
// Settings: the endpoint is State().ApiServerUrl and must be an https:// address
// (certificates are always verified); State().UseApiCompression asks for gzip answers;
// Options/APICompatibilityLevel under the settings name "Lotwise Basic" (default "309")
// goes into every call; Options/APITimeLimit (seconds, default 120, under the running
// edition's settings name) bounds every wait.  The developer keys of the token request
// are the machine-wide settings of the section "DeveloperKeys" (the certificate IDs held
// by the secret store): ProductionDeveloperId, ProductionApplicationId, ProductionCertificateId and
// the same three with "Test" in place of "Production" for an endpoint whose address
// contains "qa.".
#include <QByteArray>
#include <QString>
#include <optional>

#include "marketplace/request.h"
#include "platform/http.h"
#include "platform/xml.h"

namespace lwb {

std::optional<XmlDocument> CallApi(const ApiRequest& request, int& errNumber,
                                   QString& errSummary, QString& errDetails);

// Fetches a session token for the account (the request's RequestUserId and
// RequestPassword elements, sent as they are) with the developer keys.  Returns the token,
// or an empty text with the failure in the out-values.  A token that comes with a
// warning leaves the warning in the out-values.  A password that the keyring could not give
// when it was copied (the seller's, or the subscribed account's) is read again now and left
// in password; one still not read, or empty, is never sent: the failure says which and why.
QString FetchApiToken(const XmlElement& userId, XmlElement& password, int siteId,
                      int& errNumber, QString& errSummary, QString& errDetails);

// The session token for the account: the one held when it is for the same user ID (as
// written), else a new one (FetchApiToken), kept in the shared state.  Empty, with the
// failure in the out-values and shown to the seller, when none can be had.  CallApi and the
// picture service take their tokens here.
QString SessionToken(const XmlElement& userId, XmlElement& password, int siteId, int& errNumber,
                     QString& errSummary, QString& errDetails);

// Blanks every control character (below 32 other than tab, line feed and carriage
// return, and 127 to 159) and keeps every other character.  The cleaned text is returned
// and also left in the caller's variable.
QString SanitizeInput(QString& text);

// What CallApi makes of an answer once the transport is done: the clean-up of the text,
// the parse and the outcome.
struct ApiAnswer {
  std::optional<XmlDocument> document;
  int errNumber = 0;
  QString errSummary;
  QString errDetails;
  bool tokenError = false;   // error 930, 931 or 932: the session token was refused
  QString parseMessage;      // text of the box shown for an answer that does not parse
};
ApiAnswer ReadApiAnswer(const QString& verb, const HttpResponse& response);

}  // namespace lwb
