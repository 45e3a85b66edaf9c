/*
 * Writes debtor and booking records as semicolon-separated lines whose layout is set by lists of
 * column names. A record is a map from column name to value: newrecord fills the common part, a
 * writer adds its own values, and join puts them in list order. bobeentire writes one file with
 * head, debtors, bookings and a closing record. bobewilkenp5 reuses its selection and calculation
 * of bookings, but has its own column lists and record writers and produces a debtor file followed
 * by a booking file. Both count records in nlfdnr, collect write errors in m_failed and share one
 * time stamp per run, so a run resets these before the first record.
 */
#include "exports/entireexport.h"

#include "app/settings.h"
#include "data/connection.h"
#include "data/cursors.h"
#include "data/odbc.h"
#include "data/session.h"
#include "exports/exportlines.h"
#include "exports/feesettingrows.h"
#include "fees/bobarten.h"
#include "fees/calcbbelege.h"
#include "fees/feesettings.h"
#include "fees/jugendamtprovider.h"
#include "sepa/smandat.h"
#include "util/appcontext.h"
#include "util/escape.h"
#include "util/messages.h"
#include "util/moneytext.h"
#include "util/params.h"
#include "util/strings.h"

namespace kita {

namespace {

// Entire and WILKEN P/5: the exporters' own keys. Entire keeps them in the fixed section
// "Beitrag" (only the voucher-number pattern in the export section); WILKEN in the export
// section.
struct EntireSettingDefs
{
    SettingDef hauptundgegenbuchungjeposition, exportdebitorenbuchungenbetragnull, erweiterterbuchungstext,
        einrichtungalsdebitornameextbz, kindalsdebitorname2, kindnameprefix, buchungstextformat,
        referenzformat, steuerschluessel, belegnrformat;
};

// Both sets are built on the first call and live until the program ends, so callers may keep the
// returned reference.
const EntireSettingDefs &entireSettingDefs(bool fixedSection)
{
    // clang-format off
    const auto make = [](const char *section) {
        const FeeSettingRows r("chb", "txt", section);
        return EntireSettingDefs{
            r.on("HauptUndGegenbuchungJePosition", "Haupt- und Gegenbuchung je Position"),
            r.on("ExportDebitorenBuchungenBetragNull", "Debitorenbuchungen mit Betrag 0 exportieren"),
            r.on("ErweiterterBuchungstext", "Erweiterter Buchungstext"),
            r.on("EinrichtungAlsDebitorNameExtBZ", "Einrichtung als Debitorname externer Beitragszahler"),
            r.on("KindAlsDebitorName2", "Kind als zweiter Debitorname"),
            r.text("KindNamePrefix", "Präfix des Kindnamens"),
            r.text("Buchungstextformat", "Format des Buchungstexts"),
            r.text("Referenzformat", "Format der Referenz"),
            r.text("SteuerSchluessel", "Steuerschlüssel"),
            r.in("").text("BelegNrFormat", "Format der Belegnummer"),
        };
    };
    // clang-format on
    static const EntireSettingDefs fixed = make("Beitrag");
    static const EntireSettingDefs own = make("");
    return fixedSection ? fixed : own;
}

// Values are written without quotes, so a semicolon inside one would shift the columns after it.
// It is removed before trimming, which turns "Hauptstr. 5 ;" into "Hauptstr. 5". The length is not
// limited here; setfield does that.
QString nosemicolon(const QString &t)
{
    return QString(t).remove(u';').trimmed();
}

// The number is padded to two digits: 3 gives EII_CHAR03, 57 gives EII_CHAR57. Every access to a
// numbered column goes through this name, so the lists and the records must use the same form.
QString charcol(int n)
{
    return QStringLiteral("EII_CHAR%1").arg(n, 2, 10, QLatin1Char('0'));
}

// Both bounds are included: 0 to 4 gives five names. A start above the end gives an empty list.
QStringList charcols(int from, int to)
{
    QStringList l;
    for (int n = from; n <= to; ++n)
        l << charcol(n);
    return l;
}

// Seven control columns and the sixty numbered ones, 67 in all. The order is the order of the
// fields in the file, and getsetkey relies on the first nine being the control columns plus
// EII_CHAR00 and EII_CHAR01.
const QStringList &entirecolumns()
{
    static const QStringList c =
        QStringList{QStringLiteral("EII_KEY1"),   QStringLiteral("EII_PRIO"),  QStringLiteral("EII_OBJ"),
                    QStringLiteral("EII_ACTION"), QStringLiteral("EII_STATE"), QStringLiteral("EII_ERROR_ID"),
                    QStringLiteral("EII_ERROR")} +
        charcols(0, 59);
    return c;
}

// These two names do not fit the numbering of charcol. Entire appends the first one for the
// extended booking text; both WILKEN lists contain both, and the second stays an empty field
// there.
const QString kLong = QStringLiteral("EII_CHAR100_1");
const QString kLong3 = QStringLiteral("EII_CHAR100_3");

const QStringList &wilkenkey()
{
    static const QStringList c{QStringLiteral("EII_KEY1"), QStringLiteral("EII_OBJ"),
                               QStringLiteral("EII_KONZERN"), QStringLiteral("EII_MANDANT"),
                               QStringLiteral("EII_WERK")};
    return c;
}

// The numbering has gaps, for example 5, 13 and 24. join writes just the columns named here, so a
// value put into a column that is not listed is dropped without a message; a new field needs its
// column here as well.
const QStringList &wilkendebitorcolumns()
{
    static const QStringList c = wilkenkey() + charcols(0, 4) + charcols(6, 12) + charcols(14, 23) +
                                 charcols(26, 29) + charcols(31, 39) + QStringList{charcol(43), charcol(45)} +
                                 charcols(49, 53) + QStringList{charcol(57), charcol(58), kLong, kLong3};
    return c;
}

// The booking list has other gaps than the debtor list: 5 and 13 are present here, 19 and 20 are
// not. Header line and booking records both use this list, which keeps them aligned.
const QStringList &wilkenbuchungcolumns()
{
    static const QStringList c = wilkenkey() + charcols(0, 15) + QStringList{charcol(17), charcol(18)} +
                                 charcols(21, 24) + QStringList{charcol(28), charcol(29)} + charcols(31, 34) +
                                 QStringList{charcol(49), charcol(57), charcol(58), kLong, kLong3};
    return c;
}

// The whole number an account text begins with ("081" 81, "K12" 0).
qint64 leadingnumber(const QString &t)
{
    // isDigit also accepts digits of other scripts, which toLongLong cannot convert, so the scan
    // is limited to ASCII. Text that does not start with a digit gives 0, as does a number too
    // large for 64 bits.
    qsizetype n = 0;
    while (n < t.size() && t.at(n).isDigit() && t.at(n).unicode() < 128)
        ++n;
    return n == 0 ? 0 : t.left(n).toLongLong();
}

} // namespace

// ---- Entire

bobeentire::bobeentire()
{
    // With this switch on, "[BN]" in the text formats takes the voucher number handed to
    // transformbuinfo instead of nnextbelegnr.
    lcreatebelegnr = true;
    lvalidatebankverbindung = true;
    lvalidatebzanschrift = true;
    lvalidatefadnrbereich = true;
    lexportmandat = true;
    lvalidatejakst = false;
    cabrperiodeconnchar.clear();
}

bool bobeentire::Init()
{
    // Cleared on each Init too, so that a value set since construction does not reach the base
    // initialisation.
    cabrperiodeconnchar.clear();
    bobeitragsexport::Init();
    const EntireSettingDefs &d = entireSettingDefs(ownsettingsinfixedsection());
    const FeeSectionStores fee(*oini, cinisect);
    const bool entire = ownsettingsinfixedsection();
    // This switch decides in writebelegslot whether each position gets its own debtor booking or
    // the voucher gets one for its sum.
    lhauptundgegenbuchungjeposition = feeSwitch(d.hauptundgegenbuchungjeposition, fee, false);
    // Must be read after the switch above, which turns it off: with a debtor booking per position,
    // each position without an amount would otherwise produce an empty debtor record.
    lexportdebitorenbuchungenbetragnull =
        !lhauptundgegenbuchungjeposition && feeSwitch(d.exportdebitorenbuchungenbetragnull, fee, false);
    leinrichtungalsdebitornameextbz = feeSwitch(d.einrichtungalsdebitornameextbz, fee, false);
    // These three settings are read for Entire alone. WILKEN has separate columns for name and
    // first name and a long text column in each booking record.
    if (entire) {
        lextendedbuchungstext = feeSwitch(d.erweiterterbuchungstext, fee, false);
        lkindalsdebitorname2 = feeSwitch(d.kindalsdebitorname2, fee, false);
        ckindnameprefix = fee.text(d.kindnameprefix).trimmed();
    }
    cbutextformat = feeText(d.buchungstextformat, fee, QStringLiteral("[KN] [BP]"));
    creferenzformat = fee.text(d.referenzformat).trimmed();
    csteuerschluessel = feeText(d.steuerschluessel, fee, defaultsteuerschluessel());
    cbelegnrformat = fee.text(d.belegnrformat).trimmed();
    // Items 2 and 3 have no default, so validateexportpar reports them when they are empty. The
    // account group from item 4 falls back to "10" and needs no such check.
    czahlungsbedingung = extmanparItem(2);
    cmahnstrategie = extmanparItem(3);
    ckontengruppe = extmanparItem(4);
    if (ckontengruppe.isEmpty())
        ckontengruppe = QStringLiteral("10");
    afterinit();
    return true;
}

QString bobeentire::validateexportpar()
{
    // The messages are collected instead of stopping at the first one, so the user sees all
    // missing values at once, separated by carriage returns.
    QStringList m;
    if (cbuchhaltungsmandant.isEmpty())
        m << QStringLiteral("Es ist kein Buchhaltungsmandant eingetragen.");
    if (cstandardkst.isEmpty())
        m << QStringLiteral("Es ist keine Kostenstelle eingetragen.");
    if (czahlungsbedingung.isEmpty())
        m << QStringLiteral("Die Zahlungsbedingung ist nicht hinterlegt.");
    if (cmahnstrategie.isEmpty())
        m << QStringLiteral("Es ist keine Mahnstrategie angegeben.");
    // The counter bookings carry the fee type's account as the number it is: an account
    // that is none would be booked on account 0.
    m << validatebartkonten(kWholeNumberDigits, QStringLiteral("EII_CHAR10"), 1);
    return m.join(u'\r');
}

QString bobeentire::getfilename()
{
    getnextfilenr();
    // Client and cost centre come from the master data: neither may lead the file into
    // another folder, and their text is not read for file-name placeholders.
    QString name = QStringLiteral("EBS_INPUT_") + cbuchhaltungsmandant + u'_' + cstandardkst;
    static const QString bad = QStringLiteral("\\/:*?\"<>|");
    // Replaces path separators, wildcards and control characters, so a cost centre "12/3" becomes
    // "12_3". The export path is put in front afterwards, because its own separators must survive.
    for (QChar &ch : name)
        if (bad.contains(ch) || ch.unicode() < 32)
            ch = u'_';
    // Each pass shortens the text, so the loop ends. "a...b" becomes "a_.b" and then holds no
    // double dot.
    while (name.contains(QStringLiteral("..")))
        name.replace(QStringLiteral(".."), QStringLiteral("_"));
    return getexportpath() + name + QStringLiteral(".asc");
}

// Read once per run: the first form becomes part of each record key, the second fills the time
// columns. Reading the clock per record would let the keys change their prefix in the middle of a
// file.
void bobeentire::takestamp()
{
    const QDateTime now = appContext().now();
    cdtkey = now.toString(QStringLiteral("yyMMddHHmm"));
    cdatetime = now.toString(QStringLiteral("dd.MM.yyyy / HH:mm:ss"));
}

// The results of the single writers are not evaluated here. Write errors are gathered in m_failed
// and judged at the end, so a failure in the bookings still leads to the closing record and to
// closing the file.
bool bobeentire::runexport(const QString &)
{
    m_failed = false;
    nexportcount = ndebitorencount = 0;
    prepareexport();
    // newrecord counts up before it uses the number, so the first record of the run gets 00001.
    nlfdnr = 0;
    takestamp();
    if (!validatedebitoren())
        return false;
    if (!openexport())
        return false;
    writehead();
    writedebitoren();
    // A voucher without a number of its own fails the run (the scan says so); the file still
    // ends with its closing record.
    writebuchungen();
    writefoot();
    // Closed in a statement of its own, because inside the condition below an earlier false
    // operand would skip the call.
    const bool closed = closeexport();
    // nexportcount grows with each booking record written, so a run that wrote debtors but no
    // booking counts as failed.
    return !lbelegnrfailed && closed && !m_failed && nexportcount > 0;
}

// The column list alone decides order and number of fields. A column without a value becomes an
// empty field, and a value whose column is not in the list is left out.
QString bobeentire::join(const QStringList &columns, const Record &r)
{
    QStringList values;
    values.reserve(columns.size());
    for (const QString &c : columns)
        values << r.value(c);
    return values.join(u';');
}

bool bobeentire::writeline(const QString &line)
{
    return writeExportLine(*this, line, m_failed);
}

// Returns the first nine fields with a separator after them. It builds a complete record to do so,
// so each call uses up a record number.
QString bobeentire::getsetkey(const QString &csettype)
{
    const Record r = newrecord(csettype);
    return join(entirecolumns().mid(0, 9), r) + u';';
}

// The counterpart for the last three columns, 57 to 59, without a separator at the end.
QString bobeentire::getsetend() const
{
    return QStringList{QStringLiteral("DEZODEVA"), cdatetime, cdatetime}.join(u';');
}

// Call it once per line to be written, since each call advances the counter. The key consists of
// the fixed prefix, the run's minute stamp and the counter padded to five digits, so record 12
// ends in 00012. Types other than "D", that is bookings and the closing record, share the object
// EUX.
bobeentire::Record bobeentire::newrecord(const QString &csettype)
{
    ++nlfdnr;
    Record r;
    r.insert(QStringLiteral("EII_KEY1"),
             QStringLiteral("DEZODEVA  ") + cdtkey + QString::number(nlfdnr).rightJustified(5, u'0'));
    r.insert(QStringLiteral("EII_PRIO"), QStringLiteral("0"));
    r.insert(QStringLiteral("EII_OBJ"), csettype == u"D" ? QStringLiteral("FAR") : QStringLiteral("EUX"));
    r.insert(QStringLiteral("EII_ACTION"), QStringLiteral("2"));
    r.insert(QStringLiteral("EII_STATE"), QStringLiteral("0"));
    r.insert(charcol(0), cbuchhaltungsmandant);
    r.insert(charcol(1), QStringLiteral("**"));
    r.insert(charcol(57), QStringLiteral("DEZODEVA"));
    r.insert(charcol(58), cdatetime);
    r.insert(charcol(59), cdatetime);
    return r;
}

// The semicolons go first, so the limit applies to the text that is really written. The second
// trim removes a space left at the cut: "Anna Maria" with a limit of 5 gives "Anna".
QString bobeentire::setfield(const QString &cfield, int nmaxlen)
{
    return QString(cfield).remove(u';').trimmed().left(nmaxlen).trimmed();
}

// Number 1234 becomes 00001234. A number with more than eight digits is kept whole, since the
// padding does not cut.
QString bobeentire::fadnr8(qint64 fadnr)
{
    return QString::number(fadnr).rightJustified(8, u'0');
}

// An invalid date gives an empty field.
QString bobeentire::datum(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

// Each column name is followed by a separator, the last one too, so the long text column can
// follow directly as column 68. Booking records add the matching field themselves; see
// writebuchungrecord.
bool bobeentire::writehead()
{
    QString line;
    for (const QString &c : entirecolumns())
        line += c + u';';
    if (lextendedbuchungstext)
        line += kLong;
    return writeline(line);
}

// The facility name replaces the payer's name for external payers if the setting is on and the
// address has one. With an empty facility name or no connection, the payer's own name is used.
// When einrichtung is true, vorname stays empty.
bobeentire::DebitorName bobeentire::debitorname(const DebRow &row) const
{
    DebitorName n;
    if (leinrichtungalsdebitornameextbz && istrue(row[DebCol::bzext])) {
        Connection *c = tableConnection(QStringLiteral("adressen"));
        Params p{row[DebCol::bznr]};
        // The address number is already in the parameters when the client filter is built, because
        // its placeholder stands before the filter text in the statement.
        const QString f = serverClientFilter(QStringLiteral("adressen"), p);
        if (c)
            n.name = c->selectValue(QStringLiteral("SELECT einrichtng FROM ") +
                                        tableRef(QStringLiteral("adressen")) +
                                        QStringLiteral(" WHERE adrnr = ?") + f,
                                    p, Value(QString()))
                         .toString()
                         .trimmed();
        n.einrichtung = !n.name.isEmpty();
    }
    if (!n.einrichtung) {
        n.name = row.text(DebCol::bznname);
        n.vorname = row.text(DebCol::bzvorname);
    }
    return n;
}

// A payer linked to a mandate gets the reference of the follow-up mandate if one is created for
// the current IBAN and BIC. In the other cases the reference stored in the row is used.
QString bobeentire::mandatreferenz(const DebRow &row)
{
    const qint64 smnr = row[DebCol::bzsmnr].toInt();
    if (smnr > 0) {
        bosmandat m;
        if (m.createfolgemandat(smnr, row.text(DebCol::bziban), row.text(DebCol::bzbic)))
            return m.ds.value(QStringLiteral("referenz")).toString().trimmed();
    }
    return row.text(DebCol::bzmdref);
}

// Nothing to read is no error here and gives true; false means that a record could not be written.
bool bobeentire::writedebitoren()
{
    if (!readdebitoren())
        return true;
    Session *s = currentSession();
    std::vector<DebRow> rows;
    if (!s || !readdebitorrows(rows))
        return true;
    qint64 last = -1;
    for (const DebRow &row : rows) {
        const qint64 fadnr = row[DebCol::bzfadnr].toInt();
        // Compares with the previous row only, so rows with the same debtor number must stand next
        // to each other: 100, 100, 101 gives two records. The first row of a group supplies the
        // data, and the mandate lookup, which may create a follow-up mandate, runs once per group.
        if (fadnr == last)
            continue;
        last = fadnr;
        if (!writedebitor(row, mandatreferenz(row)))
            return false;
        ++ndebitorencount;
    }
    return true;
}

bool bobeentire::writedebitor(const DebRow &row, const QString &mandatref)
{
    const DebitorName n = debitorname(row);
    const QString name = n.einrichtung ? n.name : cwk(n.name, n.vorname);
    const bool lastschrift = row.text(DebCol::bzzahlart) == u"L";
    Record r = newrecord(QStringLiteral("D"));
    const auto put = [&r](int n, const QString &v) { r.insert(charcol(n), v); };
    put(2, fadnr8(row[DebCol::bzfadnr].toInt()));
    put(3, setfield(name, 40));
    // External payers get no child name. With the prefix "Kind", the field starts with "Kind" and
    // a space before the child's name, and the limit of 40 includes the prefix.
    if (lkindalsdebitorname2 && !istrue(row[DebCol::bzext])) {
        const QString kind = cwk(row.text(DebCol::kiname), row.text(DebCol::kivorname));
        put(4, setfield(ckindnameprefix.isEmpty() ? kind : ckindnameprefix + u' ' + kind, 40));
    }
    put(6, nosemicolon(row.text(DebCol::bzstrasse)));
    put(9, nosemicolon(row.text(DebCol::bzplz)));
    put(10, nosemicolon(row.text(DebCol::bzwohnort)));
    // The first ten characters of the name without commas, spaces and semicolons, in capitals:
    // "von der Heide" gives "VONDERHEID".
    put(13, QString(name).remove(u',').remove(u' ').remove(u';').left(10).toUpper());
    put(14, nosemicolon(row.text(DebCol::bztelefon)));
    put(17, czahlungsbedingung);
    put(18, ckontengruppe);
    put(19, cmahnstrategie);
    // Columns 21 and 23 exclude each other: direct debit, payment type "L", marks the first, any
    // other payment type the second.
    put(21, lastschrift ? QStringLiteral("1") : QString());
    put(23, lastschrift ? QString() : QStringLiteral("1"));
    put(26, digitsOf(row.text(DebCol::bzblz)));
    put(27, digitsOf(row.text(DebCol::bzkontonr)));
    put(28, row.text(DebCol::bzbankn));
    put(35, nosemicolon(row.text(DebCol::bzkontoinh)));
    put(37, nosemicolon(row.text(DebCol::bziban)));
    put(38, nosemicolon(row.text(DebCol::bzbic)));
    put(43, nosemicolon(mandatref));
    put(45, datum(row[DebCol::bzmdseit].toDate()));
    return writeline(join(entirecolumns(), r));
}

// One row can hold amounts for up to four payers, and each gets its own bookings. With lallaufbz
// the second and third payer are booked on the main payer's debtor number, but keep their own
// address number for the voucher number.
bool bobeentire::writebeleg()
{
    const auto flag = [this](BabCol c) { return istrue(odsbp[c]); };
    const auto number = [this](BabCol c) { return odsbp[c].toInt(); };
    const qint64 bzfadnr = number(BabCol::bzfadnr);
    writebelegslot(Payer::Bz, bzfadnr, number(BabCol::bznr), flag(BabCol::bzext));
    writebelegslot(Payer::Abz, lallaufbz ? bzfadnr : number(BabCol::abzfadnr), number(BabCol::abznr),
                   flag(BabCol::abzext));
    writebelegslot(Payer::Wbz, lallaufbz ? bzfadnr : number(BabCol::wbzfadnr), number(BabCol::wbznr),
                   flag(BabCol::wbzext));
    if (amount(nsumabsidx, Payer::Ja) > Money() && ocalcbeitrag && ocalcbeitrag->oJA) {
        bojugendamtprovider &ja = *ocalcbeitrag->oJA;
        if (ja.njacount() <= 1)
            ja.setdaten();
        const qint64 janr = number(BabCol::janr);
        if (ja.ljaausgeben && janr > 0 && ja.setjugendamt(janr)) {
            // With ljaaufbz the office's share goes to the main payer's debtor number, otherwise
            // to the office's own. Without a positive number nothing is booked for the office.
            const qint64 fadnr = ljaaufbz ? bzfadnr : ja.getfadnr();
            if (fadnr > 0)
                writebelegslot(Payer::Ja, fadnr, ja.getjaadrnr(), true);
        }
    }
    return true;
}

void bobeentire::writebelegslot(Payer slot, qint64 fadnr, qint64 adrnr, bool lext)
{
    // The office slot is exempt because writebeleg has already checked its sum.
    if (slot != Payer::Ja && amount(nsumabsidx, slot) <= Money())
        return;
    // Must run before the voucher number is read from the row below, so that the bookings carry
    // the number valid for this payer address and child.
    setrechnungsbelegnr(adrnr, odsbp[BabCol::kindnr].toInt());
    const QString kind = odsbp[BabCol::kindname].toString();
    const qint64 belegnr = odsbp[BabCol::extbelegnr].toInt();
    // For positions of 100 and 20 this branch writes four records, a debtor and a counter-booking
    // for each. The other branch writes three: the debtor booking over 120 and two
    // counter-bookings.
    if (lhauptundgegenbuchungjeposition) {
        for (int pos = 1; pos <= nposmax; ++pos) {
            const qint64 bartnr = getposbartnr(pos);
            const QString t = getpostext(pos);
            writebuchung(pos, slot, QStringLiteral("B"), fadnr, bartnr, t, kind, belegnr, lext);
            writebuchung(pos, slot, QStringLiteral("G"), fadnr, bartnr, t, kind, belegnr, lext);
        }
        return;
    }
    writebuchung(nsumidx, slot, QStringLiteral("B"), fadnr, 0, QString(), kind, belegnr, lext);
    for (int pos = 1; pos <= nposmax; ++pos)
        writebuchung(pos, slot, QStringLiteral("G"), fadnr, getposbartnr(pos), getpostext(pos), kind, belegnr,
                     lext);
}

// Works out the values of one booking independently of the file format and hands them to
// writebuchungrecord. Type "B" is the debtor side, other types the counter side. An amount that is
// not to be booked returns true without being counted, so the caller simply goes on.
bool bobeentire::writebuchung(int nidx, Payer nbidx, const QString &cbutyp, qint64 nfadnr, qint64 nbartnr,
                              const QString &cbetbez, const QString &ckindname, qint64 nbelegnr, bool lext)
{
    const bool debtor = cbutyp == u"B";
    const Money a = amount(nidx, nbidx);
    if (!(a > Money() || (debtor && lexportdebitorenbuchungenbetragnull)))
        return true;
    // The formats below may contain "[JAP]", which is filled from cprefix, so the prefix has to be
    // set for this payer first.
    setprefix(nbidx, lext, QString());
    // The sum lies beyond the last position and has no fee type. Index 0 makes the fee type
    // placeholders empty and "[IDX]" becomes "00".
    const int idx = nidx > nposmax ? 0 : nidx;
    Buchung b;
    b.gegen = !debtor;
    const QString kontotext = nbartnr > 0 && ocalcbeitrag && ocalcbeitrag->obarten
                                  ? ocalcbeitrag->obarten->getbartkst(nbartnr).trimmed()
                                  : QString();
    // The account of a fee type may carry cost centre and project: "4711/200/P7" gives account
    // 4711, cost centre 200 and project P7. Text without a slash is the account alone, and the
    // booking then goes to the standard cost centre.
    if (kontotext.contains(u'/')) {
        b.konto = GetParam(kontotext, 1, QStringLiteral("/")).trimmed();
        b.kst = GetParam(kontotext, 2, QStringLiteral("/")).trimmed();
        b.projekt = GetParam(kontotext, 3, QStringLiteral("/")).trimmed();
    } else {
        b.konto = kontotext;
    }
    if (b.kst.isEmpty())
        b.kst = cstandardkst;
    // Amounts are held without a sign. The mark "H" turns one into a negative value in the file,
    // and zero becomes an empty field.
    b.betrag = a == Money() ? QString()
                            : (mark(nidx, nbidx) == u"H" ? QStringLiteral("-") : QString()) + YToC(Value(a));
    // Cleaned after the placeholders are filled, because names and fee texts can bring in
    // semicolons of their own.
    b.text =
        nosemicolon(transformbuinfo(cbutextformat, nfadnr, QString(), ckindname, cbetbez, nbelegnr, idx));
    b.referenz =
        nosemicolon(transformbuinfo(creferenzformat, nfadnr, QString(), ckindname, cbetbez, nbelegnr, idx))
            .left(20);
    // Without a format, voucher 123 is written as 00000123.
    b.belegnr = cbelegnrformat.isEmpty()
                    ? QString::number(nbelegnr).rightJustified(8, u'0')
                    : transformbuinfo(cbelegnrformat, nfadnr, QString(), ckindname, cbetbez, nbelegnr, idx);
    b.datum = datum(ocalcbeitrag ? ocalcbeitrag->parameters.daktivdate : QDate());
    b.faellig = datum(ocalcbeitrag ? ocalcbeitrag->parameters.dfaelligdate : QDate());
    b.debitor = fadnr8(nfadnr);
    if (!writebuchungrecord(b))
        return false;
    // Counted only after the record was written, since the run's result depends on this counter.
    ++nexportcount;
    ++nbuchungencount;
    return true;
}

bool bobeentire::writebuchungrecord(const Buchung &b)
{
    Record r = newrecord(QStringLiteral("B"));
    const auto put = [&r](int n, const QString &v) { r.insert(charcol(n), v); };
    put(3, b.belegnr);
    put(6, b.datum);
    put(7, b.datum);
    // Columns 9 and 10 name the booked account, 11 and 12 its opposite, "D" standing with a debtor
    // number and "S" with a ledger account. For debtor 1234 and revenue account 4711 the
    // counter-booking has S, 4711, D, 00001234 and the side H. The debtor booking has D, 00001234,
    // S, 0 and the side S.
    put(9, b.gegen ? QStringLiteral("S") : QStringLiteral("D"));
    // The account is written as a number without leading zeros, so "081" becomes 81.
    put(10, b.gegen ? QString::number(leadingnumber(b.konto)) : b.debitor);
    put(11, b.gegen ? QStringLiteral("D") : QStringLiteral("S"));
    put(12, b.gegen ? b.debitor : QStringLiteral("0"));
    put(14, b.gegen ? QStringLiteral("H") : QStringLiteral("S"));
    put(15, b.betrag);
    put(17, csteuerschluessel);
    put(18, QStringLiteral("I"));
    put(22, b.faellig);
    put(24, b.kst);
    put(29, b.projekt);
    put(31, b.referenz);
    put(32, b.text.left(30).trimmed());
    QString line = join(entirecolumns(), r);
    // The regular column holds 30 characters of the text; the extra field after the 67 columns
    // repeats it with up to 100. It depends on the same switch as its column name in writehead.
    if (lextendedbuchungstext)
        line += u';' + b.text.left(100).trimmed();
    return writeline(line);
}

// The closing record takes a number from the same counter as the other records.
bool bobeentire::writefoot()
{
    Record r = newrecord(QStringLiteral("E"));
    r.insert(charcol(3), QStringLiteral("ENDE"));
    return writeline(join(entirecolumns(), r));
}

// Fills the placeholders that depend on voucher and position, then leaves the rest, such as "[KN]"
// and "[BP]", to transformstandardbuinfo.
QString bobeentire::transformbuinfo(const QString &cmuster, qint64 nfadnr, const QString &cbzname,
                                    const QString &ckindname, const QString &cbetbez, qint64 nbelegnr,
                                    int nidx)
{
    QString t = cmuster;
    if (t.contains(QLatin1String("[BN]"))) {
        // With nbelegnrstellen at 4, voucher 57 becomes 0057; with 0 the number is written without
        // padding.
        const qint64 n = lcreatebelegnr ? nbelegnr : nnextbelegnr;
        t.replace(QLatin1String("[BN]"), nbelegnrstellen > 0
                                             ? QString::number(n).rightJustified(nbelegnrstellen, u'0')
                                             : QString::number(n));
    }
    // Index 0, used for the sum, gives fee type 0. The fee type placeholders are then replaced by
    // nothing instead of being left in the text.
    const qint64 bartnr = nidx >= 1 && nidx <= nposmax ? getposbartnr(nidx) : 0;
    bobarten *ba = ocalcbeitrag ? ocalcbeitrag->obarten : nullptr;
    // Takes the getter as a member pointer and calls it only if its placeholder occurs in the
    // text.
    const auto bart = [&](const char *key, auto get) {
        if (t.contains(QLatin1String(key)))
            t.replace(QLatin1String(key), bartnr > 0 && ba ? (ba->*get)(bartnr).trimmed() : QString());
    };
    bart("[BAKBEZ]", &bobarten::getbartkurzbez);
    bart("[BABEZ]", &bobarten::getbartbez);
    bart("[BAID]", &bobarten::getbartid);
    t.replace(QLatin1String("[JAP]"), cprefix);
    t.replace(QLatin1String("[IDX]"), QString::number(nidx).rightJustified(2, u'0'));
    // The records name the debtor by number: "[BZ]" stays empty whatever payer is handed in.
    Q_UNUSED(cbzname);
    return transformstandardbuinfo(t, nfadnr, QString(), ckindname, cbetbez);
}

// ---- WILKEN P/5

bobewilkenp5::bobewilkenp5()
{
    cdebitorenfilename = QStringLiteral("P5_Debitoren_EXTMANID_EXTMANPAR1_JJJJMMTTHHMMSS.csv");
    cbuchungsfilename = QStringLiteral("P5_Buchungen_EXTMANID_EXTMANPAR1_JJJJMMTTHHMMSS.csv");
    csteuerschluessel = QStringLiteral("100DE");
}

QString bobewilkenp5::getfilename()
{
    getnextfilenr();
    return getexportpath() + preparefilename(cbuchungsfilename);
}

QString bobewilkenp5::getanredeschluessel(const QString &canrede)
{
    static const QHash<QString, QString> keys{
        {QStringLiteral("Herr"), QStringLiteral("1")},
        {QStringLiteral("Herrn"), QStringLiteral("1")},
        {QStringLiteral("Frau"), QStringLiteral("2")},
        {QStringLiteral("Fräulein"), QStringLiteral("3")},
        {QStringLiteral("Firma"), QStringLiteral("4")},
        {QStringLiteral("Familie"), QStringLiteral("5")},
        {QStringLiteral("Frau und Herrn"), QStringLiteral("7")},
        {QStringLiteral("Herrn und Frau"), QStringLiteral("7")},
        {QStringLiteral("Praxis"), QStringLiteral("P")},
        {QStringLiteral("Damen und Herren"), QStringLiteral("J")},
    };
    // The match is exact and case-sensitive after trimming. A salutation that is not in the table
    // gives "0".
    return keys.value(canrede.trimmed(), QStringLiteral("0"));
}

// The debtor file is finished before the booking file is opened, because both are written through
// this one object. The record counter runs on across the two: after 30 debtors the first booking
// has number 00031. If the debtor file fails, no booking file is started, and neither file gets a
// closing record.
bool bobewilkenp5::runexport(const QString &)
{
    m_failed = false;
    nexportcount = ndebitorencount = 0;
    prepareexport();
    nlfdnr = 0;
    takestamp();
    if (!validatedebitoren())
        return false;
    if (!createdebitorenfile())
        return false;
    if (!openexport())
        return false;
    writebuchungenhead();
    writebuchungen();
    const bool closed = closeexport();
    return !lbelegnrfailed && closed && !m_failed && nexportcount > 0;
}

bool bobewilkenp5::createdebitorenfile()
{
    // cfilename names the file being opened; cdebfilename keeps the debtor file's name separately.
    cfilename = cdebfilename = getdebitorenfilename();
    if (!openfile(*this, cfilename)) {
        MsgErr(QStringLiteral("Die Debitorendatei '") + cfilename +
               QStringLiteral("' kann nicht erzeugt werden!"));
        return false;
    }
    writedebitorenhead();
    writedebitoren();
    // close stands first so that it is also called after a write error. If it fails and leaves the
    // file open, a second attempt follows before the error is reported.
    if (!close() || m_failed) {
        if (isopened())
            close();
        MsgErr(QStringLiteral("Die Debitorendatei '") + cfilename +
               QStringLiteral("' kann nicht erzeugt werden!"));
        return false;
    }
    return true;
}

bool bobewilkenp5::writedebitorenhead()
{
    return writeline(wilkendebitorcolumns().join(u';'));
}

bool bobewilkenp5::writebuchungenhead()
{
    return writeline(wilkenbuchungcolumns().join(u';'));
}

// Same key scheme as the Entire record, but with group and client columns in place of priority,
// action and state. The client number goes into two columns, EII_MANDANT and EII_CHAR00.
bobeentire::Record bobewilkenp5::newrecord(const QString &csettype)
{
    ++nlfdnr;
    Record r;
    r.insert(QStringLiteral("EII_KEY1"),
             QStringLiteral("DEZODEVA  ") + cdtkey + QString::number(nlfdnr).rightJustified(5, u'0'));
    r.insert(QStringLiteral("EII_OBJ"), csettype == u"D" ? QStringLiteral("FAR") : QStringLiteral("EUX"));
    r.insert(QStringLiteral("EII_KONZERN"), QStringLiteral("1"));
    r.insert(QStringLiteral("EII_MANDANT"), cbuchhaltungsmandant);
    r.insert(charcol(0), cbuchhaltungsmandant);
    r.insert(charcol(1), QStringLiteral("**"));
    r.insert(charcol(57), QStringLiteral("DEZODEVA"));
    r.insert(charcol(58), cdatetime);
    return r;
}

bool bobewilkenp5::writedebitor(const DebRow &row, const QString &mandatref)
{
    const DebitorName n = debitorname(row);
    const QString name = setfield(n.name, 40), vorname = setfield(n.vorname, 40);
    // A facility is addressed as "Firma", which getanredeschluessel turns into "4", whatever
    // salutation the row holds.
    const QString anrede = n.einrichtung ? QStringLiteral("Firma") : row.text(DebCol::bzanrede);
    const bool lastschrift = row.text(DebCol::bzzahlart) == u"L";
    Record r = newrecord(QStringLiteral("D"));
    const auto put = [&r](int k, const QString &v) { r.insert(charcol(k), v); };
    put(2, fadnr8(row[DebCol::bzfadnr].toInt()));
    put(3, name);
    put(4, vorname);
    put(6, nosemicolon(row.text(DebCol::bzstrasse)));
    put(9, nosemicolon(row.text(DebCol::bzplz)));
    put(10, nosemicolon(row.text(DebCol::bzwohnort)));
    put(11, QStringLiteral("DE"));
    put(12, getanredeschluessel(anrede));
    put(14, nosemicolon(row.text(DebCol::bztelefon)));
    put(17, czahlungsbedingung);
    put(18, ckontengruppe);
    put(19, cmahnstrategie);
    // The same exclusive pair as in the Entire record, with "B" and "X" as marks.
    put(21, lastschrift ? QStringLiteral("B") : QString());
    put(23, lastschrift ? QString() : QStringLiteral("X"));
    put(26, digitsOf(row.text(DebCol::bzblz)));
    put(27, digitsOf(row.text(DebCol::bzkontonr)));
    put(28, row.text(DebCol::bzbankn));
    QString inhaber = nosemicolon(row.text(DebCol::bzkontoinh));
    // A missing account holder is replaced only if there is an IBAN. Payer Meier, Anna gives "Anna
    // Meier"; for a facility the first name is empty and trim removes the leading space.
    if (inhaber.isEmpty() && !row.text(DebCol::bziban).isEmpty())
        inhaber = setfield((vorname + u' ' + name).trimmed(), 40);
    put(35, inhaber);
    put(37, nosemicolon(row.text(DebCol::bziban)));
    put(38, nosemicolon(row.text(DebCol::bzbic)));
    put(43, nosemicolon(mandatref));
    // WILKEN takes the mandate date in column 49, while Entire uses 45, which stays empty here.
    put(49, datum(row[DebCol::bzmdseit].toDate()));
    put(53, QStringLiteral("CORE"));
    return writeline(join(wilkendebitorcolumns(), r));
}

// Account, opposite account and side follow the same pattern as in the Entire record; the
// differences are the fixed "VAK" entries and the place of the text.
bool bobewilkenp5::writebuchungrecord(const Buchung &b)
{
    Record r = newrecord(QStringLiteral("B"));
    const auto put = [&r](int n, const QString &v) { r.insert(charcol(n), v); };
    put(2, QStringLiteral("#VAK"));
    put(3, b.belegnr);
    put(5, QStringLiteral("VAK"));
    put(6, b.datum);
    put(7, b.datum);
    put(9, b.gegen ? QStringLiteral("S") : QStringLiteral("D"));
    put(10, b.gegen ? QString::number(leadingnumber(b.konto)) : b.debitor);
    put(11, b.gegen ? QStringLiteral("D") : QStringLiteral("S"));
    put(12, b.gegen ? b.debitor : QStringLiteral("0"));
    put(13, QStringLiteral("VAK"));
    put(14, b.gegen ? QStringLiteral("H") : QStringLiteral("S"));
    put(15, b.betrag);
    put(17, csteuerschluessel);
    put(18, QStringLiteral("0"));
    put(22, b.faellig);
    put(24, b.kst);
    put(29, b.projekt);
    put(31, b.referenz);
    // The text goes into the long column with up to 100 characters, independent of any setting;
    // column 32 stays empty.
    r.insert(kLong, b.text.left(100).trimmed());
    return writeline(join(wilkenbuchungcolumns(), r));
}

} // namespace kita
