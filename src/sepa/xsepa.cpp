#include "sepa/xsepa.h"

#include "app/xapplication.h"
#include "app/xprofile.h"
#include "data/changelog.h"
#include "data/connection.h"
#include "data/cursors.h"
#include "data/lock.h"
#include "data/mandef.h"
#include "data/session.h"
#include "io/cal.h"
#include "io/upload.h"
#include "reports/xsreport.h"
#include "sepa/sepadb_p.h"
#include "sepa/sepakit.h"
#include "sepa/smandat.h"
#include "util/appcontext.h"
#include "util/crashpoint.h"
#include "util/escape.h"
#include "util/globals.h"
#include "util/messages.h"
#include "util/moneytext.h"
#include "util/paths.h"
#include "util/prompter.h"
#include "util/scramble.h"
#include "util/sepatext.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

namespace kita {

namespace {

const QString kNewline = QStringLiteral("\r");
const QString kSepa = QStringLiteral("SEPA");

// A [SEPA] setting: the group ini's value replaces the system ini's.
QString sepaSetting(const QString &key, const QString &def = QString())
{
    if (!goApp)
        return def;
    QString v = goApp->groupini.get(kSepa, key).trimmed();
    if (v.isEmpty())
        v = goApp->sysini.get(kSepa, key).trimmed();
    return v.isEmpty() ? def : v;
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

QString dateText(const QDate &d)
{
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

QString clientnr4(qint64 client)
{
    return QStringLiteral("%1").arg(client, 4, 10, QLatin1Char('0'));
}

// Leading blanks, trailing blanks and control characters go.
QString trimDocument(const QString &text)
{
    int b = 0;
    while (b < text.size() && text.at(b) == u' ')
        ++b;
    int e = int(text.size());
    while (e > b && text.at(e - 1).unicode() <= 32)
        --e;
    return text.mid(b, e - b);
}

} // namespace

// A mandate as the run leaves it, applied only for mandates with a payment in a file.
struct xsepa::Mandat
{
    qint64 smnr = 0;
    QString art;
    bool gueltig = true;
    QDate letztels, vletztels;
    QString referenz, iban, bic;
    bool bankchange = false;
    bool used = false;
};

xsepa::xsepa()
{
    lzentral = appContext().option(QStringLiteral("dtamode")).toString().toUpper().contains(u'Z');
    csepapath = getsepapath();
    dfaellig = dausfuehrung = appContext().today();
    initoptionen();
    if (lzentral) {
        leinzeldateien = true;
    } else {
        const QString e = sepaSetting(QStringLiteral("Einzeldateien"));
        leinzeldateien = e == u"1" || e.compare(u"true", Qt::CaseInsensitive) == 0 ||
                         e.compare(u".T.", Qt::CaseInsensitive) == 0;
        lcreatelocal = goApp && goApp->sysini.get(kSepa, QStringLiteral("CreateLocal")) == u"ON";
    }
    if (goApp)
        lprintprotokoll = goApp->groupini.getbool(kSepa, QStringLiteral("ProtokollDrucken"));
}

void xsepa::setDataEnv(const DataEnv &env)
{
    m_env = env;
    boSEPA.setDataEnv(env);
}

void xsepa::initoptionen()
{
    const QString v =
        sepaSetting(QStringLiteral("PAINVersion"), lzentral ? QStringLiteral("3.0") : QStringLiteral("3.7"));
    cpainversion = v == u"3.0" ? QStringLiteral("3.0") : QStringLiteral("3.7");
    nvoraustage = sepaSetting(QStringLiteral("VorausTage"), QStringLiteral("14")).toInt();
    nvorlauftage = std::max(2, sepaSetting(QStringLiteral("VorlaufTage"), QStringLiteral("2")).toInt());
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
        MsgInfo(QStringLiteral("Das Ausführungsdatum kann bis max. ") + QString::number(nvoraustage) +
                QStringLiteral(" Kalendertage im Voraus gesetzt werden."));
        return false;
    }
    return true;
}

QString xsepa::getsepapath()
{
    if (lzentral) {
        csepapathcopy =
            goApp ? goApp->groupini.get(kSepa, QStringLiteral("SEPAPfadKopie")).trimmed() : QString();
        return goApp && !goApp->ctmppath.isEmpty() ? goApp->ctmppath : QDir::tempPath();
    }
    QString p;
    if (appContext().option(QStringLiteral("sepapfadjemandant")).toBool())
        p = GetManDef(QStringLiteral("SEPA-PFAD"), QStringLiteral("DEF")).trimmed();
    if (p.isEmpty() && goApp) {
        const QString def = goApp->lserverdb ? goApp->cgrouppath : goApp->cuserpath;
        p = goApp->userini.get(QStringLiteral("Allgemein"), QStringLiteral("DTAPfad"), def).trimmed();
    }
    return p;
}

void xsepa::setsepapath()
{
    if (lzentral)
        return;
    if (appContext().option(QStringLiteral("sepapfadjemandant")).toBool() &&
        !GetManDef(QStringLiteral("SEPA-PFAD"), QStringLiteral("DEF")).trimmed().isEmpty())
        setManDef(QStringLiteral("SEPA-PFAD"), QStringLiteral("DEF"), csepapath);
    else if (goApp)
        goApp->userini.set(QStringLiteral("Allgemein"), QStringLiteral("DTAPfad"), csepapath);
}

QString xsepa::getsepafilename(const QString &t)
{
    if (lzentral) {
        csepadatei = QStringLiteral("SEPA-") + QString::number(nsepanr) + QStringLiteral("-M") + t +
                     QStringLiteral(".XML");
        return csepadatei;
    }
    QString pattern = QStringLiteral("SEPA-") + czahlart + QStringLiteral(".XML");
    if (goApp) {
        for (const xprofile *ini : {&goApp->sysini, &goApp->Ini, &goApp->groupini}) {
            const QString v = ini->get(kSepa, QStringLiteral("Dateiname")).trimmed();
            if (!v.isEmpty())
                pattern = v;
        }
    }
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
    if (nbanknr == 0 || !dfaellig.isValid() || (czahlart != u"L" && czahlart != u"U")) {
        MsgInfo(QStringLiteral("Die Angaben zur Auswahl der fälligen Zahlungen sind unvollständig!"));
        return false;
    }
    QString where = QStringLiteral("status = 0 AND banknr = ? AND faellig <= ? AND zahlart = ?");
    Params p{nbanknr, dfaellig, czahlart};
    if (!laufid.isEmpty()) {
        where += QStringLiteral(" AND laufid = ?");
        p << laufid;
    }
    QueryResult r;
    detail::sepaRows(QStringLiteral("sz"),
                     QStringLiteral("sznr, faellig, name, verwzw, betrag, iban, bic, smnr, e2eid"), where, p,
                     QStringLiteral("faellig, sznr"), r, envp());
    bosmandat m;
    prepared(m);
    for (int i = 0; i < r.size(); ++i) {
        Zahlung z;
        z.sznr = r.value(i, QStringLiteral("sznr")).toInt();
        z.faellig = r.value(i, QStringLiteral("faellig")).toDate();
        z.name = r.value(i, QStringLiteral("name")).toString().trimmed();
        z.verwzw = r.value(i, QStringLiteral("verwzw")).toString().trimmed();
        z.betrag = r.value(i, QStringLiteral("betrag")).toMoney();
        z.iban = xIBANValidator::clearStr(r.value(i, QStringLiteral("iban")).toString());
        z.bic = r.value(i, QStringLiteral("bic")).toString().trimmed().toUpper();
        z.smnr = r.value(i, QStringLiteral("smnr")).toInt();
        z.e2eid = r.value(i, QStringLiteral("e2eid")).toString().trimmed();
        z.mdiban = z.iban;
        z.mdbic = z.bic;
        if (z.smnr > 0 && m.read(z.smnr))
            z.art = m.ds.value(QStringLiteral("art")).toString().trimmed().toUpper();
        curZahlungen << z;
        ngesamtbetrag = Money::fromUnits(ngesamtbetrag.units() + z.betrag.units());
    }
    nfaellig = int(curZahlungen.size());
    if (nfaellig == 0) {
        MsgInfo(QStringLiteral("Keine fälligen Zahlungen gefunden!"));
        return false;
    }
    dminausfuehrung = dausfuehrung = getminausfuehrungstag();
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
            const QString copy = QDir(csepapathcopy)
                                     .filePath(QFileInfo(csepadatei).completeBaseName() + u'-' +
                                               clientnr4(dataEnv().clientNumber) + QStringLiteral(".xml"));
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
        m_pending << Pending{csepaoutfile, file, false};
    } else if (!written) {
        QFile::remove(csepaoutfile);
        m_created.removeAll(csepaoutfile);
    }
    return !m_failed;
}

void xsepa::preparesepa(QList<Mandat> &mandates)
{
    nsepaanzahl = 0;
    nsepabetrag = Money();
    bosmandat m;
    prepared(m);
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
        auto it =
            std::find_if(mandates.begin(), mandates.end(), [&](const Mandat &x) { return x.smnr == z.smnr; });
        if (it == mandates.end()) {
            if (z.smnr <= 0 || !m.read(z.smnr))
                continue;
            Mandat x;
            x.smnr = z.smnr;
            x.art = m.ds.value(QStringLiteral("art")).toString().trimmed().toUpper();
            x.gueltig = m.ds.value(QStringLiteral("gueltig")).toBool();
            x.letztels = m.ds.value(QStringLiteral("letztels")).toDate();
            x.vletztels = m.ds.value(QStringLiteral("vletztels")).toDate();
            x.referenz = m.ds.value(QStringLiteral("referenz")).toString().trimmed();
            x.iban = m.ds.value(QStringLiteral("iban")).toString().trimmed();
            x.bic = m.ds.value(QStringLiteral("bic")).toString().trimmed();
            x.gueltig = m.ds.value(QStringLiteral("gueltig")).toBool();
            mandates << x;
            it = mandates.end() - 1;
            z.mandseit = m.ds.value(QStringLiteral("gueltigab")).toDate();
        } else {
            m.read(z.smnr);
            z.mandseit = m.ds.value(QStringLiteral("gueltigab")).toDate();
        }
        Mandat &x = *it;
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
    // The run number and client make the id unique per file, also for runs within a minute.
    const QDateTime now = appContext().now();
    cmsgid = QStringLiteral("DIDI-") + now.toString(QStringLiteral("yyyyMMdd")) + u'-' +
             now.toString(QStringLiteral("HHmm")) + u'-' + QString::number(dataEnv().clientNumber) + u'-' +
             QString::number(nsepanr) + t;
    SEPA_SetProperty(QStringLiteral("MsgId"), cmsgid);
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
    bosmandat m;
    prepared(m);
    m.llogdatachange = true;
    for (const Mandat &x : mandates) {
        bool used = false;
        for (const Zahlung &z : curZahlungen)
            used = used || (z.written && z.smnr == x.smnr);
        if (!used)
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
    boszahlung sz;
    prepared(sz);
    int count = 0;
    Money sum;
    for (const Zahlung &z : curZahlungen) {
        if (!z.written)
            continue;
        if (!sz.read(z.sznr))
            return false;
        sz.ds.set(QStringLiteral("sepanr"), nsepanr);
        sz.ds.set(QStringLiteral("lsart"), z.lsart);
        sz.ds.set(QStringLiteral("ausfdatum"), appContext().today());
        sz.ds.set(QStringLiteral("status"), 1);
        if (!sz.write())
            return false;
        ++count;
        sum = Money::fromUnits(sum.units() + z.betrag.units());
    }
    boSEPA.ds.set(QStringLiteral("zahlungen"), count);
    boSEPA.ds.set(QStringLiteral("gesbetrag"), sum);
    nsepabetrag = sum;
    return boSEPA.write();
}

QString xsepa::getsrzid() const
{
    const QChar d = cbankiban.size() >= 8 ? cbankiban.at(7) : QChar();
    QString key;
    if (d == u'5')
        key = QStringLiteral("SRZSenderId5");
    else if (d == u'6' || d == u'9')
        key = QStringLiteral("SRZSenderId69");
    else if (d == u'2')
        key = QStringLiteral("SRZSenderId2");
    else if (d == u'4' || d == u'8')
        key = QStringLiteral("SRZSenderId48");
    else if (d == u'7')
        key = QStringLiteral("SRZSenderId7");
    return key.isEmpty() || !goApp ? QString() : goApp->sysini.get(kSepa, key).trimmed();
}

QString xsepa::getcontainername(const QString &t) const
{
    // The bank code stands at 4..11 of a German IBAN.
    const QString group = detail::bankGroup(cbankiban.size() >= 8 ? cbankiban.at(7) : QChar());
    const QString prefix = (group.isEmpty() ? QStringLiteral("UNBEKANNT") : group) + u'.';
    return prefix + (llastschrift ? QStringLiteral("CDS") : QStringLiteral("CCS")) +
           QStringLiteral(".DIDI.") + clientnr4(dataEnv().clientNumber) + u'-' + cbankiban.mid(4, 8) + u'-' +
           QString::number(nsepanr) +
           (t.isEmpty() ? QStringLiteral(".XML") : u'-' + t + QStringLiteral(".XML"));
}

QString xsepa::preparesepabaustein(const QString &document) const
{
    QString d = document;
    const int start = d.indexOf(QStringLiteral("<Document"));
    if (start > 0)
        d = d.mid(start);
    const int end = d.indexOf(QStringLiteral("</InitgPty>"));
    if (end >= 0) {
        const QString nl = QStringLiteral("\r\n");
        d.insert(end, QStringLiteral("<Id>") + nl + QStringLiteral("<OrgId>") + nl +
                          QStringLiteral("<Othr>") + nl + QStringLiteral("<Id>") +
                          getsrzid().toHtmlEscaped() + QStringLiteral("</Id>") + nl +
                          QStringLiteral("<SchmeNm>") + nl + QStringLiteral("<Prtry>SRZ</Prtry>") + nl +
                          QStringLiteral("</SchmeNm>") + nl + QStringLiteral("<Issr>ZKA</Issr>") + nl +
                          QStringLiteral("</Othr>") + nl + QStringLiteral("</OrgId>") + nl +
                          QStringLiteral("</Id>") + nl);
    }
    return trimDocument(d);
}

QString xsepa::gethashvalue(const QString &prepared)
{
    const QString text = trimDocument(QString(prepared).remove(u'\r'));
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex().toUpper());
}

bool xsepa::writesepacontainer(const QString &t)
{
    chashvalue.clear();
    const QString path = QDir(csepapath).filePath(getcontainername(t));
    if (QFileInfo::exists(path)) {
        // A container that stays as it was holds no payment of this run: the pass is
        // not delivered, so it gets no part run and no cover sheet.
        if (!MsgNoYes(QStringLiteral("SEPA-Datei ist bereits vorhanden.") + kNewline +
                      QStringLiteral("Möchten Sie die Datei überschreiben?")))
            return false;
        // Kept in the archive: it may be that of a recorded run.
        const QString kept = detail::archiveRunFile(path, QFileInfo(path).fileName());
        if (!kept.isEmpty())
            changeLog().addmsg(kSepa, QStringLiteral("SEPA-Datei archiviert"),
                               QStringLiteral("Die vorhandene SEPA-Datei '%1' wurde vor dem neuen SEPA-Lauf "
                                              "nach '%2' verschoben.")
                                   .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(kept)),
                               envp());
    }
    QFile kit(csepaoutfile);
    QString document;
    if (kit.open(QIODevice::ReadOnly)) {
        document = QString::fromUtf8(kit.readAll());
        kit.close();
    }
    QFile::remove(csepaoutfile);
    m_created.removeAll(csepaoutfile);
    const QString version = cpainversion == u"3.0"
                                ? QStringLiteral("container.nnn.00") + QStringLiteral("1.02")
                                : QStringLiteral("container.nnn.001.GBIC4");
    const QDateTime now = appContext().now();
    QStringList lines;
    lines << QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")
          << QStringLiteral("<conxml xmlns=\"urn:conxml:xsd:") + version +
                 QStringLiteral("\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                                "xsi:schemaLocation=\"urn:conxml:xsd:") +
                 version + u' ' + version + QStringLiteral(".xsd\">")
          << QStringLiteral("<ContainerId>")
          << QStringLiteral("<SenderId>") + getsrzid().toHtmlEscaped() + QStringLiteral("</SenderId>")
          << QStringLiteral("<IdType>EBIC</IdType>")
          << QStringLiteral("<TimeStamp>") + now.toString(QStringLiteral("HHmm")) +
                 QStringLiteral("00000</TimeStamp>")
          << QStringLiteral("</ContainerId>")
          << QStringLiteral("<CreDtTm>") + now.toString(QStringLiteral("yyyy-MM-dd")) + u'T' +
                 now.toString(QStringLiteral("HH:mm")) + QStringLiteral(":00.000Z</CreDtTm>");
    if (!document.trimmed().isEmpty()) {
        const QString prepared = preparesepabaustein(document);
        chashvalue = gethashvalue(prepared);
        const QString msg =
            llastschrift ? QStringLiteral("MsgPain00") + u'8' : QStringLiteral("MsgPain00") + u'1';
        lines << u'<' + msg + u'>'
              << QStringLiteral("<HashValue>") + chashvalue + QStringLiteral("</HashValue>")
              << QStringLiteral("<HashAlgorithm>SHA256</HashAlgorithm>") << prepared
              << QStringLiteral("</") + msg + u'>';
    }
    lines << QStringLiteral("</conxml>");
    // Under a name of its own until the run is committed.
    QFile f(temporaryname(path));
    const QByteArray bytes = (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size() ||
        !syncToDisk(f)) {
        m_messages << QStringLiteral("Fehler: Die SEPA-Datei '") + path +
                          QStringLiteral("' kann nicht erzeugt werden!");
        f.close();
        QFile::remove(f.fileName());
        return false;
    }
    f.close();
    m_created << f.fileName();
    m_pending << Pending{f.fileName(), path, false};
    csepadateien += (csepadateien.isEmpty() ? QString() : QStringLiteral(", ")) + QFileInfo(path).fileName();
    return true;
}

qint64 xsepa::createsepateillauf(const QString &t)
{
    bosepa part;
    prepared(part);
    bool ok = part.new_();
    if (ok) {
        Record &d = part.ds;
        for (const char *f : {"ausfdatum", "banknr", "bank", "iban", "bic", "name", "zahlart"})
            d.set(QString::fromLatin1(f), boSEPA.ds.value(QString::fromLatin1(f)));
        d.set(QStringLiteral("datum"), appContext().today());
        d.set(QStringLiteral("status"), QStringLiteral("zentral"));
        d.set(QStringLiteral("hashcode"), chashvalue);
        d.set(QStringLiteral("msgid"), cmsgid);
        d.set(QStringLiteral("lsart"), t);
        d.set(QStringLiteral("parentnr"), nsepanr);
        d.set(QStringLiteral("zahlungen"), nartanzahl);
        d.set(QStringLiteral("gesbetrag"), nartbetrag);
        ok = part.write();
    }
    if (!ok) {
        m_messages << QStringLiteral("Fehler: SEPA-Teil-Eintrag kann nicht angelegt werden!");
        return 0;
    }
    return part.vkey.toInt();
}

bool xsepa::sendpercopy(const QString &folder)
{
    const QString target = folder.trimmed();
    if (target.isEmpty() || !QFileInfo(target).isDir()) {
        MsgInfo(QStringLiteral("Ungültige Pfadangabe zur Übertragung der SEPA-Datei!"));
        return false;
    }
    bool ok = true;
    for (const QString &n : csepadateien.split(u',', Qt::SkipEmptyParts)) {
        const QString name = n.trimmed();
        const QString to = QDir(target).filePath(name);
        // Copied beside its place and put there in one step: no half file under its name.
        // The computing centre's folder takes a container sent again; the output folder
        // never loses a file of a recorded run (the run moved any out of the way).
        const QString part = temporaryname(to);
        QFile::remove(part);
        const bool placed = QFile::copy(QDir(csepapath).filePath(name), part) && syncToDisk(part) &&
                            (lzentral ? moveFile(part, to) : QFile::rename(part, to));
        if (!placed) {
            QFile::remove(part);
            MsgInfo(QStringLiteral("Bei der Übertragung der Datei '") + name +
                    QStringLiteral("'ist ein Fehler aufgetreten!"));
            ok = false;
        }
    }
    return ok;
}

bool xsepa::sendpersftp()
{
    xsftp sftp;
    // Read whole: the encrypted values are longer than the profile's 200 characters.
    const auto par = [](const char *key) {
        return goApp ? ini::readValue(goApp->sysini.getinifilename(), QStringLiteral("SepaSFTP"),
                                      QString::fromLatin1(key))
                     : QString();
    };
    sftp.nportnr = par("PAR1").trimmed().toInt();
    sftp.cserver = decrypt_ord(par("PAR2"));
    const QString serverFolder = decrypt_ord(par("PAR3"));
    sftp.cuser = decrypt_ord(par("PAR4"));
    sftp.cpassword = decrypt_ord(par("PAR5"));
    sftp.cprivatekeyfile = decrypt_ord(par("PAR6"));
    sftp.cprivatekeypassword = decrypt_ord(par("PAR7"));
    const bool complete =
        !sftp.cserver.isEmpty() && !sftp.cuser.isEmpty() && !serverFolder.isEmpty() && sftp.nportnr > 0 &&
        (sftp.cprivatekeyfile.isEmpty()
             ? !sftp.cpassword.isEmpty()
             : QFileInfo::exists(sftp.cprivatekeyfile) && !sftp.cprivatekeypassword.isEmpty());
    if (!complete) {
        MsgInfo(QStringLiteral("Die Parameter für die Übertragung der SEPA-Datei sind nicht vollständig!"));
        return false;
    }
    const QStringList names = csepadateien.split(u',', Qt::SkipEmptyParts);
    if (names.isEmpty()) {
        MsgInfo(QStringLiteral("Keine Dateien zur Übertragung gefunden!"));
        return false;
    }
    // A key login sends no password; the connector still asks for one.
    if (sftp.cpassword.isEmpty())
        sftp.cpassword = sftp.cprivatekeypassword;
    if (!sftp.open() || !sftp.chdir(serverFolder))
        return false;
    bool ok = true;
    for (const QString &n : names) {
        const QString name = n.trimmed();
        if (!sftp.putfile(QDir(csepapath).filePath(name), name)) {
            MsgInfo(QStringLiteral("Bei der Übertragung der Datei '") + name +
                    QStringLiteral("'ist ein Fehler aufgetreten!"));
            ok = false;
        }
    }
    sftp.close();
    return ok;
}

bool xsepa::sendsepafile()
{
    QString target = goApp ? goApp->Ini.get(QStringLiteral("Allgemein"), QStringLiteral("DTAPfadZentral"),
                                            goApp->cgrouppath)
                           : QString();
    bool ok;
    if (target.trimmed().compare(u"SFTP", Qt::CaseInsensitive) == 0) {
        ok = sendpersftp();
    } else {
        ok = sendpercopy(target);
    }
    if (ok && boSEPA.read(nsepanr)) {
        boSEPA.ds.set(QStringLiteral("status"), QStringLiteral("übertragen"));
        boSEPA.write();
    }
    return ok;
}

namespace {

using detail::LayoutValues;

// The SEPA records of the client matching where into the cursor of the current
// session, which the print reads; false without rows.
bool sepaCursor(const QString &name, const QString &where, const Params &p, const DataEnv *env)
{
    QueryResult r;
    Connection *c = detail::sepaConnection();
    return c &&
           detail::sepaRows(QStringLiteral("se"), QStringLiteral("*"), where, p, QStringLiteral("sepanr"), r,
                            env) &&
           !r.isEmpty() && cursor::createFrom(*c, name, r);
}

} // namespace

QString xsepa::clientline() const
{
    const DataEnv env = dataEnv();
    return (sepaclientfield(QStringLiteral("name"), env).toString().trimmed() + u' ' +
            sepaclientfield(QStringLiteral("name2"), env).toString().trimmed())
        .trimmed();
}

QString xsepa::creditorid() const
{
    return csepaglid.trimmed().isEmpty()
               ? sepaclientfield(QStringLiteral("sepaglid"), dataEnv()).toString().trimmed()
               : csepaglid.trimmed();
}

bool xsepa::printbegleitzettel(qint64 part)
{
    if (part <= 0)
        return false;
    Prompter &p = prompter();
    p.statusOpen(QStringLiteral("SEPA-Datei erstellen"), QStringLiteral("Begleitzettel wird gedruckt..."));
    bool ok = sepaCursor(QStringLiteral("cursepabegl"), QStringLiteral("sepanr = ?"), {part}, envp());
    if (ok) {
        LayoutValues values;
        values.set(QStringLiteral("gcsepaglid"), creditorid());
        values.set(QStringLiteral("gcsepamandant"), clientline());
        xsreport r;
        ok = r.report(QStringLiteral("sepabeglzettel"), QStringLiteral("cursepabegl"), lpreview);
        cursor::drop(*detail::sepaConnection(), QStringLiteral("cursepabegl"));
    }
    p.statusClose();
    return ok;
}

bool xsepa::printallbegleitzettel(qint64 run)
{
    if (run <= 0)
        return false;
    Prompter &p = prompter();
    p.statusOpen(QStringLiteral("SEPA-Begleitzettel erstellen"),
                 QStringLiteral("Begleitzettel wird gedruckt..."));
    const bool found =
        sepaCursor(QStringLiteral("cursepabegl"), QStringLiteral("parentnr = ?"), {run}, envp());
    if (found) {
        LayoutValues values;
        values.set(QStringLiteral("gcsepaglid"), creditorid());
        values.set(QStringLiteral("gcsepamandant"), clientline());
        xsreport r;
        r.report(QStringLiteral("sepabeglzettel"), QStringLiteral("cursepabegl"), lpreview);
        cursor::drop(*detail::sepaConnection(), QStringLiteral("cursepabegl"));
    }
    p.statusClose();
    return found;
}

bool xsepa::printprotokoll()
{
    Connection *c = detail::sepaConnection();
    bosepa run;
    prepared(run);
    if (!c || nsepanr <= 0 || !run.read(nsepanr))
        return false;
    QueryResult r;
    detail::sepaRows(QStringLiteral("sz"),
                     QStringLiteral("sepanr, lsart, name, bic, iban, verwzw, betrag, ausfdatum"),
                     QStringLiteral("sepanr = ?"), {nsepanr},
                     leinzeldateien ? QStringLiteral("lsart, name") : QStringLiteral("name"), r, envp());
    if (r.isEmpty())
        return false;
    const Record &d = run.ds;
    const QString name = QStringLiteral("cursepaprot");
    // The run's house bank beside each row, as the list shows it.
    bool ok = cursor::createFrom(*c, QStringLiteral("cursepaprotrows"), r) &&
              cursor::create(*c, name,
                             QStringLiteral("SELECT p.*, ? AS manbic, ? AS maniban, ? AS manbank FROM "
                                            "temp.cursepaprotrows p ORDER BY rowid"),
                             {d.value(QStringLiteral("bic")), d.value(QStringLiteral("iban")),
                              d.value(QStringLiteral("bank"))});
    cursor::drop(*c, QStringLiteral("cursepaprotrows"));
    if (!ok)
        return false;
    Prompter &p = prompter();
    p.statusOpen(QStringLiteral("SEPA-Datei erstellen"),
                 QStringLiteral("Zahlungsprotokoll wird gedruckt..."));
    {
        LayoutValues values;
        values.set(QStringLiteral("gcsepamandant"), clientline());
        values.set(QStringLiteral("gdsepadatum"), dausfuehrung);
        values.set(QStringLiteral("gcsepabank"), d.value(QStringLiteral("bank")).toString().trimmed());
        values.set(QStringLiteral("gcsepaiban"), d.value(QStringLiteral("iban")).toString().trimmed());
        values.set(QStringLiteral("gcsepabic"), d.value(QStringLiteral("bic")).toString().trimmed());
        values.set(QStringLiteral("gnsepaanzahl"), qint64(r.size()));
        values.set(QStringLiteral("gnsepabetrag"), d.value(QStringLiteral("gesbetrag")).toMoney());
        xsreport s;
        s.setlisttitel(llastschrift ? QStringLiteral("Zahlungsprotokoll SEPA-Lastschriften")
                                    : QStringLiteral("Zahlungsprotokoll SEPA-Überweisungen"));
        ok = s.report(leinzeldateien ? QStringLiteral("sepaListeartquer") : QStringLiteral("sepaListequer"),
                      name, lpreview);
    }
    p.statusClose();
    cursor::drop(*c, name);
    return ok;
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
    m_failed = false;
    llastschrift = czahlart == u"L";

    // Written in the temporary folder first, copied into the output folder at the end.
    const QString remembered = csepapath;
    if (lcreatelocal)
        csepapath = goApp && !goApp->ctmppath.isEmpty() ? goApp->ctmppath : QDir::tempPath();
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
        MsgInfo(QStringLiteral("Für diese Hausbank wird gerade ein SEPA-Zahlungslauf ausgeführt") +
                (lock.clockuser.isEmpty() ? QString() : QStringLiteral(" (") + lock.clockuser + u')') +
                QStringLiteral(".") + kNewline +
                QStringLiteral("Bitte versuchen Sie es später noch einmal."));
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
    if (!deleteoldsepafiles(lcreatelocal ? remembered : csepapath, false) ||
        (lcreatelocal && !deleteoldsepafiles(csepapath, true))) {
        lock.free(key);
        csepapath = remembered;
        return;
    }

    {
        Transaction t(*c, Connection::TransactionMode::Immediate);
        // Rows written meanwhile by another run stay out.
        boszahlung sz;
        prepared(sz);
        for (Zahlung &z : curZahlungen)
            if (!sz.read(z.sznr) || sz.ds.value(QStringLiteral("status")).toInt() != 0)
                z.smnr = -1, z.sznr = 0;
        curZahlungen.erase(std::remove_if(curZahlungen.begin(), curZahlungen.end(),
                                          [](const Zahlung &z) { return z.sznr == 0; }),
                           curZahlungen.end());

        bool ok = t.isActive() && createsepalauf();
        if (!ok)
            m_messages << QStringLiteral("Fehler: SEPA-Eintrag kann nicht angelegt werden!");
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
    if (goApp)
        goApp->groupini.set(kSepa, QStringLiteral("ProtokollDrucken"),
                            lprintprotokoll ? QStringLiteral("1") : QStringLiteral("0"));
}

} // namespace kita
