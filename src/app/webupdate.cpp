/*
 * Gets the description of the newest version over libcurl and reduces it to a comparable version
 * number and an address for the info page. The fetched bytes go to the XML parser, and the caller
 * then compares the version's digits and resolves the page against the address the description
 * came from. Between calls only the result of libcurl's global initialisation is kept.
 */
#include "app/webupdate.h"

#include <QUrl>
#include <QXmlStreamReader>
#include <curl/curl.h>

namespace kita {

UpdateFetcher::~UpdateFetcher() = default;

namespace {
constexpr qsizetype kMaxDescription = 1 << 20;

// Called by libcurl for each piece received. Taking fewer bytes than offered makes the transfer
// fail; a total of exactly 1048576 bytes still passes.
size_t collect(char *ptr, size_t size, size_t nmemb, void *userdata)
{
    auto *buf = static_cast<QByteArray *>(userdata);
    const size_t n = size * nmemb;
    if (buf->size() + qsizetype(n) > kMaxDescription)
        return 0; // aborts the transfer
    buf->append(ptr, qsizetype(n));
    return n;
}
} // namespace

bool CurlUpdateFetcher::fetch(const QString &url, QByteArray &data, QString &error)
{
    data.clear();
    // Runs once in the process; a failure is remembered too, so later fetches end here.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!initialised) {
        error = QStringLiteral("curl_global_init");
        return false;
    }
    CURL *curl = curl_easy_init();
    if (!curl) {
        error = QStringLiteral("curl_easy_init");
        return false;
    }
    const QByteArray u = url.toUtf8();
    char errbuf[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(curl, CURLOPT_URL, u.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https,file");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 10L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Without this an HTTP error page (status 400 and up) would arrive as if it were the
    // description.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &data);
    const CURLcode rc = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    if (rc != CURLE_OK) {
        // curl does not fill errbuf for each error, so the general text for the code stands in.
        error = QString::fromUtf8(errbuf[0] ? errbuf : curl_easy_strerror(rc));
        // Pieces received before the failure are dropped; the caller gets no half document.
        data.clear();
        return false;
    }
    return true;
}

bool parseUpdateInfo(const QByteArray &xml, UpdateInfo &info)
{
    info = UpdateInfo();
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        if (r.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString name = r.name().toString().toLower();
        QString *target = name == u"version"      ? &info.version
                          : name == u"versionstr" ? &info.versionstr
                          : name == u"infofile"   ? &info.infofile
                                                  : nullptr;
        // The first filled element of a name wins. Child elements are skipped instead of ending
        // the parse with an error.
        if (target && target->isEmpty())
            *target = r.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
    }
    // info may be partly filled when this fails, so callers go by the result.
    if (r.hasError())
        return false;
    return versionDigits(info.version) > 0;
}

// Digits after the fourth are ignored, and a shorter text gives a smaller number: "7.5" is 75, not
// 7500.
int versionDigits(const QString &version)
{
    QString digits;
    for (QChar c : version) {
        if (c.isDigit())
            digits.append(c);
        if (digits.size() == 4)
            break;
    }
    return digits.toInt();
}

QString infoPageUrl(const QString &infofile, const QString &descriptionUrl)
{
    if (infofile.trimmed().isEmpty())
        return QString();
    const QUrl base(descriptionUrl);
    // A plain "info.html" replaces the file name at the end of the description's path. Against a
    // file: description it stays file: and gives "".
    const QUrl page = base.resolved(QUrl(infofile.trimmed()));
    if (!page.isValid() || page.scheme().toLower() != u"https")
        return QString();
    return page.toString();
}

} // namespace kita
