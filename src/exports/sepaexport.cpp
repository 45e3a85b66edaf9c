#include "exports/sepaexport.h"

#include "data/connection.h"
#include "data/datareader.h"
#include "data/odbc.h"
#include "data/readoutcome.h"
#include "fees/calcbbelege.h"
#include "fees/feerunreset.h"
#include "fees/feesettings.h"
#include "sepa/smandat.h"
#include "sepa/szahlung.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/messages.h"
#include "util/strings.h"

#include <QDebug>

namespace kita {

namespace {

QString text(const Value &v)
{
    return v.toString().trimmed();
}

} // namespace

bobesepa::bobesepa()
{
    lzvexport = true;
}

bobesepa::~bobesepa() = default;

bool bobesepa::Init()
{
    bobeitragsexport::Init();
    lzvexport = true;
    nbelegnrstellen =
        oini ? int(feeNumber(exportSettingDefs().belegnrstellen, FeeSectionStores(*oini, cinisect))) : 0;
    afterinit();
    return true;
}

QString bobesepa::beitragslaufid(qint64 bsmanr, const QDate &date)
{
    return kita::beitragslaufid(bsmanr, date);
}

QString bobesepa::formatbelegnr(qint64 nr) const
{
    return nbelegnrstellen > 0 ? QStringLiteral("%1").arg(nr, nbelegnrstellen, 10, QLatin1Char('0'))
                               : QString::number(nr);
}

bool bobesepa::openexport()
{
    const qint64 bsmanr = ocalcbeitrag ? ocalcbeitrag->parameters.nbeitragsschema : 0;
    const QDate ref = ocalcbeitrag ? ocalcbeitrag->parameters.daktivdate : QDate();
    const QString laufid = beitragslaufid(bsmanr, ref);
    m_laufid = laufid;
    // A run whose state could not be read keeps its open rows: they are deleted only where
    // the run is known to be no longer billed.
    if (!laufid.isEmpty() && !oLS->resetlslauf(laufid, [this](qint64 blnr) {
            const std::optional<bool> billed = isbilledrun(blnr);
            if (!billed)
                notereadfailure(QStringLiteral(
                    "die Abrechnungsläufe der offenen Lastschriften konnten nicht gelesen werden"));
            return billed.value_or(true);
        }))
        return false;
    if (!m_readfailure.isEmpty())
        return false;
    const ExportSettingDefs &rows = exportSettingDefs();
    oLS->cendtoendid =
        oini ? feeText(rows.endtoendidformat, FeeSectionStores(*oini, cinisect), cendtoendidformat)
             : cendtoendidformat;
    oLS->claufid = laufid;
    oLS->nblaufnr = nblaufnr;
    oLS->nbanknr = nbanknr;
    oLS->dfaellig = dfaellig;
    // Repeated from the list of runs, the purpose is the one the collection assistant
    // proposes.
    QString purpose = cverwzw1;
    if (lrepeatmode && purpose.trimmed().isEmpty()) {
        purpose = oini ? feeText(rows.fixverwendungszweck, FeeSectionStores(*oini, cinisect), QString())
                       : QString();
        if (purpose.isEmpty())
            purpose = rows.fixverwendungszweck.def.toString();
    }
    oLS->cverwzw1 = purpose;
    oLS->cverwzw2 = cverwzw2;
    // The assistant offers "[DATE]" as the fees' due date: the payer reads the day the debit
    // is due, not the day the rows were made.
    if (dfaellig.isValid())
        oLS->addvwzpar(QStringLiteral("[DATE]"), dfaellig.toString(QStringLiteral("dd.MM.yyyy")));
    oLS->addvwzpar(QStringLiteral("[MMJJ]"), ref.toString(QStringLiteral("MM-yyyy")));
    oLS->addvwzpar(QStringLiteral("[MMMJJJJ]"),
                   cnmonat(ref.month()) + u' ' + ref.toString(QStringLiteral("yyyy")));
    oLS->addvwzpar(QStringLiteral("[MJ2]"), ref.toString(QStringLiteral("MMyy")));
    oLS->addvwzpar(QStringLiteral("[MJ4]"), ref.toString(QStringLiteral("MMyyyy")));
    oLS->addvwzpar(QStringLiteral("[BSBEZ]"), cbeitragsschema.trimmed());
    oLS->addvwzpar(QStringLiteral("[BSID]"), cbeitragsschemaid.trimmed());
    oLS->addvwzpar(QStringLiteral("[KST]"), extmanparItem(1));
    return true;
}

bool bobesepa::runexport(const QString &cmode)
{
    Q_UNUSED(cmode);
    nlscount = ngscount = 0;
    nbuchungencount = 0;
    amandatfehler.clear();
    prepareexport();
    nvorhanden = 0;
    m_written.clear();
    m_notwritten.clear();
    m_writefailed = false;
    m_readfailure.clear();
    m_accounted.clear();
    oLS = std::make_unique<xsepalastschrift>();
    // A read of the run that fails is told once, by the run, with its taking back.
    ReadFailuresToldByCaller told;
    if (!openexport()) {
        if (!m_readfailure.isEmpty())
            tellreadfailure();
    } else {
        // The run's rows go in whole or not at all: an export cut off leaves none of
        // them, and one repeated afterwards writes each debit once.
        Connection *c = tableConnection(QStringLiteral("szahlung"));
        std::unique_ptr<Transaction> t;
        if (c)
            t = std::make_unique<Transaction>(*c, Connection::TransactionMode::Immediate);
        if (readwrittendebits())
            writebuchungen();
        QString mismatch;
        if (!m_readfailure.isEmpty()) {
            // A read that failed is not "nothing there": no mandate taken as missing, no debit
            // taken as not yet written, no group taken as none.
            if (t)
                t->rollback();
            oLS->nlscount = oLS->ngscount = 0;
            nbuchungencount = 0;
            tellreadfailure();
        } else if (lbuchungenfailed && m_notwritten.isEmpty()) {
            // The month's vouchers were not all read: the payers after the last one read
            // would go without their debit while the month is billed.
            if (t)
                t->rollback();
            oLS->nlscount = oLS->ngscount = 0;
            nbuchungencount = 0;
            lexportfailed = true;
            MsgErr(QStringLiteral("Es wurden keine Lastschriften angelegt: die Beiträge des Laufs konnten "
                                  "nicht vollständig gelesen werden.\n\nDer Lauf wurde vollständig "
                                  "zurückgenommen; bitte führen Sie ihn erneut aus. Tritt der Fehler "
                                  "wieder auf, wenden Sie sich an Ihre Systembetreuung."));
        } else if (!m_notwritten.isEmpty()) {
            // Not one debit of the run stays: the user mends the payers' data (or the
            // store) and starts the run again, which then writes every debit once.
            if (t)
                t->rollback();
            oLS->nlscount = oLS->ngscount = 0;
            nbuchungencount = 0;
            lexportfailed = true;
            // A lost link was told by the server's connection, with the run taken back: the
            // payers after it failed for that one cause, which is not told a second time.
            if (!isConnectionLoss(c))
                MsgErr(QStringLiteral(
                           "Es wurden keine Lastschriften angelegt: für folgende Beitragszahler konnte "
                           "keine Lastschrift geschrieben werden.\n") +
                       m_notwritten.join(u'\n') +
                       QStringLiteral("\n\nDer Lauf wurde vollständig zurückgenommen; bitte beheben Sie die "
                                      "Ursache und führen Sie ihn erneut aus."));
        } else if (mismatch = debitsmismatch(); !mismatch.isEmpty()) {
            if (t)
                t->rollback();
            oLS->nlscount = oLS->ngscount = 0;
            nbuchungencount = 0;
            lexportfailed = true;
            MsgErr(
                QStringLiteral("Es wurden keine Lastschriften angelegt: ") + mismatch +
                QStringLiteral("\n\nDer Lauf wurde vollständig zurückgenommen; bitte führen Sie ihn erneut "
                               "aus. Tritt der Fehler wieder auf, wenden Sie sich an Ihre Systembetreuung."));
        } else if (t && !t->commit()) {
            t->rollback();
            oLS->nlscount = oLS->ngscount = 0;
            nbuchungencount = 0;
            lexportfailed = true;
        }
    }
    nlscount = oLS->nlscount;
    ngscount = oLS->ngscount;
    oLS.reset();
    nexportcount = nlscount + ngscount;
    return nbuchungencount > 0;
}

bool bobesepa::writebeleg()
{
    // After a refused statement or a failed read the run is taken back whole: no further
    // statement of it.
    if (m_writefailed || !m_readfailure.isEmpty())
        return false;
    const BabRow &r = odsbp;
    m_kindname = text(r[BabCol::kindname]);
    oLS->addvwzpar(QStringLiteral("[KIND]"), m_kindname);
    oLS->addvwzpar(QStringLiteral("[KINDID]"), QString::number(r[BabCol::kindid].toInt()));
    QString gruppe;
    if (const qint64 grunr = r[BabCol::grunr].toInt(); grunr > 0) {
        QueryResult g;
        const ReadOutcome found =
            readDataRows(QStringLiteral("gr"), QStringLiteral("%d\\gruppe g"), QStringLiteral("g.bez"),
                         QStringLiteral("g.grunr = ?"), {Value(grunr)}, QString(), g);
        if (found == ReadOutcome::Failed) {
            notereadfailure(QStringLiteral("die Gruppe des Kindes ") + m_kindname +
                            QStringLiteral(" konnte nicht gelesen werden"));
            return false;
        }
        if (found == ReadOutcome::Rows)
            gruppe = g.value(0, QStringLiteral("bez")).toString().trimmed();
    }
    oLS->addvwzpar(QStringLiteral("[GRUPPE]"), gruppe);
    const qint64 belegnr = r[BabCol::belegnr].toInt();
    oLS->addvwzpar(QStringLiteral("[BN]"), formatbelegnr(r[BabCol::extbelegnr].toInt()));
    oLS->addvwzpar(QStringLiteral("[INTBN]"), formatbelegnr(belegnr));
    const QString kst = extmanparItem(1);
    const QString year = QStringLiteral("%1").arg(r[BabCol::bjahr].toInt(), 4, 10, QLatin1Char('0'));
    const QString month = QStringLiteral("%1").arg(r[BabCol::bmonat].toInt(), 2, 10, QLatin1Char('0'));
    oLS->addvwzpar(QStringLiteral("[BNDM]"),
                   year + month + u'-' + kst.right(3) + QStringLiteral("-INV") + formatbelegnr(belegnr));

    const Payer slots[] = {Payer::Bz, Payer::Abz, Payer::Wbz};
    for (int i = 0; i < 3; ++i) {
        const Payer p = slots[i];
        const auto c = [&](PayerCol f) { return r(p, f); };
        if (c(PayerCol::Nr).toInt() == 0 || text(c(PayerCol::ZahlArt)).toUpper() != u"L")
            continue;
        const qint64 fadnr = c(PayerCol::FadNr).toInt();
        oLS->addvwzpar(QStringLiteral("[FADNR]"), fadnr ? QString::number(fadnr) : QString());
        oLS->addvwzpar(QStringLiteral("[KGGI]"),
                       year.right(2) + month + kst + cbeitragsschemaid.trimmed().left(1) +
                           QStringLiteral("%1").arg(belegnr, 3, 10, QLatin1Char('0')) +
                           QString::number(i + 1));
        oLS->addvwzpar(QStringLiteral("[BZI]"), QString::number(i + 1));
        QString inhaber = text(c(PayerCol::KontoInh));
        if (inhaber.isEmpty())
            inhaber = text(c(PayerCol::Name));
        writebuchung(p, text(c(PayerCol::Bic)), text(c(PayerCol::Iban)), text(c(PayerCol::BankName)), inhaber,
                     c(PayerCol::SmNr).toInt());
    }
    return true;
}

std::optional<bool> bobesepa::isbilledrun(qint64 blnr) const
{
    QueryResult r;
    const auto billed = [](ReadOutcome found) -> std::optional<bool> {
        if (found == ReadOutcome::Failed)
            return std::nullopt;
        return found == ReadOutcome::Rows;
    };
    if (blnr > 0)
        return billed(readDataRows(QStringLiteral("bl"), QStringLiteral("%d\\blauf l"),
                                   QStringLiteral("l.blnr"), QStringLiteral("l.blnr = ?"), {Value(blnr)},
                                   QString(), r));
    // Rows without their run: any other billed run of the scheme's month may have made them.
    const QDate ref = ocalcbeitrag ? ocalcbeitrag->parameters.daktivdate : QDate();
    const qint64 bsmanr = ocalcbeitrag ? ocalcbeitrag->parameters.nbeitragsschema : 0;
    if (!ref.isValid() || bsmanr <= 0)
        return false;
    const QDate first(ref.year(), ref.month(), 1);
    return billed(
        readDataRows(QStringLiteral("bl"), QStringLiteral("%d\\blauf l"), QStringLiteral("l.blnr"),
                     QStringLiteral("l.bsmanr = ? AND l.ausfdatum >= ? AND l.ausfdatum <= ? AND l.blnr <> ?"),
                     {Value(bsmanr), Value(first), Value(first.addMonths(1).addDays(-1)),
                      Value(lrepeatmode ? qint64(-1) : nblaufnr)},
                     QString(), r));
}

QString bobesepa::debitkey(const QString &zahlart, qint64 smnr, const QString &iban)
{
    return zahlart +
           (smnr > 0 ? QStringLiteral("|M") + QString::number(smnr) : QStringLiteral("|I") + iban.trimmed());
}

bool bobesepa::readwrittendebits()
{
    m_written.clear();
    if (nblaufnr <= 0)
        return true;
    // A repeated export also counts the month's rows written before runs were recorded:
    // they may be this run's, and a debit left out is safer than one collected twice.
    QString where = QStringLiteral("coalesce(z.blnr, 0) = ?");
    Params p{Value(nblaufnr)};
    if (lrepeatmode && !m_laufid.isEmpty()) {
        where =
            QStringLiteral("(") + where + QStringLiteral(" OR (z.laufid = ? AND coalesce(z.blnr, 0) = 0))");
        p << Value(m_laufid);
    }
    QueryResult r;
    // Not read, they would all be written a second time.
    if (readDataRows(QStringLiteral("sz"), QStringLiteral("%d\\szahlung z"),
                     QStringLiteral("z.zahlart, z.smnr, z.iban, z.banknr, z.faellig"), where, p,
                     QStringLiteral("z.sznr"), r) == ReadOutcome::Failed) {
        notereadfailure(
            QStringLiteral("die bereits angelegten Lastschriften des Laufs konnten nicht gelesen werden"));
        return false;
    }
    for (int i = 0; i < r.size(); ++i)
        ++m_written[debitkey(r.value(i, QStringLiteral("zahlart")).toString().trimmed().toUpper(),
                             r.value(i, QStringLiteral("smnr")).toInt(),
                             r.value(i, QStringLiteral("iban")).toString())];
    // The list of runs knows no house bank or due date: the debits written again go
    // with those of the run's first debits, so that the SEPA run of that bank takes them.
    if (lrepeatmode && !r.isEmpty()) {
        if (oLS->nbanknr <= 0)
            oLS->nbanknr = r.value(0, QStringLiteral("banknr")).toInt();
        if (!oLS->dfaellig.isValid())
            oLS->dfaellig = r.value(0, QStringLiteral("faellig")).toDate();
    }
    return true;
}

void bobesepa::notereadfailure(const QString &what)
{
    if (m_readfailure.isEmpty())
        m_readfailure = what;
}

void bobesepa::tellreadfailure()
{
    lexportfailed = true;
    MsgErr(QStringLiteral("Es wurden keine Lastschriften angelegt: ") + m_readfailure +
           QStringLiteral(".\n\nDer Lauf wurde vollständig zurückgenommen; bitte "
                          "führen Sie ihn erneut aus. Tritt der Fehler wieder auf, wenden Sie sich an Ihre "
                          "Systembetreuung."));
}

QString bobesepa::debitsmismatch() const
{
    // The month's determination counts each payer's share of a voucher once, as the run
    // accounts for it: written, found written already, or left out for its mandate. A
    // repeat from the list of runs holds itself against the run it read back.
    if (!ocalcbeitrag)
        return QString();
    const int determined = lrepeatmode ? ocalcbeitrag->totals.nlsanteile
                                       : ocalcbeitrag->totals.nzahlartls + ocalcbeitrag->totals.nzahlartgs;
    const int accounted = oLS->nlscount + oLS->ngscount + nvorhanden + int(amandatfehler.size());
    if (accounted == determined)
        return QString();
    QString out = QStringLiteral("der Lauf hat ") + QString::number(determined) +
                  QStringLiteral(" Lastschriften und Gutschriften ermittelt, angelegt wurden ") +
                  QString::number(oLS->nlscount + oLS->ngscount);
    if (nvorhanden > 0)
        out += QStringLiteral(", bereits vorhanden waren ") + QString::number(nvorhanden);
    if (!amandatfehler.isEmpty())
        out += QStringLiteral(", ohne gültiges Mandat ausgelassen ") + QString::number(amandatfehler.size());
    out += u'.';
    if (!m_accounted.isEmpty())
        out += QStringLiteral("\nBerücksichtigt wurden nur:\n") + m_accounted.join(u'\n');
    return out;
}

std::optional<bool> bobesepa::ismandatusable(qint64 smnr)
{
    bosmandat m;
    if (!m.isgueltig(smnr))
        return readFailed(m) ? std::nullopt : std::optional<bool>(false);
    const QString art = m.ds.value(QStringLiteral("art")).toString().trimmed().toUpper();
    const bool once = art == u"1" || art == u"L";
    return !(once && m.ds.value(QStringLiteral("letztels")).toDate().isValid());
}

void bobesepa::writebuchung(Payer nidx, const QString &cbic, const QString &ciban, const QString &cbankname,
                            const QString &ckontoinh, qint64 nsmnr)
{
    Money amount = signedamount(nsumidx, nidx);
    if (amount.isZero())
        return;
    if (lstorno)
        amount = -amount;
    QStringList positions;
    for (int pos = 1; pos <= nposmax; ++pos) {
        const Money a = signedamount(pos, nidx);
        if (a.isZero())
            continue;
        positions << getpostext(pos).trimmed() + u' ' +
                         (lstorno ? -a : a).toPlainString(2).replace(u'.', u',');
    }
    oLS->addvwzpar(QStringLiteral("[POSITIONEN]"), positions.join(u' ').trimmed());
    ++nbuchungencount;
    const QString key = debitkey(amount > Money() ? QStringLiteral("L") : QStringLiteral("U"), nsmnr, ciban);
    if (int &left = m_written[key]; left > 0) {
        --left;
        ++nvorhanden;
        m_accounted << QStringLiteral("Kind: ") + m_kindname + QStringLiteral(", Zahler: ") + ckontoinh;
        return;
    }
    // A debit without a mandate, or on one that is not in force or already used up, would be
    // returned by the payer's bank: the row is left out and the run's message names it. A
    // mandate that could not be read is no missing one: the run is taken back.
    if (amount > Money()) {
        const std::optional<bool> usable = nsmnr > 0 ? ismandatusable(nsmnr) : std::optional<bool>(false);
        if (!usable) {
            notereadfailure(QStringLiteral("das SEPA-Mandat von ") + ckontoinh + QStringLiteral(" (Kind: ") +
                            m_kindname + QStringLiteral(") konnte nicht gelesen werden"));
            return;
        }
        if (!*usable) {
            amandatfehler << m_kindname + QStringLiteral(": ") + ckontoinh;
            m_accounted << QStringLiteral("Kind: ") + m_kindname + QStringLiteral(", Zahler: ") + ckontoinh;
            return;
        }
    }
    if (oLS->addlastschrift(cbic, ciban, cbankname, ckontoinh, amount, QString(), nsmnr)) {
        m_accounted << QStringLiteral("Kind: ") + m_kindname + QStringLiteral(", Zahler: ") + ckontoinh;
    } else {
        QString why = oLS->cfehler;
        if (oLS->lwritefailed) {
            m_writefailed = true;
            // The store's own text is for the log, not for the user.
            if (Connection *c = tableConnection(QStringLiteral("szahlung")); c && !c->lastError().isEmpty())
                qWarning().noquote() << "SEPA-Lastschrift nicht gespeichert:" << c->lastError();
        }
        m_notwritten << QStringLiteral("Kind: ") + m_kindname + QStringLiteral(", Zahler: ") + ckontoinh +
                            (why.isEmpty() ? QString() : QStringLiteral(": ") + why);
    }
}

} // namespace kita
