// The yearly statistics assistant worked as a user does on the statistics facility: the
// reference date and facility number of step 1, the facility's details of step 2, the
// protocol of the run with every child's and staff member's problem, the folder, the file
// against the golden file written from the record layouts, the printed control protocol
// read back from its PDF, and a child missing a required field that stops the run until it
// is mended.
#include "analysis/forms/assstatistikla.h"
#include "analysis/statistikkiju.h"
#include "io/logfile.h"
#include "reports/auswert.h"
#include "reports/display.h"
#include "reports/hooks.h"
#include "statfixture.h"
#include "support/testoutput.h"
#include "support/widgets.h"
#include "ui/forms/controls.h"
#include "ui/forms/fileboxes.h"
#include "ui/forms/statregio.h"
#include "ui/formsregistry.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRadioButton>
#include <QTest>
#include <QTextBrowser>

namespace kita::test {
namespace {

// Uses EXPECT because a fatal assertion cannot stand in a function that returns a value. A file
// that does not open gives empty bytes, so the comparison in the test fails as well.
QByteArray golden(const QString &name)
{
    QFile f(QStringLiteral(KITA_TEST_DATA "/golden/") + name);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    return f.readAll();
}

// Opens the real form through the registry and works it by its buttons. The page numbers are no
// step numbers: the way leads from page 1 over 7 and 2 to 3, 5 and 6, that is reference date,
// facility details, protocol, folder, finished file and printed control protocol.
class StatistikAssistent : public StatFacility
{
protected:
    void SetUp() override
    {
        StatFacility::SetUp();
        // The tests type this folder into the assistant as the place for the file, so it has to
        // exist.
        ASSERT_TRUE(QDir().mkpath(outDir()));
        registerStatistikForm(factory);
    }
    void TearDown() override
    {
        // Counts down from the last form, since the registry numbers its forms from 1 to count():
        // a form that drops out on deletion then does not shift those still to be visited. The
        // forms go before the prompter is checked, so boxes shown while they close are covered
        // too.
        for (int i = registry.count(); i >= 1; --i)
            if (auto *w = qobject_cast<QWidget *>(registry.getformreference(i)->object()))
                delete w;
        // The prompter's two lists must be empty after every test of this class, so a test need
        // not check at its end that the boxes it announced have come.
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    }
    // Returns null when the form did not open, which one test expects, so callers check the result
    // first. The registered object can be the assistant itself or a window around it, in which
    // case the assistant is looked up by its object name.
    assstatistikla *open()
    {
        registry.doform(QStringLiteral("assStatistikLA"));
        if (registry.count() == 0)
            return nullptr;
        QObject *o = registry.getformreference(registry.count())->object();
        auto *f = dynamic_cast<assstatistikla *>(o);
        if (!f && o)
            f = dynamic_cast<assstatistikla *>(o->findChild<QWidget *>(QStringLiteral("assStatistikLA")));
        if (f) {
            // Shown and made the active window because the tests ask for visible buttons and for
            // the focus, and a field in an inactive window does not report focus.
            f->show();
            QApplication::setActiveWindow(f);
        }
        return f;
    }
    // From step 1 through step 2 to the protocol of step 3.
    void toProtocol(assstatistikla *f)
    {
        // The assertions in this helper end the helper alone. A test goes on after a failure here,
        // and its later expectations then fail on the wrong page.
        clickButton(f, QStringLiteral("cmdWeiter"));
        ASSERT_EQ(f->page(), 7);
        clickButton(f, QStringLiteral("cmdWeiter"));
        ASSERT_EQ(f->page(), 2);
    }
    // The file the assistant is expected to write: facility number 4711 in six digits and the year
    // of the reference date.
    QString file() const { return outDir() + QStringLiteral("/DIDI.004711.2026.csv"); }

    // Declared before the registry, which keeps a pointer to it: members are destroyed in reverse
    // order, so the factory outlives the registry.
    FormFactory factory;
    FormsRegistry registry{&factory};
};

TEST_F(StatistikAssistent, TheStatisticsFileOfTheFacilityEqualsTheGoldenFile)
{
    QTemporaryDir program;
    // Both folders point into a temporary directory before the shipped layouts are installed, so
    // the test does not touch an installation. The control protocol at the end is printed from
    // these layouts.
    ctx.setFolder(u'a', program.path());
    ctx.setFolder(u'r', program.filePath(QStringLiteral("reports")));
    ASSERT_TRUE(installShippedLayouts());
    // An installation that keeps a working area without its text.
    seed.sql("UPDATE sys.statkiju SET bez = '' WHERE typ = 'AB' AND id = '04'");
    assstatistikla *f = open();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Statistik der Kinder- und Jugendhilfe"));
    // The proposal comes from the day set in the fixture: 20 March 2026 gives 1 March of the same
    // year.
    EXPECT_EQ(f->txtStichtag->value().toDate(), QDate(2026, 3, 1));
    // The stored numbers 4711 and 9185111 are filled up with zeros to six and eight digits for
    // display, and the file name uses the same six digits.
    EXPECT_EQ(f->txtStatRegio->txtEinrNr->text(), QStringLiteral("004711"));
    EXPECT_EQ(f->txtStatRegio->txtRegio->text(), QStringLiteral("09185111"));
    // Nothing lies before the first step, so there is no way back from it.
    EXPECT_FALSE(button(f, QStringLiteral("cmdZurueck"))->isEnabled());
    // March 2025 to February 2026: 5 + 5 + 2 (24 December left out) + 1 of team training.
    EXPECT_EQ(f->txtSchliesstage->text(), QStringLiteral("13"));
    // Opening and closing time come from the client record and not from the bookings, some of
    // which end at 17:00.
    EXPECT_EQ(f->cboZeitVon->value().toString(), QStringLiteral("07:00"));
    EXPECT_EQ(f->cboZeitBis->value().toString(), QStringLiteral("16:30"));

    toProtocol(f);
    EXPECT_EQ(f->lblSchritt->text(), QStringLiteral("Schritt 3"));
    // The remarks on children and groups do not hold up the run; a child without its sex does, as
    // a later test shows. On failure the protocol's text is printed, because it names the cause.
    EXPECT_TRUE(button(f, QStringLiteral("cmdWeiter"))->isEnabled())
        << f->htmProtokoll->toPlainText().toStdString();
    EXPECT_TRUE(button(f, QStringLiteral("cmdPrintList"))->isVisible());
    // The numbers expected in it follow from the seed: 30 children less Kind24 and Kind25 are 28
    // active ones, and without Kind21, aged 14, and Kind22, who has no booking, 26 are valid. The
    // two groups reported as small are the one child without a group and the 5 left in group 30.
    // Of the staff, 7 and 2 add up to 9 for 8 persons because Gams is counted in both kinds.
    const QString protocol = f->htmProtokoll->toPlainText();
    // Working area 04 has no text in the installation's list: named as stored, with who
    // enters its text; 02 has the text the staff record offers.
    for (const char *t :
         {"Informationen zu den statistischen Daten zum Stichtag 01.03.2026",
          "Die Angaben zu den Kindern sind möglicherweise unvollständig!",
          "Kind: Kind10 A",
          "Kind hatte bisher das Merkmal 'Eingliederungshilfe nach SGB IX', ist aber weder als körperlich "
          "oder "
          "geistig behindert gekennzeichnet!",
          "Kind: Kind15 A",
          "Bei dem Schulkind ist keine Klasse angegeben!",
          "Kind: Kind16 A",
          "Bei dem Schulkind ist keine gültige Klasse angegeben!",
          "Kind: Kind17 A",
          "Kind ist 4 oder 5 Jahre alt und als Schulkind gekennzeichnet?",
          "Kind: Kind21 A",
          "Info: Kind ist zum Stichtag mindestens 14 Jahre und wird daher nicht mehr berücksichtigt.",
          "Kind: Kind22 A",
          "Betreuungsstunden konnten nicht ermittelt werden.",
          "Betreuungstage konnten nicht ermittelt werden.",
          "Kind: Kind23 A",
          "Kind ist keiner Gruppe zugeordnet!",
          "Es wurden 28 aktive Kinder ermittelt.",
          "Davon haben 26 Kinder gültige Statistikangaben.",
          "1 Kinder wurden vom Schulbesuch zurückgestellt.",
          "Es wurden 7 Personen im Bereich pädagogisches- und Verwaltungspersonal ermittelt.",
          "Es wurden 2 Personen im Bereich hauswirtschaftlich/technisches Personal ermittelt.",
          "Info: In einer Gruppe werden nur 1 Kind betreut!",
          "Info: In einer Gruppe werden nur 5 Kinder betreut!",
          "Für Arbeitsbereich (Code 04)",
          "fehlt der Text. Die fehlenden Texte entnehmen Sie dem Erhebungsbogen des Statistischen "
          "Landesamts; eintragen kann sie der Systemadministrator oder ein Supervisor unter 'Texte der "
          "Statistik-Codes bearbeiten'."})
        EXPECT_TRUE(protocol.contains(
            QString::fromUtf8(t).replace(QStringLiteral("Kinder sind"), QStringLiteral("Kindern sind"))))
            << t;
    // What must not appear: a child without any remark, the two children who are not there on the
    // reference date, plural and singular mixed up, and the code of an area written without its
    // leading zero.
    for (const char *t : {"Kind: Kind01 A", "Kind: Kind24 A", "Kind: Kind25 A", "Personal sind",
                          "nur 1 Kinder", "Code 2,", "Code 2 "})
        EXPECT_FALSE(protocol.contains(QString::fromUtf8(t))) << t;

    clickButton(f, QStringLiteral("cmdWeiter"));
    ASSERT_EQ(f->page(), 3);
    // The print button belongs to the protocol and is hidden while the folder is chosen; it comes
    // back on the last page.
    EXPECT_FALSE(button(f, QStringLiteral("cmdPrintList"))->isVisible());
    typeInto(f->txtExportPfad->txtPathName, outDir());
    clickButton(f, QStringLiteral("cmdWeiter"));
    ASSERT_EQ(f->page(), 5);
    // Page and position differ here: page 5 is shown at position 6.
    EXPECT_EQ(f->position(), 6);
    EXPECT_EQ(f->lblDatei->text(), QStringLiteral("Statistikdatei DIDI.004711.2026.csv wurde erstellt."));
    EXPECT_EQ(f->lblAusgabe->text(),
              QStringLiteral("- Statistikdatei DIDI.004711.2026.csv wird erstellt. Fertig!"));
    // Once the file is written the assistant can neither go back nor be cancelled, only go on.
    EXPECT_FALSE(button(f, QStringLiteral("cmdZurueck"))->isEnabled());
    EXPECT_FALSE(button(f, QStringLiteral("cmdAbbrechen"))->isEnabled());
    QFile out(file());
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    const QByteArray bytes = out.readAll();
    EXPECT_EQ(bytes, golden(QStringLiteral("statistik_facility.csv")));
    // The expectation above has already failed the test; this branch only keeps the bytes that
    // were written.
    if (bytes != golden(QStringLiteral("statistik_facility.csv"))) {
        // Beside the build for a look at the difference.
        QFile actual(testOutputFile(QStringLiteral("statistik_facility.actual.csv")));
        if (actual.open(QIODevice::WriteOnly))
            actual.write(bytes);
    }

    // The control protocol in the preview, read back from its PDF.
    QList<ReportDocument> printed;
    // The hook is shared beyond this test and the replacement refers to the local list, so the old
    // one is put back right after the click. No assertion stands in between that could leave the
    // function with the replacement still set.
    const auto preview = reportsHooks().preview;
    reportsHooks().preview = [&](const ReportDocument &doc, const QString &, const QString &) {
        printed << doc;
    };
    // The printer is the option chosen at first, so the preview has to be selected for the
    // replaced hook to be called.
    f->optVorschau->click();
    clickButton(f, QStringLiteral("cmdWeiter"));
    reportsHooks().preview = preview;
    ASSERT_EQ(f->page(), 6);
    ASSERT_EQ(printed.size(), 1) << prompter.messages().join(u'|').toStdString();
    const QString pdf = testOutputFile(QStringLiteral("analysis_statistikprotokoll.pdf"));
    ASSERT_TRUE(printed.first().writePdf(pdf));
    QProcess p;
    // Needs the program pdftotext on the search path; the last argument sends the text to standard
    // output. Where the program cannot be started, waitForFinished() returns false and the test
    // fails at that point.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(20000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    // Several of these texts are results: 39,5 is the sum of Buche's two employments of 20 and
    // 19.5 hours, 05 / 2021 the birth month the seed gives by default, and 26 the number of valid
    // children. Hase stands for the domestic staff, Kind01 and Kind30 for both ends of the list of
    // children.
    for (const char *t : {"Kontrollprotokoll", "Stichtag: 01.03.2026", "Kita Regenbogen",
                          "Gemeinde Sonnental", "Einrichtungsnr.: 004711", "Schließtage: 13", "Kinder: 26",
                          "Kind01 A", "Kind30 A", "ohne Gruppenzuordnung", "Bären", "05 / 2021", "Amsel, Eva",
                          "Hase, Eva", "39,5", "DIDI.004711.2026.csv", "Code 04 (Text fehlt)",
                          // The legal form whole, however long.
                          "Zusammenschlüsse)", "Behörde"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << t << "\n" << text.toStdString();

    EXPECT_EQ(f->lblDateiname->text(), QStringLiteral("DIDI.004711.2026.csv"));
    // The full path of the file is on the clipboard, with the separators of the platform.
    EXPECT_EQ(QApplication::clipboard()->text(), QDir::toNativeSeparators(file()));
    // The button that led through the steps now ends the assistant, so the same click closes the
    // form.
    EXPECT_EQ(button(f, QStringLiteral("cmdWeiter"))->text(), QStringLiteral("&Beenden"));
    EXPECT_TRUE(button(f, QStringLiteral("cmdPrintList"))->isVisible());
    EXPECT_FALSE(button(f, QStringLiteral("cmdAbbrechen"))->isEnabled());
    clickButton(f, QStringLiteral("cmdWeiter"));
    EXPECT_FALSE(f->isVisible());
}

// A staff member without sex and date of birth is not reported: the protocol says where
// the staff record takes both.
TEST_F(StatistikAssistent, AStaffMemberWithoutSexOrBirthDateIsToldWhereToEnterThem)
{
    // Number 9 is the first one free after the eight persons of the seed. The employment covers
    // the reference date, so the missing details alone keep this person out of the report.
    seed.person(9, "Łukasik", "", QDate(), QDate(2015, 1, 1), "01", "05", {{QDate(2022, 9, 1), 39}});
    assstatistikla *f = open();
    ASSERT_NE(f, nullptr);
    toProtocol(f);
    const QString protocol = f->htmProtokoll->toPlainText();
    EXPECT_TRUE(protocol.contains(QStringLiteral("Łukasik, Eva – wird nicht gemeldet")))
        << protocol.toStdString();
    // Both messages are expected in one run: the missing sex does not end the check before the
    // date of birth is looked at.
    for (const char *t :
         {"Angabe des Geschlechts fehlt! Einzutragen unter 'Verwaltung->Mitarbeiter' auf der Seite "
          "'MitarbeiterIn' im Feld 'Geschlecht' (Angaben zur Person).",
          "Kein Geburtsdatum angegeben! Einzutragen unter 'Verwaltung->Mitarbeiter' auf der Seite "
          "'MitarbeiterIn' im Feld 'Geburtstag' (Angaben zur Person)."})
        EXPECT_TRUE(protocol.contains(QString::fromUtf8(t))) << t << "\n" << protocol.toStdString();
}

TEST_F(StatistikAssistent, AChildWithoutItsSexStopsTheRunAndNoFileIsWrittenUntilItIsMended)
{
    QTemporaryDir program;
    ctx.setFolder(u'a', program.path());
    ctx.setFolder(u'r', program.filePath(QStringLiteral("reports")));
    ASSERT_TRUE(installShippedLayouts());
    // Only the sex is empty. Admission, group and booking keep their defaults, so no other remark
    // accounts for the stopped run.
    seed.child({31, ""});
    assstatistikla *f = open();
    ASSERT_NE(f, nullptr);
    toProtocol(f);
    // The same button that stayed usable with mere remarks is disabled by an error, and the print
    // button offers the error protocol instead.
    EXPECT_FALSE(button(f, QStringLiteral("cmdWeiter"))->isEnabled());
    EXPECT_EQ(button(f, QStringLiteral("cmdPrintList"))->text(), QStringLiteral("Fehlerprotokoll drucken"));
    const QString protocol = f->htmProtokoll->toPlainText();
    EXPECT_TRUE(protocol.contains(QStringLiteral("Kind: Kind31 A"))) << protocol.toStdString();
    EXPECT_TRUE(protocol.contains(QStringLiteral("Angabe des Geschlechts fehlt!")));
    EXPECT_FALSE(QFile::exists(file()));

    // The row is mended beneath the open assistant. Going back one step and forward again must
    // read the child anew, or the old error would still stand in the protocol.
    seed.sql("UPDATE main.kind SET geschlecht = 'w' WHERE kindnr = 31");
    clickButton(f, QStringLiteral("cmdZurueck"));
    ASSERT_EQ(f->page(), 7);
    clickButton(f, QStringLiteral("cmdWeiter"));
    ASSERT_EQ(f->page(), 2);
    ASSERT_TRUE(button(f, QStringLiteral("cmdWeiter"))->isEnabled());
    // The child is not just accepted now; its name is gone from the protocol, since it has nothing
    // left to remark on.
    EXPECT_FALSE(f->htmProtokoll->toPlainText().contains(QStringLiteral("Kind31")));
    clickButton(f, QStringLiteral("cmdWeiter"));
    typeInto(f->txtExportPfad->txtPathName, outDir());
    clickButton(f, QStringLiteral("cmdWeiter"));
    ASSERT_EQ(f->page(), 5);
    QFile out(file());
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    const QByteArray bytes = out.readAll();
    // The first line of the file ends with the number of children, 27: the 26 of the seed and
    // Kind31. The 13 in the sixth place agrees with the closing days.
    EXPECT_TRUE(bytes.startsWith("02;01;07:00;16:30;2;13;2;2;75;4;;27\r\n"));
    // Twelve agrees with group 10 once Kind31 has joined it: Kind01 to Kind10, Kind29 and Kind31.
    EXPECT_EQ(bytes.count("Kind;2;"), 12);

    // The first option prints the control protocol on the printer, under its title (the
    // name of the PDF file offered where no printer is set up).
    int pages = 0;
    QString title;
    // The replacement counts pages and notes the title instead of printing, and returns true so
    // that the assistant takes the print as done. As it refers to local variables, the old hook is
    // restored straight after the click.
    const auto printer = reportsHooks().printer;
    reportsHooks().printer = [&](const ReportDocument &doc, const QString &name, bool) {
        pages += int(doc.pages.size());
        title = name;
        return true;
    };
    EXPECT_TRUE(f->optDrucker->isChecked());
    clickButton(f, QStringLiteral("cmdWeiter"));
    reportsHooks().printer = printer;
    EXPECT_EQ(f->page(), 6);
    // Only a lower limit, because the number of pages depends on layout and fonts.
    EXPECT_GE(pages, 2) << prompter.messages().join(u'|').toStdString();
    EXPECT_EQ(title, QStringLiteral("Statistik der Kinder- und Jugendhilfe - Kontrollprotokoll"));
}

// A read the run cannot do (a column renamed underneath) leaves no child, staff member or
// facility detail out of the file: the protocol names the failure once, as an error, the run
// goes no further and no box tells it a second time.
TEST_F(StatistikAssistent, AFailedReadIsAnErrorOfTheProtocolAndNoFileIsWritten)
{
    QTemporaryDir program;
    ctx.setFolder(u'a', program.path());
    ctx.setFolder(u'r', program.filePath(QStringLiteral("reports")));
    ASSERT_TRUE(installShippedLayouts());
    // A renamed column makes a later SELECT that names it fail, while the table and its rows stay
    // as they are. The same helper turns the name back again.
    const auto rename = [&](const char *table, const char *from, const char *to) {
        seed.sql(QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %3")
                     .arg(QLatin1String(table), QLatin1String(from), QLatin1String(to))
                     .toUtf8()
                     .constData());
    };
    // Each case takes away a column that a different read of the run needs, together with the
    // sentence the protocol must give for that read.
    const struct
    {
        const char *table, *column, *told;
    } cases[] = {
        {"main.adressen", "herkunft",
         "Die Herkunft der Erziehungsberechtigten konnten nicht gelesen werden."},
        {"main.anstell", "stathide", "Die Anstellungen des Personals konnten nicht gelesen werden."},
        {"main.grultg", "funktion", "Die Gruppenleitungen konnten nicht gelesen werden."},
        {"sys.sysman", "trname2", "Die Angaben zur Einrichtung konnten nicht gelesen werden."},
    };
    assstatistikla *f = open();
    ASSERT_NE(f, nullptr);
    // Goes only as far as step 2. The loop then starts the run from there for each case and comes
    // back to the same page.
    clickButton(f, QStringLiteral("cmdWeiter"));
    ASSERT_EQ(f->page(), 7);
    for (const auto &c : cases) {
        rename(c.table, c.column, "weg");
        // Marks how many boxes have been shown so far, so that only those of this case are
        // searched below.
        const qsizetype before = prompter.messages().size();
        clickButton(f, QStringLiteral("cmdWeiter"));
        ASSERT_EQ(f->page(), 2) << c.table;
        EXPECT_FALSE(button(f, QStringLiteral("cmdWeiter"))->isEnabled()) << c.table;
        const QString protocol = f->htmProtokoll->toPlainText();
        EXPECT_TRUE(protocol.contains(QString::fromUtf8(c.told)))
            << c.table << ": " << protocol.toStdString();
        // One failed read must give one sentence: a second one would mean that the failure was
        // told twice or that another read broke with it.
        EXPECT_EQ(protocol.count(QStringLiteral("konnten nicht gelesen werden")), 1) << c.table;
        for (const QString &m : prompter.messages().mid(before))
            EXPECT_FALSE(m.contains(QStringLiteral("nicht gelesen werden")))
                << c.table << ": " << m.toStdString();
        EXPECT_FALSE(QFile::exists(file())) << c.table;
        // The column gets its name back before the next case, so that no more than one read fails
        // at a time. Only then does the assistant go back to step 2.
        rename(c.table, "weg", c.column);
        clickButton(f, QStringLiteral("cmdZurueck"));
        ASSERT_EQ(f->page(), 7);
    }
}

// The facility's statistics details that cannot be read are not shown as empty for the steps
// to store over the stored ones: the assistant does not open, and the reader's box is the
// only word of it.
TEST_F(StatistikAssistent, DetailsThatCannotBeReadAreNotShownEmptyToBeStored)
{
    // One of the settings that clientRecord() fills. With its column renamed, reading the details
    // fails although the record is there.
    seed.sql("ALTER TABLE sys.sysman RENAME COLUMN stbetrang TO weg");
    const qsizetype before = prompter.messages().size();
    // open() returns null when no form is registered, which is how the refusal shows here.
    EXPECT_EQ(open(), nullptr);
    const QStringList told = prompter.messages().mid(before);
    // Exactly one box may have come since the count above, so the assistant adds no message of its
    // own to the reader's.
    ASSERT_EQ(told.size(), 1) << told.join(u'|').toStdString();
    EXPECT_TRUE(told.first().startsWith(QStringLiteral("Die Daten konnten nicht gelesen werden.")))
        << told.first().toStdString();
}

TEST_F(StatistikAssistent, TheStepsRefuseWhatTheyCannotReportAndStoreWhatTheUserConfirms)
{
    // A stored 0 means that no number has been entered: the field stays empty and does not show
    // 000000.
    seed.sql("UPDATE sys.sysman SET steinrnr = 0, stregio = 0");
    assstatistikla *f = open();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->txtStatRegio->txtEinrNr->text().isEmpty());
    EXPECT_EQ(f->edtEinrInfo->toPlainText(),
              QStringLiteral(" - bitte geben Sie die statistische Einrichtungsnummer an -"));
    // The order shows which check comes first. The facility number is missing in all three cases,
    // but the first two dates are refused for their year; 31 December 2026 lies in the accepted
    // year, so only there does the missing number come up.
    struct Date
    {
        const char *typed, *message;
    } dates[] = {{"31.12.2025", "Die Statistik ist für das angegebene Jahr nicht mehr gültig!"},
                 {"01.01.2027", "Die Statistik ist für das angegebene Jahr noch nicht freigegeben!"},
                 {"31.12.2026", "Bitte geben Sie eine korrekte statistische Einrichtungsnummer an!"}};
    for (const Date &d : dates) {
        typeInto(f->txtStichtag, QString::fromLatin1(d.typed));
        // The box is announced before the click, because it appears while the click is still being
        // handled.
        prompter.expectMessage(QString::fromUtf8(d.message));
        clickButton(f, QStringLiteral("cmdWeiter"));
        EXPECT_EQ(f->page(), 1) << d.typed;
    }
    // A number missing from the directory, entered by hand with its region number.
    prompter.expectQuestion(QStringLiteral("Wollen Sie die Angaben jetzt manuell ergänzen?"), true);
    // Typed without the leading zeros, the number is accepted and stored as 4711.
    typeInto(f->txtStatRegio->txtEinrNr, QStringLiteral("4711"));
    typeInto(f->txtStatRegio->txtRegio, QStringLiteral("09185111"));
    clickButton(f, QStringLiteral("cmdWeiter"));
    ASSERT_EQ(f->page(), 7);
    // Leaving step 1 has already stored both numbers. The casts give plain integers, so the
    // comparison does not depend on how the column returns its numbers.
    EXPECT_EQ(
        queryRows(db(),
                  QStringLiteral(
                      "SELECT CAST(steinrnr AS INTEGER) || '|' || CAST(stregio AS INTEGER) FROM sys.sysman")),
        QStringList{QStringLiteral("4711|9185111")});

    // 06:30 lies before the opening time of 07:00 still set from the client record.
    f->cboZeitBis->setValue(Value(QStringLiteral("06:30")));
    prompter.expectMessage(QStringLiteral("Die Schließzeit kann nicht vor der Öffnungszeit sein!"));
    clickButton(f, QStringLiteral("cmdWeiter"));
    EXPECT_EQ(f->page(), 7);
    f->cboZeitBis->setValue(Value(QStringLiteral("17:00")));
    f->chkOGruStr->click();
    // Replaces the 13 days counted from the calendar, and so few days bring up a question.
    typeInto(f->txtSchliesstage, QStringLiteral("4"));
    // Answered with no, the question keeps the assistant on the page and puts the cursor into the
    // field concerned. The period it names belongs to the reference date of 31 December 2026 as
    // well, since only the year counts.
    prompter.expectQuestion(
        QStringLiteral("Sie haben nur 4 Schließtage angegeben.\rSind Sie sicher, dass Sie im "
                       "Zeitraum März 2025 bis Februar 2026 nicht mehr Schließtage hatten?"),
        false);
    clickButton(f, QStringLiteral("cmdWeiter"));
    EXPECT_EQ(f->page(), 7);
    EXPECT_TRUE(f->txtSchliesstage->hasFocus());
    // The beginning of the question is enough to match it. Nothing was changed after the refusal,
    // so the same click asks again.
    prompter.expectQuestion(QStringLiteral("Sie haben nur 4 Schließtage angegeben."), true);
    clickButton(f, QStringLiteral("cmdWeiter"));
    ASSERT_EQ(f->page(), 2);
    // The run takes the number the user confirmed and not the one counted from the calendar.
    EXPECT_EQ(f->boStat->nschliesstage, 4);
    // The times and the setting for open groups are stored when step 2 is left. Comparing with 0
    // gives 1 for whichever true value the column holds.
    EXPECT_EQ(
        queryRows(db(),
                  QStringLiteral(
                      "SELECT stzeitvon || '|' || stzeitbis || '|' || (stogrustr <> 0) FROM sys.sysman")),
        QStringList{QStringLiteral("07:00|17:00|1")});
    // Without fixed groups every child is in group 99.
    EXPECT_EQ(f->boStat->ngruppen, 1);
    // With one group reported, its entry at index 0 must carry the number 99 in place of 10, 20 or
    // 30.
    EXPECT_EQ(f->boStat->curKIS.value(0).grunr, 99);

    // Closing the window asks first, and the answer no keeps it open. The cancel button after it
    // is clicked without a question being announced and closes the form.
    prompter.expectQuestion(QStringLiteral("Wollen Sie den Statistik-Assistenten wirklich verlassen?"),
                            false);
    f->close();
    EXPECT_TRUE(f->isVisible());
    clickButton(f, QStringLiteral("cmdAbbrechen"));
    EXPECT_FALSE(f->isVisible());
}

TEST_F(StatistikAssistent, OpenedInTheNextYearItProposesADateThatIsNotYetReleased)
{
    // Set before the form is opened, because the proposal is made from the current day at that
    // moment. It is 1 March 2027, while the accepted year stays the one in kStatJahr.
    ctx.setToday(QDate(2027, 1, 10));
    assstatistikla *f = open();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->txtStichtag->value().toDate(), QDate(2027, 3, 1));
    prompter.expectMessage(
        QStringLiteral("Wenn Sie die Statistik für diesen Stichtag bereits erstellen müssen, "
                       "benötigen Sie ein Programmupdate."));
    // The assistant refuses its own proposal and stays on step 1, so the user has to enter another
    // date.
    clickButton(f, QStringLiteral("cmdWeiter"));
    EXPECT_EQ(f->page(), 1);
    // The reference day of this version's year is what to enter, as the manual says.
    typeInto(f->txtStichtag, QStringLiteral("01.03.%1").arg(assstatistikla::kStatJahr));
    // Only leaving page 1 is checked; which page follows does not matter for the date.
    clickButton(f, QStringLiteral("cmdWeiter"));
    EXPECT_NE(f->page(), 1) << prompter.messages().join(u'|').toStdString();
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'|').toStdString();
    clickButton(f, QStringLiteral("cmdAbbrechen"));
}

// The manual's paragraph on the reference day says what the assistant proposes, which year it
// accepts and what to enter at the start of the next year, in this version's year.
TEST_F(StatistikAssistent, TheManualNamesTheProposalTheAcceptedYearAndWhatToEnterInTheNextYear)
{
    // Reads the page from the source tree, so the test checks the text that is kept beside the
    // code.
    QFile page(QStringLiteral(KITA_SOURCE_DIR "/resources/help/manual/statistik.html"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(page.readAll());
    // The sentences are built from the constant the assistant uses, so raising the year there
    // fails this test until the manual names the new year too.
    const int year = assstatistikla::kStatJahr;
    // arg() replaces every place with the lowest number at once, so one call fills both years of a
    // sentence. In the last sentence %1 takes the following year and %2 the accepted one, and the
    // order of the two calls matters.
    for (const QString &said :
         {QStringLiteral("schlägt als Stichtag den 1. März des laufenden Jahres vor"),
          QStringLiteral("nimmt nur Stichtage des Jahres %1 an").arg(year),
          QStringLiteral("Im Januar und Februar %1 nimmt er den vorgeschlagenen 1. März %1 an").arg(year),
          QStringLiteral("Ab dem 1. Januar %1 schlägt er den 1. März %1 vor und weist ihn zurück")
              .arg(year + 1),
          QStringLiteral("auch im Januar und Februar %1, den Stichtag 01.03.%2 ein").arg(year + 1).arg(year)})
        EXPECT_TRUE(text.contains(said)) << said.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("vorgeschlagen ist der Stichtag")));
}

} // namespace
} // namespace kita::test
