/*
 * Fills a database with a group of clients, their children and guardians, and offers two ways to
 * export them. SetUp() writes the rows, sets the group number and routes client changes and user
 * settings into members of the fixture. A test then either calls run(), which drives the exporter
 * without a dialog and leaves its file name and count in members, or works the dialog and looks
 * into outDir() and userini itself. read() and golden() fetch the bytes to compare, and TearDown()
 * takes the group number back.
 */
#pragma once

// Three facilities of one client group and their children (two in the period with a
// guardian, one on the waiting list, one without guardian, one admitted later), and the
// export definitions "CSV", "XML" and "XLS" with the same twelve fields.

#include "app/xprofile.h"
#include "data/boenv.h"
#include "data/clientschema.h"
#include "exports/childexport.h"
#include "reports/auswert.h"
#include "support/clientfixture.h"
#include "ui/hooks.h"
#include "users/usertables.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace kita::test {

// Each entry is a column heading and its source, parted by a bar, and the entries stand in column
// order. Name is the fifth, and a test of the dialog picks it from the CSV lines by that position,
// so a column put before it breaks that test.
inline const char *const kChildFields =
    "Einrichtung|ma.einrichtng;Nummer|ma.einrnummer;KindId|ki.kindid;ExtId|ki.extkindid;Name|ki.name;"
    "Vorname|ki.vorname;Geburt|ki.gebdatum;Aufnahme|ki.aufndat;Austritt|ki.austrdat;Ort|ki.wohnort;"
    "Mutter|eb1.vname;Bemerkung|ki.bemerkung";

class ChildExportFixture : public ClientFixture
{
protected:
    ChildExportFixture()
        : ClientFixture(ClientSetup().client(QStringLiteral("K01"), 1).clientTables().systemTables())
    {
    }
    void SetUp() override
    {
        ClientFixture::SetUp();
        // The tables have to exist before the inserts below. A failed ASSERT returns from SetUp(),
        // and GoogleTest then skips the test body.
        ASSERT_TRUE(registerClientSchema());
        ASSERT_TRUE(createReportTables(db()));
        registerUserTables();
        ASSERT_TRUE(createUserTables(db()));
        // Bauer's remark holds quotes and a semicolon, Öztürk's a line break, all of which clash
        // with CSV syntax. Abel has a guardian and was admitted within the period, so his status W
        // is what sets him apart. kindnr links the tables, while messages show kindid: Ahorn is 4
        // in the one and 14 in the other.
        for (const char *s : {
                 "INSERT INTO sys.sysmgr (mangrpnr, name) VALUES (1, 'Nord')",
                 "INSERT INTO sys.sysman (mannr, id, einrichtng, name, name2, einrnummer, plz) VALUES "
                 "(1, 'K01', 'Amsel', 'Kita Amsel', '', '09185678', '94032'), "
                 "(2, 'K02', 'Biber', 'Kita Biber', '', '09187777', '94033'), "
                 "(3, 'K03', 'Dachs', 'Kita Dachs', '', '09189999', '94034')",
                 "INSERT INTO sys.sysmgm (idnr, mannr, mangrpnr) VALUES (11, 1, 1), (21, 2, 1), (31, 3, 1)",
                 "INSERT INTO main.kind (kindnr, kindid, status, fname, name, vorname, gebdatum, aufndat, "
                 "austrdat, wohnort, bemerkung, extkindid) VALUES "
                 "(1, 7, '+', 'BAUER ANNA', 'Bauer', 'Anna', '2019-03-05', '2024-09-01', '', 'Passau', "
                 "'isst \"vegetarisch\"; Allergie', ''), "
                 "(2, 12, '+', 'OEZTUERK CAN', 'Öztürk', 'Can', '2020-01-02', '2025-01-01', '2025-07-31', "
                 "'Straubing', 'Zeile 1\nZeile 2', 'ALT-0002'), "
                 "(3, 13, 'W', 'ABEL WAIT', 'Abel', 'Wait', '2021-01-01', '2024-09-01', '', 'Passau', '', "
                 "''), "
                 "(4, 14, '+', 'AHORN OHNE', 'Ahorn', 'Ohne', '2021-01-01', '2024-09-01', '', 'Passau', '', "
                 "''), "
                 "(5, 15, '+', 'ABT SPAET', 'Abt', 'Spät', '2021-01-01', '2026-01-01', '', 'Passau', '', '')",
                 "INSERT INTO main.adressen (adrnr, anrede, titel, name, vorname) VALUES "
                 "(10, 'Frau', '', 'Bauer', 'Maria'), (20, 'Frau', 'Dr.', 'Öztürk', 'Ayla'), "
                 "(30, 'Herr', '', 'Abel', 'Udo')",
                 "INSERT INTO main.erzber (idnr, lfdnr, adrnr, kindnr, erzber) VALUES "
                 "(1, 1, 10, 1, 1), (2, 1, 20, 2, 1), (3, 1, 30, 3, 1)",
             })
            ASSERT_TRUE(db().exec(QString::fromUtf8(s))) << s << db().lastError().toStdString();
        // The part before the bar is the id and also ends the display name and the format entry;
        // the part after it is the file name pattern. "XML|kinder_EINRICHTUNG.xml" gives id XML,
        // name "Kinder XML" and "kinder|kind|XML".
        for (const char *def :
             {"CSV|kinder_EINRNR_JJJJMMTT.csv", "XML|kinder_EINRICHTUNG.xml", "XLS|kinder"}) {
            const QStringList d = QString::fromLatin1(def).split(u'|');
            ASSERT_TRUE(
                db().exec(QStringLiteral("INSERT INTO sys.auswert (id, aswid, name, betreff, einleitung, "
                                         "hauptteil, outfile, templfile, formatopt) VALUES "
                                         "(?, 'EXPORT', ?, '', ?, ?, ?, '', '')"),
                          {Value(d.at(0)), Value(QStringLiteral("Kinder ") + d.at(0)),
                           Value(QStringLiteral("kinder|kind|") + d.at(0)),
                           Value(QString::fromLatin1(kChildFields)), Value(d.at(1))}))
                << db().lastError().toStdString();
        }
        setBoClientGroupNumber(1);
        // Stands in for the program's own change of client: it notes the number in visits and
        // moves ctx along, so number 2 becomes client K02.
        uiHooks().clientActivator = [this](qint64 n) {
            visits << n;
            ctx.setClient(QStringLiteral("K%1").arg(n, 2, 10, QChar(u'0')), n);
        };
        QDir().mkpath(outDir());
        // ctx gets the address of the member, so a test can read from userini what a dialog has
        // stored, or store something there beforehand.
        userini.cinifilename = dir.path() + QStringLiteral("/user.ini");
        ctx.setIni(IniScope::User, &userini);
    }
    // The group number is set through a free function and not held in the fixture, so it has to be
    // reset by hand.
    void TearDown() override { setBoClientGroupNumber(0); }
    // Has no slash at the end; callers add their own.
    QString outDir() const { return dir.path() + QStringLiteral("/out"); }

    // Exports the school year 2024/25 as of 1 March 2025, a day on which Öztürk, here from January
    // to July 2025, still attends. file and count are taken over even if the export fails.
    bool run(const QString &id)
    {
        boKindExporter ex;
        ex.cexportpath = outDir() + u'/';
        ex.dstichtag = QDate(2025, 3, 1);
        const bool ok = ex.exportkinder(id, QDate(2024, 9, 1), QDate(2025, 8, 31), true);
        file = ex.cexportfile;
        count = ex.nexportcount;
        return ok;
    }
    // KITA_TEST_DATA has to be a string literal, since it is joined with the slash at compile
    // time. A file that does not open fails the test but still returns an empty array, because
    // ASSERT cannot be used in a function that returns a value.
    static QByteArray golden(const char *name)
    {
        QFile f(QStringLiteral(KITA_TEST_DATA "/") + QString::fromLatin1(name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        return f.readAll();
    }
    static QByteArray read(const QString &path)
    {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        return f.readAll();
    }

    xprofile userini;
    // Client numbers in the order in which the activator hook was called.
    QList<qint64> visits;
    QString file;
    int count = 0;
};

} // namespace kita::test
