/*
 * Checks the import of users from a sheet against a database that holds two roles, one client
 * group and one user. Each test writes a sheet, hands it to a new diUserGeneric and compares the
 * importer's counters, the rows of sys.sysuse and the protocol, in memory or in its HTML file.
 * What may be created hangs on currentUser(), which outlives a test, so the fixture sets it before
 * each test and resets it after. Faults are put into the database itself by triggers and
 * unreadable columns and are taken out again before the tables are looked at.
 */
#include "app/xapplication.h"
#include "data/boenv.h"
#include "imports/tests/childtemplate.h"
#include "imports/tests/failcommit.h"
#include "imports/usergeneric.h"
#include "support/clientfixture.h"
#include "support/unreadablecolumn.h"
#include "users/usersinstall.h"
#include "users/usertables.h"
#include "users/xuser.h"
#include "util/options.h"
#include "util/scramble.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

using namespace kita;
using namespace kita::test;

namespace {

class UserGenericTest : public ClientFixture
{
protected:
    UserGenericTest() : ClientFixture(ClientSetup().systemTables()) {}
    // The base comes first because db(), dir and ctx are used right after it; the user tables must
    // stand before the roles, the group and the user are written.
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(createUserTables(db()));
        ctx.setOption(QStringLiteral("installationkeyfile"), dir.file(QStringLiteral("installation.key")));
        ctx.setFolder(u't', dir.path() + QStringLiteral("/tmp/"));
        QDir().mkpath(dir.path() + QStringLiteral("/tmp"));
        installUsers(app);
        // The first test hands this same text to verifyPasswordHex, so the two must change
        // together.
        opt::pwkeyhex.set(Value(QStringLiteral("Salz-der-Installation")));
        // The importer set up below has l, v, e and n on "us". Role 5 asks for l alone and can be
        // given; role 7 also asks for d, which the importer lacks, so a row with "Verwaltung" is
        // refused.
        run("INSERT INTO sys.sysusr (rolenr, bez, perm) VALUES (5, 'Leitung', ?), (7, 'Verwaltung', ?)",
            {Value(crypt(QStringLiteral("ki:l,v,e;us:l"))),
             Value(crypt(QStringLiteral("ki:l;us:l,v,e,n,d")))});
        // The only client group: a sheet's "Nord" becomes mangrpnr 1, and another facility name is
        // unknown.
        run("INSERT INTO sys.sysmgr (mangrpnr, name) VALUES (1, 'Nord')");
        // This user takes the login "anna" and is told from imported ones by its number: the tests
        // select usernr <> 3. It is written by plain SQL, past the key counter, which two tests
        // below have to make up for.
        run("INSERT INTO sys.sysuse (usernr, name, mangrpnr, rolenr, dioezese) VALUES (3, 'anna', 1, 5, "
            "'B')");
        // The importer: a user of group Nord who may create users but not remove them.
        xuser &me = currentUser();
        me.cdioezese = QStringLiteral("B");
        me.lsysadmin = false;
        me.lglobal = false;
        // The rights for "us" are the measure for the roles this user may hand on; without d here
        // role 7 goes beyond them.
        me.cperms = QStringLiteral("us:l,v,e,n;ki:l,v,e");
        setBoUser(1, QStringLiteral("chef"), u'B');
        setBoClientGroupNumber(1);
    }
    // Without the reset the lglobal and ladminmode that one test switches on would still hold in
    // the next.
    void TearDown() override { currentUser() = xuser(); }
    // Returns nothing because ASSERT_TRUE needs a void function. A failed statement ends this
    // helper and marks the test as failed, but the test itself goes on.
    void run(const char *sql, const Params &params = {})
    {
        ASSERT_TRUE(db().exec(QString::fromUtf8(sql), params)) << db().lastError().toStdString();
    }
    QStringList rows(const char *sql) { return queryRows(db(), QString::fromUtf8(sql)); }
    // Reads the protocol back from the file on disk, so a line found here was really written and
    // not just collected in memory. A file that cannot be opened gives an empty text, and the look
    // for a line then fails.
    QString protocolOf(const diUserGeneric &imp)
    {
        QFile f(imp.clogfile);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    xapplication app;
};

} // namespace

TEST_F(UserGenericTest, UsersCreatedWithHashedPasswordsAndRefusalsBeyondOwnRights)
{
    const QString file = dir.path() + QStringLiteral("/Benutzer.xlsx");
    // The header is row 1, so "anna" is "Zeile 2" in the protocol. Each refused row has one reason
    // of its own: a login stored before, a login made one row earlier, a role beyond the
    // importer's rights, an unknown facility. The row without a login ends the reading, so "nach"
    // behind it is not taken.
    writeSheet(file, {{"USERNAME", "FULLNAME", "VORNAME", "NAME", "EINRICHTUNG", "BENUTZERROLLE", "PASSWORT"},
                      {"anna", "Anna Alt", "", "", "Nord", "Leitung", "x"},
                      {"eva", "", "Eva", "Berg", " Nord ", "Leitung ", "Start-123"},
                      {"eva", "Eva Zwei", "", "", "Nord", "", "y"},
                      {"boss", "Bo Ss", "", "", "Nord", "Verwaltung", "z"},
                      {"frei", "Fr Ei", "", "", "Unbekannt", "Leitung", "z"},
                      {"", "", "", "", "", "", ""},
                      {"nach", "", "", "", "Nord", "", ""}});
    diUserGeneric imp;
    ASSERT_TRUE(imp.importFile(file));
    // Five are read: anna, eva twice, boss and frei. One is made and four are refused, so the
    // counts add up; "nach" is in none of them.
    EXPECT_EQ(imp.nusercount, 5);
    EXPECT_EQ(imp.nusernew, 1);
    EXPECT_EQ(imp.nuserfailed, 4);

    // Eva's empty FULLNAME is put together from VORNAME and NAME, and the blanks in " Nord " and
    // "Leitung " do not keep the group and the role from being found.
    EXPECT_EQ(rows("SELECT name, fullname, mangrpnr, rolenr, pwtochange, dioezese FROM sys.sysuse "
                   "WHERE usernr <> 3"),
              QStringList{"eva|Eva Berg|1|5|1|B"});
    // The initial password is stored in the salted form a login checks, never in clear.
    const QString pw = rows("SELECT pw FROM sys.sysuse WHERE name = 'eva'").value(0);
    // The check takes the user's number as well as the salt, so nusernr must still be that of eva
    // although three refused rows follow hers.
    EXPECT_EQ(verifyPasswordHex(QStringLiteral("Start-123"), imp.nusernr,
                                QStringLiteral("Salz-der-Installation"), pw),
              PasswordCheck::Match);
    EXPECT_FALSE(pw.contains(QStringLiteral("Start")));
    // The rights are those of role 5 in readable form, so the stored perm text has been decoded on
    // the way.
    EXPECT_EQ(currentUser().getuserperms(imp.nusernr).value_or(QString()), QStringLiteral("ki:l,v,e;us:l"));

    const QString log = protocolOf(imp);
    EXPECT_TRUE(QFileInfo(imp.clogfile)
                    .fileName()
                    .contains(QRegularExpression(QStringLiteral("^import-user-\\d{8}-\\d{6}\\.htm$"))))
        << imp.clogfile.toStdString();
    // The lines are looked for one by one, so their order in the file is not tested. A refusal
    // names the full name where the sheet has one for a taken login, but the login for a wrong
    // role or group.
    for (const char *line :
         {"Anmeldename 'anna' existiert bereits. Benutzer Anna Alt wurde nicht angelegt (Zeile 2)",
          "Benutzer Eva Berg neu angelegt",
          "Anmeldename 'eva' existiert bereits. Benutzer Eva Zwei wurde nicht angelegt (Zeile 4)",
          "Benutzer boss wurde nicht angelegt: die Rolle gibt im Bereich 'Benutzerverwaltung' mehr Rechte, "
          "als "
          "Sie selbst haben (Zeile 5)",
          "Benutzer frei wurde nicht angelegt: die Einrichtung 'Unbekannt' ist keine bekannte "
          "Mandantengruppe (Zeile 6)",
          "<b>Es wurden 5 Benutzer eingelesen</b>", "davon wurden 1 Benutzer neu angelegt",
          "davon wurden 4 Benutzer ignoriert", "Informationen zum Datenimport der Benutzer vom "})
        EXPECT_TRUE(log.contains(QString::fromUtf8(line))) << line << "\n" << log.toStdString();
}

TEST_F(UserGenericTest, AGlobalImporterCreatesUsersOfAllGroupsAndAnEmptySheetSaysSo)
{
    // The sheet names neither a facility nor a role. For an importer of all groups this means a
    // new user of all groups, which is why the next steps tell an administrator from others.
    currentUser().lglobal = true;
    const QString file = dir.path() + QStringLiteral("/Benutzer.xlsx");
    writeSheet(file, {{"USERNAME"}, {"tom"}});
    // A user of all groups without rights of the role would work as administrator.
    diUserGeneric notAdmin;
    // The import returns true although its only row is refused: the result speaks for the file,
    // the counters and the protocol for the rows.
    ASSERT_TRUE(notAdmin.importFile(file));
    EXPECT_EQ(notAdmin.nusernew, 0);
    EXPECT_TRUE(notAdmin.protocol.text().contains(QStringLiteral("arbeitet als Administrator (Zeile 2)")))
        << notAdmin.protocol.text().toStdString();

    // The rights are cleared together with switching the mode on, so it is ladminmode and not a
    // right that lets the row through.
    currentUser().ladminmode = true;
    currentUser().cperms.clear();
    diUserGeneric imp;
    ASSERT_TRUE(imp.importFile(file));
    // Without a facility the user gets group 0. pwtochange is 1 even though no password came with
    // the sheet. The coalesce calls let null and empty read alike.
    EXPECT_EQ(rows("SELECT name, coalesce(fullname, ''), mangrpnr, rolenr, pwtochange, coalesce(pw, '') "
                   "FROM sys.sysuse WHERE name = 'tom'"),
              QStringList{"tom||0|100|1|"});

    // A misspelt facility is no licence for all groups, also for a user of all groups: the
    // row is refused and named.
    const QString misspelt = dir.path() + QStringLiteral("/Vertippt.xlsx");
    // The refused row stands before the good one, so ute also shows that a refusal does not end
    // the import.
    writeSheet(misspelt, {{"USERNAME", "EINRICHTUNG"}, {"udo", "Nrod"}, {"ute", "Nord"}});
    diUserGeneric typo;
    ASSERT_TRUE(typo.importFile(misspelt));
    EXPECT_EQ(typo.nusernew, 1);
    EXPECT_EQ(typo.nuserfailed, 1);
    EXPECT_EQ(rows("SELECT name, mangrpnr FROM sys.sysuse WHERE name IN ('udo', 'ute')"),
              QStringList{"ute|1"});
    EXPECT_TRUE(
        protocolOf(typo).contains(QStringLiteral("Benutzer udo wurde nicht angelegt: die Einrichtung 'Nrod' "
                                                 "ist keine bekannte Mandantengruppe (Zeile 2)")))
        << protocolOf(typo).toStdString();

    const QString empty = dir.path() + QStringLiteral("/Leer.xlsx");
    // The only row has a name but no login, so it counts as the end of the data. The file itself
    // is valid, and the protocol is still written.
    writeSheet(empty, {{"USERNAME", "NAME"}, {"", "Berg"}});
    diUserGeneric none;
    ASSERT_TRUE(none.importFile(empty));
    EXPECT_TRUE(
        protocolOf(none).contains(QStringLiteral("<br><b>Es konnten keine Benutzer eingelesen werden!</b>")));

    // Without USERNAME nothing is written, not even a protocol.
    const QString wrong = dir.path() + QStringLiteral("/Falsch.xlsx");
    writeSheet(wrong, {{"NAME"}, {"Berg"}});
    diUserGeneric refused;
    EXPECT_FALSE(refused.importFile(wrong));
    EXPECT_TRUE(refused.clogfile.isEmpty());
}

TEST_F(UserGenericTest, AColumnTheSheetLacksIsToldAndReadsAsEmpty)
{
    // Only the login name is required; every other column the sheet lacks is named once, in
    // the protocol and in its HTML file, and its row is still taken.
    // The fixture's user was written past the counter the new users' numbers come from.
    run("UPDATE sys.sysuse SET usernr = 30 WHERE usernr = 3");
    // The third case leaves its columns out in another order than the expected line names them:
    // ZEICHEN is first here and last there, so the order told is not that of this list.
    const struct
    {
        QStringList left;
        const char *line;
    } cases[] = {
        {{}, nullptr},
        {{"FAX"}, "Der Datei fehlt die Spalte FAX; sie wird leer gelesen."},
        {{"ZEICHEN", "VORNAME", "NAME"},
         "Der Datei fehlen die Spalten VORNAME, NAME, ZEICHEN; sie werden leer gelesen."},
    };
    int n = 0;
    for (const auto &c : cases) {
        ++n;
        QStringList header, row;
        for (const char *column : kUserColumns)
            if (const QString name = QString::fromUtf8(column); !c.left.contains(name)) {
                header << name;
                // The login carries the number of the case, since a login that exists already
                // would be refused and nusernew would be 0 from the second file on. The columns
                // without a text here stand in the sheet with empty cells, which must not count as
                // lacking.
                row << (name == u"USERNAME"        ? QStringLiteral("łukasz%1").arg(n)
                        : name == u"FULLNAME"      ? QStringLiteral("Łukasz Wiśniewski")
                        : name == u"EINRICHTUNG"   ? QStringLiteral("Nord")
                        : name == u"BENUTZERROLLE" ? QStringLiteral("Leitung")
                        : name == u"PASSWORT"      ? QStringLiteral("Start-123")
                                                   : QString());
            }
        const QString file = dir.path() + QStringLiteral("/Benutzer%1.xlsx").arg(n);
        writeSheet(file, {header, row});
        diUserGeneric imp;
        ASSERT_TRUE(imp.importFile(file));
        EXPECT_EQ(imp.nusernew, 1) << n << " " << protocolOf(imp).toStdString();
        // Compares whole lines, so the columns must be named in a single line and a complete sheet
        // must give none.
        EXPECT_EQ(imp.protocol.lines.filter(QStringLiteral("Der Datei")),
                  c.line ? QStringList{QString::fromUtf8(c.line)} : QStringList())
            << n;
        EXPECT_EQ(protocolOf(imp).contains(QStringLiteral("Der Datei")), c.line != nullptr) << n;
    }
    // One user for each of the three files, also for the one that lacks VORNAME and NAME, because
    // FULLNAME is filled.
    EXPECT_EQ(rows("SELECT count(*) FROM sys.sysuse WHERE fullname = 'Łukasz Wiśniewski'"), QStringList{"3"});
}

// A user is written whole or not at all, and the users stand with the run's commit: a
// password that cannot be stored undoes its user alone, a commit that fails keeps none.
TEST_F(UserGenericTest, AUserStandsWithItsPasswordAndAFailedCommitKeepsNone)
{
    const QString file = dir.path() + QStringLiteral("/Benutzer.xlsx");
    writeSheet(file, {{"USERNAME", "EINRICHTUNG", "BENUTZERROLLE", "PASSWORT"},
                      {"şule", "Nord", "Leitung", "a"},
                      {"łukasz", "Nord", "Leitung", "b"}});
    // The fixture's user was written without the key counter.
    run("INSERT INTO sys.sysids (tablename, nextid, returnids) VALUES ('USER', 4, '')");
    // The trigger fires on an UPDATE, so the user's INSERT goes through and the fault hits the
    // password that is stored after it. RAISE(ABORT) takes back only that statement; that no row
    // of łukasz is left is the importer's own undoing. In the second case sql is null and the
    // commit is made to fail instead.
    const struct
    {
        const char *fault;
        const char *sql;
        QStringList stored;
        int created, refused;
        const char *line;
    } cases[] = {
        {"the second user's password is refused",
         "CREATE TEMP TRIGGER refusepw BEFORE UPDATE ON sys.sysuse WHEN NEW.name = 'łukasz' BEGIN "
         "SELECT RAISE(ABORT, 'abgelehnt'); END",
         {"şule"},
         1,
         1,
         "Das Passwort des Benutzers łukasz konnte nicht gespeichert werden: "},
        {"the commit fails after the second user",
         nullptr,
         {},
         0,
         2,
         "Die Daten konnten nicht gespeichert werden: "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fault);
        // Without this şule, stored by the first case, would be a taken login in the second.
        run("DELETE FROM sys.sysuse WHERE usernr <> 3");
        if (c.sql)
            run(c.sql);
        else
            failCommitAfterSystemWrite(db(), QStringLiteral("INSERT"), QStringLiteral("sys.sysuse"),
                                       QStringLiteral("NEW.name = 'łukasz'"));
        diUserGeneric imp;
        ASSERT_TRUE(imp.importFile(file));
        // The fault has to go before the next round, or the first case's trigger would refuse
        // łukasz's password there too and the commit would not be what fails.
        run(c.sql ? "DROP TRIGGER temp.refusepw" : "DROP TRIGGER temp.commitfails");
        EXPECT_EQ(rows("SELECT name FROM sys.sysuse WHERE usernr <> 3 ORDER BY name"), c.stored);
        // Both rows count as read in either case. When the commit fails, şule moves from created
        // to refused as well, so 1 and 1 become 0 and 2.
        EXPECT_EQ(imp.protocol.countsLine(),
                  importCountsLine(ImportNoun::benutzer(), 2, c.created, c.refused));
        EXPECT_EQ(imp.nusernew, c.created);
        EXPECT_EQ(imp.nuserfailed, c.refused);
        EXPECT_TRUE(protocolOf(imp).contains(QString::fromUtf8(c.line))) << protocolOf(imp).toStdString();
        EXPECT_TRUE(
            protocolOf(imp).contains(QStringLiteral("davon wurden %1 Benutzer ignoriert").arg(c.refused)));
    }
}

// Stored users or client groups that cannot be read are no finding: the row is refused with that
// reason once, no second user of a login is made and no group is called unknown.
TEST_F(UserGenericTest, ARowWhoseUsersOrGroupsCannotBeReadIsRefusedAndMakesNoSecondUser)
{
    const QString file = dir.path() + QStringLiteral("/Benutzer.xlsx");
    writeSheet(file, {{"USERNAME", "FULLNAME", "EINRICHTUNG", "BENUTZERROLLE", "PASSWORT"},
                      {"şükrü", "Şükrü Ağaoğlu", "Nord", "Leitung", "x"}});
    // The order matters: the first run makes the user whom the second must not double, the third
    // starts without that user, and the fourth shows that a refusal leaves nothing behind that
    // hinders a later import.
    const struct
    {
        const char *table, *column;
        int made;  // users made by the run
        int stand; // users of the login after it
    } runs[] = {{nullptr, nullptr, 1, 1},
                {"sysuse", "name", 0, 1},
                {"sysmgr", "name", 0, 0},
                {nullptr, nullptr, 1, 1}};
    // Only messages from here on count, so those of the set-up cannot fail the last check, which
    // wants no box from any of the runs.
    const qsizetype told = prompter.messages().size();
    for (const auto &r : runs) {
        SCOPED_TRACE(r.table ? std::string(r.table) + "." + r.column : std::string("all read"));
        // With the user still there the row could be refused for its login, and the unreadable
        // groups would not be what is tested.
        if (r.table && QLatin1String(r.table) == "sysmgr")
            run("DELETE FROM sys.sysuse WHERE usernr <> 3");
        diUserGeneric imp;
        {
            // The optional gives the fault the life of this block: it is set for two of the runs
            // and gone before the count below, which reads sysuse.name itself.
            std::optional<UnreadableColumn> refused;
            if (r.table)
                refused.emplace(session.sqlite().handle(), r.table, r.column);
            ASSERT_TRUE(imp.importFile(file));
        }
        EXPECT_EQ(imp.nusernew, r.made);
        EXPECT_EQ(rows("SELECT count(*) FROM sys.sysuse WHERE name = 'şükrü'"),
                  QStringList{QString::number(r.stand)});
        const QString text = imp.protocol.lines.join(u'\n');
        // Exactly one such line: the reason is neither swallowed nor told a second time for the
        // same row.
        EXPECT_EQ(text.count(QStringLiteral("konnten nicht gelesen werden")), r.table ? 1 : 0)
            << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("keine bekannte"))) << text.toStdString();
    }
    EXPECT_EQ(prompter.messages().mid(told), QStringList());
}
