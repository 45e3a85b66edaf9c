/*
 * Prepares the cursors and values that the fee lists print from, and registers each step as a
 * report action. prepareBJCursor turns every fee position into one row per paying party and puts
 * the sorted result in place of the report's cursor; setBeitragsCursor does the like for curBAB
 * with the rows of an export run. setBeitragsListenSummen totals trcursor into report values and
 * curBSU, and selectKSTSummen then replaces trcursor with curBSU, so the sums must be made first.
 * When the store refuses a step, the cursor to be printed is removed and the user told, so that no
 * partial list appears.
 */
#include "fees/feelistreport.h"

#include "data/cursors.h"
#include "data/datareader.h"
#include "data/record.h"
#include "data/session.h"
#include "data/translator.h"
#include "fees/bobarten.h"
#include "fees/feeexport.h"
#include "reports/templatefunctions.h"
#include "reports/xreport.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/globals.h"
#include "util/messages.h"
#include "util/strings.h"

#include <QHash>
#include <QSet>

namespace kita {

namespace {

const QString kBAB = QStringLiteral("curBAB");
// The working cursor has a name of its own: curBRP is the fee-collection assistant's print
// cursor, which a list printed meanwhile must leave alone.
const QString kBRP = QStringLiteral("curBJP");
const QString kBED = QStringLiteral("curBED");
const QString kBSU = QStringLiteral("curBSU");
const QString kTR = QStringLiteral("trcursor");

// Null without an open session; the callers test for it before they touch a cursor.
Connection *local()
{
    Session *s = currentSession();
    return s && s->isOpen() ? &s->connection() : nullptr;
}

using Row = QHash<QString, Value>;

// Keys are lower-cased, so the lower-case names used below match however the cursor spells its
// columns. A column that is missing reads as a default Value, not as an error.
Row rowOf(const QueryResult &res, int i)
{
    Row r;
    for (int c = 0; c < res.columns.size(); ++c)
        r.insert(res.columns.at(c).name.toLower(), res.rows.at(i).at(c));
    return r;
}

const QString kSumsUnprepared = QStringLiteral("Die Beitragssummen konnten nicht aufbereitet werden.");

Value zero()
{
    return Value(Money());
}

// The address columns of a paying party and the slot columns they come from.
struct AddressColumn
{
    const char *target, *slot; // slot: the column after the slot prefix ("" none)
};
// Read with the prefix "abz" or "wbz": for "abz", bzname is filled from abzname, name from
// abznname and strasse from abzstrasse. The slot's nr fills both bznr and adrnr.
const AddressColumn kAddress[] = {
    {"bzname", "name"},     {"anrede", "anrede"},   {"adrtitel", "titel"}, {"name", "nname"},
    {"vorname", "vorname"}, {"strasse", "strasse"}, {"lkz", "lkz"},        {"plz", "plz"},
    {"wohnort", "wohnort"}, {"email", "email"},     {"bzfadnr", "fadnr"},  {"bzfadid", "fadid"},
    {"bzobjnr", "objnr"},   {"bznr", "nr"},         {"adrnr", "nr"},       {"bzext", "ext"}};

// The youth office's address as the payer rows name it. A failed read is the list's to tell:
// a list without the office's row would print as the whole.
ReadOutcome youthOffice(qint64 janr, Row &office)
{
    QueryResult res;
    xdatareader dr;
    dr.setfromfields(QStringLiteral("ja"), QStringLiteral("%d\\jugamt j"),
                     QStringLiteral("j.name, j.name2, j.strasse, j.lkz, j.plz, j.wohnort, j.email, j.fadnr, "
                                    "j.fadid, j.objnr"));
    dr.setwhere(QStringLiteral("j.janr = ?"), {Value(janr)});
    // In force until the function returns: the reader leaves the telling to prepareBJCursor, which
    // reports the failed list once.
    ReadFailuresToldByCaller told;
    if (!dr.readrows(res))
        return ReadOutcome::Failed;
    if (res.isEmpty())
        return ReadOutcome::None;
    office = rowOf(res, 0);
    return ReadOutcome::Rows;
}

QString text(const Value &v)
{
    return typetostr(v).trimmed();
}

// The order of the printed rows: the columns of the list that the cursor has.
QString orderBy(const QStringList &wanted, const QSet<QString> &columns)
{
    // The source cursors differ in their columns, and sorting by one that is absent would make the
    // whole statement fail. The wanted order is kept for those that remain; with none left there
    // is no ORDER BY at all.
    QStringList have;
    for (const QString &c : wanted)
        if (columns.contains(c))
            have << c;
    return have.isEmpty() ? QString()
                          : QStringLiteral(" ORDER BY ") + sqliteGermanOrder(have.join(QStringLiteral(", ")));
}

// The numbers of an action's arguments: the mode text.
QString modeArg(const QList<Value> &args)
{
    // A missing or non-text argument gives the empty mode, which lets payers of both kinds
    // through.
    return !args.isEmpty() && args.first().isString() ? args.first().toString() : QString();
}

// A report value for the length of the print.
void declareValue(QStringList *declared, const char *name, const Value &v)
{
    // The name is recorded once even when the value is declared again; with a null list the value
    // is declared but not recorded.
    const QString n = QString::fromLatin1(name);
    globals().declare(n, v);
    if (declared && !declared->contains(n))
        declared->append(n);
}

// A step of a list's preparation the store refused: the list is not printed (its cursor is
// gone), the user is told once what could not be prepared, the store's own text is logged.
void tellListFailed(const QString &what, const QString &storeText)
{
    qCWarning(lcData, "%s: %s", qUtf8Printable(what), qUtf8Printable(storeText));
    MsgErr(what + QStringLiteral(" Die Liste wird nicht gedruckt."));
}

} // namespace

bool isEBEBeitragsMonat(int year, int month, const QString &code)
{
    if (year == 2020) {
        const char *letters[] = {nullptr, nullptr, nullptr, nullptr, "A", "M", "J"};
        // The month test has to come first: it keeps the index on the three letters and off the
        // null entries before them. The code "AM3" covers April and May 2020 here and March 2021
        // below, but not June 2020.
        return month >= 4 && month <= 6 && code.contains(QLatin1String(letters[month]));
    }
    if (year == 2021)
        return month >= 1 && month <= 5 && code.contains(QString::number(month));
    return false;
}

// False means that no position was split: there was no session or source cursor, or the working
// cursor could not be made or the source not read. True does not promise a list: after a refused
// or empty preparation the answer is also true, but cursorName is gone and the user has been told.
bool prepareBJCursor(int varOpt1, const QString &sort, const QString &modeIn, const QString &cursorName)
{
    Connection *c = local();
    if (!c)
        return false;
    cursor::drop(*c, kBRP);
    if (!cursor::exists(*c, cursorName))
        return false;
    QList<FieldDef> fields = cursor::fields(*c, cursorName);
    QSet<QString> columns;
    for (const FieldDef &f : fields)
        columns.insert(f.name.toLower());
    // bzord takes the number of the paying party, 1 to 4, and bsetnr a running number for that
    // party within the voucher. Names added here must go into columns as well, because append
    // leaves out keys it does not find there.
    for (const FieldDef &extra :
         {FieldDef{QStringLiteral("bzord"), u'I', 0, 0}, FieldDef{QStringLiteral("bsetnr"), u'I', 0, 0},
          FieldDef{QStringLiteral("abzvon"), u'D', 0, 0}, FieldDef{QStringLiteral("abzbis"), u'D', 0, 0}})
        if (!columns.contains(extra.name)) {
            fields << extra;
            columns.insert(extra.name);
        }
    if (!cursor::createEmpty(*c, kBRP, fields))
        return false;

    // The mode: "EXT" the external payers (with youth offices on option 1); else "ebe"
    // keeps the replacement months and option 1 lifts the payer mode.
    QString payerMode;
    bool withOffices = false, replacement = false;
    // Option 1 has two meanings: with "EXT" it adds the youth offices, otherwise it removes the
    // restriction to one kind of payer. "ebeB" with option 0 keeps the replacement months and
    // payers that are not external; with option 1 it keeps the months but takes both kinds of
    // payer.
    if (modeIn == u"EXT") {
        payerMode = modeIn;
        withOffices = varOpt1 == 1;
    } else {
        QString m = modeIn;
        if (m.contains(u"ebe")) {
            replacement = true;
            m.remove(QStringLiteral("ebe"));
        }
        payerMode = varOpt1 == 1 ? QString() : m.trimmed();
    }
    // "B" passes payers not marked external, "EXT" those marked so; another mode, the empty one
    // included, restricts nothing.
    const auto modePasses = [&payerMode](const Value &external) {
        if (payerMode == u"B")
            return !istrue(external);
        if (payerMode == u"EXT")
            return istrue(external);
        return true;
    };
    // This is the payer text that the journal's search publishes. It is matched as a part of the
    // name without regard to case, so "mei" finds "Obermeier"; an empty text lets everybody pass.
    Value filterValue;
    globals().value(QStringLiteral("dsfBeitragsjournal.BZahler"), filterValue);
    const QString filter = text(filterValue).toUpper();
    const auto namePasses = [&filter](const Value &name) {
        return filter.isEmpty() || text(name).toUpper().contains(filter);
    };

    QueryResult in;
    if (!cursor::read(*c, cursorName, in))
        return false;
    bool ok = true;
    qint64 voucher = -1;
    int numbers[4] = {0, 0, 0, 0};
    // Adds the row of one party: r holds the changed columns, position the untouched source row
    // from which the month is taken. The number is raised only here, so parties that are filtered
    // out leave no gaps in bsetnr.
    const auto append = [&](Row r, int party, const Row &position) {
        const QDate first(int(position.value(QStringLiteral("bjahr")).toInt()),
                          int(position.value(QStringLiteral("bmonat")).toInt()), 1);
        r.insert(QStringLiteral("bzord"), Value(qint64(party)));
        r.insert(QStringLiteral("bsetnr"), Value(qint64(++numbers[party - 1])));
        // The span is the whole voucher month: bjahr 2024 and bmonat 2 give 1 to 29 February 2024.
        // A month outside the calendar leaves both dates invalid.
        r.insert(QStringLiteral("abzvon"), Value(first));
        r.insert(QStringLiteral("abzbis"), Value(first.isValid() ? DateLastDayOfMonth(first) : QDate()));
        // The address columns are set whether or not this list has them, so those unknown to the
        // working cursor are taken out before the row is stored.
        Row out;
        for (auto it = r.constBegin(); it != r.constEnd(); ++it)
            if (columns.contains(it.key()))
                out.insert(it.key(), it.value());
        // After the first failure nothing more is appended and the loop over the positions ends,
        // because a list with rows missing would look complete.
        ok = ok && cursor::append(*c, kBRP, out);
    };
    for (int i = 0; i < in.size() && ok; ++i) {
        const Row p = rowOf(in, i);
        const auto money = [&p](const char *f) { return p.value(QString::fromLatin1(f)).toMoney(); };
        const auto number = [&p](const char *f) { return p.value(QString::fromLatin1(f)).toInt(); };
        // The numbers restart when belegnr changes, which relies on the source keeping a voucher's
        // positions together. Two positions of voucher 7 give its first payer 1 and 2; voucher 8
        // begins at 1 again.
        if (number("belegnr") != voucher) {
            voucher = number("belegnr");
            for (int &n : numbers)
                n = 0;
        }
        if (replacement && !isEBEBeitragsMonat(int(number("bjahr")), int(number("bmonat")),
                                               text(p.value(QStringLiteral("ebe2020")))))
            continue;
        // A first payer with a number gets a row even at an amount of zero, whereas the two slots
        // below need both a number and an amount.
        if ((number("bznr") > 0 || !money("betragbz").isZero()) &&
            namePasses(p.value(QStringLiteral("bzname"))) && modePasses(p.value(QStringLiteral("bzext")))) {
            Row r = p;
            r.insert(QStringLiteral("betragabz"), zero());
            append(r, 1, p);
        }
        // Slot 0 is the "abz" payer and becomes party 2, slot 1 the "wbz" payer and becomes party
        // 3.
        for (int slot = 0; slot < 2; ++slot) {
            const QString pre = slot == 0 ? QStringLiteral("abz") : QStringLiteral("wbz");
            const Money share = slot == 0 ? money("betragabz") : money("betragwbz");
            if (p.value(pre + QStringLiteral("nr")).toInt() <= 0 || share.isZero() ||
                !namePasses(p.value(pre + QStringLiteral("name"))) ||
                !modePasses(p.value(pre + QStringLiteral("ext"))))
                continue;
            Row r = p;
            for (const AddressColumn &a : kAddress)
                r.insert(QString::fromLatin1(a.target), p.value(pre + QString::fromLatin1(a.slot)));
            // The party's own share moves into betragbz, the amount column that each row uses for
            // its payer, and the first payer's amount into betragabz. With 100 for the first payer
            // and 40 for this one, the row shows betragbz 40 and betragabz 100. The amounts are
            // read from p, so overwriting r does not disturb them.
            r.insert(QStringLiteral("betragabz"), Value(money("betragbz")));
            r.insert(QStringLiteral("betragbz"), Value(share));
            r.insert(QStringLiteral("betragja"), zero());
            append(r, slot + 2, p);
        }
        Row office;
        // The office is read only when it has an amount in this position. modePasses is not asked,
        // since withOffices is set in the "EXT" mode alone.
        const ReadOutcome found = withOffices && number("janr") > 0 && !money("betragja").isZero()
                                      ? youthOffice(number("janr"), office)
                                      : ReadOutcome::None;
        if (found == ReadOutcome::Failed)
            ok = false;
        if (found == ReadOutcome::Rows) {
            const QString name = (text(office.value(QStringLiteral("name"))) + u' ' +
                                  text(office.value(QStringLiteral("name2"))))
                                     .trimmed();
            if (namePasses(Value(name))) {
                Row r = p;
                r.insert(QStringLiteral("bzname"), Value(name));
                // An office has no first name or title: its name goes into anrede and its name2
                // into name, while bzname holds both for the filter and the sorting.
                r.insert(QStringLiteral("anrede"), office.value(QStringLiteral("name")));
                r.insert(QStringLiteral("adrtitel"), Value(QString()));
                r.insert(QStringLiteral("name"), office.value(QStringLiteral("name2")));
                r.insert(QStringLiteral("vorname"), Value(QString()));
                for (const char *f : {"strasse", "lkz", "plz", "wohnort", "email"})
                    r.insert(QString::fromLatin1(f), office.value(QString::fromLatin1(f)));
                r.insert(QStringLiteral("bzfadnr"), office.value(QStringLiteral("fadnr")));
                r.insert(QStringLiteral("bzfadid"), office.value(QStringLiteral("fadid")));
                r.insert(QStringLiteral("bzobjnr"), office.value(QStringLiteral("objnr")));
                // bznr carries the janr here, which keeps offices of the same name apart when
                // sorting by payer; adrnr is 0 instead of repeating that number.
                r.insert(QStringLiteral("bznr"), Value(number("janr")));
                r.insert(QStringLiteral("adrnr"), Value(qint64(0)));
                r.insert(QStringLiteral("bzext"), Value(true));
                r.insert(QStringLiteral("betragabz"), Value(money("betragbz")));
                // As with the slots, the party's share becomes betragbz. betragja is set to zero
                // so that the share does not stand in the row twice.
                r.insert(QStringLiteral("betragbz"), Value(money("betragja")));
                r.insert(QStringLiteral("betragja"), zero());
                append(r, 4, p);
            }
        }
    }
    // Dropped on failure too: a refused list must leave no cursor to print, and a good one needs
    // the name free for the sorted rows.
    cursor::drop(*c, cursorName);
    const QString prepared = QStringLiteral("Die Beitragspositionen konnten nicht aufbereitet werden.");
    if (!ok) {
        // Taken before the drop, which is itself a call on the connection and could replace the
        // text.
        const QString storeText = c->lastError();
        cursor::drop(*c, kBRP);
        tellListFailed(prepared, storeText);
        return true;
    }
    const QString s = sort.trimmed();
    const QStringList byPayer{QStringLiteral("bzname"), QStringLiteral("bznr"),   QStringLiteral("kindname"),
                              QStringLiteral("bjahr"),  QStringLiteral("bmonat"), QStringLiteral("lfdnr")};
    // The report's sort text is only compared by its ending and never put into the statement,
    // because its "p." prefix does not exist in the working cursor. "EXT" comes first and the
    // replacement months second, so the sort text decides only when neither applies. The last case
    // keeps a child's rows together, ordered by party and then by running number.
    QStringList order;
    if (modeIn == u"EXT")
        order = byPayer;
    else if (replacement)
        order = {QStringLiteral("fname"), QStringLiteral("kindnr"), QStringLiteral("bjahr"),
                 QStringLiteral("bmonat"), QStringLiteral("lfdnr")};
    else if (s.endsWith(u"p.lfdnr"))
        order = byPayer;
    else if (s.endsWith(u"p.bartnr"))
        order = {QStringLiteral("bzname"), QStringLiteral("bznr"), QStringLiteral("kindname"),
                 QStringLiteral("bartnr")};
    else
        order = {QStringLiteral("kindname"), QStringLiteral("kindnr"), QStringLiteral("bzord"),
                 QStringLiteral("bsetnr")};
    QString error;
    // rowid settles ties in the order of appending. It is left out when no sort column remains, as
    // there is then no ORDER BY for it to continue.
    const bool sorted =
        cursor::create(*c, cursorName,
                       QStringLiteral("SELECT * FROM ") + cursor::qualified(kBRP) + orderBy(order, columns) +
                           (order.isEmpty() ? QString() : QStringLiteral(", rowid")),
                       {}, {}, &error);
    cursor::drop(*c, kBRP);
    if (!sorted)
        tellListFailed(prepared, error);
    else if (cursor::count(*c, cursorName) <= 0) {
        // An empty list is no failure: the user gets a notice instead of an error, and the cursor
        // goes so that no blank list is printed.
        cursor::drop(*c, cursorName);
        MsgInfo(modeIn == u"EXT" ? QStringLiteral("Es konnten keine Beiträge von externen Beitragszahlern "
                                                  "ermittelt werden!")
                                 : QStringLiteral("Es konnten keine Beiträge ermittelt werden!"));
    }
    return true;
}

void setBeitragsCursor(const QString &sort, const QString &mode)
{
    Connection *c = local();
    if (!c || !cursor::exists(*c, kBAB))
        return;
    std::unique_ptr<bobeitragsexport> exporter = createBeitragsExport(QStringLiteral("boBEStandard"));
    if (exporter) {
        exporter->lpositionjekostenstelle = false;
        exporter->lsetkostenstelle = false;
        exporter->lprintonly = true;
        exporter->ocalcbeitrag = nullptr;
        exporter->createexportfile(mode);
    }
    // Dropped before curBED is looked for: when the export left no rows cursor, the old curBAB
    // must not be printed in its place.
    cursor::drop(*c, kBAB);
    if (!cursor::exists(*c, kBED))
        return;
    // The report's sort text must match exactly to sort by child; anything else sorts by voucher.
    // rowid stands in for p.lfdnr and keeps the order in which the export wrote a voucher's rows.
    const QString order = sort == u"kindname, p.belegnr, p.lfdnr" ? QStringLiteral("kindname, belegnr, rowid")
                                                                  : QStringLiteral("belegnr, rowid");
    QString error;
    if (!cursor::create(*c, kBAB,
                        QStringLiteral("SELECT * FROM ") + cursor::qualified(kBED) +
                            QStringLiteral(" ORDER BY ") + sqliteGermanOrder(order),
                        {}, {}, &error))
        tellListFailed(QStringLiteral("Die Beiträge je Beleg und Zahler konnten nicht aufbereitet werden."),
                       error);
    cursor::drop(*c, kBED);
}

void setBeitragsListVars(QStringList *declared)
{
    declareValue(declared, "gdbeitragsdatum", Value(appContext().today()));
}

// False only when curBSU could not be built in full. Without a connection or without rows the
// report values are still declared, with zero totals, and the answer is true.
bool setBeitragsListenSummen(QStringList *declared)
{
    Connection *c = local();
    bobarten types;
    types.resetbartsummen();
    Money total, youthOffice;
    QueryResult rows;
    if (c && cursor::exists(*c, kTR) && cursor::read(*c, kTR, rows)) {
        for (int i = 0; i < rows.size(); ++i) {
            const auto money = [&](const char *f) { return rows.value(i, QString::fromLatin1(f)).toMoney(); };
            const qint64 bartnr = rows.value(i, QStringLiteral("bartnr")).toInt();
            // Rows without a fee type are left out of the totals as well, so that the sums by type
            // and the two totals cover the same rows.
            if (bartnr <= 0)
                continue;
            // The sum by type includes the youth office's part, the total does not. Amounts of
            // 100, 40, 0 and 60 add 200 to the fee type, 140 to gngesbetrag and 60 to gnjabetrag.
            types.addbartbetrag(bartnr, money("betragbz") + money("betragabz") + money("betragwbz") +
                                            money("betragja"));
            total += money("betragbz") + money("betragabz") + money("betragwbz");
            youthOffice += money("betragja");
        }
    }
    // Has to run after the last amount is added and before the two texts are read from types.
    types.setbartsummen();
    declareValue(declared, "gcbartnamen", Value(types.cbartnamen));
    declareValue(declared, "gcbartbetraege", Value(types.cbartbetraege));
    declareValue(declared, "gngesbetrag", Value(total));
    declareValue(declared, "gnjabetrag", Value(youthOffice));
    if (!c)
        return true;
    // Removed before it is known whether there are sums, so that selectKSTSummen cannot pick up
    // those of an earlier print.
    cursor::drop(*c, kBSU);
    QList<bobarten::SumRow> sums;
    if (!types.setbartsummencursor(sums))
        return true;
    bool made = cursor::createEmpty(*c, kBSU,
                                    {FieldDef{QStringLiteral("bez"), u'C', 80, 0},
                                     FieldDef{QStringLiteral("betrag"), u'Y', 0, 0},
                                     FieldDef{QStringLiteral("kst"), u'C', 15, 0}});
    // Stops at the first row the store refuses; the cursor is then dropped below and the failure
    // told.
    for (int i = 0; made && i < sums.size(); ++i)
        made = cursor::append(*c, kBSU,
                              {{QStringLiteral("bez"), Value(sums.at(i).bez)},
                               {QStringLiteral("betrag"), Value(sums.at(i).betrag)},
                               {QStringLiteral("kst"), Value(sums.at(i).kst)}});
    if (made)
        return true;
    // Sums with a fee type left out would print as the whole.
    const QString storeText = c->lastError();
    cursor::drop(*c, kBSU);
    tellListFailed(kSumsUnprepared, storeText);
    return false;
}

void selectKSTSummen()
{
    Connection *c = local();
    if (!c)
        return;
    // The list's own rows give way to the sums under the same name, so anything that reads the
    // positions must have run before. The drop happens even when there are no sums; trcursor is
    // then missing and the user is told.
    cursor::drop(*c, kTR);
    QString error;
    if (cursor::exists(*c, kBSU)) {
        // Sorted by kst, with rowid keeping the order in which the sums were appended within one
        // kst.
        if (!cursor::create(*c, kTR,
                            QStringLiteral("SELECT * FROM ") + cursor::qualified(kBSU) +
                                QStringLiteral(" ORDER BY kst, rowid"),
                            {}, {}, &error))
            tellListFailed(kSumsUnprepared, error);
    } else
        MsgInfo(QStringLiteral("Es konnten keine Beitragssummen ermittelt werden"));
}

void installFeeListReports()
{
    ReportActions &a = reportActions();
    // The action works on the report's own cursor, named by creportalias, and passes on the result
    // of prepareBJCursor. The reports call actions by these texts, so a renamed one has to be
    // renamed in them too.
    a.add(QStringLiteral("prepareBJCursor"), [](xreport &r, const QList<Value> &args) {
        return prepareBJCursor(r.nvaropt1, r.csort, modeArg(args), r.creportalias);
    });
    a.add(QStringLiteral("setBeitragsCursor"), [](xreport &r, const QList<Value> &args) {
        setBeitragsCursor(r.csort, modeArg(args));
        return true;
    });
    a.add(QStringLiteral("setBeitragsListVars"), [](xreport &r, const QList<Value> &) {
        setBeitragsListVars(&r.creportvalues);
        return true;
    });
    a.add(QStringLiteral("setBeitragsListenSummen"), [](xreport &r, const QList<Value> &) {
        // The user has just been told that the list is not printed, so the report's cursor is
        // removed to make that true. The action itself still answers true.
        if (!setBeitragsListenSummen(&r.creportvalues))
            if (Connection *c = local())
                cursor::drop(*c, r.creportalias);
        return true;
    });
    a.add(QStringLiteral("selectKSTSummen"), [](xreport &, const QList<Value> &) {
        selectKSTSummen();
        return true;
    });
    // Fixed at exactly three arguments, which is why the lambda reads positions 0 to 2 without
    // checking. The code goes through typetostr, so it reaches the letter and digit search as
    // text.
    templateFunctions().add(QStringLiteral("isEBEBeitragsMonat"), 3, 3, TemplateFunctions::Output::Value,
                            [](const ExprScope &, const QList<Value> &args, Value &out, QString &) {
                                out = Value(isEBEBeitragsMonat(
                                    int(args.at(0).toInt()), int(args.at(1).toInt()), typetostr(args.at(2))));
                                return true;
                            });
}

} // namespace kita
