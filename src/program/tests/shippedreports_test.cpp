// Every report the program names by its id is among the shipped definitions, with the
// layout files its output needs: the ids of the options' defaults and the default ids
// of the lists' buttons, and the requests the source code writes out ("gr;;0180").

#include "app/xapplication.h"
#include "app/xprofile.h"
#include "program/options/optkita.h"
#include "reports/auswert.h"
#include "reports/xreport.h"
#include "support/tempdir.h"
#include "ui/listaction.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace kita;

namespace {

QString text(const QJsonObject &o, const char *name)
{
    return o.value(QString::fromLatin1(name)).toString().trimmed();
}

// The shipped definitions by id.
QHash<QString, QJsonObject> shippedDefinitions()
{
    registerReportResources();
    QHash<QString, QJsonObject> out;
    QFile f(QStringLiteral(":/reports/sysausw.json"));
    if (!f.open(QIODevice::ReadOnly))
        return out;
    for (const QJsonValue &v : QJsonDocument::fromJson(f.readAll()).array())
        out.insert(text(v.toObject(), "id"), v.toObject());
    return out;
}

// What is missing for the definition to run: "" when it is shipped whole.
QString missing(const QHash<QString, QJsonObject> &shipped, const QString &id)
{
    if (!shipped.contains(id))
        return QStringLiteral("no definition");
    const QJsonObject d = shipped.value(id);
    if (!d.value(QStringLiteral("active")).toBool())
        return QStringLiteral("not active");
    const QString format = text(d, "reportname");
    const QChar form = xreport::getformulartype(format, text(d, "type"));
    QStringList exts;
    if (form == u'R')
        exts = {QStringLiteral(".frx"), QStringLiteral(".frt")};
    else if (form == u'E')
        exts = {QStringLiteral(".lbx"), QStringLiteral(".lbt")};
    for (const QString &ext : exts)
        if (!QFile::exists(QStringLiteral(":/reports/layouts/") + format + ext))
            return QStringLiteral("no layout ") + format + ext;
    return QString();
}

// The source tree this test was built from (the compiler may see the file by a relative
// name, so not through __FILE__).
QString sourceRoot()
{
    return QStringLiteral(KITA_SOURCE_DIR "/src");
}

TEST(ShippedReports, TheIdsOfTheOptionsAndTheListButtonsAreShipped)
{
    const auto shipped = shippedDefinitions();
    ASSERT_FALSE(shipped.isEmpty());

    test::TempDir dir;
    xapplication app;
    xprofile *files[] = {&app.Ini, &app.sysini, &app.groupini, &app.userini};
    for (xprofile *p : files)
        p->cinifilename = dir.file(QStringLiteral("leer.ini"));
    optkita opt(&app);
    // Before and after reading ini files that set nothing.
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1)
            opt.read();
        int ids = 0;
        for (const QString &name : opt.names()) {
            const QString v = opt.value(name).toString().trimmed();
            if (!name.startsWith(u"rep") ||
                !QRegularExpression(QStringLiteral("^\\d{4}$")).match(v).hasMatch())
                continue;
            ++ids;
            EXPECT_EQ(missing(shipped, v), QString()) << name.toStdString() << " " << v.toStdString();
        }
        EXPECT_GE(ids, 3) << "the serial letter, label and e-mail list options";
    }
    const ReportDefaults lists;
    for (const QString &id : {lists.serbrief, lists.etiketten, lists.mail2clip})
        EXPECT_EQ(missing(shipped, id), QString()) << id.toStdString();
}

TEST(ShippedReports, EveryReportRequestOfTheSourceIsShipped)
{
    const auto shipped = shippedDefinitions();
    // A request with its report id: area, type (often empty) and four digits.
    static const QRegularExpression request(QStringLiteral("\"([A-Za-z]{2});([A-Za-z]?);(\\d{4})\""));
    const QString root = sourceRoot();
    ASSERT_TRUE(QFileInfo::exists(root + QStringLiteral("/program/xapplkita.cpp"))) << root.toStdString();
    QDirIterator it(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    int requests = 0;
    while (it.hasNext()) {
        const QString file = it.next();
        if (QDir(root).relativeFilePath(file).contains(QStringLiteral("tests/")))
            continue;
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
        const QString source = QString::fromUtf8(f.readAll());
        for (auto m = request.globalMatch(source); m.hasNext();) {
            const QString id = m.next().captured(3);
            ++requests;
            EXPECT_EQ(missing(shipped, id), QString())
                << QDir(root).relativeFilePath(file).toStdString() << ": " << id.toStdString();
        }
    }
    EXPECT_GT(requests, 0) << "the scan finds the requests written in the source";
}

} // namespace
