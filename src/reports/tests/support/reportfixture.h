#pragma once

#include "reports/display.h"
#include "reports/hooks.h"
#include "support/clientfixture.h"
#include "support/testoutput.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>

namespace kita::test {

// A page of a print as an image in the build folder, to be looked at.
inline bool pagePng(const ReportDocument &doc, int page, const QString &name)
{
    if (page >= doc.pages.size())
        return false;
    const QSizeF size = doc.pages.at(page).size / kDotsPerInch * 100;
    QImage img(size.toSize(), QImage::Format_RGB32);
    img.fill(Qt::white);
    img.setDotsPerMeterX(qRound(100 / 0.0254));
    img.setDotsPerMeterY(qRound(100 / 0.0254));
    QPainter p(&img);
    doc.paintPage(p, page, &img);
    p.end();
    return img.save(testOutputFile(name + QStringLiteral(".png")));
}

// Writes a file (made folders included); false when it cannot be written.
inline bool writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(content) == content.size();
}

// The output of a poppler tool over a PDF file.
inline QString poppler(const QString &tool, const QString &pdf, const QStringList &extra = {})
{
    QProcess p;
    p.start(tool, extra + QStringList{pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000))
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline int pdfPages(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    p.waitForFinished(30000);
    for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n'))
        if (line.startsWith(u"Pages:"))
            return line.mid(6).trimmed().toInt();
    return -1;
}

// A test client with the folders of a program installation (program, reports, user,
// temp) and the report layer's preview and printer caught instead of shown.
class ReportFixture : public ClientFixture
{
protected:
    explicit ReportFixture(
        const ClientSetup &setup = ClientSetup().client(QStringLiteral("K1"), 5).clientTables())
        : ClientFixture(setup)
    {
        for (const char *m : {"a", "r", "u", "t", "s"}) {
            const QString folder = dir.path() + u'/' +
                                   QString::fromLatin1(m == std::string("a")   ? "prog"
                                                       : m == std::string("r") ? "prog/reports"
                                                       : m == std::string("u") ? "user"
                                                       : m == std::string("t") ? "tmp"
                                                                               : "system");
            QDir().mkpath(folder);
            ctx.setFolder(QChar::fromLatin1(*m), folder);
        }
        reportsHooks().preview = [this](const ReportDocument &doc, const QString &title, const QString &) {
            previews << doc;
            previewTitles << title;
        };
        reportsHooks().printer = [this](const ReportDocument &doc, const QString &title, bool dialog) {
            printed << doc;
            printedTitles << title;
            printerDialogs << dialog;
            return true;
        };
    }
    QString prog(const QString &rel) const { return dir.path() + QStringLiteral("/prog/") + rel; }
    QString out(const QString &name) const { return dir.path() + u'/' + name; }

    QList<ReportDocument> previews;
    QStringList previewTitles;
    QList<ReportDocument> printed;
    QStringList printedTitles;
    QList<bool> printerDialogs;
};

} // namespace kita::test
