// A report form mailed as one PDF per address, the addresses without a usable e-mail
// address and the mails not sent printed together at the end; and the global letter
// procedures of the engine binding.

#include "app/xapplication.h"
#include "data/cursors.h"
#include "data/session.h"
#include "reports/mailer.h"
#include "reports/xllreport.h"
#include "reports/xreport.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/params.h"
#include "util/prompter.h"
#include "util/strings.h"

#include <QDir>
#include <QFile>

namespace kita {

namespace {

// The connection of the current session, or null when there is no session or it is not open; a
// caller has to test it before use.
Connection *db()
{
    Session *s = currentSession();
    return s && s->isOpen() ? &s->connection() : nullptr;
}

// Trimmed, so that a column holding nothing but blanks counts as empty where openreportmailer
// chooses between columns.
QString field(const Record &ds, const char *name)
{
    return ds.value(QString::fromLatin1(name)).toString().trimmed();
}

} // namespace

bool xreport::openreportmailer(const QString &context)
{
    oMailer = std::make_unique<xReportMailer>();
    oMailer->lpreview = lpreview;
    // A failed start goes through closereportmailer as well, so that after false no mailer is left
    // behind and the caller can simply return.
    if (!oMailer->start(context, creportalias)) {
        closereportmailer();
        return false;
    }
    oMailer->laddtoarchiv = laddtoarchiv;
    oMailer->lbatchmode = true;
    const Record &ds = definition();
    // The first filled column decides: mailtmplid wins over mailtext, mailtext over betreff. The
    // second part of cformat is used in the last case only.
    if (!field(ds, "mailtmplid").isEmpty()) {
        oMailer->setmailvorlage(QString(), QString(), QString());
        oMailer->setmailtemplate(field(ds, "mailtmplid"));
    } else if (!field(ds, "mailtext").isEmpty()) {
        oMailer->setmailtextmuster(field(ds, "mailtext"), QString(),
                                   ds.value(QStringLiteral("mailtempl")).toString());
    } else {
        oMailer->setmailtextmuster(field(ds, "betreff"), GetParam(cformat, 2, QStringLiteral(",")),
                                   QString());
    }
    // Subject and file name are taken as a pair: with archivtext filled, an empty archivfile is
    // passed on empty and not replaced by outfile.
    if (!field(ds, "archivtext").isEmpty())
        oMailer->setarchivmuster(field(ds, "archivtext"), field(ds, "archivfile"));
    else
        oMailer->setarchivmuster(field(ds, "abschluss"), field(ds, "outfile"));
    return true;
}

void xreport::closereportmailer()
{
    if (!oMailer)
        return;
    oMailer->finish();
    oMailer.reset();
}

void xreport::mailorprintletters(bool)
{
    if (!openreportmailer(QStringLiteral("R;Beitragsbescheinigung;Beitragsbescheinigungen")))
        return;
    oMailer->lnoprint = true; // the prints are counted here
    // Cut to its first part only here, because openreportmailer above still needs the second.
    cformat = GetParam(cformat, 1, QStringLiteral(","));
    cexpmode = QStringLiteral("PDF");
    Connection *c = db();
    const QString report = creportalias;
    const QString print = QStringLiteral("curprt");
    const QString one = QStringLiteral("curpre");
    // Collects the rows to be printed at the end. It has the report's own columns, since the rows
    // are copied in with SELECT *, which matches them by position.
    if (!c || !cursor::createEmpty(*c, print, cursor::fields(*c, report))) {
        closereportmailer();
        return;
    }
    createstddataobjects();
    QueryResult all;
    if (!cursor::read(*c, report, all)) {
        cursor::drop(*c, print);
        closereportmailer();
        MsgErr(QStringLiteral(
            "Die Empfänger der E-Mails konnten nicht gelesen werden. Es wurde nichts gesendet."));
        return;
    }
    // One pass per distinct pair of address number and e-mail address, in order of appearance: 3
    // rows with the same number and the same e-mail address give one pair and so one PDF.
    QList<QPair<Value, QString>> pairs;
    for (int i = 0; i < all.size(); ++i) {
        const QPair<Value, QString> p{all.value(i, QStringLiteral("adrnr")),
                                      all.value(i, QStringLiteral("email")).toString().trimmed().left(100)};
        if (!pairs.contains(p))
            pairs << p;
    }
    const QString temp = QDir::cleanPath(appContext().folder(u't'));
    CursorRows rows;
    // The mailer keeps a pointer to this local, which is loaded anew for each address. It must
    // therefore be closed before the function returns, as the last line does.
    oMailer->rows = &rows;
    for (const auto &p : pairs) {
        // IS instead of = also finds the rows whose adrnr is null; with = such an address would
        // select nothing.
        if (!cursor::create(*c, one,
                            QStringLiteral("SELECT * FROM ") + cursor::qualified(report) +
                                QStringLiteral(" WHERE adrnr IS ? ORDER BY rowid"),
                            {p.first}) ||
            !rows.load(*c, one))
            continue;
        const QString name = cwc(rows.column(QStringLiteral("name")), rows.column(QStringLiteral("vorname")),
                                 QStringLiteral(", "));
        const QString file = oMailer->getarchivfilename();
        bool sent = false;
        if (file.isEmpty()) {
            // Printed with the others, and said so: no address goes missing unseen.
            const QString who =
                name.isEmpty() ? QStringLiteral("Adresse ") + rows.column(QStringLiteral("adrnr")).toString()
                               : name;
            oMailer->addlog(oMailer->csubject + QStringLiteral(" für ") + who +
                                QStringLiteral(" gedruckt: für die E-Mail ergibt sich kein Dateiname."),
                            4);
        } else if (p.second.contains(u'@')) {
            // The export prints whatever creportalias names, so it points to the one address for
            // this call and back to the full report right after.
            creportalias = one;
            exportprint(file, true);
            creportalias = report;
            sent = oMailer->sendmail(p.second, name, QString(), QString(), file);
        } else {
            ++oMailer->nohneemailadresse;
        }
        // A file outside the temporary folder stays, being the archived document; in a preview it
        // goes wherever it lies.
        if (!file.isEmpty() && (lpreview || QDir::cleanPath(file).startsWith(temp)))
            QFile::remove(file);
        // Tested before the rows are collected: the address at which the run was cancelled is not
        // printed, while those collected earlier still are.
        if (oMailer->lcancel)
            break;
        if (!sent) {
            c->exec(QStringLiteral("INSERT INTO ") + cursor::qualified(print) +
                    QStringLiteral(" SELECT * FROM ") + cursor::qualified(one));
            if (!file.isEmpty())
                oMailer->addlog(
                    oMailer->csubject + QStringLiteral(" für ") + name + QStringLiteral(" gedruckt."), 2);
            ++oMailer->nprintcount;
        }
    }
    prompter().statusClose();
    if (oMailer->nprintcount > 0) {
        creportalias = print;
        printreport();
    }
    cursor::drop(*c, print);
    cursor::drop(*c, one);
    removestddataobjects();
    creportalias = report;
    closereportmailer();
}

void PrintLLLetter(const QString &cBriefFormat, const QString &cReportAlias, bool lPreview,
                   const QDate &dReportDate, const QString &cLLFormat, int nExemplare)
{
    if (!llstart())
        return;
    // More than one copy only outside a preview and from 2 to 10: 3 gives 3, while 0, 1 and 12
    // give one.
    const int copies = !lPreview && nExemplare >= 2 && nExemplare <= 10 ? nExemplare : 1;
    for (int i = 0; i < copies; ++i)
        goLL()->printext2letter(cBriefFormat, cReportAlias, lPreview, dReportDate, cLLFormat);
    llend();
}

void DesignLLLetter(const QString &cBriefFormat, const QString &cReportAlias, bool lPreview,
                    const QDate &dReportDate, const QString &cLLFormat)
{
    if (!llstart())
        return;
    goLL()->designext2letter(cBriefFormat, cReportAlias, lPreview, dReportDate, cLLFormat);
    llend();
}

} // namespace kita
