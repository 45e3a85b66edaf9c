/*
 * Reads a PKCS#12 file with OpenSSL and turns its validity dates into the German text shown to the
 * user. getcertinfo checks its input, lets readPkcs12 decode the file and judges the last day
 * through certificateValidOn. readPkcs12 puts failures into the returned struct, so loaded has to
 * be checked before the dates are used.
 */
#include "portals/portalcert.h"

#include "util/appcontext.h"

#include <QFile>
#include <QFileInfo>
#include <openssl/asn1.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

namespace kita {

namespace {

// A struct tm counts years from 1900 and months from 0, so tm_year 125 with tm_mon 0 becomes
// January 2025. Null or unreadable times give an invalid date.
QDate asnDate(const ASN1_TIME *t)
{
    struct tm tm = {};
    if (!t || ASN1_TIME_to_tm(t, &tm) != 1)
        return QDate();
    return QDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

} // namespace

Pkcs12Info readPkcs12(const QString &file, const QString &password)
{
    Pkcs12Info info;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        info.error = QStringLiteral("Fehler beim Laden des Zertifikats");
        return info;
    }
    const QByteArray data = f.readAll();
    // d2i_PKCS12 moves the pointer it is given, hence this separate copy.
    const unsigned char *p = reinterpret_cast<const unsigned char *>(data.constData());
    PKCS12 *p12 = d2i_PKCS12(nullptr, &p, long(data.size()));
    if (!p12) {
        info.error = QStringLiteral("Die Datei ist kein PKCS#12-Zertifikat");
        return info;
    }
    const QByteArray pw = password.toUtf8();
    // Checking the MAC before parsing lets a password that does not fit be told apart from other
    // load errors.
    if (PKCS12_verify_mac(p12, pw.constData(), int(pw.size())) != 1) {
        PKCS12_free(p12);
        info.wrongPassword = true;
        info.error = QStringLiteral("Failed to verify MAC: wrong password");
        return info;
    }
    EVP_PKEY *key = nullptr;
    X509 *cert = nullptr;
    const int ok = PKCS12_parse(p12, pw.constData(), &key, &cert, nullptr);
    PKCS12_free(p12);
    // Parsing can succeed on a file that holds no certificate, so cert is tested too.
    if (ok != 1 || !cert) {
        info.error = QStringLiteral("Fehler beim Laden des Zertifikats");
        EVP_PKEY_free(key);
        X509_free(cert);
        ERR_clear_error();
        return info;
    }
    info.loaded = true;
    // The get0 calls return times still owned by cert; they must be converted before X509_free.
    info.validFrom = asnDate(X509_get0_notBefore(cert));
    info.validTo = asnDate(X509_get0_notAfter(cert));
    EVP_PKEY_free(key);
    X509_free(cert);
    return info;
}

bool certificateValidOn(const QDate &lastDay, const QDate &today)
{
    return lastDay.isValid() && lastDay >= today;
}

QString getcertinfo(const QString &file, const QString &password, QDate *certbis)
{
    // Cleared first, so that each early return leaves it empty.
    if (certbis)
        *certbis = QDate();
    if (file.isEmpty() || password.isEmpty())
        return QString();
    if (!QFileInfo::exists(file))
        return QStringLiteral("Zertifikatsdatei nicht vorhanden!");
    const Pkcs12Info info = readPkcs12(file, password);
    if (!info.loaded) {
        if (info.wrongPassword)
            return QStringLiteral("Das Passwort passt nicht zum angegebenen Zertifikat!");
        return info.error.isEmpty() ? QStringLiteral("Fehler beim Laden des Zertifikats") : info.error;
    }
    if (!info.validFrom.isValid() || !info.validTo.isValid())
        return QStringLiteral("Gültigkeitszeitraum konnte nicht ermittelt werden");
    // Set before the expiry test: an expired certificate still reports its last day.
    if (certbis)
        *certbis = info.validTo;
    const QString to = info.validTo.toString(QStringLiteral("dd.MM.yyyy"));
    if (!certificateValidOn(info.validTo, appContext().today()))
        return QStringLiteral("Zertifikat abgelaufen am ") + to;
    return QStringLiteral("Zertifikat gültig von ") + info.validFrom.toString(QStringLiteral("dd.MM.yyyy")) +
           QStringLiteral(" bis ") + to;
}

} // namespace kita
