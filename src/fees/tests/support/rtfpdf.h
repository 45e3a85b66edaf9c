#pragma once

// An RTF fragment put into a document, converted to PDF by LibreOffice and read back
// as text by pdftotext.

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <gtest/gtest.h>

namespace kita::test {

inline bool officeToolsPresent()
{
    return !QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

// The text of the PDF of {\rtf1 ... fragment}; the fragment must be 7-bit RTF.
inline QString rtfFragmentAsPdfText(const QString &fragment, const QString &dir)
{
    const QString doc =
        QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Liberation Sans;}}"
                       "\\f0\\fs20 ") +
        fragment + QStringLiteral("\\par }");
    const QString rtfFile = dir + QStringLiteral("/fragment.rtf");
    QFile f(rtfFile);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    QByteArray bytes;
    for (const QChar c : doc) {
        EXPECT_LT(c.unicode(), 128) << "the fragments are 7-bit RTF";
        bytes += char(c.unicode());
    }
    f.write(bytes);
    f.close();
    QProcess lo;
    lo.start(QStandardPaths::findExecutable(QStringLiteral("soffice")),
             {QStringLiteral("-env:UserInstallation=file://") + dir + QStringLiteral("/lo"),
              QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("pdf"),
              QStringLiteral("--outdir"), dir, rtfFile});
    if (!lo.waitForFinished(180000))
        return {};
    QProcess text;
    text.start(QStandardPaths::findExecutable(QStringLiteral("pdftotext")),
               {QStringLiteral("-layout"), dir + QStringLiteral("/fragment.pdf"), QStringLiteral("-")});
    if (!text.waitForFinished(60000))
        return {};
    return QString::fromUtf8(text.readAllStandardOutput());
}

} // namespace kita::test
