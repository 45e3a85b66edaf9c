#include "exports/cityntexport.h"

#include "data/connection.h"
#include "data/cursors.h"
#include "data/odbc.h"
#include "data/session.h"
#include "fees/calcbbelege.h"
#include "fees/fadnr.h"
#include "fees/feelookups.h"
#include "fees/feesettings.h"
#include "io/safefile.h"
#include "util/appcontext.h"
#include "util/escape.h"
#include "util/messages.h"
#include "util/options.h"
#include "util/strings.h"

#include <QFileInfo>
#include <QSet>

namespace kita {

using cashfile::fixLeft;
using cashfile::zeros;

namespace {

// The City exporter's own entry of the section "Beitrag".
const SettingDef &buchungstextformat()
{
    static const SettingDef d =
        setting(QStringLiteral("txtCityBuchungstextformat"), SettingStore::Fee, QStringLiteral("Beitrag"),
                QStringLiteral("Buchungstextformat"), QStringLiteral("Buchungstext"), SettingType::Text,
                QStringLiteral("[SBT]"));
    return d;
}

qint64 digitsValue(const QString &text)
{
    return digitsOf(text).left(18).toLongLong();
}

QString bankname(const QString &blz)
{
    Connection *c = systemConnection();
    if (!c || blz.isEmpty())
        return QString();
    return c
        ->selectValue(QStringLiteral("SELECT name FROM ") + systemTable(QStringLiteral("sysblz")) +
                          QStringLiteral(" WHERE blz = ?"),
                      {Value(blz)}, Value(QString()))
        .toString()
        .trimmed();
}

} // namespace

bobecitynt::bobecitynt()
{
    lnobatchmode = true;
    lvalidatebankverbindung = true;
    lvalidatebzanschrift = true;
    lautofadnr = true;
}

bool bobecitynt::Init()
{
    bobeitragsexport::Init();
    oFadNr = createFadNr(QStringLiteral("bofadnrcitynt"));
    csubversion = opt::validatepandanr() ? QStringLiteral("NT") : QStringLiteral("MPS");
    cbutextformat = settingValue(buchungstextformat(), FeeSectionStores(*oini, cinisect)).toString();
    lnobatchmode = true;
    afterinit();
    return true;
}

QString bobecitynt::validateexportpar()
{
    QStringList msg;
    if (digitsValue(clientField(QStringLiteral("extmanid"))) == 0)
        msg << QStringLiteral("Es ist keine Gemeindenummer eingetragen.");
    if (extmanparItem(1).toLongLong() == 0)
        msg << QStringLiteral("Es ist keine Satzartnummer eingetragen.");
    if (extmanparItem(2).toLongLong() == 0)
        msg << QStringLiteral("Es ist keine UEBSOL-Nummer eingetragen.");
    return msg.join(u'\r');
}

QString bobecitynt::getfilename()
{
    cfilename = getexportpath() + QStringLiteral("UEBSOL") + zeros(extmanparItem(2).toLongLong(), 2);
    return cfilename;
}

QString bobecitynt::pandasfilename()
{
    return getexportpath() + QStringLiteral("PANDAS");
}

void bobecitynt::add(QStringList &lines, const QString &record, int length)
{
    // A record of another length would shift every field after it in the cash system.
    if (record.size() != length)
        m_lengthfailed = true;
    lines << record;
}

bool bobecitynt::runexport(const QString &cmode)
{
    Q_UNUSED(cmode);
    m_pandas.clear();
    m_lines.clear();
    m_text = cashfile::Text1252();
    m_lengthfailed = false;
    nexportcount = ndebitorencount = 0;
    cdebfilename.clear();
    prepareexport();
    m_gemeinde = zeros(digitsValue(clientField(QStringLiteral("extmanid"))), 2);
    m_satzart = zeros(extmanparItem(1).toLongLong(), 2);
    // Bookings for persons the cash system does not know would be refused there or booked
    // to nobody: without the person file no numbers are given and no booking file is
    // written.
    const QString pandas = pandasfilename();
    SafeFile person(pandas);
    const QFileInfo target(pandas);
    if ((target.exists() && !(target.isFile() && target.isWritable())) || !person.open()) {
        return MsgErr(QStringLiteral("Die Personen-Anschriftendatei ") + pandas +
                      QStringLiteral(" kann nicht erzeugt werden!"));
    }
    if (!setdebitorennr()) {
        return MsgErr(QStringLiteral("Es konnte nicht allen Beitragszahlern eine ") + cfadbez +
                      QStringLiteral(" zugewiesen werden.") + u'\r' +
                      QStringLiteral("Die Ausgabe der Beitragsdaten wird abgebrochen."));
    }
    writedebitoren();
    writehead();
    writebuchungen();
    if (!m_text.refused().isEmpty())
        return MsgErr(m_text.message());
    if (m_lengthfailed)
        return MsgErr(QStringLiteral("Ein Datensatz der Exportdateien hat nicht die vorgeschriebene Länge."));
    if (m_lines.size() <= 1)
        return false;
    for (const QString &line : std::as_const(m_pandas))
        person.write(encode(line) + "\r\n");
    if (!person.finish()) {
        return MsgErr(QStringLiteral("Die Personen-Anschriftendatei ") + pandas +
                      QStringLiteral(" kann nicht erzeugt werden!") + u'\r' + person.errorString());
    }
    person.keep();
    if (!openexport()) {
        QFile::remove(person.temporaryName());
        return false;
    }
    for (const QString &line : std::as_const(m_lines))
        write(line);
    if (!closeexport()) {
        QFile::remove(person.temporaryName());
        return false;
    }
    if (!SafeFile::place(person.temporaryName(), pandas)) {
        QFile::remove(person.temporaryName());
        return MsgErr(QStringLiteral("Die Personen-Anschriftendatei ") + pandas +
                      QStringLiteral(" kann nicht erzeugt werden!"));
    }
    nexportcount = int(m_lines.size()) - 1;
    return true;
}

bool bobecitynt::setdebitorennr()
{
    if (!oFadNr->preparefadnr())
        return false;
    bool ok = assignslot(Payer::Bz) && assignslot(Payer::Abz) && assignslot(Payer::Wbz);
    oFadNr->storenextfadnr();
    return ok;
}

bool bobecitynt::assignslot(Payer p)
{
    std::vector<BabRow> rows;
    if (!readcursorrows(rows))
        return false;
    QSet<qint64> done;
    for (const BabRow &r : rows) {
        const qint64 belegnr = r[BabCol::belegnr].toInt();
        const qint64 adrnr = r(p, PayerCol::Nr).toInt();
        const qint64 fadnr = r(p, PayerCol::FadNr).toInt();
        if (done.contains(belegnr) || adrnr <= 0 || r(p, PayerCol::PosBetrag).toMoney().isZero() ||
            (fadnr > 0 && r(p, PayerCol::AFadNr).toInt() > 0))
            continue;
        done.insert(belegnr);
        qint64 own = 0, ownobj = 0;
        if (!cashfile::readAddressNumbers(adrnr, own, ownobj))
            continue; // the voucher stays as it is
        const qint64 voucherobj = r(p, PayerCol::ObjNr).toInt();
        if (fadnr > 0) {
            if (own <= 0 && !cashfile::writeAddressNumbers(adrnr, fadnr, voucherobj))
                return false;
            continue;
        }
        qint64 nr = own, obj = ownobj;
        if (nr <= 0) {
            if (!oFadNr->setnextfadnr(0) || oFadNr->nfadnr <= 0)
                return false;
            nr = oFadNr->nfadnr;
            obj = 1;
            if (!cashfile::writeAddressNumbers(adrnr, nr, 1))
                return false;
        }
        obj = std::max<qint64>(obj, 1);
        if (voucherobj > 0)
            obj = voucherobj;
        if (!cashfile::setVoucherPayerNumbers(cursorname(), p, nr, obj, r[BabCol::bgnr].toInt(),
                                              r[BabCol::bvnr].toInt(), belegnr))
            return false;
    }
    return true;
}

bool bobecitynt::writedebitoren()
{
    if (!readdebitoren())
        return true;
    Session *s = currentSession();
    QueryResult de;
    if (!s || !cursor::read(s->connection(), QStringLiteral("curDE"), de))
        return false;
    for (int i = 0; i < de.size(); ++i) {
        const auto t = [&](const char *c) {
            return m_text(de.value(i, QString::fromLatin1(c)).toString().trimmed());
        };
        const QString blz = digitsOf(de.value(i, QStringLiteral("bzblz")).toString());
        QString lkz = t("bzlkz").toUpper();
        if (lkz.startsWith(u'D'))
            lkz.clear();
        const QString rec = m_gemeinde + zeros(de.value(i, QStringLiteral("bzfadnr")).toInt(), 10) +
                            QString(2, u' ') + zeros(blz.toLongLong(), 8) + QString(24, u' ') +
                            fixLeft(t("bzplz"), 5) + fixLeft(t("bzname"), 27) + QString(45, u' ') +
                            zeros(digitsValue(de.value(i, QStringLiteral("bzkontonr")).toString()), 10) +
                            QStringLiteral("0000") + fixLeft(m_text(bankname(blz)), 30) +
                            fixLeft(t("bzstrasse"), 25) + fixLeft(lkz, 2) + fixLeft(t("bzwohnort"), 25) +
                            QString(5, u' ');
        add(m_pandas, rec, kPandasLength);
        ++ndebitorencount;
    }
    return true;
}

bool bobecitynt::writehead()
{
    const QDate ref = ocalcbeitrag ? ocalcbeitrag->parameters.daktivdate : QDate();
    add(m_lines,
        QStringLiteral("00") + (ref.isValid() ? ref.toString(QStringLiteral("yy")) : QStringLiteral("  ")) +
            u'0' + QString(recordlength() - 5, u' '),
        recordlength());
    return true;
}

bool bobecitynt::writebeleg()
{
    for (const Payer slot : {Payer::Bz, Payer::Abz, Payer::Wbz}) {
        const qint64 fadnr = odsbp(slot, PayerCol::FadNr).toInt();
        const qint64 objnr = odsbp(slot, PayerCol::ObjNr).toInt();
        const QString zahlart = odsbp(slot, PayerCol::ZahlArt).toString().trimmed().toUpper();
        for (int pos = 1; pos <= nposmax; ++pos)
            if (amount(pos, slot) > Money())
                writebuchung(pos, slot, fadnr, objnr, zahlart);
    }
    return true;
}

void bobecitynt::writebuchung(int pos, Payer slot, qint64 fadnr, qint64 objnr, const QString &zahlart)
{
    const QDate ref = ocalcbeitrag ? ocalcbeitrag->parameters.daktivdate : QDate();
    const QDate faellig = ocalcbeitrag ? ocalcbeitrag->parameters.dfaelligdate : QDate();
    const QString kindname = odsbp[BabCol::kindname].toString().trimmed();
    // The cost centre's digits; a longer one keeps its first three, as the other number
    // fields of the cash system do.
    const QString kst = zeros(digitsOf(getposkst(pos)).left(3).toLongLong(), 3);
    const QString pk = zeros(fadnr, 10);
    QString rec =
        m_gemeinde + pk + m_satzart + zeros(objnr > 0 ? objnr : 1, 3) + m_gemeinde + pk + QString(24, u' ') +
        fixLeft(m_text(kindname), 27) + QString(3, u' ') + (zahlart == u"L" ? u'1' : u'0') + kst +
        (ref.isValid() ? ref.toString(QStringLiteral("yy")) : QStringLiteral("  ")) + QString(3, u' ') +
        fixLeft(faellig.isValid() ? faellig.toString(QStringLiteral("yyMMdd")) : QString(), 6) +
        zeros(cashfile::cents(amount(pos, slot)), 10) + (mark(pos, slot) == u"H" ? u'-' : u'+') +
        QString(220, u' ') + QStringLiteral("0000") + QString(17, u' ');
    if (ismps()) {
        QString text = cbutextformat;
        text.replace(QStringLiteral("[FAD]"), QString::number(fadnr));
        text.replace(QStringLiteral("[GT]"), getpostext(pos).trimmed());
        text.replace(QStringLiteral("[KN]"), kindname);
        text.replace(QStringLiteral("[BP]"), cabrperiode);
        text.replace(QStringLiteral("[SBT]"), cstandardbuchungstext.trimmed());
        rec += fixLeft(m_text(text), 54);
    }
    add(m_lines, rec, recordlength());
    ++nbuchungencount;
}

} // namespace kita
