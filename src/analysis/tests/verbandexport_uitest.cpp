// The association export of one facility for the Didi year 2025/2026, worked as a user does
// through its assistant: the information protocol with its month lines and gaps, the export
// file against the golden file written by hand from the record layouts, the PDF protocol
// beside it read back with pdftotext, and the month slots of single children case by case.
#include "analysis/forms/assexportdicv.h"
#include "analysis/verbandexport.h"
#include "io/safefile.h"
#include "reports/auswert.h"
#include "reports/display.h"
#include "reports/hooks.h"
#include "statfixture.h"
#include "support/widgets.h"
#include "ui/forms/controls.h"
#include "ui/forms/fileboxes.h"
#include "ui/formsregistry.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QRadioButton>
#include <QTextBrowser>

namespace kita::test {
namespace {

// Runs the association export against a seeded database, through the visible assistant as well as
// through boexportbfb directly. The fixture fixes the clock, the folders and the facility;
// facility() and children() add the data of the full run, while the smaller tests seed a single
// child. The path is the same throughout: check the facility number, collect the month slots for a
// year, then build records or write the file. The texts, numbers and counts expected here follow
// from the seeded rows, so a change to those rows has to be carried into the golden file and the
// figures of the protocol.
QByteArray golden(const QString &name)
{
    QFile f(QStringLiteral(KITA_TEST_DATA "/golden/") + name);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    return f.readAll();
}

// One weekday takes 16 characters, start, end and eight zeros, and the same day is repeated five
// times: "0700" and "1400" give "0700140000000000" five times over, 80 characters.
QString times(const char *from, const char *to)
{
    return (QString::fromLatin1(from) + QString::fromLatin1(to) + QStringLiteral("00000000")).repeated(5);
}

using Flags = QList<std::pair<const char *, Value>>;

// Today is 20 March 2026, in the middle of the year 2025/2026 that starts in September, so the
// export covers past and coming months alike.
class VerbandExport : public ClientFixture
{
protected:
    VerbandExport()
        : ClientFixture(ClientSetup()
                            .today(QDate(2026, 3, 20))
                            .client(QStringLiteral("K01"), 1)
                            .clientTables()
                            .systemTables())
    {
    }
    void SetUp() override
    {
        ClientFixture::SetUp();
        // The time of day goes into the name of the export file, so it has to be fixed for the
        // names to be predictable.
        ctx.setNow(QDateTime(QDate(2026, 3, 20), QTime(9, 15)));
        ctx.setPath(Folder::Tmp, dir.path() + QStringLiteral("/tmp/"));
        QDir().mkpath(dir.path() + QStringLiteral("/tmp"));
        registerUserTables();
        // The system tables are created only where the base fixture has not done so already.
        for (const char *t : {"sysman", "sysuse"})
            if (!db().tableExists(QLatin1String(t), QString::fromLatin1(Session::kSystemSchema))) {
                ASSERT_TRUE(Catalogue::createTable(db(), *Catalogue::instance().table(QLatin1String(t)),
                                                   QString::fromLatin1(Session::kSystemSchema)));
            }
        seed.sql("INSERT INTO sys.sysuse (usernr, name) VALUES (0, 'Test')");
        // The blanks around the facility number are deliberate, as the export must use it trimmed.
        // zeiten holds five weekdays divided by #; the fifth has only a morning span and leaves
        // the other two times empty.
        seed.sql(
            "INSERT INTO sys.sysman (mannr, id, name, ort, einrnrkir, zeiten, schlietage, plallg, plregel, "
            "plessen, mitglieder, einrart) VALUES (1, 'K01', 'Kita Regenbogen', 'Sonnental', ' 12345678901 "
            "', "
            "'07:00|12:00|13:00|17:00#07:00|12:00|13:00|17:00#07:00|12:00|13:00|17:00#"
            "07:00|12:00|13:00|17:00#07:00|14:00||', 25, 50, 25, 40, 120, 'G')");
        // Only this folder is created. The tests use a neighbouring path as the example of a
        // folder that does not exist.
        ASSERT_TRUE(QDir().mkpath(outDir()));
    }
    void TearDown() override
    {
        // The registry counts from 1. Going from the last form to the first keeps the remaining
        // indexes valid if a deleted form leaves the list.
        for (int i = registry.count(); i >= 1; --i)
            if (auto *w = qobject_cast<QWidget *>(registry.getformreference(i)->object()))
                delete w;
    }

    // Groups (one archived) and the fee schema with its standard template and amounts.
    void facility()
    {
        seed.sql("INSERT INTO main.gruppe (grunr, bez, typ, archiv) VALUES (10, 'Bären', '1', 0), "
                 "(20, 'Igel', '1', 0), (30, 'Alt', '1', 1)");
        seed.sql(
            "INSERT INTO main.beitrsma (bsmanr, bez, standard) VALUES (1, 'Elternbeitrag monatlich', 1)");
        seed.sql("INSERT INTO main.bvorlage (idnr, bsmanr, bez, standard, bartnr1) VALUES (1, 1, 'Standard', "
                 "1, 7)");
        seed.sql("INSERT INTO main.beitrart (bartnr, bez) VALUES (7, 'Grundbeitrag')");
        // Category 3 lies in betragz4, 10 to 12 all in betragz11; betragz3, 12 and 13 are not read.
        const auto euro = [](int n) { return Value(Money::fromWhole(n)); };
        const char *const set =
            "INSERT INTO main.bartbetr (idnr, bartnr, gueltigvon, gueltigbis, betrag, betragz1, "
            "betragz2, betragz3, betragz4, betragz5, betragz6, betragz7, betragz8, betragz9, "
            "betragz10, betragz11, betragz12, betragz13) VALUES (?, 7, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
            "?, ?, ?, ?, ?, ?, ?)";
        // The amounts that must not be read are set to 999, so they would stand out in the result.
        // The 190,00 looked for in the PDF equals the 100 of betrag plus the 90 of betragz11.
        seed.sql(set, {qint64(1), QDate(2025, 9, 1), QDate(), euro(100), euro(0), euro(10), euro(999),
                       euro(20), euro(30), euro(40), euro(50), euro(60), euro(70), euro(80), euro(90),
                       euro(999), euro(999)});
        // The set of the year before is not the one of 30 September.
        Params old{qint64(2), QDate(2024, 9, 1), QDate(2025, 8, 31)};
        // Fourteen amounts join the three values already in the list and fill the 17 placeholders
        // of the statement. An amount of 1 would show that the wrong period was taken.
        for (int i = 0; i < 14; ++i)
            old << euro(1);
        seed.sql(set, old);
    }

    // The children of the golden file: their slots are worked out in its comments.
    void children()
    {
        // Shortens the list of extra booking columns that are set to true for a child.
        const auto on = [](const char *f) { return std::pair<const char *, Value>{f, Value(true)}; };
        // 07:00-14:00, category 06, every month; the third leaves on 31 March and keeps March.
        seed.child({1, "w", QDate(2021, 5, 10), QDate(2023, 9, 1), {}, 10, "07:00", "14:00"});
        // Children 1, 2 and 9 have the same times and no marks, so that their equal months can be
        // told from those of the others.
        seed.child({2, "m", QDate(2021, 6, 1), QDate(2023, 9, 1), {}, 10, "07:00", "14:00"});
        seed.child({9, "m", QDate(2021, 7, 1), QDate(2023, 9, 1), QDate(2026, 3, 31), 10, "07:00", "14:00"});
        // Admitted 15 October, leaving 15 March: October to February; 07:53-13:07 rounds to
        // 08:00-13:00, from category 5 to 4.
        seed.child({3, "m", QDate(2020, 1, 1), QDate(2025, 10, 15), QDate(2026, 3, 15), 10, "07:53", "13:07"},
                   {}, {on("migration")});
        // A crèche child turning three in November counts as under three all year.
        seed.child({4, "w", QDate(2022, 11, 10), QDate(2024, 9, 1), {}, 10, "08:00", "13:00"}, {},
                   {on("krippenk"), on("behindert")});
        // A school child whose newer booking from 10 November leaves the older one September and
        // October, although it ran until June.
        seed.child({5, "m", QDate(2018, 3, 1), QDate(2024, 9, 1), {}, 20, "07:00", "12:00"}, {},
                   {on("schulkind")});
        // Booking 50 is the one already stored for child 5. Its end is moved beyond the start of
        // booking 51 so that the two overlap from 10 November; from then on the newer one has to
        // win.
        seed.update("belegung", "belbis = ? WHERE idnr = 50", {QDate(2026, 6, 30)});
        seed.sql(
            "INSERT INTO main.belegung (idnr, kindnr, art, belvon, zeiten, schulkind) VALUES (51, 5, '0', "
            "'2025-11-10', ?, 1)",
            {fundingWeek("07:00", "16:00")});
        // The booking ends on 15 June: June to August without one.
        seed.child({6, "w", QDate(2021, 1, 1), QDate(2024, 9, 1), {}, 10, "07:30", "15:30"});
        // June has a booking for its first half only and counts as a month without one, just as a
        // child leaving on 15 March has no slot for March.
        seed.update("belegung", "belbis = ? WHERE kindnr = 6", {QDate(2026, 6, 15)});
        // A booking without times.
        seed.child({7, "m", QDate(2021, 2, 2), QDate(2024, 9, 1)});
        seed.update("belegung", "zeiten = '' WHERE kindnr = 7", {});
        // Not read: a child that left the list, and one with a short-time booking only.
        seed.child({8, "w", QDate(2021, 2, 2), QDate(2024, 9, 1)});
        seed.update("kind", "status = '-' WHERE kindnr = 8", {});
        seed.child({10, "w", QDate(2021, 2, 2), QDate(2024, 9, 1)});
        seed.update("belegung", "art = 'K' WHERE kindnr = 10", {});
    }

    // Opens the assistant through the registry, as the program does, and returns null if no form
    // was opened, for example because the facility number is missing. The form is either the
    // registered object itself or a child widget of it with this name, so both are tried. It is
    // shown and activated because the tests click its buttons and ask for its visibility.
    assexportdicvfennbrueck *open()
    {
        registerVerbandExportForms(factory);
        registry.doform(QStringLiteral("assexportdicvfennbrueck"));
        if (registry.count() == 0)
            return nullptr;
        // The newest form has the highest index, and that index equals the count.
        QObject *o = registry.getformreference(registry.count())->object();
        auto *f = dynamic_cast<assexportdicvfennbrueck *>(o);
        if (!f && o)
            f = dynamic_cast<assexportdicvfennbrueck *>(
                o->findChild<QWidget *>(QStringLiteral("assexportdicvfennbrueck")));
        if (f) {
            f->show();
            QApplication::setActiveWindow(f);
        }
        return f;
    }
    QString outDir() const { return dir.path() + QStringLiteral("/export"); }

    StatSeed seed{db()};
    // Must stand before the registry, which receives its address. Members are destroyed in reverse
    // order, so the registry goes first.
    FormFactory factory;
    FormsRegistry registry{&factory};
};

TEST_F(VerbandExport, TheAssistantWritesTheExportFileAndItsPdfProtocol)
{
    QTemporaryDir program;
    ctx.setFolder(u'a', program.path());
    ctx.setFolder(u'r', program.filePath(QStringLiteral("reports")));
    // The layouts are put in place before the assistant opens, because its PDF protocol is printed
    // from a report.
    ASSERT_TRUE(installShippedLayouts());
    facility();
    children();
    assexportdicvfennbrueck *f = open();
    ASSERT_NE(f, nullptr) << prompter.messages().join(u'|').toStdString();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Datenexport für DiCV-Fennbrück"));
    EXPECT_EQ(f->boExpFB->ceinrnummer, QStringLiteral("12345678901"));
    // The assistant proposes the calendar year of today, 2026, while the data of this test belongs
    // to the year that began in September 2025.
    EXPECT_EQ(f->spnJahr->value().toInt(), 2026);
    EXPECT_EQ(f->lblFolgejahr->text(), QStringLiteral("/ 2027"));
    // A refused year must leave the assistant on page 1 with a message. The valid year is entered
    // afterwards in the same form, so the refusal may not block it.
    f->spnJahr->setValue(Value(qint64(2023)));
    clickButton(f, QStringLiteral("cmdWeiter"));
    EXPECT_EQ(f->page(), 1) << "2023 lies more than a year back";
    EXPECT_TRUE(prompter.messages().join(u'|').contains(QStringLiteral("Ungültiges DIDI-Jahr")));
    f->spnJahr->setValue(Value(qint64(2025)));
    EXPECT_EQ(f->lblFolgejahr->text(), QStringLiteral("/ 2026"));
    // 1234.50 is found again in the PDF as "1234,5", without the closing zero.
    f->txtBasiswert->setValue(Value(Money::fromCents(123450)));
    f->txtFolgeBasiswert->setValue(Value(Money::fromCents(130025)));
    clickButton(f, QStringLiteral("cmdWeiter"));
    ASSERT_EQ(f->page(), 2);
    EXPECT_TRUE(button(f, QStringLiteral("cmdWeiter"))->isEnabled());
    EXPECT_EQ(button(f, QStringLiteral("cmdPrintList"))->text(), QStringLiteral("Fehlerprotokoll drucken"));
    const QString protocol = f->htmProtokoll->toPlainText();
    // The counts follow from children(). September has children 1, 2, 4, 5, 6, 7 and 9, which
    // makes 7; October adds child 3; March loses it again; April loses child 9. Child 7 has a
    // booking without times in every month, and from June child 6 is without a booking too, which
    // raises the second number to 2.
    for (const char *t :
         {"Die Betreuungsangaben sind möglicherweise unvollständig!", "Kind: Kind03 A",
          "Unterschiedliche Buchungszeitkategorie durch Rundung der Belegungszeiten auf "
          "Viertelstunden.",
          "orignal: 5 gerundet: 4", "Kind: Kind06 A", "Keine Betreuungsbuchung im Monat Juni",
          "Kind: Kind07 A", "Betreuungsbuchung ohne Zeiten im Monat September", "Ermittelte Kinder je Monat.",
          "Aktive Kinder im September 2025: 7 davon ohne gültige Belegung: 1",
          "Aktive Kinder im Oktober 2025: 8 davon ohne gültige Belegung: 1",
          "Aktive Kinder im März 2026: 7 davon ohne gültige Belegung: 1",
          "Aktive Kinder im April 2026: 6 davon ohne gültige Belegung: 1",
          "Aktive Kinder im August 2026: 6 davon ohne gültige Belegung: 2",
          "Die Angaben zu den Elternbeiträgen sind unvollständig!",
          "Es konnte keine Gesamtsumme der Elternbeiträge ermittelt werden."})
        EXPECT_TRUE(protocol.contains(QString::fromUtf8(t))) << t << "\n" << protocol.toStdString();
    // Child 1 is complete and must not be mentioned, 8 and 10 are not read at all, and the
    // facility has no gaps to report.
    for (const char *t : {"Kind: Kind01 A", "Kind08", "Kind10", "Die Angaben zur Einrichtung"})
        EXPECT_FALSE(protocol.contains(QString::fromUtf8(t))) << t;
    // Only warnings, so the assistant lets the user go on in spite of the gaps.
    EXPECT_EQ(f->boExpFB->nerrors, 0);
    EXPECT_EQ(f->boExpFB->nwarnings, 4) << "two children with gaps, one rounding, the fees";

    clickButton(f, QStringLiteral("cmdWeiter"));
    ASSERT_EQ(f->page(), 3);
    // After the refusal the page stays open and the path can be corrected, which the next lines
    // rely on.
    typeInto(f->txtExportPfad->txtPathName, dir.path() + QStringLiteral("/fehlt"));
    clickButton(f, QStringLiteral("cmdWeiter"));
    ASSERT_EQ(f->page(), 3) << "a folder that does not exist";
    typeInto(f->txtExportPfad->txtPathName, outDir());
    clickButton(f, QStringLiteral("cmdWeiter"));
    ASSERT_EQ(f->page(), 5);
    // The facility number, then day, month, year, hour and minute of the fixed clock: 20 03 2026
    // 09 15.
    const QString base = QStringLiteral("12345678901_200320260915");
    // The 52 work out if equal slots of a month share one record. Children 1, 2 and 9 together
    // take 12, child 3 takes 5, child 4 and child 5 take 12 each and child 6 takes 9, which makes
    // 50; the facility and the fee record complete the number. Child 7 adds nothing, as its
    // booking has no times.
    EXPECT_EQ(f->lblErgebnis->text(),
              QStringLiteral("Exportdatei ") + base +
                  QStringLiteral(".txt wurde erstellt.\nEs wurden 52 Datensätze exportiert."));
    QFile out(outDir() + u'/' + base + QStringLiteral(".txt"));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromLatin1(out.readAll()),
              QString::fromLatin1(golden(QStringLiteral("verbandexport_fennbrueck.txt"))));
    // Hidden files are listed as well, so a leftover temporary file would show up. The list comes
    // sorted by name, hence the PDF before the text file.
    EXPECT_EQ(QDir(outDir()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{base + QStringLiteral(".pdf"), base + QStringLiteral(".txt")}))
        << "no temporary file is left";

    // September: categories 4, 6 and 7; the school child, the disabled crèche child under three.
    const auto row = [&](int setnr) {
        // Finds the September line with this number. k counts from 0, so the indexes 3, 5 and 6
        // are the categories 4, 6 and 7. Without a match the result is empty and the comparison
        // fails visibly.
        for (const auto &z : std::as_const(f->boExpFB->curProt))
            if (z.yearmon == u"202509" && z.setnr == setnr)
                return QStringLiteral("%1 %2 %3 %4 %5")
                    .arg(z.bez)
                    .arg(z.k[3])
                    .arg(z.k[5])
                    .arg(z.k[6])
                    .arg(z.kges);
        return QString();
    };
    // Children 4 and 5 have five hours and fall into category 4, children 1, 2 and 9 with seven
    // hours into 6, and child 6 with eight into 7. Child 7 is missing for lack of times.
    EXPECT_EQ(row(1), QStringLiteral("Kinder gesamt 2 3 1 6"));
    EXPECT_EQ(row(2), QStringLiteral("davon Regelkinder 0 3 1 4"));
    // Child 3 has the migration mark but arrives in October, so September shows none.
    EXPECT_EQ(row(3), QStringLiteral("davon Ausländer 0 0 0 0"));
    EXPECT_EQ(row(4), QStringLiteral("davon Schulkinder 1 0 0 1"));
    // Child 4 is counted here and again under three. The lines overlap and do not add up to the
    // total.
    EXPECT_EQ(row(5), QStringLiteral("davon behindert 1 0 0 1"));
    EXPECT_EQ(row(6), QStringLiteral("davon unter 3 1 0 0 1"));
    // Six lines for each of the twelve months.
    EXPECT_EQ(f->boExpFB->curProt.size(), 72);

    QProcess p;
    p.start(
        QStringLiteral("pdftotext"),
        {QStringLiteral("-layout"), outDir() + u'/' + base + QStringLiteral(".pdf"), QStringLiteral("-")});
    // Fails as well when pdftotext cannot be started, so the program has to be installed where the
    // test runs.
    ASSERT_TRUE(p.waitForFinished(20000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    for (const char *t :
         {"Exportprotokoll DiCV-Fennbrück", "Kita Regenbogen, Sonnental", "DIDI-Jahr 2025/2026",
          "12345678901_200320260915.txt", "07:00 - 17:00 Uhr", "Basiswert: 1234,5", "Januar 2026",
          "September 2025", "Kinder gesamt", "davon unter 3", "190,00"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << t << "\n" << text.toStdString();

    QList<ReportDocument> printed;
    const auto preview = reportsHooks().preview;
    // The hook is shared by the whole process and the replacement refers to the local list. It has
    // to be put back before the test ends, so no ASSERT may stand between here and the restoring
    // line, as it would leave the function early.
    reportsHooks().preview = [&](const ReportDocument &doc, const QString &, const QString &) {
        printed << doc;
    };
    f->optVorschau->click();
    clickButton(f, QStringLiteral("cmdWeiter"));
    reportsHooks().preview = preview;
    ASSERT_EQ(f->page(), 6);
    EXPECT_EQ(printed.size(), 1);
    EXPECT_EQ(f->lblDateien->text(), base + QStringLiteral(".txt\n") + base + QStringLiteral(".pdf"));
    EXPECT_EQ(button(f, QStringLiteral("cmdWeiter"))->text(), QStringLiteral("&Beenden"));
    EXPECT_FALSE(button(f, QStringLiteral("cmdAbbrechen"))->isEnabled());
    clickButton(f, QStringLiteral("cmdWeiter"));
    EXPECT_FALSE(f->isVisible());
}

TEST_F(VerbandExport, EachChildsMonthSlotsFollowItsPeriodAndBookings)
{
    // The pattern for seven hours; a slot text is the two-digit category, five N for a child
    // without marks, and these times.
    const QString t7 = times("0700", "1400");
    // Admission and leaving follow one pattern: a month counts if the child is there on its last
    // day. Admitted on 15 October keeps October, leaving on 15 March loses March, leaving on 31
    // March keeps it. Times are rounded to the nearest quarter of an hour before the category is
    // found: 07:08 and 12:07 become 07:15 and 12:00, 4.75 hours, category 04, while exactly six
    // hours are still category 05.
    const struct
    {
        const char *what;
        QDate aufn, austr;
        const char *from, *to;
        QString zeiten;   // empty: from and to every weekday
        QString expected; // September to August, "-" for no slot; "P" stands for the pattern
        QString pattern;
    } cases[] = {
        {"admitted on 15 October",
         QDate(2025, 10, 15),
         {},
         "07:00",
         "14:00",
         {},
         "-PPPPPPPPPPP",
         "06NNNNN" + t7},
        {"leaving on 15 March",
         QDate(2024, 9, 1),
         QDate(2026, 3, 15),
         "07:00",
         "14:00",
         {},
         "PPPPPP------",
         "06NNNNN" + t7},
        {"leaving on 31 March",
         QDate(2024, 9, 1),
         QDate(2026, 3, 31),
         "07:00",
         "14:00",
         {},
         "PPPPPPP-----",
         "06NNNNN" + t7},
        {"07:07 and 12:53 round to 07:00 and 13:00",
         QDate(2024, 9, 1),
         {},
         "07:07",
         "12:53",
         {},
         "PPPPPPPPPPPP",
         "05NNNNN" + times("0700", "1300")},
        {"07:08 to 12:07 round to 07:15 and 12:00",
         QDate(2024, 9, 1),
         {},
         "07:08",
         "12:07",
         {},
         "PPPPPPPPPPPP",
         "04NNNNN" + times("0715", "1200")},
        {"invalid times", QDate(2024, 9, 1), {}, "14:00", "07:00", {}, "PPPPPPPPPPPP", "FF"},
        {"left before the year", QDate(2023, 9, 1), QDate(2025, 8, 31), "07:00", "14:00", {}, "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The same child number is used in each round, so the rows of the round before have to go
        // first.
        seed.sql("DELETE FROM main.kind");
        seed.sql("DELETE FROM main.belegung");
        seed.sql("DELETE FROM main.gruki");
        seed.child({1, "w", QDate(2021, 5, 10), c.aufn, c.austr, 10, c.from, c.to});
        // A new export object for each case, so that no slots or counters are carried over.
        boexportbfb ex;
        // The year is named by its September: 2025 covers September 2025 to August 2026.
        ex.nabryear = 2025;
        // The facility number is checked before the data is collected, here as in the other tests.
        ASSERT_TRUE(ex.isvalideinrnummer());
        const bool ok = ex.getexportdaten();
        QString got;
        // seq runs through the year from September, and calendarmonth() turns it into the month
        // stored in the slot. A slot that differs from the pattern enters the result with its full
        // text, so a failure shows what was found.
        for (int seq = 1; seq <= 12 && !c.expected.isEmpty(); ++seq) {
            const int month = boexportbfb::calendarmonth(seq);
            QString slot = QStringLiteral("-");
            for (const auto &m : std::as_const(ex.curEBZ))
                if (m.monat == month)
                    slot = m.zeiten == c.pattern ? QStringLiteral("P") : m.zeiten;
            got += slot;
        }
        EXPECT_EQ(got, c.expected);
        // Slots alone are not enough: with invalid times there are twelve marked FF, and the
        // export still has to report failure.
        EXPECT_EQ(ok, c.pattern != u"FF" && !c.expected.isEmpty());
        if (c.expected.isEmpty()) {
            // With nothing collected no records are written, and the user is told so, which is
            // checked once after the loop.
            EXPECT_EQ(ex.writeexportfile(), 0);
        }
    }
    EXPECT_TRUE(prompter.messages().join(u'|').contains(
        QStringLiteral("Keine Belegungsdaten für den Export vorhanden!")));
}

TEST_F(VerbandExport, TheFacilityNumberIsCheckedAmountsArePaddedAndAFailedWriteLeavesNoFile)
{
    // Three ways to be refused, each with its own message: nothing entered, ten digits instead of
    // eleven, and eleven characters with a letter among them.
    const struct
    {
        const char *number;
        bool valid;
        const char *message;
    } numbers[] = {{"", false, "Keine Einrichtungs-/Arbeitgebernummer angegeben!"},
                   {"1234567890", false, "Die Nummer muss 11-stellig und numerisch sein."},
                   {"1234567890A", false, "Ungültige Einrichtungs-/Arbeitgebernummer angegeben!"},
                   {"12345678901", true, ""}};
    for (const auto &n : numbers) {
        seed.sql("UPDATE sys.sysman SET einrnrkir = ?", {QString::fromLatin1(n.number)});
        // Remembers how many messages there were, so that only those of this call are looked at.
        const qsizetype before = prompter.messages().size();
        boexportbfb ex;
        EXPECT_EQ(ex.isvalideinrnummer(), n.valid) << n.number;
        const QStringList shown = prompter.messages().mid(before);
        EXPECT_EQ(shown.size(), n.valid ? 0 : 1) << n.number;
        EXPECT_TRUE(shown.join(u'|').contains(QString::fromUtf8(n.message))) << n.number;
    }
    // Without a form of the assistant.
    seed.sql("UPDATE sys.sysman SET einrnrkir = ''");
    // The number is empty at this point, and the assistant must not open at all.
    EXPECT_EQ(open(), nullptr);

    // Without a standard fee schema the fee record stays at zero, and the kind "G" is sent as "K".
    seed.sql("UPDATE sys.sysman SET einrnrkir = '12345678901'");
    // facility() is not called in this test, so there are neither groups nor a fee schema.
    seed.child({1, "w", QDate(2021, 5, 10), QDate(2024, 9, 1)});
    boexportbfb ex;
    ex.nabryear = 2025;
    ASSERT_TRUE(ex.isvalideinrnummer());
    ASSERT_TRUE(ex.getexportdaten());
    // The protocol is read while the export object still exists; its closing tag shows that it was
    // finished by then.
    QFile log(ex.clogfile);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(html.contains(QStringLiteral("Es konnte kein Standardbeitragsschema ermittelt werden.")));
    EXPECT_FALSE(html.contains(QStringLiteral("Bei der Einrichtung sind keine Plätze angegeben.")));
    EXPECT_TRUE(html.trimmed().endsWith(QStringLiteral("</html>")));
    QStringList records = ex.exportrecords();
    // The total has seven digits before the comma and the twelve amounts have three; without a
    // schema they are filled with zeros.
    EXPECT_EQ(records.last(),
              QStringLiteral("\"BE\",\"0000000,00\"") + QStringLiteral(",\"000,00\"").repeated(12));
    EXPECT_TRUE(records.first().endsWith(QStringLiteral(",\"0.0\",\"0.0\",\"K\"")));

    // 12345.50 is padded to "0012345,50" and 85.00 to "085,00". The width is a minimum: 1234.56
    // needs four digits and must not be cut.
    ex.be.betraggesamt = Money::fromCents(1234550);
    ex.be.betragz[0] = Money::fromCents(8500);
    ex.be.betragz[1] = Money::fromCents(123456);
    records = ex.exportrecords();
    EXPECT_TRUE(
        records.last().startsWith(QStringLiteral("\"BE\",\"0012345,50\",\"085,00\",\"1234,56\",\"000,00\"")))
        << records.last().toStdString();
    // Quotation marks enclose the fields and a record is one line, so inner quotes become single
    // ones, the line break becomes one blank, and the blanks at the ends are removed.
    EXPECT_EQ(verbandrecord({QStringLiteral(" Haus \"Sonne\"\r\nam See ")}),
              QStringLiteral("\"Haus 'Sonne' am See\""));

    // A folder that is missing and a disk that fills up: 0 records, a message, no file.
    const qsizetype before = prompter.messages().size();
    ex.cexportpath = dir.path() + QStringLiteral("/fehlt");
    EXPECT_EQ(ex.writeexportfile(), 0);
    ex.cexportpath = outDir();
    // The write breaks off after it has begun, so a partly written file could be left behind; the
    // empty folder below shows that none is. The failure applies to this one write, as the last
    // call succeeds without resetting it.
    SafeFile::injectWriteFailure(100);
    EXPECT_EQ(ex.writeexportfile(), 0);
    const QStringList shown = prompter.messages().mid(before);
    ASSERT_EQ(shown.size(), 2);
    for (const QString &m : shown)
        EXPECT_TRUE(m.contains(QStringLiteral("konnte nicht erstellt werden!"))) << m.toStdString();
    EXPECT_TRUE(QDir(outDir()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    // A failed write leaves no protocol lines either.
    EXPECT_TRUE(ex.curProt.isEmpty());
    // The same object can write again after two failures, with the collected data still complete:
    // 1 + 12 + 1 records.
    EXPECT_EQ(ex.writeexportfile(), 14) << "the facility record, twelve months of one child, the fees";
}

// A read the export cannot do (a column renamed underneath) is no facility without groups,
// places or fee schema: the run refuses with the failure named once in its protocol, and no
// box tells of a number that is missing.
TEST_F(VerbandExport, AFailedReadStopsTheExportAndIsNamedOnceInItsProtocol)
{
    facility();
    seed.child({1, "w", QDate(2021, 5, 10), QDate(2024, 9, 1)});
    // Table and column names cannot be bound as parameters, so the statement is put together as
    // text. The temporary bytes live until the call has ended, which is long enough for the
    // pointer passed.
    const auto rename = [&](const char *table, const char *from, const char *to) {
        seed.sql(QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %3")
                     .arg(QLatin1String(table), QLatin1String(from), QLatin1String(to))
                     .toUtf8()
                     .constData());
    };
    // One column for each of four reads, with the message that names the read that failed.
    const struct
    {
        const char *table, *column, *told;
    } cases[] = {
        {"sys.sysman", "mitglieder", "Die Angaben zur Einrichtung konnten nicht gelesen werden."},
        {"main.gruppe", "archiv", "Die Gruppen konnten nicht gelesen werden."},
        {"main.beitrsma", "standard", "Die Beitragsschemen konnten nicht gelesen werden."},
        {"main.bvorlage", "standard", "Die Vorlagen des Beitragsschemas konnten nicht gelesen werden."},
    };
    for (const auto &c : cases) {
        // The column gets its old name back at the end of the round; otherwise the next case would
        // fail for this reason and not for its own.
        rename(c.table, c.column, "weg");
        const qsizetype before = prompter.messages().size();
        boexportbfb ex;
        ex.nabryear = 2025;
        // Still succeeds with mitglieder renamed, so the failure has to come from collecting the
        // data.
        ASSERT_TRUE(ex.isvalideinrnummer()) << c.table;
        EXPECT_FALSE(ex.getexportdaten()) << c.table;
        EXPECT_GT(ex.nerrors, 0) << c.table;
        QFile log(ex.clogfile);
        ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << c.table;
        const QString html = QString::fromUtf8(log.readAll());
        // Counts the part of the text that the four messages share, so a follow-up failure
        // reported under another name would be noticed too.
        EXPECT_EQ(html.count(QStringLiteral("konnten nicht gelesen werden")), 1) << c.table;
        EXPECT_TRUE(html.contains(QString::fromUtf8(c.told))) << c.table << ": " << html.toStdString();
        EXPECT_EQ(prompter.messages().mid(before), QStringList()) << c.table;
        rename(c.table, "weg", c.column);
    }
    // The facility number unread is not a number missing: the reader's box only.
    rename("sys.sysman", "einrnrkir", "weg");
    const qsizetype before = prompter.messages().size();
    EXPECT_FALSE(boexportbfb().isvalideinrnummer());
    const QStringList shown = prompter.messages().mid(before);
    // Exactly one box: a second one claiming that no number was entered would be false, since the
    // number could not be read.
    ASSERT_EQ(shown.size(), 1) << shown.join(u'|').toStdString();
    EXPECT_TRUE(shown.first().startsWith(QStringLiteral("Die Daten konnten nicht gelesen werden.")))
        << shown.first().toStdString();
}

} // namespace
} // namespace kita::test
