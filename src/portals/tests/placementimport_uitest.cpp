// A placement portal's file through the menu's XML import: chosen, recognised, imported
// into the active client with its protocol, matched against the children the client
// knows; the same file again changes nothing.

#include "app/xprofile.h"
#include "portalfixture.h"
#include "portals/forms/portalmatch.h"
#include "portals/placementimport.h"
#include "portals/xmlentry.h"
#include "support/initestaccess.h"
#include "support/unreadablecolumn.h"
#include "support/widgets.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTableView>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

// Runs the menu entry as a user would: the prompts are scripted before the call, a handler answers
// the matching window, and the results are read from the protocol file and the tables. Four known
// children are set up for each test, and the counts in the expectations start from them.
class PlacementRun : public PortalFixture
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, since the temporary folder and the context are used right
        // after it.
        PortalFixture::SetUp();
        ctx.setPath(Folder::Tmp, dir.path() + QStringLiteral("/tmp"));
        ctx.setPath(Folder::User, dir.path() + QStringLiteral("/user"));
        QDir().mkpath(dir.path() + QStringLiteral("/user"));
        QDir().mkpath(dir.path() + QStringLiteral("/in"));
        // A settings file of its own lets the tests check the remembered import folder.
        userini.cinifilename = dir.path() + QStringLiteral("/user.ini");
        ctx.setIni(IniScope::User, &userini);
        registerPortalMatchForms();
        addKind(QStringLiteral("Amsel"), QStringLiteral("Ida"), QDate(2021, 2, 4), QStringLiteral("84028"),
                QStringLiteral("Lindenweg 1"));
        addKind(QStringLiteral("Brandl"), QStringLiteral("Leo"), QDate(2021, 6, 11), QStringLiteral("84028"),
                QStringLiteral("Ahornweg 2"));
        addKind(QStringLiteral("Christ"), QStringLiteral("Mia"), QDate(2020, 9, 23), QStringLiteral("84028"),
                QStringLiteral("Birkenweg 3"));
        // Dorn is added last, so his number is the highest of the known children and "kindnr >
        // dorn" selects exactly the imported ones. His address differs from the file on purpose of
        // the matching.
        dorn = addKind(QStringLiteral("Dorn"), QStringLiteral("Tom"), QDate(2020, 12, 30),
                       QStringLiteral("84028"), QStringLiteral("Alte Str. 1"));
    }
    void TearDown() override
    {
        // The settings object is a member and goes with the fixture, so the context must give up
        // its pointer before that.
        ctx.setIni(IniScope::User, nullptr);
        // A scripted prompt that was never shown fails the test here. A test therefore only has to
        // script what it expects and need not check that it came.
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    }

    // A fixture file in the user's import folder, optionally changed; its path.
    QString input(const char *name, const QString &from = QString(), const QString &to = QString())
    {
        QFile src(QStringLiteral(KITA_SOURCE_DIR "/src/portals/tests/data/") + QString::fromLatin1(name));
        EXPECT_TRUE(src.open(QIODevice::ReadOnly));
        QByteArray bytes = src.readAll();
        if (!from.isEmpty())
            bytes.replace(from.toUtf8(), to.toUtf8());
        const QString path = dir.path() + QStringLiteral("/in/") + QString::fromLatin1(name);
        QFile out(path);
        // Truncate lets one test write the same file name several times, with other changes. The
        // file is closed when the function returns, so the content is on disk before the import
        // opens it.
        EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
        return path;
    }

    // The menu entry's run over the file; the text of the protocol shown, its lines joined.
    QString runEntry(const QString &file, const std::function<void()> &expect = {})
    {
        prompter.expectOpenFile(file);
        if (expect)
            expect();
        // Prompts of earlier runs stay in the list. Counting them first limits the search to this
        // run, and going backwards takes its last protocol.
        const int before = int(prompter.prompts().size());
        importQARNPortal();
        for (int i = int(prompter.prompts().size()) - 1; i >= before; --i)
            if (prompter.prompts().at(i).kind == ScriptedPrompter::Kind::Protocol) {
                // For a protocol the prompt carries the file's path, not its content.
                QFile f(prompter.prompts().at(i).text);
                EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
                shownProtocol = f.fileName();
                // One protocol line per call: the lines are joined for the checks.
                return QString::fromUtf8(f.readAll()).remove(u'\r').remove(u'\n');
            }
        // A run that shows no protocol gives an empty text, and shownProtocol then still names the
        // one before.
        return QString();
    }

    // The import works in a folder named after the facility number; a finished file moves on to
    // "import" below it.
    QString facility() const { return dir.path() + QStringLiteral("/tmp/Bedarfsanmeldungen/123456/"); }

    // One text holds the counts of children, links, person links, addresses, bookings and
    // messages, followed by the children's streets and postcodes, so two equal states rule out a
    // changed address too. Tests that only need children and links compare the first four
    // characters, such as "4/0/", which works while both counts have one digit.
    QString state()
    {
        return one(QStringLiteral(
            "SELECT (SELECT count(*) FROM kind) || '/' || (SELECT count(*) FROM portal) || '/' || (SELECT "
            "count(*) FROM erzber) || '/' || (SELECT count(*) FROM adressen) || '/' || (SELECT count(*) FROM "
            "belegung) || '/' || (SELECT count(*) FROM portalm) || '/' || (SELECT group_concat(strasse || "
            "plz, "
            "';') FROM kind)"));
    }

    xprofile userini;
    qint64 dorn = 0;
    QString shownProtocol;
};

TEST_F(PlacementRun, TenRegistrationsAreMatchedCreatedAndTheSameFileAgainChangesNothing)
{
    const QString file = input("qarn_zehn.xml");
    const QString question =
        QStringLiteral("Die Importdatei enthält Bedarfsanmeldungen für das Jahr 2025 für die "
                       "Einrichtung\r\rKita Sonnenschein\r\r");
    // The question has to be scripted again for each run, so it is kept as a callback both runs
    // use.
    const auto yes = [this, &question] { prompter.expectQuestion(question, true); };
    QStringList shown;
    whenModal([&shown](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Kind auswählen"));
        // The shown fields are first name, surname, street, postcode and town. A star is added to
        // those the window marks as different, so one list checks values and marks together.
        for (int i : {1, 2, 5, 6, 7})
            if (auto *e = control<QLineEdit>(w, QStringLiteral("txtExt%1").arg(i)))
                shown << e->text() + (e->property("differs").toBool() ? QStringLiteral("*") : QString());
        // The click ends the window. Without it the import would keep waiting in the modal loop.
        clickButton(w, QStringLiteral("Kind ist identisch -  Daten abgleichen"));
    });
    const QString protocol = runEntry(file, yes);
    // The moved child was offered with its new address marked.
    EXPECT_EQ(shown, QStringList({"Tom", "Dorn", "Neue Straße 5*", "84030*", "Ergolding*"}));
    // The day in the file name and in the heading is fixed at 6 October 2025, so the test relies
    // on the fixture's clock and not on the real date.
    EXPECT_TRUE(shownProtocol.contains(QStringLiteral("/log/ImportBA-log-20251006-")));
    EXPECT_TRUE(
        protocol.contains(QStringLiteral("Informationen zum Import von Bedarfsanmeldungen vom 06.10.2025")));
    // The protocol names the prepared copy, whose name is in capitals, and not the file as chosen.
    EXPECT_TRUE(protocol.contains(QStringLiteral(
        "Import für Einrichtung <b>Kita Sonnenschein</b> für 2025 aus Datei 'QARN_ZEHN.XML':")));
    EXPECT_TRUE(protocol.contains(QStringLiteral("Differenzen bei Kind <b>Tom Dorn</b> festgestellt.")));
    EXPECT_TRUE(
        protocol.contains(QStringLiteral("<th>Feld</th><th>VelnarDIVA</th><th>Qarn-Bedarfsanmeldung</th>")))
        << protocol.toStdString();
    EXPECT_TRUE(protocol.contains(QStringLiteral("Strasse</td><td>Alte Str. 1</td><td>Neue Straße 5")));
    EXPECT_TRUE(
        protocol.contains(QStringLiteral("Es wurden 10 Kinder eingelesen!</b><br>10 Kinder gelesen, 10 "
                                         "übernommen, 0 abgewiesen<br>- 6 Kinder neu angelegt<br>- "
                                         "4 Kinder verbunden")))
        << protocol.toStdString();
    EXPECT_TRUE(protocol.contains(QStringLiteral(
        "Kind <b>Paul Eder</b> wurde importiert.<br>- Bezugsperson Anna Eder (Mutter) wurde "
        "angelegt.<br>- Bezugsperson Bernd Eder (Vater) wurde angelegt.<br>- Bezugsperson Gerda "
        "Eder-Oma (Großmutter) wurde angelegt.<br>- Buchung ab 01.09.2025 wurde angelegt.")));
    // Every child carries its link with the registration's id; the known ones keep their record.
    EXPECT_EQ(one(QStringLiteral("SELECT kindnr FROM portal WHERE extid = 'Q-4'")), QString::number(dorn));
    EXPECT_EQ(one(QStringLiteral("SELECT group_concat(DISTINCT poid) FROM portal")), QStringLiteral("BA"));
    // Street and postcode are joined without a space: "Alte Str. 1" and "84028" read as "Alte Str.
    // 184028". The new address from the file is reported in the protocol but not written.
    EXPECT_EQ(one(QStringLiteral("SELECT strasse || plz FROM kind WHERE kindnr = ?"), {Value(dorn)}),
              QStringLiteral("Alte Str. 184028"));
    // Reads the first two new children with status, persons and the booking from 1 September 2025.
    // The "-" marks them as open, and the "/1" after the times is lunch.
    EXPECT_EQ(
        rows(QStringLiteral(
                 "SELECT k.name || ':' || k.status || ':' || (SELECT group_concat(e.bezzukind) FROM erzber e "
                 "WHERE e.kindnr = k.kindnr) || ':' || (SELECT group_concat(b.zeiten || '/' || b.mittagvpfl) "
                 "FROM belegung b WHERE b.kindnr = k.kindnr AND b.belvon = '2025-09-01') FROM kind k WHERE "
                 "k.kindnr > ? ORDER BY k.kindnr LIMIT 2"),
             {Value(dorn)}),
        QStringList(
            {"Eder:-:Mutter,Vater,Großmutter:07:30|13:30#|13:30#08:00|12:00#08:00|12:00#08:00|12:00#|/1",
             "Fuchs:-:Mutter,Vater:07:30|13:30#|13:30#08:00|12:00#08:00|12:00#08:00|12:00#|/1"}));
    // Linked children get a message as well as new ones, so there are ten and not six.
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM portalm WHERE typ = 'I' AND vorgang = 'NEW'")),
              QStringLiteral("10"));
    // The chosen file stays; its prepared copy went into "import" under the name in capitals.
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_TRUE(QFile::exists(facility() + QStringLiteral("import/QARN_ZEHN.XML")));
    // The copy is moved, not copied a second time: it must be gone from the facility folder.
    EXPECT_FALSE(QFile::exists(facility() + QStringLiteral("QARN_ZEHN.XML")));
    EXPECT_EQ(iniGet(userini, QStringLiteral("Import"), QStringLiteral("PfadImportBA")),
              QDir::toNativeSeparators(dir.path() + QStringLiteral("/in/")));

    // No handler is set for a matching window in the second run. The moved child is recognised by
    // its link and not offered again.
    const QString before = state();
    const QString second = runEntry(file, yes);
    EXPECT_EQ(state(), before);
    EXPECT_EQ(second.count(QStringLiteral("(keine Änderung seit letztem Import)")), 10);
    // Unchanged records still count as taken over, so the line reads 10 of 10 although nothing was
    // written.
    EXPECT_TRUE(second.contains(QStringLiteral("Es wurden 10 Kinder eingelesen!</b><br>10 Kinder gelesen, 10 "
                                               "übernommen, 0 abgewiesen<br>- 10 Kinder ohne Änderung</p>")))
        << second.toStdString();
}

TEST_F(PlacementRun, CancellingInTheMatchingDialogKeepsWhatWasDoneAndCountsTheFileAsRead)
{
    whenModal([](QWidget *w) {
        auto *list = w->findChild<QTableView *>();
        // The key press has to reach the list, so the list gets the focus before Escape is sent.
        list->setFocus();
        press(list, Qt::Key_Escape);
    });
    const QString protocol = runEntry(input("qarn_zehn.xml"), [this] {
        prompter.expectQuestion(QStringLiteral("Bedarfsanmeldungen für das Jahr 2025"), true);
        // Leaving the window does not end the import by itself; a further question follows, and
        // the answer "cancel" is what stops the whole run.
        prompter.expectChoice(QStringLiteral("Möchten Sie den Importvorgang komplett abbrechen"),
                              QStringLiteral("cancel"));
    });
    // The cancelled record counts as read; the three before it stay linked.
    EXPECT_TRUE(protocol.contains(QStringLiteral("<b>Der Importvorgang wurde abgebrochen!</b>")));
    // Amsel, Brandl and Christ are linked without a question, then Dorn opens the window as the
    // fourth record: 4 read, 3 taken, 1 refused.
    EXPECT_TRUE(protocol.contains(QStringLiteral("Es wurden 3 Kinder eingelesen!</b><br>4 Kinder gelesen, 3 "
                                                 "übernommen, 1 abgewiesen<br>- 3 Kinder verbunden")))
        << protocol.toStdString();
    // Four children and three links: no new child was made, and the links already written were not
    // taken back.
    EXPECT_EQ(state().left(4), QStringLiteral("4/3/"));
    EXPECT_TRUE(QFile::exists(facility() + QStringLiteral("import/QARN_ZEHN.XML")));
}

TEST_F(PlacementRun, TheEntryStopsWithItsMessageBeforeAnythingIsImported)
{
    // Opening and closing tag both end in this text, so both change and the file stays
    // well-formed; only the case of the name no longer matches.
    const QString other =
        input("vlkomm_zusage.xml", QStringLiteral("DIDI-VLKOMM>"), QStringLiteral("DIDI-vlKOMM>"));
    // The three cases follow the order of the entry's own checks: no file chosen, file not there,
    // format not recognised. Each must show its message and leave no scripted prompt behind.
    const std::pair<QString, QString> cases[] = {
        {QString(), QStringLiteral("Sie haben keine Datei ausgewählt. Der Import wird abgebrochen!")},
        {dir.path() + QStringLiteral("/in/fehlt.xml"),
         QStringLiteral("Die angegebene Datei '") + dir.path() +
             QStringLiteral("/in/fehlt.xml'existiert nicht. Der Import wird abgebrochen!")},
        {other, QStringLiteral("Das Format der gewählten Datei konnte nicht identifiziert werden!")},
    };
    for (const auto &[file, message] : cases) {
        prompter.expectOpenFile(file);
        prompter.expectMessage(message);
        importQARNPortal();
    }
    // The four known children and no link: none of the three runs got as far as a record.
    EXPECT_EQ(state().left(4), QStringLiteral("4/0/"));
    // Only the chosen file's folder is remembered.
    EXPECT_EQ(iniGet(userini, QStringLiteral("Import"), QStringLiteral("PfadImportBA")),
              QDir::toNativeSeparators(dir.path() + QStringLiteral("/in/")));
}

TEST_F(PlacementRun, QarnAnsweredNoReadsNothing)
{
    // The question is matched by a part of its text, here another part than in the tests before. A
    // "no" still produces a protocol, which names the file as cancelled.
    const QString protocol = runEntry(input("qarn_zehn.xml"), [this] {
        prompter.expectQuestion(
            QStringLiteral("Sollen diese Bedarfsanmeldungen jetzt in den aktuellen Mandanten"), false);
    });
    EXPECT_TRUE(protocol.contains(QStringLiteral("Import aus Datei 'QARN_ZEHN.XML' wurde abgebrochen!")));
    EXPECT_EQ(state().left(4), QStringLiteral("4/0/"));
}

TEST_F(PlacementRun, AVlKommOfferOfAnotherFacilityIsRefusedAndOneOfThisFacilityImported)
{
    // With the number changed to 999 the offer belongs to another facility. The whole file is
    // refused with a message, not just the record.
    const QString refused =
        runEntry(input("vlkomm_zusage.xml", QStringLiteral("123 456"), QStringLiteral("999")), [this] {
            prompter.expectMessage(
                QStringLiteral("Die Einrichtungsnummer aus der Importdatei stimmt nicht mit "
                               "der Einrichtungsnummer des aktiven Mandanten überein.\r\rDer "
                               "Import wird abgebrochen!"));
        });
    EXPECT_TRUE(
        refused.contains(QStringLiteral("Aus der Datei konnten keine Informationen eingelesen werden!")));
    // A refused file must not end with a count of imported children.
    EXPECT_FALSE(refused.contains(QStringLiteral("Kinder importiert")));
    EXPECT_EQ(state().left(4), QStringLiteral("4/0/"));
    // The refused copy stays in the facility folder and is not moved to "import" as a finished one
    // is.
    EXPECT_TRUE(QFile::exists(facility() + QStringLiteral("VLKOMM_ZUSAGE.XML")));

    // The unchanged file writes the number as "123 456" while the facility's is 123456, so the
    // space must not matter in the comparison. No question is scripted, because this format asks
    // none.
    const QString protocol = runEntry(input("vlkomm_zusage.xml"));
    EXPECT_TRUE(shownProtocol.contains(QStringLiteral("/log/Import-vlKOMM-log-")));
    EXPECT_TRUE(protocol.contains(QStringLiteral("Kind <b>Jürgen Müller</b> wurde importiert.")));
    EXPECT_TRUE(protocol.contains(QStringLiteral("Es wurde ein Kind importiert!")));
    // The link is stored under "VL" with the registration's id, where Qarn and KitaVM use "BA".
    EXPECT_EQ(one(QStringLiteral("SELECT poid || ':' || extid FROM portal")), QStringLiteral("VL:A1"));
    // The link with the lowest number belongs to the first person of the record, so the persons
    // are stored in the file's order.
    EXPECT_EQ(
        one(QStringLiteral("SELECT a.anrede || ' ' || a.vorname || ':' || e.bezzukind FROM erzber e JOIN "
                           "adressen a ON a.adrnr = e.adrnr ORDER BY e.idnr LIMIT 1")),
        QStringLiteral("Frau Käthe:Mutter"));
    // A start outside the day's window is stored as it came, and the "/1" shows the crèche mark
    // set.
    EXPECT_EQ(one(QStringLiteral("SELECT zeiten || '/' || krippenk FROM belegung")),
              QStringLiteral("05:30|12:00#08:00|12:00#|#|#|/1"));
}

// Renaming the attribute "Saison" takes the year out of the header. The question is built from the
// header, so it is left out, the protocol says so, and the records are read all the same.
TEST_F(PlacementRun, AQarnFileWithoutItsHeaderIsImportedWithoutTheQuestion)
{
    // Dorn still needs an answer in the matching window; here his record is turned down.
    whenModal([](QWidget *w) { clickButton(w, QStringLiteral("Dieses Kind nicht importieren")); });
    const QString protocol =
        runEntry(input("qarn_zehn.xml", QStringLiteral("Saison=\"2025\""), QStringLiteral("Jahr=\"2025\"")));
    EXPECT_TRUE(protocol.contains(
        QStringLiteral("Die Kopfzeilen der Importdatei 'QARN_ZEHN.XML' konnten nicht ausgewertet werden!")));
    EXPECT_TRUE(protocol.contains(QStringLiteral("10 Kinder gelesen, "))) << protocol.toStdString();
}

// A booking whose school or municipality cannot be read is not written with none: the child
// of the booking is left whole, the protocol names it with the reason, and no box is shown.
TEST_F(PlacementRun, AChildWhoseSchoolOrMunicipalityCannotBeReadIsNotImported)
{
    const struct
    {
        const char *table, *reason, *child;
    } cases[] = {
        // Every new child's booking needs its municipality: none of them is made.
        {"gemeinde", "die Gemeinden konnten nicht gelesen werden", "Paul Eder"},
        {"schule", "die Schulen konnten nicht gelesen werden", "Lena Fuchs"},
    };
    // The order matters: with the municipalities unreadable no new child is made, so Lena Fuchs is
    // still unknown when the second case runs.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table);
        // Dorn is turned down in each case and so never gets a link, which means the window comes
        // up again and needs its handler in every pass.
        whenModal([](QWidget *w) { clickButton(w, QStringLiteral("Dieses Kind nicht importieren")); });
        // Messages are counted from here on, so those of the case before do not disturb the check
        // that no box is shown.
        const qsizetype before = prompter.messages().size();
        QString protocol;
        {
            // The column is unreadable only within this block. The next case expects the schools
            // as the reason, which needs the municipalities to be readable again.
            UnreadableColumn unreadable(session.sqlite().handle(), c.table, "bez");
            protocol = runEntry(
                input("qarn_zehn.xml", QStringLiteral("Saison=\"2025\""), QStringLiteral("Jahr=\"2025\"")));
        }
        EXPECT_EQ(prompter.messages().mid(before), QStringList());
        EXPECT_TRUE(protocol.contains(QStringLiteral("Kind ") + QString::fromUtf8(c.child) +
                                      QStringLiteral(" konnte nicht gespeichert werden: ") +
                                      QString::fromUtf8(c.reason)))
            << protocol.toStdString();
        // The surname is everything after the first space: "Paul Eder" gives "Eder". No row may
        // exist under it, so a failed booking also leaves no child without one.
        const QString name = QString::fromUtf8(c.child).section(u' ', 1);
        EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM kind WHERE name = ?"), {Value(name)}),
                  QStringLiteral("0"));
    }
}

// A nationality the offer names that cannot be looked up is no "none fits": the child is not
// made with an empty code, the protocol names it with the reason, and no box is shown.
TEST_F(PlacementRun, AChildWhoseNationalityCannotBeLookedUpIsNotImported)
{
    // The nationality is named once for the child and once for a guardian. Both must have the same
    // effect, so a failure at a person refuses the whole child.
    const struct
    {
        const char *who, *after, *element;
    } cases[] = {
        {"child", "<KIND_PLZ>84028</KIND_PLZ>", "KIND_STAATSANGEHOERIGKEIT"},
        {"guardian", "<EB1_MOBIL>0170 1</EB1_MOBIL>", "EB1_STAATSANGEHOERIGKEIT"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.who);
        const QString after = QString::fromLatin1(c.after), element = QString::fromLatin1(c.element);
        // The new element goes right behind one that is in the fixture, for example
        // "<KIND_PLZ>84028</KIND_PLZ><KIND_STAATSANGEHOERIGKEIT>tuerkisch</KIND_STAATSANGEHOERIGKEIT>".
        // The value is plain ASCII because input() inserts UTF-8 bytes, which an umlaut in this
        // Windows-1252 file would not survive.
        const QString file = input("vlkomm_zusage.xml", after,
                                   after + u'<' + element + QStringLiteral(">tuerkisch</") + element + u'>');
        const qsizetype before = prompter.messages().size();
        QString protocol;
        {
            // Makes the lookup itself fail. That is a different result from a nationality that is
            // looked up and not found, which only goes into the remark.
            UnreadableColumn unreadable(session.sqlite().handle(), "stangeh", "bez");
            protocol = runEntry(file);
        }
        EXPECT_EQ(prompter.messages().mid(before), QStringList());
        EXPECT_TRUE(
            protocol.contains(QStringLiteral("Kind Jürgen Müller konnte nicht gespeichert werden: die "
                                             "Staatsangehörigkeiten konnten nicht gelesen werden")))
            << protocol.toStdString();
        // Nothing was stored, so the second case starts from the same four children as the first.
        EXPECT_EQ(state().left(4), QStringLiteral("4/0/"));
    }
}

TEST_F(PlacementRun, OnlyDivaVMOffersBecomeActiveChildrenWhenTheImportGoesIntoTheStock)
{
    // These settings are local to the test, so the context has to let go of them before the
    // function ends.
    xprofile sysini;
    sysini.cinifilename = dir.path() + QStringLiteral("/sys.ini");
    ctx.setIni(IniScope::System, &sysini);
    // With this setting at 1 the KitaVM children get "+", the status of an active child, while the
    // VlKomm child stays at "-".
    iniSet(sysini, QStringLiteral("Portal"), QStringLiteral("ImportInBestand"), Value(QStringLiteral("1")));
    runEntry(input("kitavm_zusagen.xml"));
    runEntry(input("vlkomm_zusage.xml"));
    ctx.setIni(IniScope::System, nullptr);
    // Ordering by number gives the order of import: the two children of the first file, then the
    // one of the second.
    EXPECT_EQ(rows(QStringLiteral("SELECT k.name || ':' || k.status FROM kind k JOIN portal p ON p.kindnr = "
                                  "k.kindnr ORDER BY k.kindnr")),
              QStringList({"Özdemir:+", "Berg:+", "Müller:-"}));
}

// The same file without the setting: both children are stored with "-", which shows that the
// status comes from the setting and not from the file.
TEST_F(PlacementRun, DivaVMOffersBecomeOpenChildren)
{
    const QString protocol = runEntry(input("kitavm_zusagen.xml"));
    EXPECT_TRUE(shownProtocol.contains(QStringLiteral("/log/ImportVM-log-")));
    EXPECT_TRUE(protocol.contains(QStringLiteral("Es wurden 2 Kinder eingelesen!</b><br>2 Kinder gelesen, 2 "
                                                 "übernommen, 0 abgewiesen<br>- 2 Kinder neu angelegt")));
    // The registration date is stored as ISO text. Each child has its own, 1 and 2 March, so a
    // date carried over from one record to the next would show.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT k.name || ':' || k.status || ':' || k.anmdat || ':' || p.poid FROM kind "
                            "k JOIN portal p ON p.kindnr = k.kindnr ORDER BY k.kindnr")),
        QStringList({"Özdemir:-:2025-03-01:BA", "Berg:-:2025-03-02:BA"}));
}

} // namespace
} // namespace kita::test
