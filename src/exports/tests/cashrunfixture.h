/*
 * Prepares a run object with its result rows and master data, so that a test has little more to do
 * than name an exporter. The constructor pins day, time, client and folders in a context of its
 * own; SetUp then fills the tables, installs the exporters, sets up the run and adds four rows
 * through two lambdas. Options set with setting and a number given with nextVoucher have to come
 * before exportRun, which creates the exporter and runs it at once on the shared run. The written
 * file is read with file and compared with the bytes of golden through expectSame.
 */
#pragma once

// A small billed month of client 5 for the cash and accounting exporters, March 2026
// (billing day 01.03.2026, due 10.03.2026):
//   voucher 1, Lea Sonne (id 4711): Eva Sonne, Frau, PK 5001, pays by direct debit with
//     mandate 7 ("M-7", one-off, valid from 01.02.2024); Grundbeitrag (fee type 1, cost
//     centre "4100/77") 100.00 for Eva and 50.00 for the youth office; Mittagessen (type 2,
//     cost centre "4200") 40.00 for Eva and 30.00 for the external second payer
//     "Jugendwerk | Ost" (PK 6001, object 123, transfer);
//   voucher 2, Max Berg (id 4712): Dr. Tom Berg, Herrn, district West, without a PK
//     number, pays by transfer; Grundbeitrag 120.00 and a refund "Erstattung" (type 3,
//     cost centre "4100/77") of 150.00, so his voucher nets a credit of 30.00.
// The youth office 1 "Amt für Jugend" (PK 8001, object 12, Amtsplatz 1, 93047 Regensburg)
// takes shares; the client's external id is "12", its parameters "4711; KST9 ;X".

#include "data/mandef.h"
#include "exports/exportsinstall.h"
#include "fees/bobarten.h"
#include "fees/feeexport.h"
#include "fees/jugendamtprovider.h"
#include "fees/tests/exportfixture.h"
#include "fees/tests/support/runcursor.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace kita::test {

class CashRunFixture : public RunCursorFixture
{
protected:
    // The members are built before this body runs, so ictx exists here, and the values are set
    // before SetUp and the test body. The base class has made dir by then.
    CashRunFixture()
    {
        ictx.setToday(QDate(2026, 3, 20));
        // Minute 5 and second 9 have one digit, so a time stamp that lacks zero padding shows:
        // 140509 against 1459.
        ictx.setNow(QDateTime(QDate(2026, 3, 20), QTime(14, 5, 9)));
        ictx.setClient(QStringLiteral("T1"), 5);
        ictx.setPath(Folder::User, dir.path());
        ictx.setFolder(u't', dir.path());
    }
    void SetUp() override
    {
        RunCursorFixture::SetUp();
        // The table may already be there from the base set-up, in which case this statement
        // changes nothing and the insert below relies on the columns it has.
        exec("CREATE TABLE IF NOT EXISTS sys.sysman (mannr INTEGER PRIMARY KEY, id TEXT, extmanid TEXT, "
             "extmanpar TEXT, parentnr INTEGER, einrichtng TEXT, kname TEXT)");
        // mannr is the primary key, so a client 5 already present would make the insert fail.
        exec("DELETE FROM sys.sysman WHERE mannr = 5");
        // The stored id is ' 12' with a leading blank, and splitting the parameters at ";" gives
        // "4711", " KST9 " and "X". The plain values appear after trimming.
        exec("INSERT INTO sys.sysman (mannr, id, extmanid, extmanpar, parentnr, einrichtng) VALUES (5, 'T1', "
             "' 12', "
             "'4711; KST9 ;X', 0, 'Kita Sonnenschein')");
        // Fee types, youth office and mandate are inserted ahead of setbartarray and setdaten
        // below, so that what these load for the run can find them.
        exec("INSERT INTO main.beitrart (bartnr, bez, kostenst, status, mnr) VALUES (1, 'Grundbeitrag', "
             "'4100/77', "
             "'A', 5), (2, 'Mittagessen', '4200', 'A', 5), (3, 'Erstattung', '4100/77', 'A', 5)");
        exec("INSERT INTO main.jugamt (janr, bez, strasse, plz, wohnort, fadnr, objnr, mnr) VALUES (1, 'Amt "
             "für "
             "Jugend', 'Amtsplatz 1', '93047', 'Regensburg', 8001, 12, 5)");
        // Mandate 7 is the one that Lea's rows name in bzsmnr.
        exec("INSERT INTO main.smandat (smnr, referenz, art, gueltigab, mnr) VALUES (7, 'M-7', '1', "
             "'2024-02-01', 5)");
        installExports();
        run->parameters.daktivdate = QDate(2026, 3, 1);
        run->parameters.dbelegdate = QDate(2026, 3, 2);
        run->parameters.dfaelligdate = QDate(2026, 3, 10);
        run->njahr = 2026;
        run->nmonat = 3;
        // A fatal failure in SetUp keeps the test body from running, so no exporter works on a run
        // without its fee types.
        ASSERT_TRUE(run->obarten->setbartarray());
        run->oJA->setdaten();
        run->oJA->ljaausgeben = true;
        // The youth office's sum is entered by hand and has to match the rows: 50.00 is the
        // betragja of Lea's first position, and her second has none.
        run->oJA->addbetrag(eur("50.00"), 1);
        // Adds one position of voucher 1. The last three arguments are the shares of payer, second
        // payer and youth office, in that order; the personal data are the same for both
        // positions.
        const auto lea = [this](qint64 bsetnr, qint64 bartnr, const char *text, const char *bz,
                                const char *abz, const char *ja) {
            row({{"belegnr", Value(qint64(1))},
                 {"bsetnr", Value(bsetnr)},
                 {"kindnr", Value(qint64(1))},
                 {"kindid", Value(qint64(4711))},
                 {"kindname", Value(QStringLiteral("Sonne, Lea"))},
                 {"bjahr", Value(qint64(2026))},
                 {"bmonat", Value(qint64(3))},
                 {"janr", Value(qint64(1))},
                 {"bartnr", Value(bartnr)},
                 {"text", Value(QString::fromUtf8(text))},
                 {"menge", Value(eur("1"))},
                 {"bznr", Value(qint64(10))},
                 {"bzname", Value(QStringLiteral("Eva Sonne"))},
                 {"bzanrede", Value(QStringLiteral("Frau"))},
                 {"bznname", Value(QStringLiteral("Sonne"))},
                 {"bzvorname", Value(QStringLiteral("Eva"))},
                 {"bzstrasse", Value(QStringLiteral("Hauptstr. 1"))},
                 {"bzplz", Value(QStringLiteral("93047"))},
                 {"bzwohnort", Value(QStringLiteral("Regensburg"))},
                 {"bztelefon", Value(QStringLiteral("0941 1"))},
                 {"bzemail", Value(QStringLiteral("eva@example.org"))},
                 {"bziban", Value(QStringLiteral("DE02750500000000000001"))},
                 {"bzbic", Value(QStringLiteral("BYLADEM1RBG"))},
                 {"bzsmnr", Value(qint64(7))},
                 {"bzzahlart", Value(QStringLiteral("L"))},
                 {"bzfadnr", Value(qint64(5001))},
                 {"abznr", Value(qint64(11))},
                 {"abzname", Value(QStringLiteral("Jugendwerk | Ost"))},
                 {"abzstrasse", Value(QStringLiteral("Ring 2"))},
                 {"abzplz", Value(QStringLiteral("93053"))},
                 {"abzwohnort", Value(QStringLiteral("Regensburg"))},
                 {"abzext", Value(true)},
                 {"abzzahlart", Value(QStringLiteral("U"))},
                 {"abzfadnr", Value(qint64(6001))},
                 {"abzobjnr", Value(qint64(123))},
                 {"betragbz", Value(eur(bz))},
                 {"betragabz", Value(eur(abz))},
                 {"betragja", Value(eur(ja))}});
        };
        // Over both positions Eva owes 100.00 + 40.00 = 140.00, the second payer 30.00 and the
        // youth office 50.00.
        lea(1, 1, "Grundbeitrag", "100.00", "0", "50.00");
        lea(2, 2, "Mittagessen", "40.00", "30.00", "0");
        // Adds one position of voucher 2. These rows leave out the fields for bzfadnr, bank
        // details, second payer and youth office, so an exporter meets them as missing here.
        const auto max = [this](qint64 bsetnr, qint64 bartnr, const char *text, const char *bz) {
            row({{"belegnr", Value(qint64(2))},
                 {"bsetnr", Value(bsetnr)},
                 {"kindnr", Value(qint64(2))},
                 {"kindid", Value(qint64(4712))},
                 {"kindname", Value(QStringLiteral("Berg, Max"))},
                 {"bjahr", Value(qint64(2026))},
                 {"bmonat", Value(qint64(3))},
                 {"bartnr", Value(bartnr)},
                 {"text", Value(QString::fromUtf8(text))},
                 {"menge", Value(eur("1"))},
                 {"bznr", Value(qint64(20))},
                 {"bzname", Value(QStringLiteral("Tom Berg"))},
                 {"bzanrede", Value(QStringLiteral("Herrn"))},
                 {"bztitel", Value(QStringLiteral("Dr."))},
                 {"bznname", Value(QStringLiteral("Berg"))},
                 {"bzvorname", Value(QStringLiteral("Tom"))},
                 {"bzortteil", Value(QStringLiteral("West"))},
                 {"bzstrasse", Value(QStringLiteral("Weg 3"))},
                 {"bzplz", Value(QStringLiteral("93049"))},
                 {"bzwohnort", Value(QStringLiteral("Regensburg"))},
                 {"bzzahlart", Value(QStringLiteral("U"))},
                 {"betragbz", Value(eur(bz))}});
        };
        max(1, 1, "Grundbeitrag", "120.00");
        // The position number is 2 but the fee type is 3. With the 120.00 above, -150.00 leaves
        // -30.00.
        max(2, 3, "Erstattung", "-150.00");
    }
    // An entry of the fee section.
    void setting(const char *key, const Value &v)
    {
        // Key and section are written straight into the fixture's context, so the option ends with
        // the test.
        ictx.m_group.set(QStringLiteral("Beitrag"), QString::fromLatin1(key), v);
    }
    // The next voucher number the client's range gives.
    void nextVoucher(qint64 n)
    {
        // The number is stored as text. It has to be set before exportRun, since the exporter does
        // its work inside that call.
        setManDef(QStringLiteral("FIBU-BELNR-LFD"), QStringLiteral("DEF"), QString::number(n), true);
    }
    // The exporter of the procedure on the run, its run done; ok tells the run's result.
    std::unique_ptr<bobeitragsexport> exportRun(const QString &key, bool &ok)
    {
        // beitragsExportClass turns the procedure's key into the class name that the factory
        // expects. When no exporter comes back, ok is not touched, so the caller should give it a
        // value beforehand.
        std::unique_ptr<bobeitragsexport> e = createBeitragsExport(beitragsExportClass(key));
        EXPECT_TRUE(e) << key.toStdString();
        if (!e)
            return e;
        // The returned exporter keeps this pointer, so it may be used only as long as the
        // fixture's run object exists.
        e->ocalcbeitrag = run.get();
        e->nblaufnr = 17;
        ok = e->createexportfile();
        return e;
    }
    QByteArray file(const QString &path)
    {
        QFile f(path);
        // A file that cannot be opened is recorded as a failure, but the test goes on and gets
        // empty bytes.
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        return f.readAll();
    }
    static QByteArray golden(const QString &name)
    {
        // KITA_TEST_DATA has to be a string literal, because it is joined with "/golden/" at
        // compile time.
        QFile f(QStringLiteral(KITA_TEST_DATA "/golden/") + name);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        return f.readAll();
    }
    // Byte for byte, naming the first line that differs.
    static void expectSame(const QByteArray &written, const QByteArray &expected)
    {
        // Splitting at the line feed leaves a carriage return at the end of its line, so a
        // differing line ending counts as a difference.
        const QList<QByteArray> a = written.split('\n'), b = expected.split('\n');
        for (int i = 0; i < std::max(a.size(), b.size()); ++i) {
            const QByteArray x = i < a.size() ? a.at(i) : QByteArray(),
                             y = i < b.size() ? b.at(i) : QByteArray();
            if (x != y) {
                ADD_FAILURE() << "line " << i + 1 << "\n written: " << x.toStdString()
                              << "\n expected: " << y.toStdString();
                return;
            }
        }
    }

    // The order of these two members matters: scopedIni takes the address of ictx, and as the
    // later member it is destroyed first, before the context it points to.
    IniContext ictx{dir.path()};
    ScopedAppContext scopedIni{&ictx};
};

} // namespace kita::test
