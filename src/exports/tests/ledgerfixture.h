/*
 * Prepares a month of fees for one client and hands an exporter of type T a ready run to work on.
 * SetUp fills the client, fee type, youth office and mandate tables, then creates the run and its
 * cursor table temp.curBAB. A test adds rows to that table with row or golden and then lets the
 * object from exporter write its files. Rows are hashes from column name to value, built by laying
 * payer data and further amounts over a position.
 */
#pragma once

// A fee cursor of literal rows for the exporters to accounting systems: a client with the
// accounting client number 12 and the parameters 4711 (cost centre), KST9 (youth-office
// account), 1360 (direct-debit clearing account) and 77 (cost unit), three fee types with account texts
// 4000/10, 4100 and 4000/10/4900, a youth office with debtor number 20000, a mandate, and
// the run of July 2024 due on 15.07.2024.

#include "fees/bobarten.h"
#include "fees/calcbbelege.h"
#include "fees/jugendamtprovider.h"
#include "fees/tests/exportfixture.h"

#include <QFile>
#include <gtest/gtest.h>
#include <memory>

namespace kita::test {

// The text must be an amount that parse accepts, such as "12.50", because the result is
// dereferenced at once.
inline Money ledgerEur(const char *text)
{
    return *Money::parse(QString::fromLatin1(text));
}

// Gives an empty array when the file cannot be opened, so a missing file and an empty one look the
// same to the caller.
inline QByteArray ledgerFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class LedgerExportFixture : public ExportFixture
{
protected:
    void SetUp() override
    {
        ExportFixture::SetUp();
        // A fatal failure in the base SetUp only ends that method, so it is asked for here before
        // any table is touched.
        if (HasFatalFailure())
            return;
        // The client's mandate reference pattern, read with the mandates.
        exec("ALTER TABLE sys.sysman ADD COLUMN smandfrmt TEXT");
        exec("UPDATE sys.sysman SET extmanpar = '4711;KST9;1360;77' WHERE mannr = 5");
        exec("INSERT INTO beitrart (bartnr, bez, kostenst) VALUES (301, 'Betreuung', '4000/10'), "
             "(302, 'Essen', '4100'), (303, 'Ausflug', '4000/10/4900')");
        exec("INSERT INTO jugamt (janr, bez, fadnr) VALUES (1, 'Jugendamt Musterstadt', 20000)");
        // Mandate 201 belongs to address 11, which is the bznr that payer gives for child 1, and
        // holds the IBAN that golden puts on Lea's rows. The dates are bound in the order of the
        // question marks.
        ASSERT_TRUE(db().exec(
            QStringLiteral(
                "INSERT INTO smandat (smnr, adrnr, kindnr, referenz, gueltigab, gueltig, art, iban, bic, "
                "anldat) VALUES (201, 11, 1, 'M-2024-1', ?, 1, 'W', 'DE02120300000000202051', "
                "'BYLADEM1001', ?)"),
            {Value(QDate(2024, 1, 15)), Value(QDateTime(QDate(2024, 1, 10), QTime(9, 0)))}))
            << db().lastError().toStdString();
        setting("DebitorNummernVergeben", Value(QStringLiteral("0")));
        setting("BVExportPfad", Value(dir.path()));
        calc = std::make_unique<bocalcbbelege>();
        calc->parameters.daktivdate = QDate(2024, 7, 1);
        calc->parameters.dfaelligdate = QDate(2024, 7, 15);
        calc->obarten->setbartarray();
        calc->oJA->ljaausgeben = true;
        ASSERT_TRUE(calc->createbeitragscursor(QStringLiteral("curBAB")));
    }

    // One row of the fee cursor: the columns given, the others empty.
    void row(const QHash<QString, Value> &values)
    {
        // Column names go into the statement text and values into parameters. QHash has no fixed
        // order, so names, places and parameters are filled in one loop to keep them in step.
        QStringList cols, places;
        Params p;
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            cols << it.key();
            places << QStringLiteral("?");
            p << it.value();
        }
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO temp.curBAB (") + cols.join(u',') +
                                  QStringLiteral(") VALUES (") + places.join(u',') + u')',
                              p))
            << db().lastError().toStdString();
    }
    // A position of the first payer on voucher belegnr.
    QHash<QString, Value> pos(qint64 belegnr, qint64 bartnr, const char *text, const char *amount)
    {
        // Holds no payer, which the caller lays over it using with. bjahr and bmonat match the
        // July 2024 of daktivdate; a negative amount text makes a credit.
        return {{QStringLiteral("belegnr"), Value(belegnr)},
                {QStringLiteral("bartnr"), Value(bartnr)},
                {QStringLiteral("text"), Value(QString::fromUtf8(text))},
                {QStringLiteral("menge"), Value(ledgerEur("1"))},
                {QStringLiteral("betragbz"), Value(ledgerEur(amount))},
                {QStringLiteral("bjahr"), Value(qint64(2024))},
                {QStringLiteral("bmonat"), Value(qint64(7))}};
    }
    // Takes r by value, so the caller's row stays as it was and can be used for several positions.
    // On equal names the value from more wins, because insert replaces the old one.
    static QHash<QString, Value> with(QHash<QString, Value> r, const QHash<QString, Value> &more)
    {
        for (auto it = more.cbegin(); it != more.cend(); ++it)
            r.insert(it.key(), it.value());
        return r;
    }
    // The payer's number follows from the child's, 10 + kindnr, so children 1 to 3 give the
    // distinct payers 11 to 13. Names are read as UTF-8 because they may hold umlauts.
    static QHash<QString, Value> payer(qint64 fadnr, const char *nname, const char *vorname,
                                       const char *zahlart, qint64 kindnr, const char *kindname)
    {
        return {
            {QStringLiteral("bznr"), Value(qint64(10 + kindnr))},
            {QStringLiteral("bzfadnr"), Value(fadnr)},
            {QStringLiteral("bznname"), Value(QString::fromUtf8(nname))},
            {QStringLiteral("bzvorname"), Value(QString::fromUtf8(vorname))},
            {QStringLiteral("bzname"), Value(QString::fromUtf8(vorname) + u' ' + QString::fromUtf8(nname))},
            {QStringLiteral("bzzahlart"), Value(QString::fromUtf8(zahlart))},
            {QStringLiteral("bzanrede"), Value(QStringLiteral("Frau"))},
            {QStringLiteral("bzstrasse"), Value(QStringLiteral("Hauptstr. 1"))},
            {QStringLiteral("bzlkz"), Value(QStringLiteral("D"))},
            {QStringLiteral("bzplz"), Value(QStringLiteral("80331"))},
            {QStringLiteral("bzwohnort"), Value(QStringLiteral("München"))},
            {QStringLiteral("kindnr"), Value(kindnr)},
            {QStringLiteral("kindname"), Value(QString::fromUtf8(kindname))}};
    }

    // The three vouchers of the golden files: a direct-debit payer with a mandate and two
    // positions; a transfer payer with a separator and quotes in the name, a credit, an
    // external second payer and the youth office's share; a payer whose positions cancel out.
    void golden()
    {
        const auto lea = with(payer(10001, "Sonne", "Eva", "L", 1, "Lea Sonne"),
                              {{QStringLiteral("bzsmnr"), Value(qint64(201))},
                               {QStringLiteral("bziban"), Value(QStringLiteral("DE02120300000000202051"))},
                               {QStringLiteral("bzbic"), Value(QStringLiteral("BYLADEM1001"))},
                               {QStringLiteral("bzkontoinh"), Value(QStringLiteral("Eva Sonne"))}});
        row(with(pos(1, 301, "Betreuung", "100.00"), lea));
        row(with(pos(1, 302, "Essen", "12.50"), lea));
        const auto max = with(payer(10002, "Meier; \"Pit\"", "Paul", "Ü", 2, "Max Meier"),
                              {{QStringLiteral("abznr"), Value(qint64(99))},
                               {QStringLiteral("abzfadnr"), Value(qint64(10003))},
                               {QStringLiteral("abzname"), Value(QStringLiteral("Oma Meier"))},
                               {QStringLiteral("abznname"), Value(QStringLiteral("Meier"))},
                               {QStringLiteral("abzvorname"), Value(QStringLiteral("Oma"))},
                               {QStringLiteral("abzext"), Value(true)},
                               {QStringLiteral("abzzahlart"), Value(QStringLiteral("B"))},
                               {QStringLiteral("abzlkz"), Value(QStringLiteral("A"))},
                               {QStringLiteral("janr"), Value(qint64(1))}});
        // Over both rows of voucher 2 the first payer has 100.00 - 30.00 = 70.00, the second payer
        // 40.00 and the youth office 50.00; the last two stand on one row each.
        row(with(pos(2, 301, "Betreuung", "100.00"),
                 with(max, {{QStringLiteral("betragja"), Value(ledgerEur("50.00"))}})));
        row(with(pos(2, 303, "Ausflug", "-30.00"),
                 with(max, {{QStringLiteral("betragabz"), Value(ledgerEur("40.00"))}})));
        const auto tom = payer(10004, "Zürn", "Ute", "L", 3, "Tom Zürn");
        // Two fee types on one voucher sum to 50.00 - 50.00 = 0. Payment kind L comes here without
        // a mandate or an IBAN.
        row(with(pos(3, 301, "Betreuung", "50.00"), tom));
        row(with(pos(3, 303, "Rückzahlung", "-50.00"), tom));
    }

    // Init is checked with EXPECT, so the object is returned even if that failed. It gets a plain
    // pointer to calc, which the fixture keeps owning, and so must not be used after the fixture
    // is gone.
    template <class T> std::unique_ptr<T> exporter()
    {
        auto e = std::make_unique<T>();
        EXPECT_TRUE(e->Init());
        e->ocalcbeitrag = calc.get();
        return e;
    }

    std::unique_ptr<bocalcbbelege> calc;
};

} // namespace kita::test
