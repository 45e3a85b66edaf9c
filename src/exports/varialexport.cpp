#include "exports/varialexport.h"

#include "data/cursors.h"
#include "data/session.h"
#include "fees/bobarten.h"
#include "fees/calcbbelege.h"
#include "fees/feesettings.h"
#include "fees/jugendamtprovider.h"
#include "io/safefile.h"
#include "sepa/smandat.h"
#include "util/escape.h"
#include "util/messages.h"
#include "util/strings.h"

#include <QFile>
#include <QFileInfo>

namespace kita {

using cashfile::fixLeft;
using cashfile::fixRight;
using cashfile::zeros;

namespace {

// The Varial exporter's own entries of the fee section.
struct VarialSettings
{
    SettingDef splittbuchungen, buchungstextformat, fremdbelegnummer, zuordnung, belegnrformat,
        verrechnungsbelegnummer, belegnummernsetzen, datumsformat, dezimaltrennzeichen, buchungsdateiname,
        debitorendateiname, debitorenkommdateiname, mandatedateiname, exportdateimandate,
        lsausgleichsbuchungen, lsausgleichskonto, zahlungskondition, steuerschluessel, abstimmkonto;
};

const VarialSettings &varialSettings()
{
    // clang-format off
    auto on = [](const char *key, const QString &caption, bool def) {
        return setting(QStringLiteral("chb") + QLatin1String(key), SettingStore::Fee, QString(), QString::fromLatin1(key), caption, SettingType::Switch, def); };
    auto text = [](const char *key, const QString &caption, const char *def) {
        return setting(QStringLiteral("txt") + QLatin1String(key), SettingStore::Fee, QString(), QString::fromLatin1(key), caption, SettingType::Text, QString::fromUtf8(def)); };
    static const VarialSettings d{
        .splittbuchungen = on("SplittBuchungen", "Splittbuchungen", false),
        .buchungstextformat = text("BuchungstextFormat", "Buchungstext", "[FAD] [GT] [KN] [BP]"),
        .fremdbelegnummer = text("Fremdbelegnummer", "Fremdbelegnummer", ""),
        .zuordnung = text("Zuordnung", "Zuordnung", ""),
        .belegnrformat = text("BelegNrFormat", "Belegnummer", "[FAD] [BP]"),
        .verrechnungsbelegnummer = text("Verrechnungsbelegnummer", "Verrechnungsbelegnummer", ""),
        .belegnummernsetzen = on("BelegnummernSetzen", "Belegnummern setzen", false),
        .datumsformat = text("Datumsformat", "Datumsformat", "jjmmtt"),
        .dezimaltrennzeichen = text("Dezimaltrennzeichen", "Dezimaltrennzeichen", ","),
        .buchungsdateiname = text("BuchungsDateiName", "Buchungsdatei", "XXSEQINP.TXT"),
        .debitorendateiname = text("DebitorenDateiName", "Personenkontendatei", "XXSEQIPK.TXT"),
        .debitorenkommdateiname = text("DebitorenKommDateiName", "Kommunikationsdatei", "XXSEQIKO.TXT"),
        .mandatedateiname = text("MandateDateiName", "Mandatedatei", "XXSEQIPZ.TXT"),
        .exportdateimandate = on("ExportDateiMandate", "Mandatedatei ausgeben", true),
        .lsausgleichsbuchungen = on("LSAusgleichsBuchungen", "Ausgleichsbuchungen für Lastschriften", false),
        .lsausgleichskonto = text("LSAusgleichsKonto", "Verrechnungskonto der Lastschrift-Ausgleichsbuchungen", ""),
        .zahlungskondition = text("Zahlungskondition", "Zahlungskondition", "020"),
        .steuerschluessel = text("Steuerschluessel", "Steuerschlüssel", "097"),
        .abstimmkonto = text("Abstimmkonto", "Abstimmkonto", "14029"),
    };
    // clang-format on
    return d;
}

// Every row, in the order of the table; the check below fails to compile when one is left out or named twice.
constexpr SettingDef VarialSettings::*kRows[] = {
    &VarialSettings::splittbuchungen,       &VarialSettings::buchungstextformat,
    &VarialSettings::fremdbelegnummer,      &VarialSettings::zuordnung,
    &VarialSettings::belegnrformat,         &VarialSettings::verrechnungsbelegnummer,
    &VarialSettings::belegnummernsetzen,    &VarialSettings::datumsformat,
    &VarialSettings::dezimaltrennzeichen,   &VarialSettings::buchungsdateiname,
    &VarialSettings::debitorendateiname,    &VarialSettings::debitorenkommdateiname,
    &VarialSettings::mandatedateiname,      &VarialSettings::exportdateimandate,
    &VarialSettings::lsausgleichsbuchungen, &VarialSettings::lsausgleichskonto,
    &VarialSettings::zahlungskondition,     &VarialSettings::steuerschluessel,
    &VarialSettings::abstimmkonto};
static_assert(everyMemberOnce(kRows), "kRows does not name every member of VarialSettings once");

[[maybe_unused]] const bool kJoined =
    joinSettingTables(QStringLiteral("VarialSettings"), [] { return settingRows(varialSettings(), kRows); });

QString col(const QString &prefix, const char *rest)
{
    QString name = prefix + QString::fromLatin1(rest);
    return prefix != u"bz" && name.size() > 10 ? name.left(10) : name;
}

} // namespace

bobevarial::bobevarial()
{
    cabrperiodeconnchar = QStringLiteral("-");
    lvalidatebzanschrift = true;
    lvalidatefadnrbereich = true;
    lvalidatejakst = false;
}

bool bobevarial::Init()
{
    bobeitragsexport::Init();
    const FeeSectionStores fee(*oini, cinisect);
    const VarialSettings &s = varialSettings();
    const auto text = [&fee](const SettingDef &d) { return settingValue(d, fee).toString(); };
    const auto flag = [&fee](const SettingDef &d) { return settingValue(d, fee).toBool(); };
    cbuchhaltungsmandant = zeros(digitsOf(cbuchhaltungsmandant).left(18).toLongLong(), 3);
    csubversion = feeText(exportSettingDefs().subversion, fee, QStringLiteral("STD"));
    ndebitorennrstellen = ndebitorennrstellen == 8 ? 8 : 7;
    lsplittbuchungen = flag(s.splittbuchungen);
    cbutextformat = text(s.buchungstextformat);
    cfremdbelegnrformat = feeText(s.fremdbelegnummer, fee, cbutextformat);
    czuordnungformat = text(s.zuordnung);
    cbelegnrformat = text(s.belegnrformat);
    cverrechnungsbelegnrformat = feeText(s.verrechnungsbelegnummer, fee, cbelegnrformat);
    lcreatebelegnr = flag(s.belegnummernsetzen);
    cdatumsformat = text(s.datumsformat);
    cdezimaltrennzeichen = text(s.dezimaltrennzeichen).left(1);
    lautofadnr = feeSwitch(exportSettingDefs().debitornummernvergeben, fee, true);
    cbuchungsfilename = getfilenamepattern(text(s.buchungsdateiname));
    cdebitorenfilename = getfilenamepattern(text(s.debitorendateiname));
    ckommfilename = getfilenamepattern(text(s.debitorenkommdateiname));
    cmandfilename = getfilenamepattern(text(s.mandatedateiname));
    lexportfilemandate = flag(s.exportdateimandate);
    llsausgleich = flag(s.lsausgleichsbuchungen);
    clskonto = digitsOf(text(s.lsausgleichskonto));
    czahlungskondition = text(s.zahlungskondition);
    csteuerschluessel = text(s.steuerschluessel);
    cabstimmkonto = text(s.abstimmkonto);
    afterinit();
    return true;
}

QString bobevarial::validateexportpar()
{
    if (digitsOf(clientField(QStringLiteral("extmanid"))).toLongLong() == 0)
        return QStringLiteral("Es ist keine Buchhaltungs-Mandantennummer (Firma) eingetragen.");
    return QString();
}

QString bobevarial::getfilename()
{
    return getexportpath() + preparefilename(cbuchungsfilename);
}

QString bobevarial::formatdebitorennr(qint64 fadnr) const
{
    return is8() ? zeros(fadnr, 8) : zeros(fadnr, 7) + u' ';
}

QString bobevarial::setfield(const QString &text, int width)
{
    QString t = m_text(text);
    t.replace(u'_', u' ');
    for (QChar &c : t)
        if (c == u'\r' || c == u'\n' || c == u'\t')
            c = u' ';
    return fixLeft(t.trimmed(), width);
}

QString bobevarial::transformbuinfo(const QString &pattern, qint64 fadnr, const QString &bzname,
                                    const QString &kindname, const QString &betbez)
{
    QString t = pattern;
    t.replace(QStringLiteral("[BN]"),
              nbelegnrstellen > 0 ? zeros(nbelegnr, nbelegnrstellen) : QString::number(nbelegnr));
    t.replace(QStringLiteral("[JAP]"), cprefix);
    t.remove(u'_');
    return transformstandardbuinfo(t, fadnr, bzname, kindname, betbez);
}

QString bobevarial::date(const QDate &d) const
{
    QString f = cdatumsformat.toLower();
    f.replace(QStringLiteral("jjjj"), QStringLiteral("yyyy"));
    f.replace(QStringLiteral("jj"), QStringLiteral("yy"));
    f.replace(QStringLiteral("mm"), QStringLiteral("MM"));
    f.replace(QStringLiteral("tt"), QStringLiteral("dd"));
    return d.isValid() ? d.toString(f) : QString();
}

void bobevarial::add(QStringList &lines, const QString &record, int length)
{
    // A record of another length would shift every field after it in the accounting system.
    if (record.size() != length && m_lengthfailed.isEmpty())
        m_lengthfailed = QStringLiteral("Ein Datensatz der Exportdateien hat nicht die Länge von %1 Zeichen; "
                                        "der Export wird abgebrochen.")
                             .arg(length);
    lines << record;
}

bool bobevarial::testforexistingfiles()
{
    lappend = false;
    const QString folder = getexportpath();
    if (!QFileInfo::exists(folder + preparefilename(cdebitorenfilename)) ||
        !QFileInfo::exists(folder + preparefilename(ckommfilename)) ||
        !QFileInfo::exists(folder + preparefilename(cbuchungsfilename)))
        return true;
    const QString answer = MsgVar(
        QStringLiteral("Es sind bereits Exportdateien im festgelegten Verzeichnis. Sollen diese "
                       "Überschrieben werden oder die Daten dieser Abrechnung an die bestehenden Dateien "
                       "angehängt werden?"),
        QStringLiteral("Exportdateien ausgeben"), QStringLiteral("Anfügen;A|Überschreiben;U"));
    if (answer.isEmpty())
        return false;
    lappend = answer == u"A";
    return true;
}

bool bobevarial::runexport(const QString &cmode)
{
    Q_UNUSED(cmode);
    m_bookings.clear();
    m_persons.clear();
    m_komm.clear();
    m_mandates.clear();
    m_temps.clear();
    m_text = cashfile::Text1252();
    m_lengthfailed.clear();
    m_numberfailed = false;
    m_lastbuart = QStringLiteral("AR ");
    nexportcount = ndebitorencount = nmandatecount = 0;
    prepareexport();
    // Balancing bookings on account 0 would be refused by the accounting system or, worse,
    // booked there.
    if (llsausgleich && clskonto.toLongLong() == 0)
        return MsgErr(QStringLiteral("Für die Ausgleichsbuchungen der Lastschriften ist kein "
                                     "Verrechnungskonto (LSAusgleichsKonto) eingetragen."));
    if (!testforexistingfiles())
        return false;
    getnextfilenr();
    if (!validatedebitoren())
        return false;
    if (!lcreatebelegnr && !preparebelegnr())
        return false;
    makedebitoren();
    writebuchungen();
    if (!lcreatebelegnr)
        storenextbelegnr();
    if (m_numberfailed || lbelegnrfailed)
        return MsgErr(
            QStringLiteral("Es konnten nicht für alle Buchungen eindeutige Belegnummern erzeugt werden!"));
    if (!m_text.refused().isEmpty())
        return MsgErr(m_text.message());
    if (!m_lengthfailed.isEmpty())
        return MsgErr(m_lengthfailed);
    if (m_bookings.isEmpty())
        return false;

    // The files: the master files finished beside their names first, then the bookings;
    // they are placed together, so that a failure leaves none of them.
    const auto cleanup = [this] {
        for (const QString &t : std::as_const(m_temps))
            QFile::remove(t.section(u'|', 0, 0));
        m_temps.clear();
    };
    const QString folder = getexportpath();
    cdebfilename = folder + preparefilename(cdebitorenfilename);
    if (!writefile(cdebfilename, m_persons, QStringLiteral("Debitorendatei"))) {
        cleanup();
        return MsgErr(QStringLiteral("Die Debitorendatei '") + cdebfilename +
                      QStringLiteral("' kann nicht erzeugt werden!"));
    }
    // Without the communication file the accounting system would know the payers without
    // their addresses and bank accounts: the run stops.
    const QString komm = folder + preparefilename(ckommfilename);
    if (!writefile(komm, m_komm, QStringLiteral("Kommunikationsdatei"))) {
        cleanup();
        return MsgErr(QStringLiteral("Die Kommunikationsdatei '") + komm +
                      QStringLiteral("' kann nicht erzeugt werden!"));
    }
    const QString mand = folder + preparefilename(cmandfilename);
    if (lexportfilemandate && !m_persons.isEmpty()) {
        if (writefile(mand, m_mandates, QStringLiteral("Mandatedatei")))
            nmandatecount = int(m_mandates.size());
        else
            MsgErr(QStringLiteral("Die Mandatedatei '") + mand +
                   QStringLiteral("' kann nicht erzeugt werden!"));
    }
    if (!openexport()) {
        cleanup();
        return false;
    }
    for (const QString &line : std::as_const(m_bookings))
        write(line);
    if (!closeexport()) {
        cleanup();
        return false;
    }
    for (const QString &t : std::as_const(m_temps))
        if (!SafeFile::place(t.section(u'|', 0, 0), t.section(u'|', 1))) {
            cleanup();
            return MsgErr(QStringLiteral("Die Exportdatei ") + t.section(u'|', 1) +
                          QStringLiteral(" kann nicht erzeugt werden!"));
        }
    m_temps.clear();
    cmandfilename = nmandatecount > 0 ? mand : QString();
    ndebitorencount = int(m_persons.size());
    nexportcount = int(m_bookings.size());
    return true;
}

bool bobevarial::writefile(const QString &path, const QStringList &lines, const QString &what)
{
    Q_UNUSED(what);
    // A folder or a read-only file under the name could not take the file at the end:
    // found now, before any other file of the run is written.
    const QFileInfo target(path);
    if (target.exists() && !(target.isFile() && target.isWritable()))
        return false;
    SafeFile f(path);
    if (!f.open())
        return false;
    // Appending keeps what the file held, the whole file being placed anew.
    if (lappend && QFileInfo(path).isFile()) {
        QFile old(path);
        if (!old.open(QIODevice::ReadOnly) || !f.write(old.readAll()))
            return false;
    }
    for (const QString &line : lines)
        if (!f.write(encode(line) + "\r\n"))
            return false;
    if (!f.finish())
        return false;
    f.keep();
    m_temps << f.temporaryName() + u'|' + path;
    return true;
}

bool bobevarial::makedebitoren()
{
    if (!readdebitoren())
        return true;
    Session *s = currentSession();
    QueryResult de;
    if (!s || !cursor::read(s->connection(), QStringLiteral("curDE"), de))
        return false;
    xsepamandat sm;
    const QString mahngruppe = digitsOf(extmanparItem(2));
    for (int i = 0; i < de.size(); ++i) {
        const auto v = [&](const char *c) { return de.value(i, QString::fromLatin1(c)); };
        const auto t = [&](const char *c) { return v(c).toString().trimmed(); };
        const qint64 fadnr = v("bzfadnr").toInt();
        if (QString::number(fadnr).size() > (is8() ? 8 : 7) && m_lengthfailed.isEmpty())
            m_lengthfailed = QStringLiteral("Die Debitorennummer %1 hat mehr als %2 Stellen.")
                                 .arg(fadnr)
                                 .arg(is8() ? 8 : 7);
        const QString head = QStringLiteral("XX") + cbuchhaltungsmandant + u'1' + formatdebitorennr(fadnr);
        const QString kind = t("kindname");
        QString tail;
        if (isqvm())
            tail = QString(205, u' ');
        else
            tail = QString(18, u'0') + QString(15, u' ') + QString(27, u'0') + QString(15, u' ') +
                   QString(25, u'0') + QString(5, u' ') + QString(5, u'0') + QString(30, u' ') +
                   QString(19, u'0') + QString(46, u' ');
        add(m_persons,
            head + setfield(kind, 15) + QString(77, u' ') + QStringLiteral("110020") +
                setfield(cabstimmkonto, 8) + setfield(csteuerschluessel, 3) +
                setfield(czahlungskondition, 3) + tail,
            kPersonLength);

        const bool ls = t("bzzahlart").toUpper() == u"L";
        QString k = head + QString(11, u'0') + setfield(kind, 15) + QString(3, u'0') + QString(6, u' ') +
                    QString(4, u'0') + setfield(t("bznname") + u' ' + t("bzvorname"), 40) +
                    setfield(kind, 40) + QString(60, u' ') + setfield(t("bzstrasse"), 40) +
                    setfield(t("bzplz"), 10) + setfield(t("bzwohnort"), 40) + QString(40, u' ') +
                    QString(48, u' ') + QString(3, u'0') +
                    setfield(t("bznname") + QStringLiteral(", ") + t("bzwohnort"), 20) + QString(50, u' ') +
                    setfield(t("bztelefon"), 20);
        const QString lsmark = ls ? QStringLiteral("02") : QStringLiteral("00");
        const QString bic = ls ? setfield(t("bzbic"), 11) : QString(11, u' ');
        const QString iban = ls ? setfield(noBlanks(t("bziban")), 35) : QString(35, u' ');
        if (isqvm())
            k += QString(239, u' ') + setfield(mahngruppe, 2) + QString(23, u' ') + lsmark +
                 QString(47, u' ') + QStringLiteral("000  00") + QString(93, u' ') + QStringLiteral("004") +
                 QString(80, u' ') + QStringLiteral("000") + QString(12, u' ') + bic + QString(208, u' ') +
                 iban + QString(6, u'0') + setfield(t("bzemail"), 40) + u'1' + QString(52, u' ') + u'0';
        else
            k += QString(137, u' ') + QString(57, u'0') + QString(45, u' ') + setfield(mahngruppe, 2) +
                 QString(23, u' ') + lsmark + QString(49, u' ') + QStringLiteral("000  00") +
                 QString(10, u' ') + QStringLiteral("004") +
                 (ls ? setfield(zeros(digitsOf(t("bzblz")).toLongLong(), 8), 15) : QString(15, u' ')) +
                 (ls ? setfield(digitsOf(t("bzkontonr")), 25) : QString(25, u' ')) +
                 (ls ? setfield(t("bzbankn"), 40) : QString(40, u' ')) + QStringLiteral("004") +
                 QString(80, u' ') + QStringLiteral("000") + QString(10, u' ') + bic + QString(196, u' ') +
                 QString(10, u'0') + iban + QString(8, u'0') + QString(40, u' ') + u'1' + QString(50, u' ') +
                 u'0';
        add(m_komm, k, kommlength());

        const qint64 smnr = v("bzsmnr").toInt();
        if (lexportfilemandate && smnr > 0 && sm.getmandat(smnr)) {
            // A mandate without its date keeps the record's length with blanks.
            const QString from =
                sm.dgueltigab.isValid() ? sm.dgueltigab.toString(QStringLiteral("yyMMdd")) : QString(6, u' ');
            add(m_mandates,
                head + QString(14, u'0') + QString(106, u' ') + setfield(sm.creferenz, 35) + from +
                    (isqvm() ? QString(6, u' ') : QString(6, u'*')) + u'1' + u'0',
                kMandateLength);
        }
    }
    return true;
}

bool bobevarial::writebeleg()
{
    // The voucher's number, drawn from the frame's counter unless the scan drew it.
    if (!lcreatebelegnr && !setnextbelegnr())
        m_numberfailed = true;
    const auto t = [this](const QString &c) { return odsbp.value(c).toString().trimmed(); };
    const qint64 bzfadnr = odsbp.value(QStringLiteral("bzfadnr")).toInt();
    static const struct
    {
        Payer slot;
        const char *prefix;
    } slots[] = {{Payer::Bz, "bz"}, {Payer::Abz, "abz"}, {Payer::Wbz, "wbz"}};
    for (const auto &s : slots) {
        if (amount(nsumabsidx, s.slot) <= Money())
            continue;
        const QString p = QString::fromLatin1(s.prefix);
        const qint64 fadnr =
            s.slot != Payer::Bz && lallaufbz ? bzfadnr : odsbp.value(col(p, "fadnr")).toInt();
        writeslot(s.slot, fadnr, t(col(p, "name")), istrue(odsbp.value(col(p, "ext"))),
                  t(col(p, "zahlart")).toUpper());
    }
    bojugendamtprovider *ja = ocalcbeitrag ? ocalcbeitrag->oJA.get() : nullptr;
    if (!ja || !ocalcbeitrag->ljaausgeben || amount(nsumabsidx, Payer::Ja) <= Money() ||
        !ja->setjugendamt(odsbp.value(QStringLiteral("janr")).toInt()))
        return true;
    if (ja->getfadnr() <= 0 && !ljaaufbz)
        return true;
    const qint64 fadnr = ljaaufbz ? bzfadnr : ja->getfadnr();
    const QString name = ljaaufbz ? t(QStringLiteral("bzname")) : ja->getname();
    const QString kind = lsplittbuchungen ? QStringLiteral("SAB") : QStringLiteral("BUC");
    Booking b;
    b.slot = Payer::Ja;
    b.fadnr = fadnr;
    b.bzname = name;
    b.kindname = t(QStringLiteral("kindname"));
    b.lext = true;
    if (ljaeinzelbuchungen) {
        if (lsplittbuchungen) {
            b.kind = QStringLiteral("DIV");
            b.row = nsumidx;
            b.bart = QStringLiteral("JA");
            b.betbez = QStringLiteral("Beitrag Jugendamt");
            writebuchung(b);
        }
        for (int pos = 1; pos <= nposmax; ++pos) {
            b.kind = kind;
            b.row = pos;
            b.bart = QString::number(getposbartnr(pos));
            b.betbez = getpostext(pos);
            writebuchung(b);
        }
    } else {
        b.kind = QStringLiteral("BUC");
        b.row = nsumidx;
        b.bart = QStringLiteral("JA");
        b.betbez = QStringLiteral("Beitrag Jugendamt");
        writebuchung(b);
    }
    return true;
}

void bobevarial::writeslot(Payer slot, qint64 fadnr, const QString &bzname, bool lext, const QString &zahlart)
{
    Booking b;
    b.slot = slot;
    b.fadnr = fadnr;
    b.bzname = bzname;
    b.kindname = odsbp.value(QStringLiteral("kindname")).toString().trimmed();
    b.lext = lext;
    if (lsplittbuchungen) {
        b.kind = QStringLiteral("DIV");
        b.row = nsumidx;
        writebuchung(b);
    }
    for (int pos = 1; pos <= nposmax; ++pos) {
        b.kind = lsplittbuchungen ? QStringLiteral("SAB") : QStringLiteral("BUC");
        b.row = pos;
        b.bart = QString::number(getposbartnr(pos));
        b.betbez = getpostext(pos);
        writebuchung(b);
    }
    if (llsausgleich && zahlart == u"L") {
        b.kind = QStringLiteral("LSA");
        b.row = nsumidx;
        b.bart.clear();
        b.betbez = QStringLiteral("LS");
        writebuchung(b);
    }
}

void bobevarial::writebuchung(const Booking &b)
{
    const Money value = amount(b.row, b.slot);
    if (b.kind != u"DIV" && value <= Money())
        return;
    bobarten *ba = ocalcbeitrag ? ocalcbeitrag->obarten : nullptr;
    QString kst;
    if (ba && b.bart == u"JA")
        kst = ba->getbartkst(QStringLiteral("JA"));
    else if (ba && b.bart.toLongLong() > 0)
        kst = ba->getbartkst(b.bart.toLongLong());
    const QStringList parts = kst.split(u'/');
    const QString konto = digitsOf(parts.value(0));
    QString kostenstelle = parts.value(1).trimmed().isEmpty() ? cstandardkst : parts.value(1).trimmed();
    const int width = is8() ? 8 : 7;
    if (QString::number(b.fadnr).size() > width && m_lengthfailed.isEmpty())
        m_lengthfailed =
            QStringLiteral("Die Debitorennummer %1 hat mehr als %2 Stellen.").arg(b.fadnr).arg(width);
    const QString debtor = is8() ? zeros(b.fadnr, 8) : QString::number(b.fadnr);
    QString kind = b.kind, debit = debtor, credit = konto;
    if (kind == u"LSA") {
        debit = clskonto;
        credit = debtor;
        kostenstelle.clear();
        kind = QStringLiteral("BUC");
    }
    const bool credited = mark(b.row, b.slot) == u"H";
    QChar sign = credited ? u'-' : u'+';
    QString buart = credited ? QStringLiteral("AG ") : QStringLiteral("AR ");
    if (kind == u"SAB") {
        sign = sign == u'+' ? u'-' : u'+';
        buart = m_lastbuart;
    }
    QString accounts;
    if (kind == u"BUC")
        accounts = (is8() ? QStringLiteral("1") + zeros(digitsOf(debit).toLongLong(), 8)
                          : QStringLiteral("1 ") + zeros(digitsOf(debit).toLongLong(), 7)) +
                   u'0' + zeros(digitsOf(credit).toLongLong(), 8);
    else if (kind == u"DIV")
        accounts =
            u'1' + (is8() ? zeros(b.fadnr, 8) : fixRight(QString::number(b.fadnr), 8)) + QString(9, u' ');
    else
        accounts = u'0' + fixRight(konto, 8) + QString(9, u' ');
    setprefix(b.slot, b.lext, QString());
    const QDate ref = ocalcbeitrag ? ocalcbeitrag->parameters.daktivdate : QDate();
    const QString month = fixLeft(date(ref), 6);
    const QString decimal =
        cashfile::decimal(value, cdezimaltrennzeichen.isEmpty() ? u',' : cdezimaltrennzeichen.at(0));
    const auto texts = [&](const QString &pattern, int w) {
        return setfield(transformbuinfo(pattern, b.fadnr, b.bzname, b.kindname, b.betbez), w);
    };
    QString rec = QStringLiteral("XX") + cbuchhaltungsmandant +
                  (ref.isValid() ? ref.toString(QStringLiteral("yyyyMM")) : QString(6, u'0')) + month +
                  zeros(nfilenr, 6) + zeros(m_bookings.size() + 1, 5) + QString(5, u' ') + kind +
                  QString(3, u' ') + accounts + QString(11, u' ') + texts(cbelegnrformat, 11) +
                  QString(3, u' ') + month + QString(6, u' ') + buart + QString(6, u' ') + QString(10, u'0') +
                  (kind == u"SAB" ? QStringLiteral("20") : QStringLiteral("10")) +
                  fixRight(decimal, 14, u'0') + sign + QString(30, u'0') + setfield(csteuerschluessel, 3) +
                  QString(129, u' ') + texts(cfremdbelegnrformat, 25) + texts(czuordnungformat, 20) +
                  texts(cbutextformat, 50) + u'0' + QString(18, u' ') + u'1' +
                  zeros(digitsOf(kostenstelle).toLongLong(), 5) + QString(137, u' ') +
                  (is8() ? QString(3, u' ') : QString()) + texts(cverrechnungsbelegnrformat, 11) +
                  QString(68, u' ') + u'J';
    add(m_bookings, rec, bookinglength());
    m_lastbuart = buart;
    ++nbuchungencount;
}

} // namespace kita
