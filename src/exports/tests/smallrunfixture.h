/*
 * Prepares the database rows, settings, folders and fee cursor that an exporter test starts from,
 * and reads back the files such a test produces. SetUp works in a fixed order: base fixture,
 * client data and settings, the cursor created through calc, its rows, and last the payer data,
 * which is filled in by UPDATE and so needs the rows to exist. A test lets its exporter write to
 * out() and compares file() with golden(). The amounts sit in the temporary cursor table, so a
 * test can change them by SQL before it exports.
 */
#pragma once

// A small billed month for the exporters' tests: a client with its interface parameters,
// two fee types with cost-centre texts, and a fee cursor of two vouchers in March 2025.
// Lea's parents pay 100.00 and get 30.00 back by direct debit, an external second payer
// takes 40.00 of her fees; Max's 50.00 and his refund of 50.00 net to zero. Names and
// texts carry "&", umlauts and characters outside Latin-1.

#include "data/cursors.h"
#include "fees/calcbbelege.h"
#include "fees/tests/exportfixture.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <memory>

namespace kita::test {

class SmallRunFixture : public ExportFixture
{
protected:
    // The parse result is dereferenced without a check, so text has to be a valid amount such as
    // "-30.00".
    static Money eur(const char *text) { return *Money::parse(QString::fromLatin1(text)); }

    void SetUp() override
    {
        ExportFixture::SetUp();
        // The column is added here because the base fixture's table lacks it; SQLite refuses to
        // add a column that already exists.
        exec("ALTER TABLE sys.sysman ADD COLUMN smandfrmt TEXT");
        exec("INSERT INTO beitrart (bartnr, bez, kostenst) VALUES (1, 'Grundbeitrag', '4100/200/4110'), "
             "(2, 'Erstattung', '4200')");
        ictx.setOption(QStringLiteral("lsepazv"), true);
        ictx.setPath(Folder::Tmp, tmp());
        QDir().mkpath(out());
        QDir().mkpath(tmp());
        setting("DebitorNummernVergeben", Value(false));
        setting("Dateinummer", Value(qint64(7)));
        calc = std::make_unique<bocalcbbelege>();
        calc->parameters.daktivdate = QDate(2025, 3, 1);
        calc->parameters.dfaelligdate = QDate(2025, 3, 15);
        // This creates the temporary table curBAB, so it has to come before the first row().
        ASSERT_TRUE(calc->createbeitragscursor());
        // Lea: her parents pay 100.00 and get 30.00 back by direct debit; an external second
        // payer takes 40.00. Max: 50.00 and a refund of 50.00 net to zero.
        const Value lea[] = {Value(qint64(1)),
                             Value(qint64(1)),
                             Value(qint64(7)),
                             Value(QStringLiteral("Sonne, Lea")),
                             Value(QStringLiteral("Sonne")),
                             Value(QStringLiteral("Lea"))};
        const Value max[] = {Value(qint64(2)),
                             Value(qint64(2)),
                             Value(qint64(8)),
                             Value(QStringLiteral("Berg, Max")),
                             Value(QStringLiteral("Berg")),
                             Value(QStringLiteral("Max"))};
        // Lea's two rows share voucher 1 and net to 100.00 - 30.00 = 70.00 for her parents. The
        // 40.00 of the second payer stand in a column of their own and do not reduce the 100.00.
        row(lea, 1, 1, "Grundbeitrag", "100.00", "40.00");
        row(lea, 2, 2, "Erstattung „Bio“ €", "-30.00", "0");
        row(max, 3, 1, "Grundbeitrag", "50.00", "0");
        row(max, 4, 2, "Erstattung", "-50.00", "0");
        const char *eva =
            "UPDATE temp.curbab SET bznr = 10, bzname = 'Eva & Jörg Sonne', bzanrede = 'Familie', "
            "bznname = 'Sonne', bzvorname = 'Eva', bzstrasse = 'Hauptstraße 12a', bzlkz = '', "
            "bzplz = '93047', bzwohnort = 'Regensburg', bztelefon = '0941 1', bzbankname = "
            "'Sparkasse', bziban = 'DE02750500000000000001', bzbic = 'BYLADEM1RBG', bzzahlart = 'L', "
            "bzfadnr = 5001, bzafadnr = 5001, bzmdref = 'M-3', bzmdseit = '2024-01-01', bzext = 0, "
            "bzkontoinh = 'Eva Sonne', bzemail = 'eva@example.org', "
            "abznr = 11, abzname = 'Jugendwerk Ost', abzext = 1, abzfadnr = 6001, abzzahlart = 'Ü', "
            "abzstrasse = 'Ring 2', abzplz = '93053', abzwohnort = 'Regensburg' WHERE belegnr = 1";
        // The condition matches both rows of voucher 1, so the fee and the refund carry the same
        // payers. The table name is written in another case than elsewhere, which SQLite ignores.
        exec(eva);
        // No second payer is set for Max, so his abz columns keep what the insert left in them,
        // apart from the amount of 0.
        exec("UPDATE temp.curbab SET bznr = 20, bzname = 'Thomas Bergmann-Rosenthal', bzanrede = 'Herr', "
             "bznname = 'Bergmann-Rosenthal', bzvorname = 'Thomas', bzstrasse = 'Weg 3', bzplz = '93049', "
             "bzwohnort = 'Regensburg', bzzahlart = 'Ü', bzfadnr = 5002, bzafadnr = 5002, bzext = 0 "
             "WHERE belegnr = 2");
    }

    // The array child has to hold six values in the order of the first six columns, starting with
    // the voucher number, which is how several rows join one voucher. The number bpnr also serves
    // as bsetnr. With a quantity of 1.00 the unit price equals the amount, so bz is written to
    // both. The text is read as UTF-8 because of the quotation marks and the euro sign, and year
    // and month are fixed to match the active date in SetUp.
    void row(const Value *child, int bpnr, int bartnr, const char *text, const char *bz, const char *abz)
    {
        Connection &c = db();
        ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO ") + cursor::qualified(QStringLiteral("curBAB")) +
                               QStringLiteral(" (belegnr, kindnr, kindid, kindname, kiname, kivorname, bpnr, "
                                              "bsetnr, bartnr, text, menge, ebetrag, betragbz, betragabz, "
                                              "betragwbz, betragja, bjahr, bmonat, extbelegnr) VALUES "
                                              "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 2025, 3, 0)"),
                           {child[0], child[1], child[2], child[3], child[4], child[5], Value(qint64(bpnr)),
                            Value(qint64(bpnr)), Value(qint64(bartnr)), Value(QString::fromUtf8(text)),
                            Value(eur("1.00")), Value(eur(bz)), Value(eur(bz)), Value(eur(abz)),
                            Value(Money()), Value(Money())}))
            << c.lastError().toStdString();
    }

    QString out() const { return dir.path() + QStringLiteral("/export"); }
    QString tmp() const { return dir.path() + QStringLiteral("/tmp"); }
    // Subfolders and hidden files are left out, and QDir sorts by name, so tests can compare the
    // list directly.
    QStringList written() const { return QDir(out()).entryList(QDir::Files); }
    // A missing file gives the same empty array as an empty one; written() tells the two apart.
    QByteArray file(const QString &name) const
    {
        QFile f(out() + u'/' + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Unlike file(), this reports a golden file that cannot be opened, so that an empty export
    // does not match a missing golden file unnoticed.
    static QByteArray golden(const char *name)
    {
        QFile f(QStringLiteral(KITA_TEST_DATA "/golden/") + QString::fromLatin1(name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        return f.readAll();
    }

    // Kept as a member so that the object which created the cursor lives as long as the test, and
    // a test can hand it to its exporter.
    std::unique_ptr<bocalcbbelege> calc;
};

} // namespace kita::test
