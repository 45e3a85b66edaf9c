#pragma once

#include <QDate>
#include <QString>

namespace kita {

// A PKCS#12 client certificate as loaded with its password.
struct Pkcs12Info
{
    bool loaded = false;
    QDate validFrom, validTo;
    // Why it did not load; wrongPassword when the file's integrity check failed.
    QString error;
    bool wrongPassword = false;
};
Pkcs12Info readPkcs12(const QString &file, const QString &password);

// Validity information of a client certificate as the certificate form and the portal
// parameter forms show it; certbis gets the last day of validity (empty when none was
// found). A certificate counts as valid through its last day: the same rule serves the
// connection, the test of a new certificate and this text.
QString getcertinfo(const QString &file, const QString &password, QDate *certbis = nullptr);
// True when a certificate whose last day is lastDay may still be used on today.
bool certificateValidOn(const QDate &lastDay, const QDate &today);

} // namespace kita
