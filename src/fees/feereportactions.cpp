/*
 * Provides the actions that reports call on their own print cursor, and one template function for
 * invoice numbers. setKSTPositionenCursor condenses the fee list positions into one row per
 * voucher; it needs a ReportFeeTypes object alive around the print, from which it takes the cost
 * centres. The two SEPA actions each come as a pair: the first overload checks the user's right
 * and asks for the parameters, the second does the work on the cursor's addresses, writes a
 * protocol file and shows the counts. Debits need a usable mandate linked to the address, so the
 * mandate action has to run first for addresses that have none.
 */
#include "fees/feereportactions.h"

#include "children/childbos.h"
#include "data/cursors.h"
#include "data/odbc.h"
#include "data/session.h"
#include "fees/bobarten.h"
#include "io/batchrun.h"
#include "io/logfile.h"
#include "reports/templatefunctions.h"
#include "reports/xreport.h"
#include "sepa/sepasettings.h"
#include "sepa/smandat.h"
#include "sepa/szahlung.h"
#include "ui/formsregistry.h"
#include "ui/xformlogic.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/messages.h"
#include "util/strings.h"

#include <QDir>

namespace kita {

namespace {

// Not owned: ReportFeeTypes sets it and puts it back, and the cache it points to must outlive that
// object.
bobarten *g_reportFeeTypes = nullptr;

// Creating mandates and payment rows is the right to make new SEPA records.
const QString kSepaRights = QStringLiteral("za");

Connection *local()
{
    Session *s = currentSession();
    return s && s->isOpen() ? &s->connection() : nullptr;
}

// The names here have to match the keys filled in by addKSTPositionen and setKSTPositionenCursor.
// The width 15 of the kst fields is also the length addKSTPositionen cuts the names to.
QList<FieldDef> kstFields()
{
    QList<FieldDef> f{{QStringLiteral("belegnr"), u'I'}, {QStringLiteral("bjahr"), u'I'},
                      {QStringLiteral("bmonat"), u'I'},  {QStringLiteral("bsmanr"), u'I'},
                      {QStringLiteral("fadnr"), u'I'},   {QStringLiteral("kindname"), u'C', 50}};
    for (int i = 1; i <= 6; ++i)
        f << FieldDef{QStringLiteral("kst%1").arg(i), u'C', 15};
    for (int i = 1; i <= 6; ++i)
        f << FieldDef{QStringLiteral("betbzkst%1").arg(i), u'Y'};
    for (int i = 1; i <= 6; ++i)
        f << FieldDef{QStringLiteral("betjakst%1").arg(i), u'Y'};
    f << FieldDef{QStringLiteral("ksts"), u'C', 15} << FieldDef{QStringLiteral("betbzksts"), u'Y'}
      << FieldDef{QStringLiteral("betjaksts"), u'Y'} << FieldDef{QStringLiteral("betbzsum"), u'Y'}
      << FieldDef{QStringLiteral("betjasum"), u'Y'};
    return f;
}

// The seven sums of a voucher (payers, youth office) into its output row.
void addKSTPositionen(QHash<QString, Value> &row, const bobarten &types, const Money (&kst)[8][2])
{
    Money bz, ja;
    // In kst the first index is the cost centre, 1 to 6 for the named ones and 7 for the rest,
    // with 0 left unused; the second is 0 for the payers and 1 for the youth office. The list of
    // names starts at 0, hence i - 1, and value() gives an empty name when it has fewer than six
    // entries.
    for (int i = 1; i <= 6; ++i) {
        row.insert(QStringLiteral("kst%1").arg(i), Value(types.akst.value(i - 1).left(15)));
        row.insert(QStringLiteral("betbzkst%1").arg(i), Value(kst[i][0]));
        row.insert(QStringLiteral("betjakst%1").arg(i), Value(kst[i][1]));
    }
    row.insert(QStringLiteral("ksts"), Value(QStringLiteral("sonstige")));
    row.insert(QStringLiteral("betbzksts"), Value(kst[7][0]));
    row.insert(QStringLiteral("betjaksts"), Value(kst[7][1]));
    for (int i = 1; i <= 7; ++i) {
        bz += kst[i][0];
        ja += kst[i][1];
    }
    row.insert(QStringLiteral("betbzsum"), Value(bz));
    row.insert(QStringLiteral("betjasum"), Value(ja));
}

QString tempFile(const QString &name)
{
    return QDir(appContext().folder(u't')).filePath(name);
}

QString nameTail(const QString &fname)
{
    return QStringLiteral(" (") + fname.trimmed() + u')';
}

// A mandate the bank accepts a debit on at the due date: the address's own, valid from
// that day on, and not a one-off or final mandate already drawn on.
bool isUsableMandate(qint64 smnr, qint64 adrnr, const QDate &due)
{
    bosmandat m;
    if (smnr <= 0 || !m.read(Value(smnr)))
        return false;
    const Record &d = m.ds;
    const QDate from = d.value(QStringLiteral("gueltigab")).toDate();
    const QString art = d.value(QStringLiteral("art")).toString().trimmed().toUpper();
    // The date of the last debit only matters for the types "1" and "L"; a mandate of another type
    // can be drawn on again. In the check below a missing start date or due date sets no limit,
    // and a mandate starting on the due date itself is accepted.
    const bool usedUp =
        (art == u"1" || art == u"L") && d.value(QStringLiteral("letztels")).toDate().isValid();
    return d.value(QStringLiteral("adrnr")).toInt() == adrnr && d.value(QStringLiteral("gueltig")).toBool() &&
           (!from.isValid() || !due.isValid() || from <= due) && !usedUp;
}

// Without an open session or such a cursor, rows stays as it was passed in. The callers pass it
// empty and look only at rows, so a missing cursor is treated like one without addresses.
bool readCursorRows(const QString &cursor, QueryResult &rows)
{
    Connection *c = local();
    return c && cursor::exists(*c, cursor) && cursor::read(*c, cursor, rows);
}

} // namespace

// Remembers the cache set before, so that these objects can be nested: the inner print sees its
// own fee types, and the destructor gives the outer print its own back. They have to be destroyed
// in the reverse order of their creation, as happens with local objects.
ReportFeeTypes::ReportFeeTypes(bobarten &types) : m_previous(g_reportFeeTypes)
{
    g_reportFeeTypes = &types;
}

ReportFeeTypes::~ReportFeeTypes()
{
    g_reportFeeTypes = m_previous;
}

bobarten *ReportFeeTypes::current()
{
    return g_reportFeeTypes;
}

bool setKSTPositionenCursor(const QString &cursor)
{
    Connection *c = local();
    bobarten *types = ReportFeeTypes::current();
    if (!c || !types || !cursor::exists(*c, cursor))
        return false;
    QueryResult rows;
    // Only the rows with bzord 0 are read, as the further rows per payer would count a position
    // again. The sorting puts the rows of a voucher next to each other, which the loop below
    // relies on to see where a voucher ends.
    if (!c->query(QStringLiteral("SELECT * FROM ") + cursor::qualified(cursor) +
                      QStringLiteral(" WHERE bzord = 0 ORDER BY fadnr, belegnr, rowid"),
                  {}, rows))
        return false;
    // The result takes the name of its source, so all rows must have been read before the drop.
    // From here on the original rows exist only in memory.
    cursor::drop(*c, cursor);
    if (!cursor::createEmpty(*c, cursor, kstFields()))
        return false;
    Money kst[8][2];
    QHash<QString, Value> out;
    qint64 voucher = 0;
    int running = 0;
    bool ok = true;
    const auto finish = [&] {
        if (running == 0)
            return;
        addKSTPositionen(out, *types, kst);
        // The append stands before "&& ok" so that later vouchers are still written after one has
        // failed, while the failure stays in the result.
        ok = cursor::append(*c, cursor, out) && ok;
    };
    for (int i = 0; i < rows.size(); ++i) {
        const auto v = [&](const char *f) { return rows.value(i, QString::fromLatin1(f)); };
        if (running == 0 || v("belegnr").toInt() != voucher) {
            finish();
            voucher = v("belegnr").toInt();
            for (auto &k : kst)
                k[0] = k[1] = Money();
            // A new row starts with an empty hash, so no amounts of the voucher before remain. The
            // belegnr written is a running number: source vouchers 812, 812 and 815 give the rows
            // 1 and 2. The output field fadnr is filled from bzfadnr.
            out = {{QStringLiteral("belegnr"), Value(qint64(++running))},
                   {QStringLiteral("bjahr"), v("bjahr")},
                   {QStringLiteral("bmonat"), v("bmonat")},
                   {QStringLiteral("bsmanr"), v("bsmanr")},
                   {QStringLiteral("fadnr"), v("bzfadnr")},
                   {QStringLiteral("kindname"), v("kindname")}};
        }
        // Index 0 leaves the position out of every column, the sums included. Indexes 1 to 6 have
        // their own columns and higher ones share the last: index 9 becomes 7 and is added to
        // "sonstige".
        int at = types->getidxofkstbybart(v("bartnr").toInt());
        if (at == 0)
            continue;
        at = qMin(at, 7);
        kst[at][0] += v("betragbz").toMoney() + v("betragabz").toMoney() + v("betragwbz").toMoney();
        kst[at][1] += v("betragja").toMoney();
    }
    // The loop writes a voucher only when the next one begins, so the last is still open here. For
    // a cursor without rows, running is 0 and nothing is written.
    finish();
    // When the report's cursor is itself trcursor, in whatever case it is written, the copy is
    // left out; the drop would otherwise delete the result just built.
    if (cursor.compare(QStringLiteral("trcursor"), Qt::CaseInsensitive) != 0) {
        cursor::drop(*c, QStringLiteral("trcursor"));
        ok = cursor::create(*c, QStringLiteral("trcursor"),
                            QStringLiteral("SELECT * FROM ") + cursor::qualified(cursor)) &&
             ok;
    }
    return ok;
}

bool AdressMandatPar::parse(const QString &text, AdressMandatPar &par)
{
    const QStringList p = text.split(u'#');
    if (p.size() < 3)
        return false;
    // For example "R#01.09.2025#ADR" gives the type R, 1 September 2025 and the pattern ADR. The
    // type and a real date are required, the pattern may be empty. Text with fewer than three
    // parts leaves par untouched.
    par.art = p.at(0).trimmed();
    par.gueltigab = QDate::fromString(p.at(1).trimmed(), QStringLiteral("dd.MM.yyyy"));
    par.muster = p.at(2).trimmed();
    return !par.art.isEmpty() && par.gueltigab.isValid();
}

bool AdressLastschriftPar::parse(const QString &text, AdressLastschriftPar &par)
{
    const QStringList p = text.split(u'#');
    if (p.size() < 4)
        return false;
    par.banknr = p.at(0).trimmed().toLongLong();
    par.faellig = QDate::fromString(p.at(1).trimmed(), QStringLiteral("dd.MM.yyyy"));
    par.verwzw = p.at(2).trimmed();
    // An amount that cannot be read becomes 0.00 and does not fail the parse; the run then names
    // each address that gets as far as the amount check in its protocol. A bank number that is no
    // number becomes 0 and is refused below.
    par.betrag = Money::parse(p.at(3).trimmed()).value_or(Money());
    return par.banknr > 0 && par.faellig.isValid();
}

bool createAdressSEPAMandate(const QString &cursor)
{
    if (!userAllowed(kSepaRights, u'n')) {
        MsgInfo(noRightText());
        return false;
    }
    const QString answer = formsRegistry().doform(QStringLiteral("frmGetSMPar")).toString();
    AdressMandatPar par;
    if (answer.trimmed().isEmpty() || !AdressMandatPar::parse(answer, par))
        return false;
    return createAdressSEPAMandate(cursor, par);
}

bool createAdressSEPAMandate(const QString &cursor, const AdressMandatPar &par)
{
    QueryResult rows;
    readCursorRows(cursor, rows);
    const QString subject = QStringLiteral(" Adressen ");
    // Having no addresses is told to the user but counts as a completed action, so the result is
    // true.
    if (rows.isEmpty()) {
        MsgInfo(QStringLiteral("Keine") + subject + QStringLiteral("mit gültiger Bankverbindung vorhanden!"));
        return true;
    }
    xsepamandat creator;
    creator.cmandatart = par.art;
    creator.dmandategueltigab = par.gueltigab;
    creator.creferenzmuster = par.muster;
    // A mandate and its address's link to it go together, and the run stores all or
    // nothing: a run cut off leaves no mandate unlinked, which the next run would make again.
    BatchRunSetup setup;
    setup.title = QStringLiteral("Mandatserstellung");
    setup.table = QStringLiteral("adressen");
    setup.tell = true;
    BatchRun run(std::move(setup));
    if (!run.start())
        return false;
    xlogfile log;
    log.start(tempFile(QStringLiteral("adrmandate.txt")), QStringLiteral("Protokoll zur Mandatserstellung"));
    int found = 0, had = 0, made = 0;
    for (int i = 0; i < rows.size(); ++i) {
        ++found;
        if (rows.value(i, QStringLiteral("smnr")).toInt() > 0) {
            ++had;
            continue;
        }
        const qint64 adrnr = rows.value(i, QStringLiteral("adrnr")).toInt();
        // Cleared for each address, so that an error left by an earlier one is not logged for this
        // one.
        creator.cerr.clear();
        // Creating the mandate and writing its number into the address form one unit. When either
        // step fails the address counts as not linked, and the loop goes on with the next one.
        const bool linked = run.unit([&] {
            const qint64 smnr = creator.createmandat(adrnr, 0);
            if (smnr <= 0) {
                log.add(creator.geterror());
                return false;
            }
            boadresse adr;
            if (!adr.read(Value(adrnr)))
                return false;
            adr.ds.set(QStringLiteral("smnr"), Value(smnr));
            return adr.write();
        });
        if (linked)
            ++made;
    }
    if (!run.commit()) {
        log.add(QStringLiteral("Die Mandate konnten nicht gespeichert werden: ") + run.error());
        // With nothing stored, the addresses counted as made move to the failed ones in the box.
        // With 10 found, 3 that had a mandate and 5 made, the box normally names 2 failures; after
        // a failed commit it names 7.
        made = 0;
    }
    log.end();
    QStringList box{QString::number(found) + subject +
                    QStringLiteral("mit gültiger Bankverbindung gefunden")};
    if (had > 0)
        box << QString::number(had) + subject + QStringLiteral("mit vorhandenem Mandat");
    if (made > 0)
        box << QString::number(made) + QStringLiteral(" Mandate neu angelegt");
    if (found - had - made > 0)
        box << QStringLiteral("Für ") + QString::number(found - had - made) + subject +
                   QStringLiteral("konnte kein Mandat angelegt werden.");
    MsgInfo(box.join(u'\r'));
    return true;
}

bool createAdressSEPALastschriften(const QString &cursor)
{
    if (!userAllowed(kSepaRights, u'n')) {
        MsgInfo(noRightText());
        return false;
    }
    const SettingDef &vz = sepaSettingDefs().adressenvz;
    const QString last = sepaText(vz);
    const QString answer = formsRegistry()
                               .doform(QStringLiteral("frmGetSEPALSPar"),
                                       {Value(QStringLiteral("ad")), Value(last), Value(true)})
                               .toString();
    AdressLastschriftPar par;
    if (answer.trimmed().isEmpty() || !AdressLastschriftPar::parse(answer, par))
        return false;
    // Stored before the run, so the purpose is offered again next time even if no debit comes
    // about.
    storeSepa(vz, Value(par.verwzw));
    return createAdressSEPALastschriften(cursor, par);
}

bool createAdressSEPALastschriften(const QString &cursor, const AdressLastschriftPar &par)
{
    QueryResult rows;
    readCursorRows(cursor, rows);
    xsepalastschrift ls;
    ls.nbanknr = par.banknr;
    ls.setfaellig(par.faellig);
    ls.claufid.clear();
    ls.cverwzw1 = par.verwzw;
    ls.cverwzw2.clear();
    // The time is taken once for the whole run, so it is the address number that tells the debits
    // of one run apart. Address 27 in a run on 14 March 2025 at 09:05 gives "27-202503140905".
    ls.cendtoendid = QStringLiteral("[ADRNR]-[DATETIME]");
    ls.addvwzpar(QStringLiteral("[DATETIME]"), appContext().now().toString(QStringLiteral("yyyyMMddhhmm")));
    xlogfile log;
    log.start(tempFile(QStringLiteral("adrlastschriften.txt")),
              QStringLiteral("Protokoll zur Lastschriftgenerierung"));
    int made = 0;
    for (int i = 0; i < rows.size(); ++i) {
        const qint64 adrnr = rows.value(i, QStringLiteral("adrnr")).toInt();
        boadresse adr;
        // The cursor only supplies the number; bank data and mandate are read from the address
        // itself. A row without a number or with an unreadable address is passed over without a
        // line in the protocol.
        if (adrnr <= 0 || !adr.read(Value(adrnr)))
            continue;
        const auto t = [&adr](const char *f) {
            return adr.ds.value(QString::fromLatin1(f)).toString().trimmed();
        };
        const QString fname = t("fname"), holder = t("kontoinh");
        const qint64 smnr = adr.ds.value(QStringLiteral("smnr")).toInt();
        // The checks run from bank data over mandate to amount, and each one ends the address, so
        // the protocol names only the first reason. Either a name or an account holder is enough,
        // since fname stands in for a missing holder.
        if (t("bic").isEmpty() || t("iban").isEmpty() || (fname.isEmpty() && holder.isEmpty())) {
            log.add(QStringLiteral("Angaben zur Bankverbindung unvollständig") + nameTail(fname));
            continue;
        }
        if (!isUsableMandate(smnr, adrnr, par.faellig)) {
            log.add(QStringLiteral("Kein gültiges SEPA-Lastschriftmandat vorhanden") + nameTail(fname));
            continue;
        }
        if (par.betrag <= Money()) {
            log.add(QStringLiteral("Keine Gebühr angegeben") + nameTail(fname));
            continue;
        }
        // The placeholders have to be set anew before each addlastschrift, or the texts would
        // carry the data of the address before.
        ls.addvwzpar(QStringLiteral("[ADRNR]"), QString::number(adrnr));
        ls.addvwzpar(QStringLiteral("[NAME]"), fname);
        ls.addvwzpar(QStringLiteral("[FAMNAME]"), t("name"));
        ls.addvwzpar(QStringLiteral("[VORNAME]"), t("vorname"));
        if (ls.addlastschrift(t("bic"), t("iban"), t("bankname"), holder.isEmpty() ? fname : holder,
                              par.betrag, QString(), smnr))
            ++made;
        else
            log.add(QStringLiteral("Lastschrift konnte nicht angelegt werden") + nameTail(fname));
    }
    log.end();
    // A run without any debit shows no box; the reasons are in the protocol. The result is true in
    // that case as well.
    if (made == 1)
        MsgInfo(QStringLiteral("Eine Lastschrift wurde angelegt!"));
    else if (made > 1)
        MsgInfo(QString::number(made) + QStringLiteral(" Lastschriften wurden angelegt!"));
    return true;
}

QString formatVKHExtRechnNr(int year, int month, qint64 kindId)
{
    // With the external id "K1", year 2025, month 3 and child 27 this gives "K1" + "25" + "03" +
    // "0027" = "K125030027". rightJustified only pads here, so a child id of 12345 keeps all five
    // digits.
    const QString ext = sepaclientfield(QStringLiteral("extmanid")).toString().trimmed();
    return ext + QString::number(year % 100).rightJustified(2, u'0') +
           QString::number(month).rightJustified(2, u'0') + QString::number(kindId).rightJustified(4, u'0');
}

void registerFeeReportActions()
{
    // The actions run on the report's own cursor, which the engine has just filled.
    reportActions().add(QStringLiteral("setKSTPositionenCursor"), [](xreport &r, const QList<Value> &) {
        return setKSTPositionenCursor(r.creportalias);
    });
    reportActions().add(QStringLiteral("createAdressSEPAMandate"), [](xreport &r, const QList<Value> &) {
        return createAdressSEPAMandate(r.creportalias);
    });
    reportActions().add(
        QStringLiteral("createAdressSEPALastschriften"),
        [](xreport &r, const QList<Value> &) { return createAdressSEPALastschriften(r.creportalias); });
    // Registered for exactly three arguments, which the body relies on when it reads places 0 to 2
    // without checking the length of the list.
    templateFunctions().add(QStringLiteral("formatVKHExtRechnNr"), 3, 3, TemplateFunctions::Output::Value,
                            [](const ExprScope &, const QList<Value> &args, Value &out, QString &) {
                                out = Value(formatVKHExtRechnNr(int(args.at(0).toInt()),
                                                                int(args.at(1).toInt()), args.at(2).toInt()));
                                return true;
                            });
}

} // namespace kita
