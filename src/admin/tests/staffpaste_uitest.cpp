// The staff clipboard between clients as a user works it: the copy of marked staff
// members into "dm.txt" and the paste dialog with its options.

#include "admin/clipboard.h"
#include "admin/forms/clipboardforms.h"
#include "children/childbos.h"
#include "data/clientschema.h"
#include "data/cursors.h"
#include "data/sysids.h"
#include "support/clientfixture.h"
#include "support/widgets.h"
#include "ui/formsregistry.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>

namespace kita::test {
namespace {

// Plays the two halves of the staff clipboard in one client: copy() writes the marked persons to
// "dm.txt", forget() removes them, and the dialog frmImportPersonal pastes them back as new
// persons. The dialog is modal, so a test hands its clicks to whenModal before it opens the form,
// and it announces messages to the prompter before the step that shows them. Pasted rows are told
// from seeded ones by address numbers above 31, which relies on the counters raised in SetUp.
class StaffPaste : public ClientFixture
{
protected:
    StaffPaste()
        : ClientFixture(ClientSetup()
                            .today(QDate(2025, 10, 6))
                            .client(QStringLiteral("K01"), 1)
                            .clientTables()
                            .systemTables())
    {
    }
    void SetUp() override
    {
        ClientFixture::SetUp();
        // Copy and paste meet in this folder, and temp() builds the same path; the two have to
        // agree.
        ctx.setFolder(u't', dir.path() + QStringLiteral("/temp/"));
        ASSERT_TRUE(registerClientSchema());
        installChildren();
        registerClipboardForms(factory);
        // The registry is shared beyond this test, while the factory set here is a member that
        // ends with the fixture. The previous one is kept to be put back.
        saved = formsRegistry().factory();
        formsRegistry().setFactory(&factory);
        // Person 30 has something for each option of the dialog: an ended and a running
        // employment, a group lead, and appointments on both sides of the cut-off date used below.
        // Person 31 has neither a birth date nor a staff record.
        for (const char *sql : {
                 "INSERT INTO main.gruppe (grunr, bez, typ) VALUES (1, 'Bären', '1')",
                 // A name typed with an entity's text keeps it: it is decoded once only.
                 "INSERT INTO main.adressen (adrnr, name, vorname, fname, gebdatum, mitarb) VALUES "
                 "(30, 'Lang &amp; Kurz', 'Ida', 'Ida Lang', '1990-02-03', 1), "
                 "(31, 'Ohne', 'Tag', 'Tag Ohne', '', 1)",
                 "INSERT INTO main.mitarb (adrnr, mabid, funktion, mbnr) VALUES (30, 7, 'Erzieherin', 4)",
                 "INSERT INTO main.anstell (idnr, adrnr, beginndat, enddat, mbnr1) VALUES "
                 "(40, 30, '2023-01-01', '2024-12-31', 4), (41, 30, '2025-01-01', '', 4)",
                 "INSERT INTO main.grultg (idnr, lfdnr, adrnr, grunr, glvon) VALUES (50, 1, 30, 1, "
                 "'2024-01-01')",
                 "INSERT INTO main.termin (termid, adrnr, beginndat, enddat) VALUES "
                 "(60, 30, '2024-03-01', ''), (61, 30, '2025-03-01', ''), (62, 30, '2025-08-01', "
                 "'2025-08-05')",
             })
            ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << sql << " " << db().lastError().toStdString();
        // The seeds were inserted with fixed numbers up to 62, which the counters know nothing of.
        // Raised to 100, they cannot hand out a number already in use.
        for (const char *counter : {"GRUPPE", "ADRESSEN", "ANSTELL", "GRULTG", "TERMIN"})
            SetID(QString::fromLatin1(counter), Value(qint64(100)));
        // Keys sent in quick succession are then not joined into one search text by lists and
        // combo boxes.
        QApplication::setKeyboardInputInterval(0);
    }
    void TearDown() override
    {
        // The forms are closed while the factory they came from is still set.
        formsRegistry().closeallforms();
        formsRegistry().setFactory(saved);
        // A message nobody announced fails the test, and so does an announced one that never came.
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    }
    // The copy of the staff members of those address numbers, as the staff list makes it.
    void copy(const QString &ids)
    {
        // The form gets the name of the cursor, not the rows, so the cursor has to exist until
        // doform returns. Dropping it afterwards frees the name for a second copy in the same
        // test.
        ASSERT_TRUE(cursor::create(
            db(), QStringLiteral("C_MARKED"),
            QStringLiteral("SELECT adrnr AS n_id FROM main.adressen WHERE adrnr IN (") + ids + u')'));
        formsRegistry().doform(QStringLiteral("exportxmlmitarb"), {Value(QStringLiteral("C_MARKED"))});
        cursor::drop(db(), QStringLiteral("C_MARKED"));
    }
    // The copied persons leave the client, so that it stands for a client that lacks them: a
    // person who is there already is not pasted again.
    void forget(const QString &ids)
    {
        // Employments, group leads and appointments of these persons stay behind. Queries on those
        // tables must therefore filter by the address number to see just the pasted rows.
        for (const char *t : {"adressen", "mitarb"})
            ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM main.") + QString::fromLatin1(t) +
                                  QStringLiteral(" WHERE adrnr IN (") + ids + u')'));
    }
    QString temp(const char *name) const
    {
        return dir.path() + QStringLiteral("/temp/") + QString::fromLatin1(name);
    }
    // One string for each row, with the columns joined by a vertical bar; an empty column leaves
    // two bars side by side.
    QStringList rows(const char *sql) { return queryRows(db(), QString::fromUtf8(sql)); }

    FormFactory factory;
    FormFactory *saved = nullptr;
};

} // namespace

TEST_F(StaffPaste, CopiedStaffArePastedWithTheChosenOptionsFromTheCutOffDate)
{
    prompter.expectMessage(QStringLiteral("Die Daten von 1 Mitarbeitern wurden in die Ablage übernommen!"));
    // There is no address 999, so the cursor has one row and the message counts one person.
    copy(QStringLiteral("30, 999"));
    ASSERT_TRUE(QFile::exists(temp("dm.txt")));
    forget(QStringLiteral("30"));

    // This has to be set up first, because doform does not return until the dialog is closed.
    whenModal([](QWidget *dlg) {
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Personal aus Ablage einfügen"));
        EXPECT_EQ(control<QLabel>(dlg, QStringLiteral("lblHeader"))->text(),
                  QStringLiteral("Die Daten der folgenden Person können importiert werden:"));
        auto *list = control<QListWidget>(dlg, QStringLiteral("lstPersonen"));
        ASSERT_EQ(list->count(), 1);
        // Decoding the text of the file twice would turn this into "Lang & Kurz".
        EXPECT_EQ(list->item(0)->text(), QStringLiteral("Lang &amp; Kurz, Ida - geb. 03.02.1990"));
        // The staff record is not a choice: the box cannot be changed, and an import without any
        // option still creates the record, as the last test shows.
        EXPECT_FALSE(control<QCheckBox>(dlg, QStringLiteral("chkPersonal"))->isEnabled());
        clickButton(dlg, QStringLiteral("chkAnstellungen"));
        clickButton(dlg, QStringLiteral("chkGruppen"));
        clickButton(dlg, QStringLiteral("chkTermine"));
        // Measured against this date, employment 40 ended on 31.12.2024 and is dropped, while 41
        // is running and gets the date as its new beginning. Appointments 60 and 61 began earlier
        // and stay out although they have no end; 62 begins on 01.08.2025 and is kept.
        typeInto(dlg, QStringLiteral("txtStichtag"), QStringLiteral("01.06.2025"));
        clickButton(dlg, QStringLiteral("cmdImport"));
    });
    // For a single person the form returns the new address number.
    const qint64 adrnr = formsRegistry().doform(QStringLiteral("frmImportPersonal")).toInt();
    EXPECT_GT(adrnr, 31);
    // A finished import uses up the clipboard.
    EXPECT_FALSE(QFile::exists(temp("dm.txt")));
    EXPECT_EQ(rows("SELECT name, vorname, mitarb FROM main.adressen WHERE adrnr > 31"),
              QStringList{"Lang &amp; Kurz|Ida|1"});
    // A new staff id and no client area; only the employment running on the cut-off date,
    // begun on it; the group lead by the group's name; appointments from the cut-off date.
    EXPECT_EQ(rows("SELECT m.mabid <> 7, m.mbnr, m.funktion FROM main.mitarb m WHERE m.adrnr > 31"),
              QStringList{"1|0|Erzieherin"});
    // The coalesce makes a null and an empty end date look the same, as either means an open
    // employment.
    EXPECT_EQ(rows("SELECT beginndat, coalesce(enddat, ''), mbnr1 FROM main.anstell WHERE adrnr > 31"),
              QStringList{"2025-06-01||0"});
    EXPECT_EQ(rows("SELECT grunr, glvon FROM main.grultg WHERE adrnr > 31"), QStringList{"1|2025-06-01"});
    EXPECT_EQ(rows("SELECT beginndat, enddat FROM main.termin WHERE adrnr > 31"),
              QStringList{"2025-08-01|2025-08-05"});
}

TEST_F(StaffPaste, OptionLettersCancelAndEmptyClipboard)
{
    prompter.expectMessage(QStringLiteral("Die Daten von 2 Mitarbeitern wurden in die Ablage übernommen!"));
    copy(QStringLiteral("30, 31"));
    forget(QStringLiteral("30, 31"));
    // Cancelling keeps the file and returns 0.
    whenModal([](QWidget *dlg) {
        EXPECT_EQ(control<QLabel>(dlg, QStringLiteral("lblHeader"))->text(),
                  QStringLiteral("Die Daten von folgenden 2 Personen können importiert werden:"));
        // Without a birth date the entry ends after the name.
        EXPECT_EQ(control<QListWidget>(dlg, QStringLiteral("lstPersonen"))->item(1)->text(),
                  QStringLiteral("Ohne, Tag"));
        clickButton(dlg, QStringLiteral("cmdAbbruch"));
    });
    EXPECT_EQ(formsRegistry().doform(QStringLiteral("frmImportPersonal")).toInt(), 0);
    EXPECT_TRUE(QFile::exists(temp("dm.txt")));

    // Without options only addresses and staff records; two persons give 0 and the count.
    prompter.expectMessage(QStringLiteral("Es wurden 2 MitarbeiterInnen aus der Ablage übernommen!"));
    // The file survived the cancelled dialog, so the same two persons can be imported without
    // another copy.
    whenModal([](QWidget *dlg) { clickButton(dlg, QStringLiteral("cmdImport")); });
    EXPECT_EQ(formsRegistry().doform(QStringLiteral("frmImportPersonal")).toInt(), 0);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM main.adressen WHERE adrnr > 31"), QStringList{"2"});
    // Person 30 has rows in all three tables, yet none of them follows while the boxes are unset.
    EXPECT_EQ(rows("SELECT (SELECT COUNT(*) FROM main.anstell WHERE adrnr > 31) || '|' || (SELECT COUNT(*) "
                   "FROM main.grultg WHERE adrnr > 31) || '|' || (SELECT COUNT(*) FROM main.termin WHERE "
                   "adrnr > 31)"),
              QStringList{"0|0|0"});

    prompter.expectMessage(QStringLiteral("Es befinden sich keine Mitarbeiterdaten in der Ablage!"));
    // The import above removed the file. A null result means that no dialog was opened; a
    // cancelled one gives 0, which toInt() could not tell from null.
    EXPECT_TRUE(formsRegistry().doform(QStringLiteral("frmImportPersonal")).isNull());
    // A file without persons does not open the dialog either.
    QFile f(temp("dm.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file is well formed but holds no person, and that gets a message different from the one
    // for a missing file.
    f.write("<?xml version=\"1.0\" encoding=\"Windows-1252\"?>\r\n<DATAMAB>\r\n</DATAMAB>\r\n");
    f.close();
    prompter.expectMessage(
        QStringLiteral("Es konnten keine Mitarbeiterdaten aus der Ablage eingelesen werden!"));
    EXPECT_TRUE(formsRegistry().doform(QStringLiteral("frmImportPersonal")).isNull());
}
TEST_F(StaffPaste, APersonPastedOnceIsNotPastedAgain)
{
    prompter.expectMessage(QStringLiteral("Die Daten von 1 Mitarbeitern wurden in die Ablage übernommen!"));
    copy(QStringLiteral("30"));
    forget(QStringLiteral("30"));
    whenModal([](QWidget *dlg) { clickButton(dlg, QStringLiteral("cmdImport")); });
    const qint64 adrnr = formsRegistry().doform(QStringLiteral("frmImportPersonal")).toInt();
    ASSERT_GT(adrnr, 31);
    // The same person copied again (here: the pasted one) and pasted into the same client.
    prompter.expectMessage(QStringLiteral("Die Daten von 1 Mitarbeitern wurden in die Ablage übernommen!"));
    // This time forget() is not called, so the person is still in the client when the paste runs.
    copy(QString::number(adrnr));
    prompter.expectMessage(QStringLiteral("Bereits im Mandanten vorhanden und nicht noch einmal eingefügt:\n"
                                          "Lang &amp; Kurz, Ida - geb. 03.02.1990"));
    whenModal([](QWidget *dlg) { clickButton(dlg, QStringLiteral("cmdImport")); });
    // Nobody was inserted, so there is no new number to return.
    EXPECT_EQ(formsRegistry().doform(QStringLiteral("frmImportPersonal")).toInt(), 0);
    // The count needs no filter by number: forget() removed the seeded person, and the one left is
    // the first paste.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM main.adressen WHERE vorname = 'Ida'"), QStringList{"1"});
    EXPECT_EQ(rows("SELECT COUNT(*) FROM main.mitarb"), QStringList{"1"});
}
} // namespace kita::test
