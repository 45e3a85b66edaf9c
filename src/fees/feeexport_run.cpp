// One export is one unit, all of it or nothing: what that guarantees is in src/exports/README.md.

#include "app/optiondefs.h"
#include "data/odbc.h"
#include "data/session.h"
#include "fees/calcbbelege.h"
#include "fees/exportunit.h"
#include "fees/fadnr.h"
#include "fees/feeexport.h"
#include "fees/feeexport_p.h"
#include "fees/feerunreset.h"
#include "fees/feesettings.h"
#include "util/messages.h"
#include "util/strings.h"

#include <QRegularExpression>

namespace kita {

using namespace feeexportdetail;

void bobeitragsexport::setexportfailed()
{
    lexportfailed = true;
}

void bobeitragsexport::tellbuchungenfailed()
{
    // A failure the export told already (vouchers without numbers of their own, a counter
    // that could not be read, the debits' own message) is not told a second time.
    if (lexportfailed || lbelegnrfailed)
        return;
    lexportfailed = true;
    QString missing;
    if (!m_unreachedvouchers.isEmpty()) {
        constexpr qsizetype kNamed = 10;
        missing = QStringLiteral("\n\nNicht erreicht wurden: ") +
                  m_unreachedvouchers.mid(0, kNamed).join(QStringLiteral(", "));
        const qsizetype more = m_unreachedvouchers.size() - kNamed;
        if (more == 1)
            missing += QStringLiteral(" und ein weiterer");
        else if (more > 1)
            missing += QStringLiteral(" und %1 weitere").arg(more);
        missing += u'.';
    }
    MsgErr(QStringLiteral("Es wurde keine Exportdatei angelegt: die Beiträge des Laufs konnten nicht "
                          "vollständig gelesen werden.") +
           missing + QStringLiteral("\n\nDer ") +
           (lrepeatmode ? QStringLiteral("Export") : QStringLiteral("Lauf")) +
           QStringLiteral(" wurde vollständig zurückgenommen; bitte führen Sie ihn erneut aus. Tritt der "
                          "Fehler wieder auf, wenden Sie sich an Ihre Systembetreuung."));
}

namespace {

// The first line of a run's record of its payers: a record without it is none.
const QString kPayersHead = QStringLiteral("#zahler");

QString payerkey(qint64 child, Payer payer, qint64 nr)
{
    return QString::number(child) + u'\t' + QString::number(int(payer)) + u'\t' + QString::number(nr);
}

// A name in one field of the record's line.
QString field(const Value &v)
{
    QString s = v.toString().trimmed();
    for (QChar &c : s)
        if (c == u'\t' || c == u'\n' || c == u'\r')
            c = u' ';
    return s;
}

} // namespace

void bobeitragsexport::notepayer(const babcursorrows &row, Payer payer)
{
    const QString key =
        payerkey(row.value(BabCol::kindnr).toInt(), payer, row.value(payer, PayerCol::Nr).toInt());
    if (!m_notedpayers.contains(key))
        m_notedpayers.insert(key, key + u'\t' + field(row.value(BabCol::kindname)) + u'\t' +
                                      field(row.value(payer, PayerCol::Name)));
}

void bobeitragsexport::notepayerleftout(const babcursorrows &row, Payer payer)
{
    if (!ocalcbeitrag)
        return;
    const QString why = ocalcbeitrag->validatefadnr(
        this, row.value(payer, PayerCol::FadNr).toInt(), row.value(payer, PayerCol::ObjNr).toInt(),
        istrue(row.value(payer, PayerCol::Ext)), row.value(BabCol::kindname).toString().trimmed(),
        row.value(payer, PayerCol::Name).toString().trimmed());
    if (!why.isEmpty() && !leftoutpayers.contains(why))
        leftoutpayers << why;
}

bool bobeitragsexport::storenotedpayers(QString &error)
{
    Connection *c = tableConnection(QStringLiteral("blauf"));
    if (!c)
        return true;
    QStringList lines{kPayersHead};
    lines << m_notedpayers.values();
    Params p{Value(lines.join(u'\n')), Value(nblaufnr)};
    if (c->exec(QStringLiteral("UPDATE ") + tableRef(QStringLiteral("blauf")) +
                    QStringLiteral(" SET expzahler = ? WHERE blnr = ?") +
                    serverClientFilter(QStringLiteral("blauf"), p),
                p))
        return true;
    // A lost link the server's connection tells itself, once the run is over.
    if (isConnectionLoss(c)) {
        error.clear();
        return false;
    }
    error = QStringLiteral("Die Zahler des Beitragsexports konnten beim Abrechnungslauf nicht vermerkt "
                           "werden: ") +
            runColumnError(*c, QStringLiteral("expzahler"), c->lastError());
    return false;
}

bool bobeitragsexport::repeatkeepspayers()
{
    if (!lrepeatmode || !lnotespayers || nblaufnr <= 0)
        return true;
    Connection *c = tableConnection(QStringLiteral("blauf"));
    if (!c)
        return true;
    Params p{Value(nblaufnr)};
    QueryResult r;
    if (!c->query(QStringLiteral("SELECT expzahler FROM ") + tableRef(QStringLiteral("blauf")) +
                      QStringLiteral(" WHERE blnr = ?") + serverClientFilter(QStringLiteral("blauf"), p),
                  p, r)) {
        if (isConnectionLoss(c))
            return false; // told by the server's connection
        MsgErr(
            QStringLiteral("Der Export des Laufs ") + QString::number(nblaufnr) +
            QStringLiteral(" wird nicht wiederholt: die Zahler, die der Lauf ausgegeben hat, konnten nicht "
                           "gelesen werden:\r") +
            runColumnError(*c, QStringLiteral("expzahler"), c->lastError()));
        return false;
    }
    const QStringList lines = r.rows.isEmpty()
                                  ? QStringList()
                                  : r.rows.first().value(0).toString().split(u'\n', Qt::SkipEmptyParts);
    if (lines.isEmpty() || lines.first().trimmed() != kPayersHead)
        return true; // exported before the run kept its payers
    QStringList missing;
    for (const QString &line : lines.mid(1)) {
        const QStringList f = line.split(u'\t');
        if (f.size() < 3 || m_notedpayers.contains(f.mid(0, 3).join(u'\t')))
            continue;
        missing << QStringLiteral("Kind: ") + f.value(3) + QStringLiteral(", Zahler: ") + f.value(4);
    }
    if (missing.isEmpty())
        return true;
    MsgErr(QStringLiteral("Der Export des Laufs ") + QString::number(nblaufnr) +
           QStringLiteral(
               " wird nicht wiederholt: der Lauf hat Buchungen dieser Zahler ausgegeben, die die "
               "Wiederholung auslassen müsste, weil ihnen inzwischen eine Angabe fehlt, die die Datei "
               "braucht (etwa die Objekt- oder Debitorennummer):\r") +
           missing.join(u'\r') +
           QStringLiteral("\rBitte ergänzen Sie die Angaben und wiederholen Sie den Export dann. Ohne sie "
                          "fehlten diese Buchungen in der wiederholten Datei."));
    return false;
}

bool bobeitragsexport::tellschemaunread()
{
    if (!lbeitragsschemaunread)
        return false;
    MsgErr(schemaunreadtext() + ExportObjections::unreadadvice());
    return true;
}

bobeitragsexport::ExportObjections bobeitragsexport::exportobjections()
{
    ExportObjections out;
    lbartenunread = false;
    for (QString line : validateexportpar().split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        // An objection on a setting's account begins as einstellung() begins it.
        if (line.startsWith(QStringLiteral("Einstellung ")))
            out.setting << line;
        // One on a payer's or youth office's number as validatezahlernummern() begins it.
        else if (line.startsWith(QStringLiteral("Beitragssatz (Kind: ")) ||
                 line.startsWith(QStringLiteral("Jugendamt '")))
            out.numbers << line;
        else
            (line.contains(QStringLiteral(" der Beitragsart '")) ? out.feeType : out.client) << line;
    }
    out.unread = lbartenunread;
    // Read afresh for the check: what the file is to carry, not what the opening found.
    if (lmanberparams && !initmanberparams())
        out.unreadData << QStringLiteral("Die Schnittstellenparameter der Mandantenbereiche (Tabelle SYSMAN) "
                                         "konnten nicht gelesen werden");
    if (ocalcbeitrag && !setbeitragsschema(ocalcbeitrag->parameters.nbeitragsschema))
        out.unreadData << schemaunreadtext();
    return out;
}

QString bobeitragsexport::schemaunreadtext()
{
    return QStringLiteral("Das Beitragsschema des Laufs (Tabelle BEITRSMA) konnte nicht gelesen werden");
}

QString bobeitragsexport::ExportObjections::settingHeading()
{
    return QStringLiteral("Die Konten aus den Einstellungen passen nicht in die Exportdatei!");
}

QString bobeitragsexport::ExportObjections::numbersHeading()
{
    return QStringLiteral("Die Debitoren- und Objektnummern passen nicht in die Exportdatei!");
}

QStringList bobeitragsexport::ExportObjections::message() const
{
    QStringList out;
    QStringList reads = unreadData;
    if (unread)
        reads << QStringLiteral("Die Beiträge des Laufs konnten nicht vollständig gelesen werden");
    if (!reads.isEmpty())
        out << reads.join(QStringLiteral("; ")) + unreadadvice();
    if (!feeType.isEmpty())
        out << QStringLiteral("Die Angaben zu den Konten der Beitragsarten sind unvollständig!") << feeType;
    if (!client.isEmpty())
        out << QStringLiteral("Die Angaben zur Schnittstelle für den aktiven Mandanten sind unvollständig!")
            << client;
    if (!setting.isEmpty())
        out << settingHeading() << setting;
    if (!numbers.isEmpty())
        out << numbersHeading() << numbers;
    return out;
}

QString bobeitragsexport::ExportObjections::unreadadvice()
{
    return QStringLiteral("; es wurde nichts geschrieben. Bitte führen Sie den Export erneut aus. Tritt der "
                          "Fehler wieder auf, wenden Sie sich an Ihre Systembetreuung.");
}

bool bobeitragsexport::createexportfile(const QString &cmode)
{
    // Interface parameters the target needs but the client lacks would give files the
    // accounting system refuses: the export does not start.
    const ExportObjections objections = exportobjections();
    if (!objections.isEmpty()) {
        MsgErr(objections.message().join(u'\r'));
        return false;
    }
    lexportfailed = false;
    lbuchungenfailed = false;
    lbeitragsschemaunread = false;
    if (lprintonly)
        return runexport(cmode) && !lbuchungenfailed && !tellschemaunread();
    QString error;
    // Inside the fee-collection assistant this is a part of the assistant's unit, which
    // holds the lock and places the files after its own commit.
    ExportUnit unit;
    if (!unit.begin(error)) {
        MsgErr(QStringLiteral("Der Beitragsexport kann nicht beginnen:") + u'\r' + error);
        return false;
    }
    if (!unit.noteRun(nblaufnr)) {
        // The run's waiting files went into the export folder just now, or still wait there:
        // a second set would bring its bookings in twice. The unit tells which files stand.
        cfilename.clear();
        cdebfilename.clear();
        cfilenames.clear();
        unit.commit(error);
        return true;
    }
    // What an export killed before its commit left in the export folder is no file of
    // anyone's; the committed lists were placed when the unit began.
    unit.removeStrayTemporaries(getexportpath());
    m_notedpayers.clear();
    leftoutpayers.clear();
    bool ok = runexport(cmode);
    if (tellschemaunread()) {
        // Read after the check, inside the run: the file would carry no scheme.
        ok = false;
    } else if (lbuchungenfailed) {
        // The scan stopped before the last voucher: a file that ends with its closing record
        // would still look whole, and the bookings after the stop would never reach the
        // accounting system while the run counts as exported.
        ok = false;
        tellbuchungenfailed();
    }
    if (unit.files().failed() || lexportfailed)
        ok = false;
    if (ok && nexportcount == 0 && nbuchungencount == 0 && nexternbuchungencount == 0) {
        // Nothing to book: no batch that holds only its heads goes to the accounting
        // system, and the file number stays free.
        unit.files().discard();
        unit.giveBackFileNumbers();
        cfilename.clear();
        cdebfilename.clear();
        cfilenames.clear();
    } else if (ok && lnotespayers && !lrepeatmode && nblaufnr > 0 && !storenotedpayers(error)) {
        if (!error.isEmpty())
            MsgErr(error);
        ok = false;
    }
    if (ok && !unit.commit(error)) {
        if (error.isEmpty() && !unit.placementFailed())
            return false; // a lost link, told by the server's connection
        if (unit.placementFailed())
            MsgErr(error);
        else
            MsgErr(QStringLiteral("Die Nummern und Kennzeichen des Beitragsexports konnten nicht gespeichert "
                                  "werden:") +
                   u'\r' + error);
        return false;
    }
    if (!ok)
        unit.rollback();
    return ok;
}

} // namespace kita
