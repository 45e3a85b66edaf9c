// The staff exporter by an export definition: the employment valid on each person's
// reference day (or empty values), one file per client of a group whose name must name
// the client, the Windows code page on request, and the starting client active again.

#include "data/boenv.h"
#include "data/clientschema.h"
#include "exports/hooks.h"
#include "exports/staffexport.h"
#include "reports/auswert.h"
#include "support/clientfixture.h"
#include "ui/hooks.h"
#include "users/usertables.h"

#include <QDir>
#include <QFile>
#include <cstring>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace kita::test {
namespace {

const char *const kFields =
    "Nummer|ma.einrnummer;Name|ad.vname;Eintritt|mi.eintrdatum;Von|an.anstellungvon;"
    "Stunden|an.arbeitszeit;Als|an.taetigals;Vertrag|an.vertragsart;Wohnort|ad.plzort";

class StaffExport : public ClientFixture
{
protected:
    StaffExport()
        : ClientFixture(ClientSetup().client(QStringLiteral("K01"), 1).clientTables().systemTables())
    {
    }
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        ASSERT_TRUE(createReportTables(db()));
        registerUserTables();
        ASSERT_TRUE(createUserTables(db()));
        for (const char *s : {
                 "INSERT INTO sys.sysmgr (mangrpnr, name) VALUES (1, 'Nord')",
                 "INSERT INTO sys.sysman (mannr, id, einrichtng, name, einrnummer, plz) VALUES "
                 "(1, 'K01', 'Amsel', 'Kita Amsel', '111', '94032'), (2, 'K02', 'Biber', 'Kita Biber', "
                 "'222', "
                 "'94033'), (3, 'K03', 'Dachs', 'Kita Dachs', '333', '94034')",
                 "INSERT INTO sys.sysmgm (idnr, mannr, mangrpnr) VALUES (11, 1, 1), (21, 2, 1), (31, 3, 1)",
                 "INSERT INTO main.adressen (adrnr, fname, titel, name, vorname, lkz, plz, wohnort) VALUES "
                 "(1, 'AAA', 'Dr.', 'Müller', 'Eva', 'A', '4020', 'Linz'), "
                 "(2, 'BBB', '', 'Schmidt', 'Jan', '', '94032', 'Passau'), "
                 "(3, 'CCC', '', 'Weg', 'Ute', '', '', '')",
                 "INSERT INTO main.mitarb (adrnr, eintrdatum, austrdat, funktion) VALUES "
                 "(1, '2020-01-01', '2025-01-31', ''), (2, '2025-06-01', '', ''), (3, '2019-01-01', "
                 "'2020-01-01', '')",
                 "INSERT INTO main.anstell (idnr, adrnr, beginndat, enddat, arbzeit, arbbereich, vertragart) "
                 "VALUES "
                 "(1, 1, '2020-01-01', '2025-01-31', 385000, '04', 'u'), "
                 "(2, 1, '2025-02-01', '', 200000, '', 'b'), (3, 2, '2025-09-01', '', 300000, '', 'b')",
             })
            ASSERT_TRUE(db().exec(QString::fromUtf8(s))) << s << db().lastError().toStdString();
        for (const char *def :
             {"EIN|CSV|personal_EINRNR.csv|", "ALLE|CSV|personal.csv|", "ANSI|CSV|ansi.csv|ANSI"}) {
            const QStringList d = QString::fromLatin1(def).split(u'|');
            ASSERT_TRUE(
                db().exec(QStringLiteral("INSERT INTO sys.auswert (id, aswid, name, betreff, einleitung, "
                                         "hauptteil, outfile, templfile, formatopt) VALUES "
                                         "(?, 'EXPORT', ?, '', ?, ?, ?, '', ?)"),
                          {Value(d.at(0)), Value(d.at(0)), Value(QStringLiteral("p|p|") + d.at(1)),
                           Value(QString::fromLatin1(kFields)), Value(d.at(2)), Value(d.at(3))}))
                << db().lastError().toStdString();
        }
        setBoClientGroupNumber(1);
        uiHooks().clientActivator = [this](qint64 n) {
            ctx.setClient(QStringLiteral("K%1").arg(n, 2, 10, QChar(u'0')), n);
        };
        QDir().mkpath(outDir());
    }
    void TearDown() override { setBoClientGroupNumber(0); }
    QString outDir() const { return dir.path() + QStringLiteral("/out"); }
    static QByteArray read(const QString &path)
    {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        return f.readAll();
    }
    bool run(boPersonalExporter &ex, const char *id, bool all, bool perClient)
    {
        ex.cexportpath = outDir() + u'/';
        ex.dstichtag = QDate(2025, 3, 1);
        return ex.exportpersonal(QString::fromLatin1(id), QDate(2025, 1, 1), QDate(2025, 12, 31), all,
                                 perClient);
    }
};

TEST_F(StaffExport, EachPersonCarriesTheEmploymentOfItsReferenceDay)
{
    boPersonalExporter ex;
    ASSERT_TRUE(run(ex, "ALLE", false, false));
    // Müller left before the reference day: the employment of her leaving day (area 04:
    // Leitung); Schmidt enters after it and has no employment on her entry day.
    EXPECT_EQ(
        QString::fromUtf8(read(ex.cexportfile)),
        QString::fromUtf8("Nummer;Name;Eintritt;Von;Stunden;Als;Vertrag;Wohnort\r\n"
                          "111;Dr. Eva Müller;01.01.2020;01.01.2020;38,5;Leitung;unbefristet;A-4020 Linz\r\n"
                          "111;Jan Schmidt;01.06.2025;;0;;;94032 Passau\r\n"));
    EXPECT_EQ(ex.aexportfiles, QStringList{ex.cexportfile});
}

// The staff, a person, a person's employment or the text of one of their codes that
// cannot be read are no staff, no person, no employment and no text: the reader tells it once, and no file is
// made that would lack them or carry empty employment, neither for the active client nor for the group, nor
// is one announced.
TEST_F(StaffExport, StaffThatCannotBeReadLeaveNoFile)
{
    // Every read whose statement holds the text breaks off.
    struct Cut
    {
        sqlite3 *db;
        const char *statement;
        int met;
    };
    const struct
    {
        const char *label, *statement;
    } cases[] = {
        {"the staff", "m.eintrdatum IS NOT NULL"},
        {"a person", "m.*, a.anrede"},
        {"an employment", "a.adrnr = ? AND a.beginndat <= ?"},
        {"a nationality", "stangeh x"},
        {"a confession", "konfess x"},
    };
    // Codes to name: an unread text is not an empty one in the file.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE main.adressen SET staatsang = '001', konfess = 'rk'")));
    for (const auto &c : cases)
        for (const bool all : {false, true}) {
            SCOPED_TRACE(std::string(c.label) + (all ? ", the group" : ", the active client"));
            Cut cut{session.sqlite().handle(), c.statement, 0};
            sqlite3_progress_handler(
                cut.db, 1,
                [](void *p) {
                    auto *k = static_cast<Cut *>(p);
                    for (sqlite3_stmt *st = sqlite3_next_stmt(k->db, nullptr); st;
                         st = sqlite3_next_stmt(k->db, st))
                        if (sqlite3_stmt_busy(st) && sqlite3_sql(st) &&
                            std::strstr(sqlite3_sql(st), k->statement)) {
                            ++k->met;
                            return 1;
                        }
                    return 0;
                },
                &cut);
            const qsizetype before = prompter.messages().size();
            boPersonalExporter ex;
            const bool ok = run(ex, "ALLE", all, false);
            sqlite3_progress_handler(cut.db, 0, nullptr, nullptr);
            EXPECT_GT(cut.met, 0) << "the read was not met";
            EXPECT_FALSE(ok);
            const QStringList told = prompter.messages().mid(before);
            EXPECT_EQ(told.size(), 1) << told.join(u'\n').toStdString();
            EXPECT_TRUE(told.filter(QStringLiteral("exportiert")).isEmpty())
                << told.join(u'\n').toStdString();
            EXPECT_TRUE(told.filter(QStringLiteral("keine Personen")).isEmpty())
                << told.join(u'\n').toStdString();
            EXPECT_TRUE(QDir(outDir()).entryList(QDir::Files | QDir::Hidden).isEmpty());
        }
}

TEST_F(StaffExport, OneFilePerClientNeedsTheClientInTheName)
{
    boPersonalExporter ex;
    ASSERT_TRUE(run(ex, "EIN", true, true));
    EXPECT_EQ(ex.nexportcount, 6);
    QStringList names;
    for (const QString &f : ex.aexportfiles)
        names << QFileInfo(f).fileName();
    EXPECT_EQ(names, (QStringList{QStringLiteral("personal_111.csv"), QStringLiteral("personal_222.csv"),
                                  QStringLiteral("personal_333.csv")}));
    EXPECT_TRUE(read(ex.aexportfiles.value(1)).contains("\r\n222;Jan Schmidt;"));
    EXPECT_EQ(appContext().clientNumber(), 1);

    // Without a client in the name every client's file would replace the one before.
    QDir(outDir()).removeRecursively();
    QDir().mkpath(outDir());
    prompter.expectMessage(QStringLiteral("muss der Dateiname des Exports den Mandanten enthalten"));
    boPersonalExporter refused;
    EXPECT_FALSE(run(refused, "ALLE", true, true));
    EXPECT_TRUE(QDir(outDir()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    // Into one file for the group the same name is fine.
    boPersonalExporter one;
    ASSERT_TRUE(run(one, "ALLE", true, false));
    EXPECT_EQ(one.nexportcount, 6);
    EXPECT_EQ(appContext().clientNumber(), 1);
}

TEST_F(StaffExport, AnsiWritesTheWindowsCodePage)
{
    boPersonalExporter ex;
    ASSERT_TRUE(run(ex, "ANSI", false, false));
    const QByteArray bytes = read(ex.cexportfile);
    EXPECT_TRUE(bytes.contains("Dr. Eva M\xfcller;")) << bytes.toStdString();
}

// The code page is reached before the formula check: a character the reduction drops or
// changes cannot hide a formula behind it. A phone number or a negative amount is no
// formula and is written as it is.
TEST_F(StaffExport, AnsiValuesAreCheckedForFormulasAfterTheCodePage)
{
    const struct
    {
        int adrnr;
        const char16_t *name;
    } names[] = {{1, u"\u200B=cmd|' /C calc'!A0"}, {2, u"\u2212cmd|' /C calc'!A0"}, {3, u"\uFFFD@SUM(1+1)"}};
    for (const auto &n : names)
        ASSERT_TRUE(
            db().exec(QStringLiteral("UPDATE main.adressen SET titel = '', vorname = '', name = ? WHERE "
                                     "adrnr = ?"),
                      {Value(QString::fromUtf16(n.name)), Value(qint64(n.adrnr))}));
    ASSERT_TRUE(db().exec(
        QStringLiteral("UPDATE main.adressen SET plz = '', wohnort = '+49 851 12345' WHERE adrnr = 2")));
    ASSERT_TRUE(db().exec(
        QStringLiteral("UPDATE main.adressen SET lkz = '', plz = '', wohnort = '-12,50' WHERE adrnr = 1")));
    boPersonalExporter ex;
    ASSERT_TRUE(run(ex, "ANSI", false, false));
    const QByteArray bytes = read(ex.cexportfile);
    for (const QByteArray &line : bytes.split('\n')) {
        for (const QByteArray &cell : line.split(';'))
            EXPECT_FALSE(cell.startsWith('=') || cell.startsWith('@') || cell.startsWith("-c"))
                << cell.toStdString();
    }
    EXPECT_TRUE(bytes.contains(";'=cmd|' /C calc'!A0;")) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains(";'-cmd|' /C calc'!A0;")) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains(";+49 851 12345")) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains(";-12,50")) << bytes.toStdString();
}

TEST_F(StaffExport, WithOneFilePerClientEveryClientsFileGoesToTheDestination)
{
    QStringList sent;
    exportsHooks().sendFile = [&](const QString &dest, const QString &file, const QString &, QString &) {
        sent << dest + u'|' + QFileInfo(file).fileName();
        return ExportUpload::Sent;
    };
    prompter.expectQuestion(QStringLiteral("3 Einrichtungen / 6 Personen exportiert\nDatei: "), true);
    prompter.expectMessage(QStringLiteral("Die Daten wurden zu LOHN übertragen!"));
    boPersonalExporter ex;
    ex.cexportdest = QStringLiteral("LOHN");
    ASSERT_TRUE(run(ex, "EIN", true, true));
    EXPECT_EQ(sent,
              (QStringList{QStringLiteral("LOHN|personal_111.csv"), QStringLiteral("LOHN|personal_222.csv"),
                           QStringLiteral("LOHN|personal_333.csv")}));
    EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u';').toStdString();
}

TEST_F(StaffExport, FacilityTypesTrainingAndStaffingClassAreNamedInWords)
{
    for (const char *sql : {
             "UPDATE sys.sysman SET einrart = 'G', plallg = 20, plregel = 5, plinteg = 2, plschueler = 0, "
             "pludrei = 12 WHERE mannr = 1",
             // A crèche area of the client.
             "INSERT INTO sys.sysman (mannr, id, einrichtng, name, einrart, parentnr) VALUES "
             "(7, 'K01K', 'Krippe', 'Krippe Amsel', 'K', 1)",
             "INSERT INTO main.adressen (adrnr, fname, name, vorname) VALUES (4, 'DDD', 'Kurz', 'Lea'), "
             "(5, 'EEE', 'Roth', 'Max')",
             "INSERT INTO main.mitarb (adrnr, eintrdatum, austrdat, funktion, ausbildung) VALUES "
             "(4, '2024-01-01', '', '', '04'), (5, '2024-01-01', '', '', '')",
             "INSERT INTO main.anstell (idnr, adrnr, beginndat, enddat, arbzeit, qualifik, mbnr1) VALUES "
             "(4, 4, '2024-01-01', '', 200000, 'G', 7), (5, 5, '2024-01-01', '', 200000, 'A', 1)",
             "INSERT INTO sys.auswert (id, aswid, name, einleitung, hauptteil, outfile) VALUES "
             "('ART', 'EXPORT', 'Art', 'p|p|CSV', 'Name|ad.vname;Art|ma.einrartbez;Plaetze|ma.plaetze;"
             "Ausbildung|mi.ausbildung;Bereich|an.bereich;Als|an.taetigals', 'art.csv')",
         })
        ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << sql << db().lastError().toStdString();
    boPersonalExporter ex;
    ASSERT_TRUE(run(ex, "ART", false, false));
    // Müller: employment without area, working area 04; Schmidt: no employment on the
    // day; Kurz: a supplementary qualification in the crèche area; Roth: a specialist
    // qualification with the client itself as area.
    EXPECT_EQ(QString::fromUtf8(read(ex.cexportfile)),
              QString::fromUtf8("Name;Art;Plaetze;Ausbildung;Bereich;Als\r\n"
                                "Dr. Eva Müller;Kindergarten;39;;Kindergarten;Leitung\r\n"
                                "Jan Schmidt;Kindergarten;39;;;\r\n"
                                "Lea Kurz;Kindergarten;39;Erzieher/in;Kinderkrippe;Ergänzungskraft\r\n"
                                "Max Roth;Kindergarten;39;;Kindergarten;Fachkraft\r\n"));
}

} // namespace
} // namespace kita::test
