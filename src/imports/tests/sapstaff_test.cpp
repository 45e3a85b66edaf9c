// The city's SAP staff file: each client takes the rows of its short name; staff members
// are created or compared and updated, their employments brought in line with the row,
// every change in the protocol. Three clients with databases of their own.

#include "app/xprofile.h"
#include "data/boenv.h"
#include "imports/sapstaff.h"
#include "staff/employment.h"
#include "support/backupfixture.h"
#include "support/initestaccess.h"
#include "support/unreadablecolumn.h"
#include "ui/hooks.h"
#include "users/usertables.h"

#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>

using namespace kita;
using namespace kita::test;

namespace {

// Feeds made-up SAP files to the staff import and checks the stored staff members and employments,
// the protocol and the message boxes. row() builds one line from defaults plus the cells a test
// overrides, file() puts the kColumns header on top and writes it, and importActive() runs it for
// the active client and returns the protocol. Tests of a group run call batchImport themselves.
// staff() and employments() then read one client's database as text lines, switching to it and
// back. kColumns fixes the order of the cells for the header and the rows alike, so both must keep
// using it.
const QStringList kColumns = {"PERSONALNUMMER",
                              "NACHNAME",
                              "VORNAME",
                              "STRASSE",
                              "HAUSNUMMER",
                              "POSTLEITZAHL",
                              "ORT",
                              "GESCHLECHT",
                              "GEBURTSDATUM",
                              "WOCHENARBEITSZEIT",
                              "WAZ SEIT",
                              "BERUF",
                              "STELLUNG",
                              "FUNKTION",
                              "EINTRITTSDATUM",
                              "AUSTRITTSDATUM",
                              "DATUM FÜHRUNGSZEUGNIS",
                              "EINSATZORT",
                              "EINSATZORT KÜRZEL",
                              "EINSATZORT SEIT",
                              "QUALIFIKATION",
                              "QUALI SEIT",
                              "AUSBILDUNG"};

using Cells = QList<QPair<QString, QString>>;

// A row of the file: a staff member of Kita Amsel unless the cells say otherwise.
QString row(const Cells &over)
{
    // The defaults already need converting: 3950 is 39.50 hours, 31.12.9999 means no leaving date,
    // STELLUNG 5 is stored as 05, and AB/12 has to match the short name ' AB12 ' of client 1. The
    // employment begins on the latest of the three dates WAZ SEIT, EINSATZORT SEIT and QUALI SEIT,
    // here 01.01.2025.
    QHash<QString, QString> v = {{"PERSONALNUMMER", "1001"},
                                 {"NACHNAME", "Berger"},
                                 {"VORNAME", "Eva"},
                                 {"STRASSE", "Hauptstraße"},
                                 {"HAUSNUMMER", "5"},
                                 {"POSTLEITZAHL", "94032"},
                                 {"ORT", "Passau"},
                                 {"GESCHLECHT", "W"},
                                 {"GEBURTSDATUM", "05.03.1985"},
                                 {"WOCHENARBEITSZEIT", "3950"},
                                 {"WAZ SEIT", "01.01.2025"},
                                 {"BERUF", "Erzieherin"},
                                 {"STELLUNG", "5"},
                                 {"FUNKTION", "Erzieherin"},
                                 {"EINTRITTSDATUM", "01.09.2010"},
                                 {"AUSTRITTSDATUM", "31.12.9999"},
                                 {"DATUM FÜHRUNGSZEUGNIS", "15.01.2024"},
                                 {"EINSATZORT", "Kita Amsel"},
                                 {"EINSATZORT KÜRZEL", "AB/12"},
                                 {"EINSATZORT SEIT", "01.09.2010"},
                                 {"QUALIFIKATION", "A"},
                                 {"QUALI SEIT", "01.09.2010"},
                                 {"AUSBILDUNG", "Erzieherin | Fachwirtin | Praxisanleitung"}};
    // A later cell for the same column replaces an earlier one, which lets a test put its own
    // cells behind a common base. A name that is not in kColumns is never read, so a misspelled
    // column leaves the default standing without a word.
    for (const auto &[k, value] : over)
        v.insert(k, value);
    QStringList cells;
    for (const QString &c : kColumns)
        cells << v.value(c);
    return cells.join(u';');
}

// Each client has a database file of its own, and just one is open in the session at a time.
// Whatever reads or writes a client's tables has to make that client active first, through open()
// or Back.
class SapStaff : public ClientFixture
{
protected:
    SapStaff() : ClientFixture(ClientSetup().unopened().today(QDate(2025, 6, 1))) {}

    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        registerUserTables();
        ASSERT_TRUE(inst.addClient(1, QStringLiteral("K01"), QStringLiteral("Kita")));
        for (const char *id : {"K02", "K03"})
            ASSERT_TRUE(data_create_db(inst.clientDir(QString::fromLatin1(id))));
        open(1);
        // The table is dropped so that createUserTables makes it afresh and the three clients
        // inserted below are its whole content.
        ASSERT_TRUE(db().exec(QStringLiteral("DROP TABLE sys.sysman")));
        ASSERT_TRUE(createUserTables(db()));
        // Kita Dachs is hidden from central evaluations: the staff import takes it all the same.
        for (const char *s :
             {"INSERT INTO sys.sysmgr (mangrpnr, name, dioezese) VALUES (1, 'Stadt', 'A')",
              "INSERT INTO sys.sysman (mannr, id, name, name2, kname, ort, parentnr, zenthide) "
              "VALUES (1, 'K01', 'Kita', 'Amsel', ' AB12 ', 'Passau', 0, 0), "
              "(2, 'K02', 'Kita', 'Biber', 'CD34', 'Passau', 0, 0), "
              "(3, 'K03', 'Kita', 'Dachs', 'EF56', 'Passau', 0, 1)",
              "INSERT INTO sys.sysmgm (idnr, mannr, mangrpnr) VALUES (12, 2, 1), (13, 3, 1)"})
            ASSERT_TRUE(db().exec(QString::fromUtf8(s))) << s << db().lastError().toStdString();
        // The import switches clients through this hook, which has to open the other client's
        // database as well as set its number. visits records just these switches; the fixture's
        // own calls of open() do not appear in it.
        uiHooks().clientActivator = [this](qint64 n) {
            visits << n;
            open(n);
        };
        ctx.setNow(QDateTime(QDate(2025, 6, 1), QTime(9, 30)));
        ctx.setFolder(u'l', dir.path() + QStringLiteral("/logs"));
        QDir().mkpath(dir.path() + QStringLiteral("/logs"));
        sysini.cinifilename = dir.path() + QStringLiteral("/sys.ini");
        userini.cinifilename = dir.path() + QStringLiteral("/user.ini");
        ctx.setIni(IniScope::System, &sysini);
        ctx.setIni(IniScope::User, &userini);
        setBoClientGroupNumber(1);
    }
    void TearDown() override
    {
        // The hook and the group number are global. The lambda holds a pointer to this fixture,
        // and a group left set would carry over into the next test.
        uiHooks().clientActivator = nullptr;
        setBoClientGroupNumber(0);
    }

    // Client n active while it lives, then the one before again.
    struct Back
    {
        // The active client is remembered in the member list, before the body opens the other one;
        // read after open(), it would be n itself and the destructor would not lead back.
        Back(SapStaff *t, qint64 n) : test(t), before(t->ctx.clientNumber()) { t->open(n); }
        ~Back() { test->open(before); }
        SapStaff *test;
        qint64 before;
    };
    // The id is built for one-digit numbers, K01 to K03 here. A failed ASSERT returns from open()
    // alone, so the caller goes on with the failure already noted.
    void open(qint64 n)
    {
        const QString id = QStringLiteral("K0%1").arg(n);
        ctx.setClient(id, n);
        ASSERT_TRUE(session.open(inst.clientDir(id), inst.systemDir()));
    }
    // A second call with the same name overwrites the first file, so a test that needs two files
    // at once has to name them. The QFile closes when the function returns, and the import then
    // finds the whole content on disk.
    QString file(const QStringList &rows, const QString &name = QStringLiteral("personal.csv"))
    {
        const QString path = dir.path() + u'/' + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // SAP writes the Windows code page unless the installation says UTF-8.
        QStringEncoder cp("windows-1252");
        f.write(cp.encode((QStringList{kColumns.join(u';')} + rows).join(QStringLiteral("\r\n")) +
                          QStringLiteral("\r\n")));
        return path;
    }
    // One chosen file into the active client; the protocol's text.
    QString importActive(const QString &path)
    {
        prompter.expectOpenFile(path);
        diJvlSAPPersonal imp;
        imp.import(true);
        failed = imp.failed();
        return protocol(imp);
    }
    QString protocol(const diJvlSAPPersonal &imp)
    {
        // A run over several clients still writes a single protocol. With none written, value(0)
        // gives an empty name and opening fails as a test failure instead of reading past the end
        // of the list.
        EXPECT_EQ(imp.protocolFiles().size(), 1);
        QFile f(imp.protocolFiles().value(0));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QString::fromUtf8(f.readAll());
    }
    // The staff of client n, each "name|vorname|strasse|plz|wohnort|geschlecht|gebdatum|beruf|
    // persid|funktion|stellung|ausbildung|ausbabschl|eintrdatum|austrdat|fuehrzeugn".
    QStringList staff(qint64 n)
    {
        // Missing dates and texts are turned into empty strings so that the joined lines keep
        // their number of fields. Sorting by persid puts staff members without a number first, and
        // adrnr settles the order among them.
        const Back back(this, n);
        return queryRows(
            db(),
            QStringLiteral("SELECT a.name, a.vorname, a.strasse, a.plz, a.wohnort, a.geschlecht, "
                           "coalesce(a.gebdatum, ''), coalesce(a.beruf, ''), m.persid, m.funktion, "
                           "m.stellung, m.ausbildung, m.ausbabschl, coalesce(m.eintrdatum, ''), "
                           "coalesce(m.austrdat, ''), coalesce(m.fuehrzeugn, '') FROM adressen a JOIN "
                           "mitarb m ON m.adrnr = a.adrnr WHERE a.mitarb = 1 ORDER BY m.persid, a.adrnr"));
    }
    // The employments of client n, each "persid|begin|end|hours|creditable|qualification|area|status".
    QStringList employments(qint64 n, const QString &persid = QString())
    {
        // The number is bound twice: an empty persid makes the first comparison true and gives
        // everybody's employments. idnr comes last in the order because two employments of one
        // person may begin on the same day.
        const Back back(this, n);
        return queryRows(db(),
                         QStringLiteral("SELECT m.persid, e.beginndat, coalesce(e.enddat, ''), e.arbzeit, "
                                        "e.arbzeitb, e.qualifik, e.arbbereich, coalesce(e.status, '') "
                                        "FROM anstell e JOIN mitarb m ON m.adrnr = e.adrnr WHERE ? = '' OR "
                                        "m.persid = ? ORDER BY m.persid, e.beginndat, e.idnr"),
                         {Value(persid), Value(persid)});
    }

    Installation inst{dir.path() + QStringLiteral("/i")};
    xprofile sysini, userini;
    QList<qint64> visits;
    bool failed = false;
};

TEST(SapStaffCodes, RowValuesConvertAsTheStatisticsKeyThem)
{
    // The qualification is a single letter, and several letters share a code: A, G, Y, U and T
    // give 11. An unknown letter, an empty cell and the two-letter 'AG' give an empty code, so the
    // text is matched as a whole and not by its first letter.
    const struct
    {
        const char *qualifik, *training;
    } trainings[] = {{"E", "04"}, {"K", "06"}, {"H", "05"}, {"P", "07"}, {"W", "25"}, {"N", "27"},
                     {"B", "33"}, {"S", "01"}, {"F", "01"}, {"A", "11"}, {"G", "11"}, {"Y", "11"},
                     {"U", "11"}, {"T", "11"}, {"Z", "32"}, {"D", "32"}, {"V", "34"}, {"J", "34"},
                     {"O", "38"}, {"X", ""},   {"", ""},    {"AG", ""}};
    for (const auto &t : trainings)
        EXPECT_EQ(diJvlSAPPersonal::getAusbildungsKey(QString::fromLatin1(t.qualifik)),
                  QString::fromLatin1(t.training))
            << t.qualifik;
    // These pairs pin down the order of the checks. 'Leiterin Verwaltung' is 04 although it also
    // names the administration, 'stv. Leiterin' falls back to 09, 'KITALEITER' counts in capitals
    // and inside a word, and 'Leitung' does not count as a leader.
    const struct
    {
        const char *funktion, *area;
    } areas[] = {
        {"Leiterin", "04"},   {"stv. Leiterin", "09"}, {"Verwaltungskraft", "05"},   {"Leitung", "09"},
        {"Erzieherin", "09"}, {"KITALEITER", "04"},    {"Leiterin Verwaltung", "04"}};
    for (const auto &a : areas)
        EXPECT_EQ(diJvlSAPPersonal::getArbeitsbereichKey(QString::fromUtf8(a.funktion)),
                  QString::fromLatin1(a.area))
            << a.funktion;
    EXPECT_EQ(diJvlSAPPersonal::ausbildungText(QStringLiteral("Erzieherin | Fachwirtin | Praxisanleitung")),
              QStringLiteral("Erzieherin, Fachwirtin, Praxisanleitung"));
    // An empty part before the first bar is dropped, so no leading comma remains.
    EXPECT_EQ(diJvlSAPPersonal::ausbildungText(QStringLiteral("| Erzieherin")), QStringLiteral("Erzieherin"));
    // Money counts in ten-thousandths: 195000 units are 19.5 hours. An amount of zero gives an
    // empty text, not '0,00'.
    EXPECT_EQ(diJvlSAPPersonal::hoursText(Money::fromUnits(195000)), QStringLiteral("19,50"));
    EXPECT_EQ(diJvlSAPPersonal::hoursText(Money::fromWhole(1234)), QStringLiteral("1.234,00"));
    EXPECT_EQ(diJvlSAPPersonal::hoursText(Money()), QString());
}

TEST_F(SapStaff, TheActiveClientTakesItsRowsAndASecondRunChangesNothing)
{
    const QString path = file({
        row({}),
        row({{"PERSONALNUMMER", "1002"},
             {"NACHNAME", "Klein"},
             {"VORNAME", "Udo"},
             {"GESCHLECHT", "m"},
             {"STELLUNG", ""},
             {"WOCHENARBEITSZEIT", "1950"},
             {"QUALI SEIT", "01.03.2025"},
             {"FUNKTION", "Leiter der Einrichtung mit einem sehr langen Funktionstext"},
             {"QUALIFIKATION", "E"},
             {"AUSTRITTSDATUM", "31.07.2026"},
             {"HAUSNUMMER", ""}}),
        // Another facility's row, and a row without a name.
        row({{"PERSONALNUMMER", "2001"}, {"NACHNAME", "Fremd"}, {"EINSATZORT KÜRZEL", "CD34"}}),
        row({{"PERSONALNUMMER", "1003"}, {"NACHNAME", ""}}),
        // A row without staff number is nobody known: it makes a staff member each time.
        row({{"PERSONALNUMMER", ""}, {"NACHNAME", "Ohne"}}),
        // Refused: the name does not fit the field; it is not cut.
        row({{"PERSONALNUMMER", "1004"}, {"NACHNAME", QString(36, u'x')}}),
    });
    const QString first = importActive(path);
    EXPECT_TRUE(failed);
    EXPECT_TRUE(first.contains(QStringLiteral("<br><hr><b>Kita Amsel</b>"))) << first.toStdString();
    // Of the six rows four count: 1001, 1002, the one without number and the refused 1004. The row
    // for CD34 belongs to another client and the one without a surname is passed over, both
    // without a line in the sums. Three are new, and the refused one alone makes the run report a
    // failure.
    for (const char *l : {"<b>Es wurden 4 Personen abgeglichen.</b>", "Es wurden 3 Personen neu angelegt.",
                          "Mitarbeiterin 'Eva Berger' neu angelegt", "Mitarbeiter 'Udo Klein' neu angelegt",
                          "Neue Anstellung angelegt für <b>Udo Klein</b> ab 01.03.2025 mit 19,50 Stunden als "
                          "Sozialpädagoge/in",
                          "' konnte nicht gespeichert werden: NACHNAME ist länger als 35 Zeichen",
                          "Eine Person konnte nicht gespeichert werden."})
        EXPECT_TRUE(first.contains(QString::fromUtf8(l))) << l << "\n" << first.toStdString();
    EXPECT_FALSE(first.contains(QStringLiteral("Zusammenfassung")));
    // Udo Klein shows the edge cases of a field: the function is cut to 40 characters where a long
    // surname is refused, an empty STELLUNG becomes 00, and a missing house number leaves no blank
    // behind the street. Qualification E gives training code 04.
    EXPECT_EQ(staff(1),
              (QStringList{
                  "Ohne|Eva|Hauptstraße 5|94032|Passau|w|1985-03-05|Erzieherin||Erzieherin|05|11|"
                  "Erzieherin, Fachwirtin, Praxisanleitung|2010-09-01||2024-01-15",
                  "Berger|Eva|Hauptstraße 5|94032|Passau|w|1985-03-05|Erzieherin|1001|Erzieherin|05|11|"
                  "Erzieherin, Fachwirtin, Praxisanleitung|2010-09-01||2024-01-15",
                  "Klein|Udo|Hauptstraße|94032|Passau|m|1985-03-05|Erzieherin|1002|Leiter der "
                  "Einrichtung mit einem sehr la|00|04|Erzieherin, Fachwirtin, Praxisanleitung|"
                  "2010-09-01|2026-07-31|2024-01-15",
              }));

    // Klein's employment begins on 2025-03-01 because QUALI SEIT is later than his other two
    // dates. His area is 04, as the function text begins with 'Leiter'.
    EXPECT_EQ(employments(1),
              (QStringList{"|2025-01-01||39.5000|0.0000|A|09|", "1001|2025-01-01||39.5000|0.0000|A|09|",
                           "1002|2025-03-01||19.5000|0.0000|E|04|"}));
    EXPECT_TRUE(staff(2).isEmpty());

    const QString second = importActive(path);
    // Again four persons: 1001 and 1002 are unchanged, 1004 is refused again, and the row without
    // number makes one more staff member because there is nothing to find the first one by.
    // Klein's cut function must not count as a difference here.
    for (const char *l : {"Es wurden 4 Personen abgeglichen.", "Es wurde eine Person neu angelegt.",
                          "2 Personen ohne Änderung."})
        EXPECT_TRUE(second.contains(QString::fromUtf8(l))) << l << "\n" << second.toStdString();
    EXPECT_FALSE(second.contains(QStringLiteral("geändert"))) << second.toStdString();
    EXPECT_EQ(staff(1).size(), 4); // the second "Ohne"
    EXPECT_EQ(employments(1, QStringLiteral("1001")).size(), 1);
}

// A staff member or the employments that cannot be read are none: the person is refused
// with that reason once, and no second staff member or employment is made.
TEST_F(SapStaff, UnreadStaffOrEmploymentsRefuseThePerson)
{
    struct Case
    {
        const char *table, *column, *reason;
    };
    const Case cases[] = {
        {"mitarb", "persid", "Die Mitarbeiter konnten nicht gelesen werden"},
        {"anstell", "arbzeitb", "Die Anstellungen konnten nicht gelesen werden"},
    };
    const QString path = file({row({})});
    importActive(path);
    const QStringList staffWas = staff(1), employmentsWas = employments(1);
    ASSERT_EQ(staffWas.size(), 1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table);
        // Messages from the import that set the scene stay in the list, so only those after this
        // position are judged. The refusal belongs in the protocol; a box would stop an unattended
        // run.
        const qsizetype shown = prompter.messages().size();
        QString text;
        {
            // The block ends before staff() and employments() are read below. These queries use
            // the same columns and would fail as long as the object lives.
            UnreadableColumn refused(session.sqlite().handle(), c.table, c.column);
            text = importActive(path);
        }
        EXPECT_TRUE(failed);
        EXPECT_TRUE(
            text.contains(QStringLiteral(" konnte nicht gespeichert werden: ") + QString::fromUtf8(c.reason)))
            << text.toStdString();
        EXPECT_TRUE(prompter.messages().mid(shown).isEmpty())
            << prompter.messages().mid(shown).join(u'\n').toStdString();
        EXPECT_EQ(staff(1), staffWas);
        EXPECT_EQ(employments(1), employmentsWas);
    }
}

TEST_F(SapStaff, ChangedFieldsAreListedAndAFilledFunctionStays)
{
    importActive(file({row({})}));
    // The file empties the occupation, moves the person and names another function and
    // qualification; the training code stays with the staff record.
    const QString text = importActive(file({row({{"BERUF", ""},
                                                 {"STRASSE", "Ringweg"},
                                                 {"GESCHLECHT", "x"},
                                                 {"FUNKTION", "Leiterin"},
                                                 {"QUALIFIKATION", "E"},
                                                 {"GEBURTSDATUM", "06.03.1985"}})}));
    // The function is missing from the table because the stored one is kept, while an empty BERUF
    // does clear the stored occupation. A value without a label, such as the sex 'x', leaves its
    // cell empty but is stored as it came.
    EXPECT_TRUE(
        text.contains(QStringLiteral("<p>Mitarbeiter <b>Eva Berger</b> geändert<br><table>\r"
                                     "<tr><th>Feld</th><th>VelnarDIVA</th><th>SAP</th></tr>\r"
                                     "<tr><td>Strasse</td><td>Hauptstraße 5</td><td>Ringweg 5</td></tr>\r"
                                     "<tr><td>Geschlecht</td><td>weiblich</td><td></td></tr>\r"
                                     "<tr><td>Geburtsdatum</td><td>05.03.1985</td><td>06.03.1985</td></tr>\r"
                                     "<tr><td>Beruf</td><td>Erzieherin</td><td></td></tr>\r"
                                     "</table></p>")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Es wurde eine Person aktualisiert.")));
    EXPECT_EQ(staff(1), QStringList{"Berger|Eva|Ringweg 5|94032|Passau|x|1985-03-06||1001|Erzieherin|05|11|"
                                    "Erzieherin, Fachwirtin, Praxisanleitung|2010-09-01||2024-01-15"});
    // The employment from the same begin takes the new qualification and work area.
    EXPECT_EQ(employments(1), QStringList{"1001|2025-01-01||39.5000|0.0000|E|04|"});
}

TEST_F(SapStaff, EmploymentsFollowTheRow)
{
    // Each case a person of its own: the employments stored before, the row (25 hours
    // since 01.03.2025 unless said) and what stands afterwards.
    const struct Case
    {
        // The staff number serves as surname too, so that each case has its own name in the
        // protocol, such as 'Eva a', and its lines can be told from those of the others.
        const char *persnr;
        // How the cases differ: an older open employment is closed on the day before (a), one with
        // the same begin is changed in place (b, c), and a second one with that begin is removed
        // (d). Status P is left alone and does not stand in for the new one (e, f). Creditable
        // hours equal to the old hours go back to 0 (b: 30 and 30), while others are kept and told
        // (c: 20 against 19.5).
        QStringList stored; // begin|end|hours|creditable|qualification|area|status
        Cells cells;
        QStringList after;
        const char *line;   // a protocol line of the person, "" for none
        const char *absent; // no such line
    } cases[] = {
        {"a",
         {"2025-01-01||20.0000|0.0000|A|09|"},
         {},
         {"2025-01-01|2025-02-28|20.0000|0.0000|A|09|", "2025-03-01||25.0000|0.0000|A|09|"},
         "Neue Anstellung angelegt für <b>Eva a</b> ab 01.03.2025 mit 25,00 Stunden als Erzieher/in<",
         "Anstellung geändert für <b>Eva a</b>"},
        {"b",
         {"2025-03-01||30.0000|30.0000|A|09|"},
         {},
         {"2025-03-01||25.0000|0.0000|A|09|"},
         "Anstellung geändert für <b>Eva b</b> ab 01.03.2025 mit 25,00 Stunden als Erzieher/in<",
         "bisher: 30,00"},
        {"c",
         {"2025-03-01||19.5000|20.0000|K|09|"},
         {},
         {"2025-03-01||25.0000|20.0000|A|09|"},
         "Anstellung geändert für <b>Eva c</b> ab 01.03.2025 mit 25,00 Stunden als "
         "Erzieher/in<br>(abweichende "
         "anrechenbare Arbeitszeit bisher: 20,00 Stunden)",
         "Neue Anstellung angelegt für <b>Eva c</b>"},
        {"d",
         {"2025-03-01||30.0000|0.0000|A|09|", "2025-03-01||20.0000|0.0000|A|09|"},
         {},
         {"2025-03-01||25.0000|0.0000|A|09|"},
         "Anstellung entfernt für <b>Eva d</b> ab 01.03.2025 mit 20,00 Stunden als Erzieher/in",
         ""},
        {"e",
         {"2025-01-01||20.0000|0.0000|A|09|P"},
         {},
         {"2025-01-01||20.0000|0.0000|A|09|P", "2025-03-01||25.0000|0.0000|A|09|"},
         "Neue Anstellung angelegt für <b>Eva e</b>",
         ""},
        {"f",
         {"2025-03-01||20.0000|0.0000|A|09|P"},
         {},
         {"2025-03-01||20.0000|0.0000|A|09|P", "2025-03-01||25.0000|0.0000|A|09|"},
         "Neue Anstellung angelegt für <b>Eva f</b>",
         ""},
        {"g",
         {"2025-03-01||25.0000|0.0000|A|09|"},
         {},
         {"2025-03-01||25.0000|0.0000|A|09|"},
         "",
         "<b>Eva g</b>"},
        // An employment that ended before the start date does not count: a new one follows.
        {"h",
         {"2024-01-01|2025-02-01|25.0000|0.0000|A|09|"},
         {},
         {"2024-01-01|2025-02-01|25.0000|0.0000|A|09|", "2025-03-01||25.0000|0.0000|A|09|"},
         "Neue Anstellung angelegt für <b>Eva h</b>",
         ""},
    };
    QStringList first, second;
    for (const Case &c : cases) {
        const Cells base = {{"PERSONALNUMMER", c.persnr}, {"NACHNAME", c.persnr}};
        first << row(base);
        // The cells of the case stand last so that they win over the 25 hours and the date shared
        // by the cases.
        Cells cells = base + Cells{{"WOCHENARBEITSZEIT", "2500"}, {"WAZ SEIT", "01.03.2025"}} + c.cells;
        second << row(cells);
    }
    importActive(file(first));
    for (const Case &c : cases) {
        const qint64 adrnr = db().selectValue(QStringLiteral("SELECT adrnr FROM mitarb WHERE persid = ?"),
                                              {Value(QString::fromLatin1(c.persnr))})
                                 .toInt();
        // The first import made each person an employment from 2025-01-01. It has to go, or it
        // would join the ones the case asks for and be closed as in case a.
        ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM anstell WHERE adrnr = ?"), {Value(adrnr)}));
        for (const QString &e : c.stored) {
            const QStringList f = e.split(u'|');
            // Through the business object: its key counter stays in step.
            boanstell a;
            ASSERT_TRUE(a.new_(Value(adrnr)));
            a.ds.set(QStringLiteral("adrnr"), Value(adrnr));
            // An empty end gives an invalid date, which stands for an employment that is still
            // open. The split keeps empty parts, so positions 0 to 6 exist even when the status is
            // empty.
            a.ds.set(QStringLiteral("beginndat"), Value(QDate::fromString(f.at(0), Qt::ISODate)));
            a.ds.set(QStringLiteral("enddat"), Value(QDate::fromString(f.at(1), Qt::ISODate)));
            a.ds.set(QStringLiteral("arbzeit"), Value(Money::fromDouble(f.at(2).toDouble())));
            a.ds.set(QStringLiteral("arbzeitb"), Value(Money::fromDouble(f.at(3).toDouble())));
            a.ds.set(QStringLiteral("qualifik"), Value(f.at(4)));
            a.ds.set(QStringLiteral("arbbereich"), Value(f.at(5)));
            a.ds.set(QStringLiteral("status"), Value(f.at(6)));
            ASSERT_TRUE(a.write()) << a.geterror().toStdString();
        }
    }
    const QString text = importActive(file(second));
    EXPECT_FALSE(failed) << text.toStdString();
    for (const Case &c : cases) {
        QStringList after;
        // section() from field 1 on drops the staff number, which the expected lists do not carry.
        for (const QString &e : employments(1, QString::fromLatin1(c.persnr)))
            after << e.section(u'|', 1);
        EXPECT_EQ(after, c.after) << c.persnr;
        if (*c.line) {
            EXPECT_TRUE(text.contains(QString::fromUtf8(c.line))) << c.line << "\n" << text.toStdString();
        }
        if (*c.absent) {
            EXPECT_FALSE(text.contains(QString::fromUtf8(c.absent))) << c.absent;
        }
    }
    // Eight persons: seven have an employment made, changed or removed, and g alone already has
    // what the row asks for. A change to employments counts as an update of the person even when
    // the staff record stays the same.
    EXPECT_TRUE(text.contains(QStringLiteral("Es wurden 7 Personen aktualisiert.")));
    EXPECT_TRUE(text.contains(QStringLiteral("Eine Person ohne Änderung.")));
}

TEST_F(SapStaff, AGroupRunGivesEachClientItsRowsAndEndsOnTheStartingClient)
{
    // The run starts on client 2, in the middle of the group, so ending there again cannot be a
    // side effect of the order in which the clients are worked through.
    open(2);
    const QString path = file({
        // 3000 comes first for another place and last for Amsel: no repetition across passes.
        row({{"PERSONALNUMMER", "3000"}, {"NACHNAME", "Wechsel"}, {"EINSATZORT KÜRZEL", "EF56"}}),
        row({{"PERSONALNUMMER", "3001"},
             {"EINSATZORT SEIT", "01.09.2020"},
             {"WAZ SEIT", "01.09.2020"},
             {"QUALI SEIT", ""}}),
        row({{"PERSONALNUMMER", "3001"}, {"EINSATZORT KÜRZEL", "CD34"}, {"EINSATZORT SEIT", "01.04.2025"}}),
        row({{"PERSONALNUMMER", "3002"}, {"NACHNAME", "Dachs"}, {"EINSATZORT KÜRZEL", "EF/56"}}),
        row({{"PERSONALNUMMER", "3000"}, {"NACHNAME", "Wechsel"}}),
    });
    prompter.expectOpenFile(path);
    diJvlSAPPersonal imp;
    imp.batchImport(true, 1);
    EXPECT_FALSE(imp.failed());
    const QString text = protocol(imp);
    EXPECT_EQ(ctx.clientNumber(), 2);
    EXPECT_EQ(visits.last(), 2);
    for (const char *l : {"<b>Kita Amsel</b>", "<b>Kita Biber</b>", "<b>Kita Dachs</b>",
                          "Anstellung für <b>Eva Berger</b> ab 01.09.2020 zum 31.03.2025 abgeschlossen<br />",
                          "<br><hr><b>Zusammenfassung:</b>", "<b>Es wurden 5 Personen abgeglichen.</b>",
                          "Es wurden 5 Personen neu angelegt."})
        EXPECT_TRUE(text.contains(QString::fromUtf8(l))) << l << "\n" << text.toStdString();
    // One employment is closed and no other: 3001 leaves Amsel for Biber on 01.04.2025, so Amsel's
    // ends on 2025-03-31. 3000 has rows for Amsel and Dachs with the same dates, neither place
    // follows the other, and both employments stay open.
    EXPECT_EQ(text.count(QStringLiteral("abgeschlossen")), 1) << text.toStdString();
    EXPECT_EQ(employments(1), (QStringList{"3000|2025-01-01||39.5000|0.0000|A|09|",
                                           "3001|2020-09-01|2025-03-31|39.5000|0.0000|A|09|"}));
    EXPECT_EQ(employments(2), QStringList{"3001|2025-04-01||39.5000|0.0000|A|09|"});
    EXPECT_EQ(employments(3), (QStringList{"3000|2025-01-01||39.5000|0.0000|A|09|",
                                           "3002|2025-01-01||39.5000|0.0000|A|09|"}));

    // The same file again changes nothing in any client.
    QStringList before;
    for (qint64 n : {1, 2, 3})
        before << staff(n) << employments(n);
    // Back has already returned to client 2 after each read; opening it once more states the
    // starting point of the second run.
    open(2);
    prompter.expectOpenFile(path);
    diJvlSAPPersonal again;
    again.batchImport(true, 1);
    QStringList after;
    for (qint64 n : {1, 2, 3})
        after << staff(n) << employments(n);
    EXPECT_EQ(after, before);
    const QString text2 = protocol(again);
    EXPECT_FALSE(text2.contains(QStringLiteral("neu angelegt"))) << text2.toStdString();
    EXPECT_FALSE(text2.contains(QStringLiteral("geändert"))) << text2.toStdString();
}

TEST_F(SapStaff, TheFolderRunMovesWhatItReadAndLeavesAWrongFile)
{
    const QString source = dir.path() + QStringLiteral("/in/"), done = dir.path() + QStringLiteral("/done/");
    QDir().mkpath(source);
    QDir().mkpath(done);
    iniSet(sysini, QStringLiteral("ImportSAPPERSONAL"), QStringLiteral("QuellPfad"), Value(source));
    iniSet(sysini, QStringLiteral("ImportSAPPERSONAL"), QStringLiteral("ZielPfad"), Value(done));
    // file() writes beside the input folder, and the rename moves the finished file in. b.csv
    // stays short of the required columns and is the one the run must leave where it is.
    ASSERT_TRUE(QFile::rename(file({row({})}, QStringLiteral("a.csv")), source + QStringLiteral("a.csv")));
    QFile wrong(source + QStringLiteral("b.csv"));
    ASSERT_TRUE(wrong.open(QIODevice::WriteOnly));
    wrong.write("PERSONALNUMMER;NACHNAME\r\n1001;Berger\r\n");
    wrong.close();
    ASSERT_TRUE(importJvl_SAP_PERSONALDIR(true, 0) == false); // the wrong file is a failure of the run
    EXPECT_FALSE(QFileInfo::exists(source + QStringLiteral("a.csv")));
    // The target folder gets a subfolder for the day, 20250601 from the clock set in SetUp.
    EXPECT_TRUE(QFileInfo::exists(done + QStringLiteral("20250601/a.csv")));
    EXPECT_TRUE(QFileInfo::exists(source + QStringLiteral("b.csv")));
    EXPECT_EQ(employments(1).size(), 1);
}

TEST_F(SapStaff, WhatTheRunCannotDoItSays)
{
    // A file without the place column is refused in a box, before any protocol.
    const QString wrong = dir.path() + QStringLiteral("/falsch.txt");
    QFile w(wrong);
    ASSERT_TRUE(w.open(QIODevice::WriteOnly));
    w.write("PERSONALNUMMER;NACHNAME\r\n1001;Berger\r\n");
    w.close();
    prompter.expectOpenFile(wrong);
    diJvlSAPPersonal refused;
    // Called without the argument the other tests pass, so that the refusal comes as a message
    // box.
    refused.import();
    EXPECT_TRUE(refused.protocolFiles().isEmpty());
    EXPECT_TRUE(prompter.messages().contains(
        QStringLiteral("Die ausgewählte Datei entspricht nicht dem erwarteten Format!")))
        << prompter.messages().join(u'\n').toStdString();
    // The folder of the chosen file is remembered although the file was refused, in the system's
    // notation and with a separator at the end.
    EXPECT_EQ(iniGet(userini, QStringLiteral("Import"), QStringLiteral("SAPImportPfad")),
              QDir::toNativeSeparators(dir.path()) + QDir::separator());

    // A group without clients has nobody to import for.
    const QString path = file({row({{"QUALI SEIT", ""}, {"WAZ SEIT", ""}, {"EINSATZORT SEIT", ""}})});
    prompter.expectOpenFile(path);
    diJvlSAPPersonal none;
    // The file itself is in order here; the empty group alone makes the run fail, and no protocol
    // is begun.
    none.batchImport(true, 9);
    EXPECT_TRUE(none.failed());
    EXPECT_TRUE(none.protocolFiles().isEmpty());
    EXPECT_TRUE(prompter.messages().contains(QStringLiteral("Es konnten keine Mandanten ermittelt werden!")));

    // A client without short name takes no row; a row without any "since" date makes the
    // staff member without employment.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE sys.sysman SET kname = '' WHERE mannr = 2")));
    prompter.expectOpenFile(path);
    diJvlSAPPersonal imp;
    imp.batchImport(true, 1);
    const QString text = protocol(imp);
    EXPECT_TRUE(
        text.contains(QStringLiteral("<br><hr><b>Kita Biber</b>\r\n<span class=\"red\">Bei dem Mandanten "
                                     "ist keine Kurzbezeichnung angegeben!</span><br />\r\n<b>Es konnten "
                                     "keine Personen eingelesen werden.</b>")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Für <b>Eva Berger</b> wurde keine Anstellung angelegt")));
    EXPECT_EQ(staff(1).size(), 1);
    EXPECT_TRUE(employments(1).isEmpty());
}

} // namespace

TEST_F(SapStaff, ATrainingCodeTheShippedListLacksStaysEmptyAndIsTold)
{
    // Qualification O maps to code 38, which the statistics list does not hold: the staff
    // member is taken without it, the protocol names the code; on a later change it is not
    // written either. A code of the list (K: 06) is written as before. The file is in the
    // Windows code page: a name of its letters beyond Latin-1.
    const QString text = importActive(file({row({{"QUALIFIKATION", "O"}, {"VORNAME", "Šárka"}}),
                                            row({{"PERSONALNUMMER", "1002"}, {"QUALIFIKATION", "K"}})}));
    EXPECT_TRUE(
        text.contains(QStringLiteral("Zur Qualifikation 'O' von <b>Šárka Berger</b> gibt es den "
                                     "Berufsausbildungsabschluss '38' in der Liste der Statistik-Codes "
                                     "nicht; er bleibt leer.")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Es wurden 2 Personen neu angelegt."))) << text.toStdString();
    // Fields 8 and 11 of a staff() line, counted from 0, are the staff number and the training
    // code. A column added to that query before them would shift both.
    const auto training = [this] {
        QStringList out;
        for (const QString &s : staff(1))
            out << s.section(u'|', 8, 8) + u'=' + s.section(u'|', 11, 11);
        return out;
    };
    EXPECT_EQ(training(), (QStringList{"1001=", "1002=06"}));

    // The new STELLUNG gives both persons a change in the staff record itself. For 1002 the
    // qualification goes from K to O, so the stored 06 is not kept: 38 is not in the list, and the
    // code ends up empty. The protocol names 1002 as Eva Berger, the default name of row().
    const QString again =
        importActive(file({row({{"QUALIFIKATION", "O"}, {"VORNAME", "Šárka"}, {"STELLUNG", "6"}}),
                           row({{"PERSONALNUMMER", "1002"}, {"QUALIFIKATION", "O"}, {"STELLUNG", "6"}})}));
    EXPECT_TRUE(again.contains(QStringLiteral("Zur Qualifikation 'O' von <b>Eva Berger</b> gibt es den "
                                              "Berufsausbildungsabschluss '38'")))
        << again.toStdString();
    EXPECT_EQ(training(), (QStringList{"1001=", "1002="}));
}

TEST_F(SapStaff, AColumnTheFileLacksIsToldAndReadsAsEmpty)
{
    // The file without the occupation and the certificate's date: the rows are taken, those
    // fields stay empty, and the protocol names both columns once.
    const QStringList left = {"BERUF", "DATUM FÜHRUNGSZEUGNIS"};
    // Cells are dropped by their position in kColumns, so the same function serves the header and
    // the row. It relies on no value holding a semicolon.
    const auto without = [&](const QString &line) {
        QStringList cells = line.split(u';'), kept;
        for (int i = 0; i < kColumns.size(); ++i)
            if (!left.contains(kColumns.at(i)))
                kept << cells.value(i);
        return kept.join(u';');
    };
    const QString path = dir.path() + QStringLiteral("/ohne.csv");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    QStringEncoder cp("windows-1252");
    f.write(cp.encode(without(kColumns.join(u';')) + QStringLiteral("\r\n") +
                      without(row({{"VORNAME", "Šárka"}})) + QStringLiteral("\r\n")));
    f.close();
    const QString text = importActive(path);
    EXPECT_EQ(
        text.count(QStringLiteral("Der Datei fehlen die Spalten BERUF, DATUM FÜHRUNGSZEUGNIS; sie werden "
                                  "leer gelesen.")),
        1)
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Mitarbeiterin 'Šárka Berger' neu angelegt")))
        << text.toStdString();
    // The gaps are the occupation before the staff number and the certificate's date at the very
    // end. The fields behind the dropped columns still hold their own values, so cells are found
    // by heading and not by position.
    EXPECT_EQ(staff(1),
              QStringList{"Berger|Šárka|Hauptstraße 5|94032|Passau|w|1985-03-05||1001|Erzieherin|05|11|"
                          "Erzieherin, Fachwirtin, Praxisanleitung|2010-09-01||"});

    // The whole file names no lack.
    EXPECT_FALSE(importActive(file({row({})})).contains(QStringLiteral("Der Datei fehl")));
}
