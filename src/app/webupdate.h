#pragma once

#include <QByteArray>
#include <QString>

namespace kita {

// Fetches the web-update description. The check only reads it: nothing is ever
// downloaded and run.
class UpdateFetcher
{
public:
    virtual ~UpdateFetcher();
    // The document at url; false with a reason when it cannot be had.
    virtual bool fetch(const QString &url, QByteArray &data, QString &error) = 0;
};

// libcurl with certificate and host-name checks on; HTTPS (and file: for a local
// description) only, redirects only to HTTPS, bounded time and size.
class CurlUpdateFetcher : public UpdateFetcher
{
public:
    bool fetch(const QString &url, QByteArray &data, QString &error) override;
};

// The elements of the description.
struct UpdateInfo
{
    QString version;    // e.g. "7506"
    QString versionstr; // the version as shown to users
    QString infofile;   // address of the info page
};

// Reads the XML description; false when it holds no version.
bool parseUpdateInfo(const QByteArray &xml, UpdateInfo &info);
// The number of the first four digits of a version text ("7.5-06" -> 7506); 0 without.
int versionDigits(const QString &version);
// The info page as an absolute https address (relative ones resolved against the
// description's address); "" for any other scheme.
QString infoPageUrl(const QString &infofile, const QString &descriptionUrl);

} // namespace kita
