// The portal export of the seeded facility (60 children in three municipalities, 8 staff
// members): the determination through the booking engine and the staff data, its log,
// the file it writes, and the import key kept encrypted.
#include "funding/kibigwebexport.h"
#include "io/logfile.h"
#include "kibigwebclient.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <sqlite3.h>

using namespace kita;
using namespace kita::test;

namespace {

// Runs the whole export on a seeded database, from the booking data to the XML file and the HTML
// log. The order of calls matters: setexportpar fixes the period, getkibigabrechnungsdaten gathers
// children, staff and closing times and opens the log, and only then does writexmldata write the
// file, using the key and folder set on the object. Problems found while gathering go to the log
// as warnings or errors, so the tests read the log as well as the return value. The key is tested
// separately, through the user's row in the database.
const QString kKey = kKibigKey;

class KibigWebExport : public KibigWebClient
{
protected:
    // cexportfile can hold several names separated by carriage returns; the last one is read. With
    // a single file that is the whole string.
    QByteArray written(const boextkibigexport &e) const
    {
        QFile f(outDir() + u'/' + e.cexportfile.section(u'\r', -1));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
        return f.readAll();
    }
    // Uses cexportfile unsplit, so it fits only an export that wrote a single file.
    void expectWellFormed(const boextkibigexport &e) const
    {
        QProcess p;
        p.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), outDir() + u'/' + e.cexportfile});
        ASSERT_TRUE(p.waitForFinished(10000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }
    // The texts hold umlauts, so the log must be decoded as UTF-8 for the comparisons to match.
    // Where it is streamed into an assertion, it is read only if that assertion fails.
    static QString logText(const boextkibigexport &e)
    {
        QFile f(e.clogfile);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << e.clogfile.toStdString();
        return QString::fromUtf8(f.readAll());
    }
};

TEST_F(KibigWebExport, TheFacilityIsWrittenWithEveryChildAndStaffMemberUpToTheEndMonth)
{
    boextkibigexport e;
    // End month 6 of 2025 gives the period 1 January to 30 June 2025, while nabryear is the year
    // before.
    e.setexportpar(2025, 6, 0);
    EXPECT_EQ(e.nabryear, 2024);
    EXPECT_EQ(e.dbegexportdate, QDate(2025, 1, 1));
    EXPECT_EQ(e.dendexportdate, QDate(2025, 6, 30));
    ASSERT_TRUE(e.getkibigabrechnungsdaten()) << logText(e).toStdString();
    EXPECT_EQ(e.nkinder, 60);
    EXPECT_EQ(e.nokkinder, 60);
    // The client record holds '0918 5678'; the blank is gone before the number reaches the section
    // or the file name.
    EXPECT_EQ(e.er.einrnummer, QStringLiteral("09185678"));
    EXPECT_EQ(e.trname, QStringLiteral("Gemeinde Mitte"));
    EXPECT_TRUE(QFileInfo(e.clogfile).fileName().startsWith(QStringLiteral("ExpKiBiGweb_")));
    // The two blanks before 60 belong to the text.
    EXPECT_TRUE(logText(e).contains(QStringLiteral(" wurden  60 Kinder ermittelt.")));

    e.ckibiguserkey = kKey;
    e.cexportpath = outDir();
    ASSERT_TRUE(e.writexmldata());
    // The stamp is the fixture's clock, 20 July 2025 at 10:30, not the end of the exported period.
    EXPECT_EQ(e.cexportfile, QStringLiteral("kibig_daten_09185678_200720251030.xml"));
    expectWellFormed(e);
    const QString x = QString::fromUtf8(written(e));
    EXPECT_EQ(x.count(QStringLiteral("<MonatsdatenKind>")), 60);
    // Every staff member of the facility, the bonus staff member among them, under his own id.
    QSet<QString> ids;
    static const QRegularExpression freieId(
        QStringLiteral("<FreieId>(\\d+)[A-Z]*</FreieId>\\r\\n\\s*<Freitext>"));
    for (auto it = freieId.globalMatch(x); it.hasNext();)
        ids.insert(it.next().captured(1));
    EXPECT_EQ(ids.size(), 8);
    // The three municipalities' keys in the funded months; July on carries fillers.
    for (const char *key : {"09181", "09182", "09183"})
        EXPECT_EQ(x.count(QStringLiteral("<Foerderkommune06>%1</Foerderkommune06>").arg(QLatin1String(key))),
                  20);
    // June is the last month exported and July the first beyond it, so the two checks together pin
    // the boundary: 2 turns into 0 for all 60 children.
    EXPECT_EQ(x.count(QStringLiteral("<Belegung06>2</Belegung06>")), 60);
    EXPECT_EQ(x.count(QStringLiteral("<Belegung07>0</Belegung07>")), 60);
    EXPECT_EQ(x.count(QStringLiteral("<Qualifikation07>null</Qualifikation07>")),
              x.count(QStringLiteral("<MonatsdatenPersonal>")));
    // The closing periods: cut after the first, the cancelled one left out.
    EXPECT_TRUE(x.contains(QStringLiteral("<Von>2025-01-01</Von>\r\n        <Bis>2025-01-06</Bis>\r\n"
                                          "        <Bezeichnung>Weihnachtsferien</Bezeichnung>")));
    // Team training runs from 2 to 10 January and the holidays until the 6th, so it starts on the
    // 7th; the hyphen in its title is dropped. The holidays began on 23 December but are cut to
    // the start of the period, 1 January.
    EXPECT_TRUE(x.contains(QStringLiteral("<Von>2025-01-07</Von>\r\n        <Bis>2025-01-10</Bis>\r\n"
                                          "        <Bezeichnung>TeamFortbildung</Bezeichnung>")));
    EXPECT_FALSE(x.contains(QStringLiteral("abgesagt")));
    EXPECT_TRUE(x.contains(QStringLiteral("<Userkey>") + kKey + QStringLiteral("</Userkey>")));
}

TEST_F(KibigWebExport, AClientWithoutFacilityDataWarnsAndOneWithoutBookingsIsAnError)
{
    ASSERT_TRUE(
        db().exec(QStringLiteral("UPDATE sys.sysman SET trname = '', trname2 = '', einrnummer = ''")));
    boextkibigexport e;
    e.setexportpar(2025, 12);
    // Missing names and numbers do not stop the determination; they only leave a warning, so the
    // result is still true.
    ASSERT_TRUE(e.getkibigabrechnungsdaten());
    EXPECT_TRUE(e.oLog->iswarning());
    const QString log = logText(e);
    EXPECT_TRUE(log.contains(QStringLiteral("Kein Name des Trägers angegeben.<br>")));
    EXPECT_TRUE(log.contains(QStringLiteral("Keine Einrichtungsnummer angegeben.<br>")));

    ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM main.belegung")));
    ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM main.kind")));
    // A new object starts with a log of its own, so the warnings of the first run cannot mix with
    // the error expected here.
    boextkibigexport none;
    none.setexportpar(2025, 12);
    EXPECT_FALSE(none.getkibigabrechnungsdaten());
    EXPECT_TRUE(none.oLog->iserror());
    EXPECT_TRUE(
        logText(none).contains(QStringLiteral("Keine Buchungen für den Abrechungszeitraum vorhanden.")));
}

// The facility's data, its closing times or the staff and their absences that cannot be read are no
// facility without them: the determination fails with the reason in its log, told once, and
// names nothing missing.
TEST_F(KibigWebExport, FacilityDataClosingTimesOrAbsencesThatCannotBeReadFailTheDetermination)
{
    // Each case blocks one column. termin appears twice because closing times and absences come
    // from the same table but must fail with different reasons.
    const struct
    {
        const char *what, *table, *column, *why;
    } cases[] = {
        {"facility", "sysman", "trname2", "Die Angaben zur Einrichtung konnten nicht gelesen werden."},
        {"closing times", "termin", "betreff",
         "Die Schließzeiten der Einrichtung konnten nicht gelesen werden."},
        {"absences", "termin", "fehlzeit", "Die Angaben zum Personal konnten nicht gelesen werden."},
        {"employments", "anstell", "arbzeitb", "Die Angaben zum Personal konnten nicht gelesen werden."},
    };
    // SQLite takes a plain function pointer, so the lambda below may not capture anything. Static
    // variables are reachable without a capture.
    static const char *refusedTable, *refusedColumn;
    sqlite3 *handle = session.sqlite().handle();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        refusedTable = c.table;
        refusedColumn = c.column;
        // Denying the read of a column makes SQLite refuse to prepare a statement that uses it,
        // which gives a real read error while other statements on the same table still work.
        sqlite3_set_authorizer(
            handle,
            [](void *, int action, const char *table, const char *column, const char *, const char *) {
                return action == SQLITE_READ && table && column && qstricmp(table, refusedTable) == 0 &&
                               qstricmp(column, refusedColumn) == 0
                           ? SQLITE_DENY
                           : SQLITE_OK;
            },
            nullptr);
        // The prompter collects messages across the cases; only those after this mark belong to
        // the current one.
        const qsizetype told = prompter.messages().size();
        boextkibigexport e;
        e.setexportpar(2025, 12);
        const bool determined = e.getkibigabrechnungsdaten();
        // Lifted before anything is checked, so that later statements on this connection,
        // including the next case's, are not refused by it.
        sqlite3_set_authorizer(handle, nullptr, nullptr);
        EXPECT_FALSE(determined);
        // The reason belongs in the log alone; no message box may repeat it.
        EXPECT_EQ(prompter.messages().mid(told).filter(QStringLiteral("nicht gelesen")), QStringList());
        const QString log = logText(e);
        EXPECT_EQ(log.count(QString::fromUtf8(c.why)), 1) << log.toStdString();
        // Unreadable data must not be reported as data that was left blank.
        EXPECT_FALSE(log.contains(QStringLiteral("Kein Name des Trägers angegeben"))) << log.toStdString();
        EXPECT_FALSE(log.contains(QStringLiteral("keine Angaben zum Personal"))) << log.toStdString();
    }
}

TEST_F(KibigWebExport, TheImportKeyIsCheckedAndKeptEncryptedAsTyped)
{
    // The cases are 31 characters, 33 characters, 32 with a G that is no hexadecimal digit, and a
    // good key with blanks around it, which are trimmed before the length is checked. No message
    // means the key is valid.
    struct Case
    {
        QString key;
        const char *message;
    } cases[] = {{kKey.left(31), "Der Schlüssel muss 32 Zeichen lang sein!"},
                 {kKey + u'0', "Der Schlüssel muss 32 Zeichen lang sein!"},
                 {kKey.left(31) + u'G', "Der angegebene Schlüssel ist ungültig!"},
                 {u' ' + kKey + u' ', nullptr}};
    for (const Case &c : cases) {
        if (c.message)
            prompter.expectMessage(QString::fromUtf8(c.message));
        EXPECT_EQ(boextkibigexport::validatekibiguserkey(c.key), c.message == nullptr) << c.key.toStdString();
    }
    {
        boextkibigexport e;
        // The user's row exists but has no key yet, so the object starts with an empty one.
        EXPECT_EQ(e.ckibiguserkey, QString());
        e.setkibiguserkey(u' ' + kKey + u' ');
        EXPECT_EQ(e.ckibiguserkey, kKey);
    }
    const QString stored =
        queryRows(db(), QStringLiteral("SELECT kibigwkey FROM sys.sysuse WHERE usernr = 0")).value(0);
    EXPECT_FALSE(stored.isEmpty());
    // Compared without regard to case, so the key may not appear in upper or lower case either.
    EXPECT_FALSE(stored.contains(kKey, Qt::CaseInsensitive));
    // The encrypted form fits the column on every database, not only where widths are loose.
    for (const char *table : {"sysuse", "sysman"})
        EXPECT_GE(
            Catalogue::instance().table(QLatin1String(table))->field(QStringLiteral("kibigwkey"))->width,
            stored.size())
            << table;
    // A new object gets the key from the database, decrypted to the same mix of upper and lower
    // case that was typed.
    boextkibigexport again;
    EXPECT_EQ(again.ckibiguserkey, kKey);
}

} // namespace
