#pragma once

#include "reports/display.h"
#include "reports/hooks.h"
#include "support/testoutput.h"
#include "util/appcontext.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QStringList>

namespace kita::test {

// The prints of the payment files caught instead of printed, the shipped layouts in
// the reports folder.
class PrintCatcher
{
public:
    PrintCatcher(SimpleContext &ctx, const QString &folder)
    {
        QDir().mkpath(folder);
        ctx.setFolder(u'r', folder);
        reportsHooks().printer = [this](const ReportDocument &doc, const QString &, bool) {
            printed << doc;
            return true;
        };
        reportsHooks().preview = [this](const ReportDocument &doc, const QString &, const QString &) {
            previews << doc;
        };
    }
    ~PrintCatcher()
    {
        reportsHooks().printer = {};
        reportsHooks().preview = {};
    }
    PrintCatcher(const PrintCatcher &) = delete;
    PrintCatcher &operator=(const PrintCatcher &) = delete;

    static QString text(const ReportDocument &doc)
    {
        QStringList out;
        for (const DisplayPage &p : doc.pages)
            out << p.texts();
        return out.join(u'|');
    }
    // A page as an image in the build folder, to be looked at.
    static bool png(const ReportDocument &doc, int page, const QString &name)
    {
        if (page >= doc.pages.size())
            return false;
        QImage img((doc.pages.at(page).size / kDotsPerInch * 100).toSize(), QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        doc.paintPage(p, page, &img);
        p.end();
        return img.save(testOutputFile(name + QStringLiteral(".png")));
    }

    QList<ReportDocument> printed, previews;
};

} // namespace kita::test
