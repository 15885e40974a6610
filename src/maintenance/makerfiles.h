#pragma once
// Files from the maker's web host: the upgrade file (with its copy on the marketplace's
// data host) and the version list.  Their addresses are machine-wide settings (section
// "Maker") with the maker's addresses as defaults.  Every download is https only, also
// after a redirect, with verified certificates.
#include <QByteArray>
#include <QString>

namespace lwb {

QString UpgradeFileUrl();        // Maker/UpgradeFileURL
QString UpgradeFileCopyUrl();    // Maker/UpgradeFileCopyURL
QString DefaultVersionListUrl(); // Maker/VersionListURL: the default of Maint/MPFVersionURL

// The address's content, or empty when the address is not https or the download failed.
// It goes through the proxy of the downloads with its user name and password
// (UseDownloadProxy); the seller is told when they stop it.  The windows keep painting
// while it waits.
QByteArray FetchMakerFile(const QString& url);

// The upgrade file: the maker's, else the copy; empty when neither came.  Decoded as
// UTF-8 when valid, else as Windows-1252.  When the proxy refused it, or it was not asked
// for because the proxy's password could not be read, proxyRefusal (when given) gets why,
// as the seller was told it; otherwise it is emptied.
QString FetchUpgradeFile(QString* proxyRefusal = nullptr);

}  // namespace lwb
