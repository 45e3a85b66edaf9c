#pragma once

// A small exporter over the frame for the tests of the export as a unit, and the run it
// exports: two payers without debtor numbers, one voucher each.

#include "data/cursors.h"
#include "data/odbc.h"
#include "data/session.h"
#include "fees/feeexport.h"
#include "fees/tests/feecursor.h"

#include <gtest/gtest.h>

namespace kita::test {

// Books each voucher as one line and marks its positions as done. It looks at no
// result of the frame's steps but the opening of its file: the frame must notice the
// rest itself.
class ProbeExport : public bobeitragsexport
{
public:
    bool Init() override
    {
        const bool ok = bobeitragsexport::Init();
        cbuchungsfilename = QStringLiteral("BUC-LFDNR.txt");
        return ok;
    }
    bool writebeleg() override
    {
        const qint64 bgnr = odsbp[BabCol::bgnr].toInt();
        write(QStringLiteral("%1;%2;%3;%4")
                  .arg(odsbp[BabCol::extbelegnr].toInt())
                  .arg(odsbp[BabCol::bzfadnr].toInt())
                  .arg(getsumbzbetrag().toPlainString(2), odsbp[BabCol::bzname].toString()));
        Params p{Value(bgnr)};
        const QString filter = serverClientFilter(QStringLiteral("bpos"), p);
        tableConnection(QStringLiteral("bpos"))
            ->exec(QStringLiteral("UPDATE ") + tableRef(QStringLiteral("bpos")) +
                       QStringLiteral(" SET bezahltam = '2026-03-20' WHERE parentnr = ?") + filter,
                   p);
        ++nexportcount;
        return true;
    }

protected:
    bool runexport(const QString &) override
    {
        getnextfilenr();
        validatedebitoren();
        if (!openexport())
            return false;
        write(QStringLiteral("Kopf %1").arg(nfilenr));
        lcreatebelegnr = true;
        writebuchungen();
        closeexport();
        return nexportcount > 0;
    }
};

// The run's cursor over two vouchers from first on, one payer each; amounts in 1/10000.
inline void makeCursor(Connection &db, qint64 first)
{
    // The money columns hold ten-thousandths of a euro.
    makeFeeCursor(
        db,
        QStringLiteral(
            "SELECT b.bgnr AS belegnr, 0 AS extbelegnr, b.bgnr, 0 AS bvnr, 1 AS bartnr, 'Beitrag' AS text, "
            "10000 AS menge, 0 AS ebetrag, 1205000 AS betragbz, 0 AS betragabz, 0 AS betragwbz, 0 AS "
            "betragja, 2026 AS bjahr, 3 AS bmonat, a.adrnr AS bznr, 0 AS bzfadnr, 0 AS bzafadnr, 0 AS "
            "bzobjnr, a.name AS bzname, 0 AS abznr, 0 AS abzfadnr, '' AS abzname, 0 AS wbznr, 0 AS "
            "wbzfadnr, '' AS wbzname, 0 AS abzext, 0 AS wbzext FROM main.bbeleg b JOIN main.adressen a ON "
            "a.adrnr = b.bznr WHERE b.bgnr IN (?, ?)"),
        {Value(first), Value(first + 1)});
}

// Two payers without debtor numbers, one voucher each with its position, and the cursor.
inline void seedRun(Connection &db, qint64 first)
{
    const auto exec = [&db](const QString &sql, const Params &p) {
        ASSERT_TRUE(db.exec(sql, p)) << sql.toStdString() << " " << db.lastError().toStdString();
    };
    exec(QStringLiteral("INSERT INTO main.adressen (adrnr, name, extadrnr, mnr) VALUES (?, 'Sonne', 0, 5), "
                        "(?, 'Werk', 0, 5)"),
         {Value(first), Value(first + 1)});
    exec(QStringLiteral(
             "INSERT INTO main.bbeleg (bgnr, btyp, kindnr, bznr, bzfadnr, mnr) VALUES (?, 'B', 1, ?, "
             "0, 5), (?, 'B', 2, ?, 0, 5)"),
         {Value(first), Value(first), Value(first + 1), Value(first + 1)});
    exec(QStringLiteral(
             "INSERT INTO main.bpos (bpnr, parentnr, belegnr, mnr) VALUES (?, ?, 0, 5), (?, ?, 0, 5)"),
         {Value(first), Value(first), Value(first + 1), Value(first + 1)});
    makeCursor(db, first);
}

} // namespace kita::test
