/*
 * Builds a temporary fee cursor out of sparse rows of SQL literals and reads back the files an
 * export writes from it. SetUp() adds the master data on top of the base fixture; a test then
 * fills the cursor, through threeVouchers() or with its own rows through payerCursor(), and calls
 * makeRun() for the billing run. The rows and the master data are tied only by matching numbers,
 * so a number changed on one side must be changed on the other. file(), lines() and golden()
 * supply the two sides of a comparison.
 */
#pragma once

// A small fee run for the accounting exporters' tests: the fee cursor of March 2026 built
// from rows that name only what differs from an empty row, with every column of the three
// payer roles the debtor cursor reads, fee types with account texts, a youth office, and
// the billing run object the exporter takes its dates and lookups from.

#include "fees/calcbbelege.h"
#include "fees/jugendamtprovider.h"
#include "fees/tests/exportfixture.h"

#include <QFile>
#include <QHash>
#include <QStringList>
#include <memory>

namespace kita::test {

// SetUp() creates neither the cursor nor the run: until a test asks for them, run is null and this
// class has put no rows into curBAB.
class PayerCursorFixture : public ExportFixture
{
protected:
    using Row = QHash<QString, QString>; // column -> SQL literal

    // The base SetUp() has to come first, since the statements here alter and fill tables that
    // must already exist.
    void SetUp() override
    {
        ExportFixture::SetUp();
        // The billing run reads the client's mandate format.
        exec("ALTER TABLE sys.sysman ADD COLUMN smandfrmt TEXT");
        exec("INSERT INTO main.beitrart (bartnr, bez, kurzbez, id, kostenst, text, status, barttyp, mnr) "
             "VALUES (1, 'Grundbeitrag', 'GB', 'G1', '44/200/P1', '', '', 'GB', 5), "
             "(2, 'Essensgeld', 'ES', 'E1', '081', '', '', 'ES', 5)");
        // janr 1 is the number voucher 1 carries in threeVouchers(); the other vouchers leave janr
        // at 0 and so have no youth office.
        exec("INSERT INTO main.jugamt (janr, name, bez, adrnr, fadnr, mnr) VALUES (1, 'Amt für Jugend', "
             "'Amt für Jugend', 300, 9001, 5)");
        // The addresses 10, 20 and 11 are the payer numbers used in threeVouchers(), and their
        // extadrnr repeats the debtor number those payers carry there, e.g. 1001 for payer 10.
        exec("INSERT INTO main.adressen (adrnr, name, einrichtng, extadrnr, mnr) VALUES (10, 'Sonne', '', "
             "1001, "
             "5), (20, 'Berg', '', 1002, 5), (11, 'Jugendwerk Ost', 'Jugendwerk Ost e.V.', 2001, 5)");
    }

    // The columns of a payer role as the fee cursor names them (three shortened to ten
    // characters for the second and third payer).
    static QStringList payerColumns(const QString &p)
    {
        QStringList out;
        for (const char *c :
             {"nr",      "fadnr",   "afadnr", "objnr",    "anrede",   "titel", "nname", "vorname",
              "name",    "kontonr", "blz",    "bankname", "kontoinh", "bic",   "iban",  "smnr",
              "mdref",   "mdseit",  "mdls",   "mdart",    "strasse",  "lkz",   "plz",   "wohnort",
              "ortteil", "telefon", "email",  "zahlart",  "ext",      "expnr", "einr"}) {
            // The cut applies to the prefixed name: "abzbankname" becomes "abzbanknam", while
            // "bzbankname" stays whole. A row has to use the shortened key, because payerCursor()
            // looks up just the names returned here and silently ignores an unknown one.
            QString name = p + QString::fromLatin1(c);
            if (p != u"bz" && name.size() > 10)
                name = name.left(10);
            out << name;
        }
        return out;
    }

    // Compares whole names instead of endings: "bzkontonr" and "bzeinr" also end in "nr" but hold
    // text, and must get '' and not 0 as their empty value.
    static bool numeric(const QString &column)
    {
        static const QStringList n{"nr", "fadnr", "afadnr", "objnr", "smnr", "ext", "expnr"};
        for (const QString &suffix : n)
            for (const char *p : {"bz", "abz", "wbz"})
                if (column == QString::fromLatin1(p) + suffix)
                    return true;
        return false;
    }

    // The fee cursor from rows; amounts in euros, dates as 'yyyy-MM-dd'.
    void payerCursor(const QList<Row> &rows)
    {
        // These names and those of payerColumns() are the complete set of columns. A key outside
        // it has no effect, so a misspelt column shows up only as a default value in the export.
        QStringList columns{"belegnr",   "extbelegnr", "bgnr",     "bvnr",      "bartnr",    "text",
                            "menge",     "ebetrag",    "betragbz", "betragabz", "betragwbz", "betragja",
                            "bjahr",     "bmonat",     "kindnr",   "kindid",    "kindname",  "kiname",
                            "kivorname", "gebdatum",   "mbnr",     "janr"};
        for (const char *p : {"bz", "abz", "wbz"})
            columns << payerColumns(QString::fromLatin1(p));
        QStringList selects;
        for (const Row &r : rows) {
            QStringList cells;
            for (const QString &c : columns) {
                // The value goes into the statement as it stands, so text and dates must bring
                // their own single quotes, as in "'Frau'".
                QString v = r.value(c);
                // An absent column gets an empty value of its kind: 0.0 for amounts and the
                // quantity, 0 for numbers, NULL for the mandate dates, otherwise ''. belegnr,
                // bartnr, bjahr, bmonat and kindnr are not among the numbers here and would become
                // '', so each row should name them.
                if (v.isEmpty())
                    v = c.startsWith(u"betrag") || c == u"menge" || c == u"ebetrag" ? QStringLiteral("0.0")
                        : numeric(c) || c == u"bgnr" || c == u"bvnr" || c == u"mbnr" || c == u"janr" ||
                                c == u"kindid" || c == u"extbelegnr"
                            ? QStringLiteral("0")
                        : c.endsWith(u"mdseit") || c.endsWith(u"mdls") ? QStringLiteral("NULL")
                                                                       : QStringLiteral("''");
                cells << v + QStringLiteral(" AS ") + c;
            }
            // At least one row is needed, as an empty list leaves no SELECT to create the cursor
            // from.
            selects << QStringLiteral("SELECT ") + cells.join(QStringLiteral(", "));
        }
        // Columns made from literals carry no declared type in SQLite, so the money and date
        // columns are named explicitly.
        cursor::TypeHints types;
        for (const char *c : {"menge", "ebetrag", "betragbz", "betragabz", "betragwbz", "betragja"})
            types.insert(QString::fromLatin1(c), u'Y');
        for (const char *c :
             {"gebdatum", "bzmdseit", "abzmdseit", "wbzmdseit", "bzmdls", "abzmdls", "wbzmdls"})
            types.insert(QString::fromLatin1(c), u'D');
        // Dropping the former cursor first lets a test call this again with other rows.
        cursor::drop(db(), QStringLiteral("curBAB"));
        // UNION ALL keeps identical rows, which a plain UNION would merge into one position. A
        // failed assertion leaves only this function; the calling test runs on.
        ASSERT_TRUE(cursor::create(db(), QStringLiteral("curBAB"),
                                   selects.join(QStringLiteral(" UNION ALL ")), {}, types))
            << db().lastError().toStdString();
        // The literal amounts are euros; the cursor keeps money in 1/10000.
        QStringList sets;
        // 100.0 becomes 1000000 and -150.0 becomes -1500000. round() comes before the cast because
        // CAST truncates, and a product just below a whole number would lose one unit. The
        // quantity is scaled like the amounts.
        for (const char *c : {"menge", "ebetrag", "betragbz", "betragabz", "betragwbz", "betragja"})
            sets << QStringLiteral("%1 = CAST(round(%1 * 10000) AS INTEGER)").arg(QString::fromLatin1(c));
        ASSERT_TRUE(db().exec(QStringLiteral("UPDATE temp.curbab SET ") + sets.join(QStringLiteral(", "))));
    }

    // The billing run of March 2026 that the exporter reads its dates and youth offices from.
    void makeRun()
    {
        run = std::make_unique<bocalcbbelege>();
        run->parameters.daktivdate = QDate(2026, 3, 1);
        run->parameters.dfaelligdate = QDate(2026, 3, 15);
        run->oJA->ljaausgeben = true;
        run->oJA->setdaten();
    }

    // A file that can't be opened gives the same empty result as an empty one, so a test that
    // cares about the difference must check for existence.
    QByteArray file(const QString &name) const
    {
        QFile f(dir.path() + u'/' + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // A missing golden file yields a marker text instead of nothing; otherwise it would equal the
    // empty result of file() for an export that wrote nothing, and the comparison would pass.
    static QByteArray golden(const char *name)
    {
        QFile f(QStringLiteral(KITA_TEST_DATA "/golden/") + QString::fromLatin1(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing golden file>");
    }

    // The lines of a file without their CR LF; a line that does not end so fails.
    static QStringList lines(const QByteArray &bytes)
    {
        QStringList out;
        const QList<QByteArray> parts = bytes.split('\n');
        // "a\r\nb\r\n" splits into "a\r", "b\r" and an empty rest. The loop leaves out that rest,
        // which is checked after it; text behind the last line feed is reported there but not
        // returned. Empty input passes both checks and gives an empty list, so callers should
        // check the number of lines.
        for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
            EXPECT_TRUE(parts.at(i).endsWith('\r')) << "line " << i + 1;
            out << QString::fromLatin1(parts.at(i).chopped(parts.at(i).endsWith('\r') ? 1 : 0));
        }
        EXPECT_TRUE(parts.last().isEmpty()) << "no line end at the end of the file";
        return out;
    }

    // The three vouchers of the run: Lea's with a youth-office share, Max's credit voucher
    // with an external second payer, and Tim's whose positions cancel out; Lea and Tim have
    // the same first payer and debtor number.
    void threeVouchers()
    {
        const Row eva{{"bznr", "10"},
                      {"bzfadnr", "1001"},
                      {"bzafadnr", "1001"},
                      {"bzanrede", "'Frau'"},
                      {"bznname", "'Sonne'"},
                      {"bzvorname", "'Eva'"},
                      {"bzname", "'Eva Sonne'"},
                      {"bzbankname", "'Sparkasse'"},
                      {"bzkontoinh", "'Eva Sonne'"},
                      {"bziban", "'DE02750500000000000001'"},
                      {"bzbic", "'BYLADEM1RBG'"},
                      {"bzsmnr", "0"},
                      {"bzmdref", "'M-1'"},
                      {"bzmdseit", "'2024-01-01'"},
                      {"bzstrasse", "'Hauptstr. 1'"},
                      {"bzplz", "'93047'"},
                      {"bzwohnort", "'Regensburg'"},
                      {"bztelefon", "'0941 1'"},
                      {"bzzahlart", "'L'"},
                      {"bjahr", "2026"},
                      {"bmonat", "3"}};
        // Takes the base row by value, so eva, lea, tim and max stay unchanged and can be reused;
        // on an equal key the entry from more wins.
        const auto with = [](Row r, const Row &more) {
            for (auto it = more.cbegin(); it != more.cend(); ++it)
                r.insert(it.key(), it.value());
            return r;
        };
        const Row lea = with(eva, {{"belegnr", "1"},
                                   {"bgnr", "101"},
                                   {"kindnr", "1"},
                                   {"kindname", "'Sonne, Lea'"},
                                   {"kiname", "'Sonne'"},
                                   {"kivorname", "'Lea'"},
                                   {"janr", "1"}});
        const Row tim = with(eva, {{"belegnr", "3"},
                                   {"bgnr", "103"},
                                   {"kindnr", "3"},
                                   {"kindname", "'Sonne, Tim'"},
                                   {"kiname", "'Sonne'"},
                                   {"kivorname", "'Tim'"}});
        // Names no bank data or mandate, so those columns fall back to their empty values. The
        // semicolon is in bzvorname but not in bzname.
        const Row max{{"belegnr", "2"},
                      {"bgnr", "102"},
                      {"kindnr", "2"},
                      {"kindname", "'Berg, Max'"},
                      {"kiname", "'Berg'"},
                      {"kivorname", "'Max'"},
                      {"bjahr", "2026"},
                      {"bmonat", "3"},
                      {"bznr", "20"},
                      {"bzfadnr", "1002"},
                      {"bzafadnr", "1002"},
                      {"bzanrede", "'Herrn'"},
                      {"bznname", "'Berg'"},
                      {"bzvorname", "'Tom;'"},
                      {"bzname", "'Tom Berg'"},
                      {"bzstrasse", "'Weg 3'"},
                      {"bzplz", "'93049'"},
                      {"bzwohnort", "'Regensburg'"},
                      {"bzzahlart", "'U'"},
                      {"abznr", "11"},
                      {"abzfadnr", "2001"},
                      {"abzafadnr", "2001"},
                      {"abznname", "'Jugendwerk Ost'"},
                      {"abzname", "'Jugendwerk Ost'"},
                      {"abzstrasse", "'Ring 2'"},
                      {"abzplz", "'93053'"},
                      {"abzwohnort", "'Regensburg'"},
                      {"abzzahlart", "'U'"},
                      {"abzext", "1"}};
        // First-payer totals are 100 + 40 = 140 for voucher 1, 120 - 150 = -30 for voucher 2 and
        // 20 - 20 = 0 for voucher 3. Besides these, voucher 1 has 50 in betragja and voucher 2 has
        // 25 for the second payer. Vouchers 1 and 3 share a payer but are separated by voucher 2.
        // Golden files made from this run depend on these figures.
        payerCursor({
            with(lea,
                 {{"bartnr", "1"}, {"text", "'Grundbeitrag'"}, {"betragbz", "100.0"}, {"betragja", "50.0"}}),
            with(lea, {{"bartnr", "2"}, {"text", "'Essen'"}, {"betragbz", "40.0"}}),
            with(max, {{"bartnr", "1"}, {"text", "'Grundbeitrag'"}, {"betragbz", "120.0"}}),
            with(max, {{"bartnr", "2"}, {"text", "'Erstattung'"}, {"betragbz", "-150.0"}}),
            with(max, {{"bartnr", "2"}, {"text", "'Essen'"}, {"betragabz", "25.0"}}),
            with(tim, {{"bartnr", "1"}, {"text", "'Grundbeitrag'"}, {"betragbz", "20.0"}}),
            with(tim, {{"bartnr", "2"}, {"text", "'Erstattung'"}, {"betragbz", "-20.0"}}),
        });
    }

    // Owned by the fixture and null until makeRun(); a further makeRun() destroys the former
    // object, so no pointer to it may be kept across that call.
    std::unique_ptr<bocalcbbelege> run;
};

} // namespace kita::test
