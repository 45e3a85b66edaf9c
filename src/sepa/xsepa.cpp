#include "sepa/xsepa.h"

#include "app/xprofile.h"
#include "data/changelog.h"
#include "data/connection.h"
#include "data/cursors.h"
#include "data/lock.h"
#include "data/mandef.h"
#include "data/serverupdate.h"
#include "data/session.h"
#include "data/storefailure.h"
#include "io/cal.h"
#include "io/upload.h"
#include "reports/xsreport.h"
#include "sepa/sepadb_p.h"
#include "sepa/sepakit.h"
#include "sepa/sepasettings.h"
#include "sepa/smandat.h"
#include "sepa/targetdays.h"
#include "util/appcontext.h"
#include "util/crashpoint.h"
#include "util/escape.h"
#include "util/globals.h"
#include "util/messages.h"
#include "util/moneytext.h"
#include "util/options.h"
#include "util/paths.h"
#include "util/platformdefaults.h"
#include "util/prompter.h"
#include "util/scramble.h"
#include "util/sepatext.h"
#include "util/strings.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace kita {

namespace {

const QString kNewline = QStringLiteral("\r");
// A [SEPA] setting: the group ini's value replaces the system ini's.
QString sepaSetting(const SettingDef &d, const QString &def = QString())
{
    const QString v = sepaText(d, {SettingStore::System});
    return v.isEmpty() ? def : v;
}

// The program's temp folder, the system's without one.
QString tempFolder()
{
    const QString tmp = appContext().path(Folder::Tmp);
    return tmp.isEmpty() ? QDir::tempPath() : tmp;
}

// dd.MM.yyyy, "" for no date; written for every payment.
QString dateText(const QDate &d)
{
    return typetostr(Value(d));
}

int sequenceCode(const QString &t)
{
    if (t == u"1")
        return 2;
    if (t == u"W")
        return 1;
    if (t == u"L")
        return 3;
    return 0;
}

} // namespace

// A mandate as the run leaves it, applied only for mandates with a payment in a file.
struct xsepa::Mandat
{
    qint64 smnr = 0;
    QString art;
    bool gueltig = true;
    QDate letztels, vletztels;
    QDate gueltigab;
    QString referenz, iban, bic;
    bool bankchange = false;
    bool used = false;
};

xsepa::xsepa()
{
    lzentral = opt::dtamode.value().toString().toUpper().contains(u'Z');
    csepapath = getsepapath();
    dfaellig = dausfuehrung = appContext().today();
    initoptionen();
    if (lzentral) {
        leinzeldateien = true;
    } else {
        const QString e = sepaSetting(sepaSettingDefs().einzeldateien);
        leinzeldateien = e == u"1" || e.compare(u"true", Qt::CaseInsensitive) == 0 ||
                         e.compare(u".T.", Qt::CaseInsensitive) == 0;
        lcreatelocal = sepaText(sepaSettingDefs().createlocal) == u"ON";
    }
    lprintprotokoll = sepaFlag(sepaSettingDefs().protokolldrucken);
}

void xsepa::setDataEnv(const DataEnv &env)
{
    m_env = env;
    boSEPA.setDataEnv(env);
}

void xsepa::initoptionen()
{
    const QString v =
        sepaSetting(sepaSettingDefs().painversion, lzentral ? QStringLiteral("3.0") : QStringLiteral("3.7"));
    cpainversion = v == u"3.0" ? QStringLiteral("3.0") : QStringLiteral("3.7");
    nvoraustage = sepaSetting(sepaSettingDefs().voraustage, QStringLiteral("14")).toInt();
    nvorlauftage = std::max(2, sepaSetting(sepaSettingDefs().vorlauftage, QStringLiteral("2")).toInt());
    dminausfuehrung = getminausfuehrungstag();
}

QDate xsepa::getminausfuehrungstag(const QDate &start)
{
    QDate d = start.isValid() ? start : appContext().today();
    if (czahlart != u"L")
        return d;
    xcal cal;
    for (int i = 0; i < nvorlauftage; ++i)
        d = cal.getnexttargettag(d);
    return d;
}

bool xsepa::validateausfuehrungsdatum()
{
    const QDate today = appContext().today();
    if (dausfuehrung < today) {
        dausfuehrung = dminausfuehrung;
        MsgInfo(QStringLiteral("Das Ausführungsdatum kann nicht in der Vergangenheit liegen!"));
        return false;
    }
    if (dausfuehrung < dminausfuehrung) {
        dausfuehrung = dminausfuehrung;
        MsgInfo(
            QStringLiteral("Das Ausführungsdatum kann nur entsprechend der Vorlauffristen gesetzt werden!"));
        return false;
    }
    if (dausfuehrung > today.addDays(nvoraustage)) {
        // Besides the limit, the two ways on that keep the announced day: waiting until the
        // file may be made, or a longer lead the bank accepts; collecting early is not the
        // only one.
        const QString day = QStringLiteral("dd.MM.yyyy");
        MsgInfo(
            QStringLiteral("Das Ausführungsdatum kann bis max. ") + QString::number(nvoraustage) +
            QStringLiteral(" Kalendertage im Voraus gesetzt werden.") + kNewline + kNewline +
            QStringLiteral("Mit dem Ausführungsdatum %1 kann die Datei ab dem %2 erstellt werden. Einen "
                           "längeren Vorlauf (bis 60 Kalendertage), sofern Ihre Bank ihn annimmt, stellen "
                           "Sie im Assistenten unter \"Optionen\" ein (\"Frühestmögliche Einreichung der "
                           "SEPA-Lastschrift\").")
                .arg(dausfuehrung.toString(day), dausfuehrung.addDays(-nvoraustage).toString(day)));
        return false;
    }
    if (czahlart == u"L") {
        QDate announced;
        for (const Zahlung &z : std::as_const(curZahlungen))
            announced = std::max(announced, z.faellig);
        const QString warning = checkcollectiondate(dausfuehrung, announced);
        if (!warning.isEmpty() &&
            !MsgNoYes(warning + kNewline + kNewline +
                      QStringLiteral("Soll die SEPA-XML-Datei trotzdem mit diesem Ausführungsdatum erstellt "
                                     "werden?")))
            return false;
    }
    return true;
}

QString xsepa::getsepapath()
{
    if (lzentral) {
        csepapathcopy = sepaText(sepaSettingDefs().sepapfadkopie);
        return tempFolder();
    }
    QString p;
    if (opt::sepapfadjemandant.value().toBool())
        p = GetManDef(QStringLiteral("SEPA-PFAD"), QStringLiteral("DEF")).trimmed();
    if (p.isEmpty()) {
        const AppContext &ctx = appContext();
        // Files for the bank go to the user's documents, not into the installation.
        const QString def = ctx.serverMode() ? ctx.path(Folder::Group) : defaultDocumentsFolder();
        p = sepaText(sepaSettingDefs().dtapfad);
        if (p.isEmpty())
            p = def.trimmed();
    }
    return p;
}

void xsepa::setsepapath()
{
    if (lzentral)
        return;
    if (opt::sepapfadjemandant.value().toBool() &&
        !GetManDef(QStringLiteral("SEPA-PFAD"), QStringLiteral("DEF")).trimmed().isEmpty())
        setManDef(QStringLiteral("SEPA-PFAD"), QStringLiteral("DEF"), csepapath);
    else
        storeSepa(sepaSettingDefs().dtapfad, Value(csepapath));
}

QString xsepa::getsepafilename(const QString &t)
{
    if (lzentral) {
        csepadatei = QStringLiteral("SEPA-") + QString::number(nsepanr) + QStringLiteral("-M") + t +
                     QStringLiteral(".XML");
        return csepadatei;
    }
    // The group's name replaces the workstation's, which replaces the system's.
    QString pattern =
        sepaText(sepaSettingDefs().dateiname, {SettingStore::Workstation, SettingStore::System});
    if (pattern.isEmpty())
        pattern = QStringLiteral("SEPA-") + czahlart + QStringLiteral(".XML");
    const QString run = QString::number(nsepanr);
    const QStringList par = sepaclientfield(QStringLiteral("extmanpar"), dataEnv()).toString().split(u';');
    pattern.replace(QStringLiteral("DTANR"), run);
    pattern.replace(QStringLiteral("EXTMANID"),
                    sepaclientfield(QStringLiteral("extmanid"), dataEnv()).toString().trimmed());
    pattern.replace(QStringLiteral("EXTMANPAR1"), par.value(0).trimmed());
    pattern.replace(QStringLiteral("EXTMANPAR2"), par.value(1).trimmed());
    pattern.replace(QStringLiteral("SEPANR"), run);
    // Only the file's own name: no folder may come in through the pattern.
    pattern = QFileInfo(pattern).fileName();
    // Beside a kept file of an earlier run: the run's number before the extension.
    if (!m_namesuffix.isEmpty()) {
        const qsizetype dot = pattern.lastIndexOf(u'.');
        pattern.insert(dot < 0 ? pattern.size() : dot, m_namesuffix);
    }
    if (!t.isEmpty())
        pattern.replace(QStringLiteral(".XML"), u'-' + t + QStringLiteral(".XML"));
    csepadatei = pattern;
    return pattern;
}

QString xsepa::lockkey() const
{
    return QStringLiteral("SEPA") + QString::number(nbanknr);
}

bool xsepa::getfaelligezahlungen(const QString &laufid)
{
    curZahlungen.clear();
    nfaellig = 0;
    ngesamtbetrag = Money();
    QueryResult r;
    if (!detail::dueRows(QStringLiteral("sz"),
                         QStringLiteral("sznr, faellig, name, verwzw, betrag, iban, bic, smnr, e2eid"),
                         QStringLiteral("zahlart"), QStringLiteral("sznr"), nbanknr, dfaellig, czahlart,
                         laufid, r, envp()))
        return false;
    const auto col = [&r](const char *name) { return r.columnIndex(QString::fromLatin1(name)); };
    const int cSznr = col("sznr"), cFaellig = col("faellig"), cName = col("name"), cVerwzw = col("verwzw"),
              cBetrag = col("betrag"), cIban = col("iban"), cBic = col("bic"), cSmnr = col("smnr"),
              cE2e = col("e2eid");
    QList<qint64> keys;
    curZahlungen.reserve(r.size());
    for (const QList<Value> &row : std::as_const(r.rows)) {
        Zahlung z;
        z.sznr = row.value(cSznr).toInt();
        z.faellig = row.value(cFaellig).toDate();
        z.name = row.value(cName).toString().trimmed();
        z.verwzw = row.value(cVerwzw).toString().trimmed();
        z.betrag = row.value(cBetrag).toMoney();
        z.iban = xIBANValidator::clearStr(row.value(cIban).toString());
        z.bic = row.value(cBic).toString().trimmed().toUpper();
        z.smnr = row.value(cSmnr).toInt();
        z.e2eid = row.value(cE2e).toString().trimmed();
        z.mdiban = z.iban;
        z.mdbic = z.bic;
        if (z.smnr > 0)
            keys << z.smnr;
        curZahlungen << z;
        ngesamtbetrag = Money::fromUnits(ngesamtbetrag.units() + z.betrag.units());
    }
    // The kinds of the rows' mandates, read at once.
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    QueryResult m;
    // A mandate's kind chooses the pass its payment goes out in: unread, the list is none.
    if (!detail::sepaRowsOfKeys(QStringLiteral("sm"), QStringLiteral("smnr, art"), QStringLiteral("smnr"),
                                keys, QString(), m, envp())) {
        curZahlungen.clear();
        ngesamtbetrag = Money();
        tellStoreFailure(
            detail::sepaConnection(QStringLiteral("smandat"), envp()),
            QStringLiteral("Die SEPA-Mandate der fälligen Zahlungen konnten nicht gelesen werden."));
        return false;
    }
    QHash<qint64, QString> kinds;
    kinds.reserve(m.size());
    for (const QList<Value> &row : std::as_const(m.rows))
        kinds.insert(row.value(0).toInt(), row.value(1).toString().trimmed().toUpper());
    for (Zahlung &z : curZahlungen)
        z.art = kinds.value(z.smnr);
    nfaellig = int(curZahlungen.size());
    dminausfuehrung = dausfuehrung = getminausfuehrungstag();
    // Direct debits are not collected before the day they were announced for, nor on a day
    // the payment system is closed.
    if (czahlart == u"L") {
        for (const Zahlung &z : std::as_const(curZahlungen))
            dausfuehrung = std::max(dausfuehrung, z.faellig);
        dausfuehrung = nexttargettag(dausfuehrung);
    }
    return true;
}

bool xsepa::validateparams()
{
    if (cauftraggeber.trimmed().isEmpty()) {
        MsgInfo(QStringLiteral("Name des Mandanten für Zahlungsverkehr ist nicht angegeben!"));
        return false;
    }
    cbankiban.remove(u' ');
    if (cbankbic.trimmed().isEmpty() || cbankname.trimmed().isEmpty() || cbankiban.isEmpty()) {
        MsgInfo(QStringLiteral("Die Angaben zur gewählten Hausbank sind unvollständig!"));
        return false;
    }
    if (!oIBAN.validateIBAN(cbankiban, cbankbic, true)) {
        MsgInfo(QStringLiteral("Fehler bei den Angaben zur Hausbank:") + kNewline + QStringLiteral("IBAN: ") +
                formatIBAN(cbankiban) + QStringLiteral("  BIC: ") + cbankbic + kNewline + kNewline +
                oIBAN.getErrorStr());
        return false;
    }
    if (csepaglid.trimmed().isEmpty())
        csepaglid = sepaclientfield(QStringLiteral("sepaglid"), dataEnv()).toString().trimmed();
    if (csepaglid.trimmed().size() != 18) {
        MsgInfo(QStringLiteral(
            "Die Gläubigeridentifikationsnummer ist nicht angegeben oder hat ein falsches Format!"));
        return false;
    }
    csepapath = csepapath.trimmed();
    if (csepapath.isEmpty() || !QFileInfo(csepapath).isDir()) {
        MsgInfo(QStringLiteral("Das Ausgabeverzeichnis für die SEPA-Datei ist nicht verfügbar!"));
        return false;
    }
    return true;
}

bool xsepa::createsepalauf()
{
    nsepanr = 0;
    if (!boSEPA.new_())
        return false;
    Record &d = boSEPA.ds;
    d.set(QStringLiteral("datum"), appContext().today());
    d.set(QStringLiteral("ausfdatum"), dausfuehrung);
    d.set(QStringLiteral("banknr"), nbanknr);
    d.set(QStringLiteral("bank"), cbankname.left(27));
    d.set(QStringLiteral("iban"), cbankiban);
    d.set(QStringLiteral("bic"), cbankbic);
    d.set(QStringLiteral("name"), cauftraggeber.left(27));
    d.set(QStringLiteral("zahlart"), czahlart);
    d.set(QStringLiteral("status"), lzentral ? QStringLiteral("zentral") : QStringLiteral("lokal"));
    d.set(QStringLiteral("parentnr"), 0);
    if (!boSEPA.write())
        return false;
    nsepanr = boSEPA.vkey.toInt();
    // The run's files carry it in their temporary names.
    m_stamp = detail::runStamp(boSEPA.ds.value(QStringLiteral("anldat")).toDateTime());
    return nsepanr > 0;
}

void xsepa::adderror(int n, const QString &payer)
{
    QString text = sepaKitErrorText(n);
    if (text.isEmpty()) {
        oIBAN.setError(n, QString());
        text = oIBAN.getErrorStr();
    }
    QString msg = QStringLiteral("Fehler bei der Aufbereitung der SEPA-XML-Datei!") + kNewline +
                  QStringLiteral("Fehler Nr: ") + QString::number(n) + kNewline + text;
    if (!payer.isEmpty())
        msg += kNewline + kNewline + QStringLiteral("Zahlung von '") + payer +
               QStringLiteral("' konnte nicht ausgegeben werden!");
    m_messages << msg;
}

bool xsepa::opensepafile(const QString &t)
{
    const QString file = QDir(csepapath).filePath(getsepafilename(t));
    // Under a name of its own until the run is committed: a file under the bank's
    // name is always one of a recorded run.
    csepaoutfile = temporaryname(file);
    m_filemsgid.clear();
    nsevhandle = SEPA_CreateFile(csepaoutfile, 0);
    if (nsevhandle <= 0) {
        nsevhandle = 0;
        m_messages << QStringLiteral("Fehler: Die SEPA-Datei '") + file +
                          QStringLiteral("' kann nicht erzeugt werden!");
        return false;
    }
    m_created << csepaoutfile;
    return true;
}

bool xsepa::closesepafile(bool written)
{
    const int r = SEPA_FileEnd(nsevhandle);
    if (r > 0) {
        adderror(r);
        m_failed = true;
    }
    if (SEPA_CloseFile(nsevhandle) != 0)
        m_failed = true;
    nsevhandle = 0;
    const QString file = QDir(csepapath).filePath(csepadatei);
    if (written && !m_failed && !syncToDisk(csepaoutfile)) {
        m_messages << QStringLiteral("Fehler: Die SEPA-Datei '") + file +
                          QStringLiteral("' kann nicht erzeugt werden!");
        m_failed = true;
    }
    if (written && !m_failed && lzentral) {
        if (!csepapathcopy.isEmpty()) {
            // The copy for the records takes the place of an earlier one with the run.
            const QString copy =
                QDir(csepapathcopy)
                    .filePath(QFileInfo(csepadatei).completeBaseName() + u'-' +
                              detail::clientnr4(dataEnv().clientNumber) + QStringLiteral(".xml"));
            const QString part = temporaryname(copy);
            QFile::remove(part);
            if (QFile::copy(csepaoutfile, part) && syncToDisk(part)) {
                m_created << part;
                m_pending << Pending{part, copy, true};
            } else {
                QFile::remove(part);
            }
        }
    } else if (written && !m_failed) {
        csepadateien += (csepadateien.isEmpty() ? QString() : QStringLiteral(", ")) + csepadatei;
        m_recorded << csepadatei + u'\t' + m_filemsgid + u'\t' + detail::sepaFileDigest(csepaoutfile);
        m_pending << Pending{csepaoutfile, file, false};
    } else if (!written) {
        QFile::remove(csepaoutfile);
        m_created.removeAll(csepaoutfile);
    }
    return !m_failed;
}

void xsepa::readmandates(QList<qint64> keys, QHash<qint64, Mandat> &mandates) const
{
    mandates.clear();
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    QueryResult r;
    if (!detail::sepaRowsOfKeys(
            QStringLiteral("sm"),
            QStringLiteral("smnr, art, gueltig, letztels, vletztels, referenz, iban, bic, "
                           "gueltigab"),
            QStringLiteral("smnr"), keys, QString(), r, envp()))
        return;
    const auto col = [&r](const char *name) { return r.columnIndex(QString::fromLatin1(name)); };
    const int cSmnr = col("smnr"), cArt = col("art"), cGueltig = col("gueltig"), cLetzt = col("letztels"),
              cVletzt = col("vletztels"), cRef = col("referenz"), cIban = col("iban"), cBic = col("bic"),
              cAb = col("gueltigab");
    mandates.reserve(r.size());
    for (const QList<Value> &row : std::as_const(r.rows)) {
        Mandat x;
        x.smnr = row.value(cSmnr).toInt();
        x.art = row.value(cArt).toString().trimmed().toUpper();
        x.gueltig = row.value(cGueltig).toBool();
        x.letztels = row.value(cLetzt).toDate();
        x.vletztels = row.value(cVletzt).toDate();
        x.referenz = row.value(cRef).toString().trimmed();
        x.iban = row.value(cIban).toString().trimmed();
        x.bic = row.value(cBic).toString().trimmed();
        x.gueltigab = row.value(cAb).toDate();
        mandates.insert(x.smnr, x);
    }
}

void xsepa::preparesepa(QList<Mandat> &mandates)
{
    nsepaanzahl = 0;
    nsepabetrag = Money();
    // The mandates as they are inside the run's transaction, read at once.
    QHash<qint64, Mandat> stored;
    if (llastschrift) {
        QList<qint64> keys;
        for (const Zahlung &z : std::as_const(curZahlungen))
            if (z.smnr > 0)
                keys << z.smnr;
        readmandates(keys, stored);
    }
    QHash<qint64, qsizetype> taken; // place in mandates by key
    for (Zahlung &z : curZahlungen) {
        z.prepared = false;
        z.written = false;
        if (!llastschrift) {
            z.lsart.clear();
            z.prepared = true;
            nsepabetrag = Money::fromUnits(nsepabetrag.units() + z.betrag.units());
            continue;
        }
        // A mandate with several rows in the run goes on from the state the one before left.
        const auto s = stored.constFind(z.smnr);
        if (z.smnr <= 0 || s == stored.constEnd())
            continue;
        z.mandseit = s->gueltigab;
        auto at = taken.constFind(z.smnr);
        if (at == taken.constEnd()) {
            at = taken.insert(z.smnr, mandates.size());
            mandates << *s;
        }
        Mandat &x = mandates[*at];
        z.prepared = true;
        nsepabetrag = Money::fromUnits(nsepabetrag.units() + z.betrag.units());
        z.mandref = x.referenz;
        z.mdbic = x.bic;
        z.mdiban = x.iban;
        if (z.bic != x.bic || z.iban != x.iban) {
            x.bankchange = true;
            x.bic = z.bic;
            x.iban = z.iban;
            if (!xIBANValidator::validBICFormat(z.mdbic))
                z.mdbic = z.bic;
            if (!oIBAN.validIBANFormat(z.mdiban))
                z.mdiban = z.iban;
            if (z.bic != z.mdbic && x.art == u"W")
                x.art = QStringLiteral("E");
        }
        const QString t = x.art;
        QString type = t;
        if (t == u"1" || t == u"L") {
            x.gueltig = false;
        } else if (t == u"E") {
            x.art = QStringLiteral("W");
            type = cpainversion == u"3.0" ? QStringLiteral("W") : QStringLiteral("E");
        }
        x.vletztels = x.letztels;
        x.letztels = dausfuehrung;
        z.lsart = type;
    }
}

bool xsepa::writesepafilehead(const QString &t)
{
    SEPA_SetProperty(QStringLiteral("XmlFormat"),
                     cpainversion == u"3.0" ? QStringLiteral("3") : QStringLiteral("4"));
    // The run number and client make the id unique per file, also for runs within a minute;
    // the pass stands apart from the run, so that run 1's pass "1" never reads as run 11.
    // A client number of six digits and a run number of seven keep it within 35 characters.
    cmsgid = detail::sepaMessageId(appContext().now(), dataEnv().clientNumber, nsepanr, t);
    SEPA_SetProperty(QStringLiteral("MsgId"), cmsgid);
    // The file's group header carries the message id of its first batch.
    if (m_filemsgid.isEmpty())
        m_filemsgid = cmsgid;
    const QString party = lzentral ? QStringLiteral("Service-Rechenzentrum Dolvenau") : cauftraggeber;
    const int r = SEPA_FileInit(nsevhandle, llastschrift ? QStringLiteral("L") : QStringLiteral("G"), party,
                                cauftraggeber, cbankiban, cbankbic, QString(), dateText(dausfuehrung), 0,
                                llastschrift ? sequenceCode(t) : 0, llastschrift ? csepaglid : QString());
    if (r > 0) {
        adderror(r);
        return false;
    }
    return true;
}

bool xsepa::writesepafileset(Zahlung &z, const QString &t)
{
    QString ref, date;
    if (llastschrift) {
        ref = fsSEPA(z.mandref.trimmed().remove(u' '));
        date = dateText(z.mandseit);
        if (t == u"W") {
            if (z.bic != z.mdbic && !z.mdbic.isEmpty())
                SEPA_SetProperty(QStringLiteral("OrigDbtrBIC"), z.mdbic);
            if (z.iban != z.mdiban && !z.mdiban.isEmpty())
                SEPA_SetProperty(QStringLiteral("OrigDbtrIBAN"), z.mdiban);
        }
    }
    // The kit puts every text into the banks' character set (fsSEPAText's reduction), and
    // refuses a payment whose name or text would lose letters on the way.
    const int r = SEPA_FileAddRec(nsevhandle, z.e2eid.trimmed(), YToCP(z.betrag, true), z.name.trimmed(),
                                  z.iban.trimmed(), z.bic.trimmed(), z.verwzw.trimmed(), ref, date);
    if (r > 0) {
        adderror(r, z.name);
        QString letters;
        if (r == SEPA_ERR_NAMECHARS)
            sepaCharsetText(z.name, SepaCharset::Text, &letters);
        else if (r == SEPA_ERR_PURPOSECHARS)
            sepaCharsetText(z.verwzw, SepaCharset::Text, &letters);
        else if (r == SEPA_ERR_REFCHARS)
            sepaCharsetText(z.e2eid + ref, SepaCharset::Identifier, &letters);
        if (!letters.isEmpty())
            m_messages.last() += kNewline + QStringLiteral("Nicht übertragbare Zeichen: ") + letters;
        return false;
    }
    return true;
}

bool xsepa::writesepafile(const QString &t)
{
    nartanzahl = 0;
    nartbetrag = Money();
    QList<Zahlung *> rows;
    for (Zahlung &z : curZahlungen)
        if (z.prepared && (!llastschrift || z.lsart == t))
            rows << &z;
    if (rows.isEmpty())
        return true;
    std::stable_sort(rows.begin(), rows.end(), [](const Zahlung *a, const Zahlung *b) {
        return a->name.localeAwareCompare(b->name) < 0;
    });
    Prompter &p = prompter();
    p.statusOpen(QStringLiteral("SEPA-Datei erstellen"), QStringLiteral("Zahlungen ausgeben..."));
    if (leinzeldateien && !opensepafile(t)) {
        p.statusClose();
        return false;
    }
    if (writesepafilehead(t)) {
        for (Zahlung *z : rows) {
            if (!writesepafileset(*z, t))
                continue;
            z->written = true;
            ++nsepaanzahl;
            ++nartanzahl;
            nartbetrag = Money::fromUnits(nartbetrag.units() + z->betrag.units());
            p.statusText(QString::number(nsepaanzahl) + QStringLiteral(" Zahlungen ausgeben..."));
        }
    }
    bool ok = true;
    if (leinzeldateien) {
        ok = closesepafile(nartanzahl > 0);
        // A pass in central mode reaches the bank only in its container.
        if (ok && lzentral && nartanzahl > 0) {
            const qint64 part = writesepacontainer(t) ? createsepateillauf(t) : 0;
            ok = part > 0;
            if (ok)
                m_partruns << part;
        }
        // Payments of a file that was not completed are in no file.
        if (!ok) {
            for (Zahlung *z : rows)
                if (z->written) {
                    z->written = false;
                    --nsepaanzahl;
                }
        }
    }
    p.statusClose();
    return ok;
}

bool xsepa::applyrun(const QList<Mandat> &mandates)
{
    QSet<qint64> used;
    for (const Zahlung &z : std::as_const(curZahlungen))
        if (z.written)
            used.insert(z.smnr);
    // Each mandate through its business object: its checks, its archived copy on a
    // change of account and its entry in the change log.
    bosmandat m;
    prepared(m);
    m.llogdatachange = true;
    for (const Mandat &x : mandates) {
        if (!used.contains(x.smnr))
            continue;
        if (!m.read(x.smnr))
            return false;
        if (x.bankchange && !m.applybankchange(x.iban, x.bic))
            return false;
        m.ds.set(QStringLiteral("art"), x.art);
        m.ds.set(QStringLiteral("gueltig"), x.gueltig);
        m.ds.set(QStringLiteral("letztels"), x.letztels);
        m.ds.set(QStringLiteral("vletztels"), x.vletztels);
        if (!m.write())
            return false;
    }
    // The rows take the run in one statement per sequence type and block of rows;
    // the payment rows keep no change log, and every one of them must still be open.
    boszahlung sz;
    prepared(sz);
    QMap<QString, QList<qint64>> bytype;
    int count = 0;
    Money sum;
    for (const Zahlung &z : std::as_const(curZahlungen)) {
        if (!z.written)
            continue;
        bytype[z.lsart] << z.sznr;
        ++count;
        sum = Money::fromUnits(sum.units() + z.betrag.units());
    }
    const DataEnv env = dataEnv();
    const Value now(appContext().now());
    constexpr qsizetype kBlock = 500;
    for (auto it = bytype.cbegin(); it != bytype.cend(); ++it) {
        const QList<qint64> &keys = it.value();
        for (qsizetype from = 0; from < keys.size(); from += kBlock) {
            const qsizetype n = qMin(kBlock, keys.size() - from);
            QString in = QStringLiteral("?");
            Params p{nsepanr, it.key(), appContext().today(), now, env.userNumber, keys.at(from)};
            for (qsizetype i = 1; i < n; ++i) {
                in += QStringLiteral(", ?");
                p << keys.at(from + i);
            }
            if (!sz.sqlupdate(QStringLiteral("sepanr = ?, lsart = ?, ausfdatum = ?, status = 1, aendat = ?, "
                                             "aenuser = ?"),
                              QStringLiteral("sznr IN (") + in + QStringLiteral(") AND status = 0"), p) ||
                sz.nsqlcount != n)
                return false;
        }
    }
    boSEPA.ds.set(QStringLiteral("zahlungen"), count);
    boSEPA.ds.set(QStringLiteral("gesbetrag"), sum);
    // The run's files by name and message id: a reset of the run withdraws exactly these.
    if (!lzentral)
        boSEPA.ds.set(QStringLiteral("dateien"), m_recorded.join(u'\n'));
    nsepabetrag = sum;
    return boSEPA.write();
}

std::optional<bool> xsepa::anyopenrow()
{
    QList<qint64> keys;
    keys.reserve(curZahlungen.size());
    for (const Zahlung &z : std::as_const(curZahlungen))
        keys << z.sznr;
    // Block by block up to the first open row: one is enough, and it is nearly always
    // in the first block.
    constexpr qsizetype kBlock = 500;
    for (qsizetype from = 0; from < keys.size(); from += kBlock) {
        QueryResult open;
        if (!detail::sepaRowsOfKeys(QStringLiteral("sz"), QStringLiteral("sznr"), QStringLiteral("sznr"),
                                    keys.mid(from, kBlock), QStringLiteral("status = 0"), open, envp()))
            return std::nullopt;
        if (!open.isEmpty())
            return true;
    }
    return false;
}

void xsepa::dosepa()
{
    nsepaanzahl = 0;
    nsepabetrag = Money();
    nartanzahl = 0;
    nartbetrag = Money();
    nsepanr = 0;
    csepadateien.clear();
    cmsgid.clear();
    m_created.clear();
    m_messages.clear();
    m_partruns.clear();
    m_pending.clear();
    m_stamp.clear();
    m_filemsgid.clear();
    m_recorded.clear();
    m_keptfiles.clear();
    m_namesuffix.clear();
    m_failed = false;
    llastschrift = czahlart == u"L";
    // The run's record keeps the list of its files in a column a database short of the
    // program's layout lacks.
    if (const QString refused = layoutRefusal(); !refused.isEmpty()) {
        MsgErr(refused);
        m_failed = true;
        return;
    }

    // Written in the temporary folder first, copied into the output folder at the end.
    const QString remembered = csepapath;
    if (lcreatelocal)
        csepapath = tempFolder();
    Connection *c = detail::sepaConnection(QStringLiteral("szahlung"), envp());
    if (!validateparams() || !c) {
        csepapath = remembered;
        return;
    }

    // Two workstations must not write the same open rows of a house bank into two files.
    xlock lock;
    if (m_env)
        lock.setDataEnv(*m_env);
    const QString key = lockkey();
    if (lock.islocked(key) || !lock.set(key, QString(), true)) {
        MsgInfo(
            lockHeldText(QStringLiteral("Für diese Hausbank wird gerade ein SEPA-Zahlungslauf ausgeführt."),
                         lock) +
            kNewline + QStringLiteral("Bitte versuchen Sie es später noch einmal."));
        csepapath = remembered;
        return;
    }

    // Only under the lock: the files in the folders are then those of runs that ended,
    // committed or cut off, and none of a run going on.
    QStringList folders = {csepapath};
    if (lcreatelocal)
        folders << remembered;
    if (lzentral && !csepapathcopy.trimmed().isEmpty())
        folders << csepapathcopy;
    settleoldsepafiles(folders);
    settlesepawithdrawals({nbanknr}, dataEnv());
    // The previous run's file is moved aside only for a run that has rows to write:
    // one whose rows went into another run meanwhile leaves the folder as it is.
    const std::optional<bool> open = anyopenrow();
    if (!open.value_or(false)) {
        lock.free(key);
        csepapath = remembered;
        // Rows that could not be read are no "none due": the run writes nothing and says why.
        if (!open) {
            m_failed = true;
            tellStoreFailure(c, detail::kDueUnread);
        } else {
            MsgInfo(QStringLiteral("Keine fälligen Zahlungen gefunden!"));
        }
        return;
    }
    if (!deleteoldsepafiles(lcreatelocal ? remembered : csepapath, false) ||
        (lcreatelocal && !deleteoldsepafiles(csepapath, true))) {
        lock.free(key);
        csepapath = remembered;
        return;
    }

    {
        Transaction t(*c, Connection::TransactionMode::Immediate);
        // Rows written meanwhile by another run stay out.
        QList<qint64> keys;
        keys.reserve(curZahlungen.size());
        for (const Zahlung &z : std::as_const(curZahlungen))
            keys << z.sznr;
        QueryResult open;
        detail::sepaRowsOfKeys(QStringLiteral("sz"), QStringLiteral("sznr"), QStringLiteral("sznr"), keys,
                               QStringLiteral("status = 0"), open, envp());
        QSet<qint64> still;
        for (const QList<Value> &row : std::as_const(open.rows))
            still.insert(row.value(0).toInt());
        curZahlungen.erase(std::remove_if(curZahlungen.begin(), curZahlungen.end(),
                                          [&still](const Zahlung &z) { return !still.contains(z.sznr); }),
                           curZahlungen.end());

        bool ok = t.isActive() && createsepalauf();
        if (!ok)
            m_messages << QStringLiteral("Fehler: SEPA-Eintrag kann nicht angelegt werden!");
        if (ok && !m_keptfiles.isEmpty())
            choosefreename(lcreatelocal ? QStringList{csepapath, remembered} : QStringList{csepapath});
        if (ok && !leinzeldateien)
            ok = opensepafile(QString());
        QList<Mandat> mandates;
        if (ok) {
            preparesepa(mandates);
            if (llastschrift) {
                for (const QString &type :
                     {QStringLiteral("1"), QStringLiteral("E"), QStringLiteral("W"), QStringLiteral("L")})
                    writesepafile(type);
            } else {
                writesepafile(QString());
            }
            if (!leinzeldateien)
                closesepafile(nsepaanzahl > 0);
            // The files are complete on the disk before the run that they carry is
            // committed, and take their names only after.
            ok = !m_failed && nsepaanzahl > 0 && applyrun(mandates) && readytoplace();
            if (ok) {
                crashpoint("sepa-written");
                ok = t.commit();
            }
            if (ok) {
                crashpoint("sepa-committed");
                placefiles();
                if (!m_keptfiles.isEmpty())
                    m_messages << keptfilesmessage();
            }
        }
        if (!ok) {
            t.rollback();
            m_pending.clear();
            for (const QString &f : std::as_const(m_created))
                QFile::remove(f);
            nsepaanzahl = 0;
            nsepabetrag = Money();
            nsepanr = 0;
            csepadateien.clear();
            m_recorded.clear();
            m_partruns.clear();
            for (Zahlung &z : curZahlungen)
                z.written = false;
        }
    }
    lock.free(key);
    for (const QString &m : std::as_const(m_messages))
        MsgInfo(m);
    // Printed only for what was committed: a cover sheet per written container.
    for (const qint64 part : std::as_const(m_partruns))
        printbegleitzettel(part);
    if (nsepaanzahl > 0 && lprintprotokoll)
        printprotokoll();
    if (lcreatelocal) {
        if (nsepaanzahl > 0)
            sendpercopy(remembered);
        csepapath = remembered;
    }
    setsepapath();
    storeSepa(sepaSettingDefs().protokolldrucken,
              lprintprotokoll ? QStringLiteral("1") : QStringLiteral("0"));
}

} // namespace kita
