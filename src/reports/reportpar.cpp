#include "reports/reportpar.h"

#include "data/odbc.h"
#include "data/pdef.h"
#include "data/session.h"
#include "reports/xreport.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/globals.h"
#include "util/options.h"
#include "util/params.h"
#include "util/paths.h"
#include "util/strings.h"
#include "util/tags.h"

#include <QFileInfo>

namespace kita {

namespace {

xReportPar *g_rep = nullptr;

QueryResult clientRecord()
{
    // The clients' records are the server's while the program works on one.
    QueryResult r;
    const QString table = QStringLiteral("sysman");
    if (Connection *c = tableConnection(table); c && tablePresent(table))
        c->query(QStringLiteral("SELECT * FROM ") + tableRef(table) +
                     QStringLiteral(" WHERE mannr = ? LIMIT 1"),
                 {appContext().clientNumber()}, r);
    return r;
}

// Trimmed at both ends, trailing line breaks included.
QString alltrimcr(const QString &t)
{
    return t.trimmed();
}

} // namespace

xReportPar *goRep()
{
    return g_rep;
}

void setGoRep(xReportPar *par)
{
    g_rep = par;
}

void xReportPar::setformatopt(const QString &formatOpt)
{
    const QString head = GetParam(formatOpt, 1, QStringLiteral("|"));
    listheadformattype = GetParam(head, 1, QStringLiteral("#")).trimmed().toUpper();
    listheadformatname = GetParam(head, 2, QStringLiteral("#")).trimmed();
    QString text;
    if (listheadformattype == u"I") {
        listheadformatname = QStringLiteral("Indi");
        text = formatOpt;
    } else {
        if (listheadformattype == u"M" && !listheadformatname.isEmpty())
            text = GetPDef(listheadformatname, QStringLiteral("LHF"), true);
        if (text.trimmed().isEmpty()) {
            listheadformattype = QStringLiteral("S");
            listheadformatname = QStringLiteral("Standard");
            text = GetPDef(QStringLiteral("Standard"), QStringLiteral("LHF"), true);
            if (text.trimmed().isEmpty())
                text = QStringLiteral("S|1###|1");
        }
        closePDef();
    }
    const QString client = GetParam(text, 2, QStringLiteral("|"));
    mandantmode = GetParam(client, 1, QStringLiteral("#")).trimmed().toInt();
    if (mandantmode == 2) {
        mandantname = GetParam(client, 2, QStringLiteral("#")).trimmed();
        mandantanschrift = GetParam(client, 3, QStringLiteral("#")).trimmed();
        mandanttelfax = GetParam(client, 4, QStringLiteral("#")).trimmed();
    } else {
        const QueryResult m = clientRecord();
        // Not every client table holds all of these columns; a missing one reads as empty.
        auto col = [&](const char *n) { return m.valueOr(0, QString::fromLatin1(n)).toString().trimmed(); };
        mandantname = cwc(col("name"), col("name2"));
        mandantanschrift = cwc(col("strasse"), cwc(col("plz"), col("ort")), QStringLiteral(", "));
        const QString tel =
            col("telefon").isEmpty() ? QString() : QStringLiteral("Telefon ") + col("telefon");
        const QString fax = col("fax").isEmpty() ? QString() : QStringLiteral("Fax ") + col("fax");
        mandanttelfax = cwc(tel, fax, QStringLiteral(", "));
    }
    const QString logo = GetParam(text, 3, QStringLiteral("|"));
    logomode = GetParam(logo, 1, QStringLiteral("#")).trimmed().toInt();
    if (logomode < 1 || logomode > 3)
        logomode = 1;
    logofile.clear();
    if (logomode == 1) {
        logofile = opt::creplogofile.value().toString().trimmed();
        logotype = 1;
    } else if (logomode == 2) {
        logofile = GetParam(logo, 2, QStringLiteral("#")).trimmed();
        logotype = GetParam(logo, 3, QStringLiteral("#")).trimmed().toInt();
    }
    if (!logofile.isEmpty())
        logofile = getIndividualFileName(logofile);
    if (logomode == 3 || logofile.isEmpty() || !QFileInfo::exists(transformPath(logofile))) {
        logofile.clear();
        logotype = 0;
    }
}

void xReportPar::setreportparwithreportobject(const xreport &report)
{
    const Record &ds = report.definition();
    const QString type = ds.value(QStringLiteral("type")).toString().trimmed().toUpper();
    if (type.isEmpty() || !QStringLiteral("BXRW").contains(type)) {
        setformatopt(ds.value(QStringLiteral("formatopt")).toString());
        const TagContext tags;
        listtitel = getText(alltrimcr(ds.value(QStringLiteral("betreff")).toString()), report.cdataid, tags)
                        .trimmed();
        if (listtitel.isEmpty())
            listtitel = ds.value(QStringLiteral("name")).toString().trimmed();
        listuntertitel =
            getText(alltrimcr(ds.value(QStringLiteral("einleitung")).toString()), report.cdataid, tags)
                .trimmed();
        listhinweis = alltrimcr(ds.value(QStringLiteral("outfile")).toString());
        spalten = alltrimcr(ds.value(QStringLiteral("hauptteil")).toString());
        felder = alltrimcr(ds.value(QStringLiteral("abschluss")).toString());
        alternatelines = istrue(ds.value(QStringLiteral("druckebank")));
        stichtag = globals().gdstichtag;
        stichtagbis = globals().gdstichtagbis.isValid() ? globals().gdstichtagbis : globals().gdstichtag;
    }
    opt1 = report.nvaropt1 == 1;
    opt2 = report.nvaropt2 == 1;
}

QString xReportPar::getstichtagsstr() const
{
    if (!stichtagbis.isValid() || stichtagbis == stichtag)
        return QStringLiteral("Stichtag: ") + fd4(stichtag);
    return QStringLiteral("Stichtag ") + fd4(stichtag) + QStringLiteral(" bis ") + fd4(stichtagbis);
}

} // namespace kita
