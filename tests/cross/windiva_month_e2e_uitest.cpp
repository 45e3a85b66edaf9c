// A facility taken over from WinDIVA through the composed program, offscreen: the folder of
// its exports (a year of monthly rows of a child, the facility's fee-type configuration)
// imported by the import call as an import bar or the prompt makes it, its staff export
// after it, October billed from what the import wrote (the collection assistant prices
// the child's agreement for the imported booking and draws it on the imported mandate
// into a pain file that validates), and at last the export's facility as a client.

#include "facility_month.h"
#include "imports/tests/windivafixture.h"
#include "program/forms/programroot.h"
#include "program/menu/menudef.h"
#include "program/tests/support/atmainwindow.h"
#include "program/tests/support/loggedin.h"
#include "support/initestaccess.h"
#include "users/sysbos.h"
#include "users/xuser.h"

#include <QFileInfo>
#include <QTemporaryDir>

namespace kita::test {
namespace {

using namespace month;

// The client's house bank, which collects the month.
qint64 bankNr = 0;

// The client of the facility as WinDIVA names it, with its creditor id and house bank.
void fixtureClient()
{
    ASSERT_TRUE(exec(
        QStringLiteral("UPDATE %sysman SET einrichtng = 'Kita Sonnenschein', sepaglid = "
                       "'DE98ZZZ09999999999', smandfrmt = 'DIDI-[KINDID5]-[MANDATNR]' WHERE mannr = 1")));
    // The house bank through its record object, which keeps the keys' counter.
    bosysmba bank;
    ASSERT_TRUE(bank.new_(Value(qint64(1))));
    bank.ds.set(QStringLiteral("mannr"), Value(qint64(1)));
    bank.ds.set(QStringLiteral("name"), Value(QStringLiteral("Commerzbank")));
    bank.ds.set(QStringLiteral("blz"), Value(QStringLiteral("37040044")));
    bank.ds.set(QStringLiteral("bic"), Value(QStringLiteral("COBADEFFXXX")));
    bank.ds.set(QStringLiteral("iban"), Value(QStringLiteral("DE89370400440532013000")));
    ASSERT_TRUE(bank.write());
    bankNr = bank.getkey().toInt();
}

// Extras › Beitragserhebung for October in the agreements' fee scheme: one direct debit of
// the month's four positions, 117.50, on the imported mandate, and its pain file.
void collectOctober(const QString &folder, const QString &scheme, qint64 mandate)
{
    const QDate due(2025, 10, 20);
    QString result;
    const auto preview = reportsHooks().preview;
    reportsHooks().preview = [](const ReportDocument &, const QString &, const QString &) {};
    whenModal([&](QWidget *w) {
        chooseText(control<QComboBox>(w, QStringLiteral("cboSchema")), scheme);
        typeInto(w, QStringLiteral("txtAbrechnungstag"), QStringLiteral("15.10.2025"));
        typeInto(w, QStringLiteral("txtFaellig"), due.toString(QStringLiteral("dd.MM.yyyy")));
        for (int page = 1; page < 5; ++page)
            clickButton(w, QStringLiteral("cmdWeiter"));
        result = control<QLabel>(w, QStringLiteral("lblErgebnis"))->text();
        clickButton(w, QStringLiteral("cmdAbbrechen"));
    });
    chooseMenu(QStringLiteral("extras"), QStringLiteral("Beitragserhebung"));
    reportsHooks().preview = preview;
    EXPECT_EQ(result, QStringLiteral("Eine Lastschrift wurde angelegt!"));
    EXPECT_EQ(rows(QStringLiteral("SELECT gesbzbetr, anzahl FROM %blauf")), QStringList{"117.5000|4"});
    EXPECT_EQ(rows(QStringLiteral("SELECT zahlart, betrag, smnr, faellig FROM %szahlung")),
              QStringList{QStringLiteral("L|117.5000|%1|2025-10-20").arg(mandate)});

    auto *app = dynamic_cast<xapplication *>(&appContext());
    ASSERT_NE(app, nullptr);
    const auto clock = app->clock;
    app->clock = [due] { return QDateTime(due.addDays(-5), QTime(9, 0)); };
    xsepa s;
    s.nbanknr = bankNr;
    s.cbankname = QStringLiteral("COMMERZBANK");
    s.cbankiban = QStringLiteral("DE89 3704 0044 0532 0130 00");
    s.cbankbic = QStringLiteral("COBADEFFXXX");
    s.cauftraggeber = QStringLiteral("KITA");
    s.czahlart = QStringLiteral("L");
    s.dfaellig = due;
    s.csepapath = folder;
    ASSERT_TRUE(s.getfaelligezahlungen());
    s.dosepa();
    app->clock = clock;
    EXPECT_EQ(s.nsepaanzahl, 1);
    EXPECT_EQ(s.nsepabetrag, eur("117.50"));
    const QStringList files = s.csepadateien.split(QStringLiteral(", "), Qt::SkipEmptyParts);
    ASSERT_EQ(files.size(), 1) << s.csepadateien.toStdString();
    const QString file = QDir(folder).filePath(files.first());
    const PainDoc d = readPain(file);
    EXPECT_EQ(validatePain(file, d.ns.section(u':', -1)).toStdString(), "");
    EXPECT_EQ(d.nbOfTxs.toStdString(), "1");
    EXPECT_EQ(*Money::parse(d.ctrlSum), eur("117.50"));
}

TEST(WinDivaMonth, AFacilityTakenOverFromWinDivaBillsItsMonth)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString home = prepareLoggedInInstallation(dir.path() + QStringLiteral("/inst"));
    ASSERT_FALSE(home.isEmpty());
    // The customer's folder of exports with the fee-type configuration beside them.
    const QString folder = dir.path() + QStringLiteral("/WinDIVA Export");
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/Beitrag")));
    QList<windiva::ChildMonth> months;
    for (int m = 0; m < 12; ++m)
        months << windiva::maxHuber(m);
    windiva::writeChildren(folder + QStringLiteral("/Kinder Sonnenschein.xlsx"), months);
    windiva::writeFeeTypes(folder + QStringLiteral("/Beitrag/beitragsarten.csv"));
    const QString staff = dir.path() + QStringLiteral("/Personal WinDIVA.xlsx");
    windiva::writeStaff(staff);

    QApplication::setKeyboardInputInterval(0);
    ScriptedPrompter prompter;
    prompter.allowMessages(true);
    prompter.expectProtocol(QStringLiteral("ein Kind importiert"));
    prompter.expectOpenFile(staff);
    prompter.expectProtocol(QStringLiteral("2 Mitarbeiter importiert"));
    const QString children = folder + QStringLiteral("/Kinder Sonnenschein.xlsx");
    prompter.expectOpenFile(children);
    prompter.expectProtocol(QStringLiteral("ein Mandant importiert"));
    bool reached = false;
    ProgramRoot root(true);
    ScopedPrompter scoped(&prompter);
    atTheMainWindow([&] {
        fixtureClient();
        iniSet(appContext().ini(IniScope::User), QStringLiteral("Import"),
               QStringLiteral("WinDivaPfadWKTraeger"), Value(folder));
        ASSERT_TRUE(runImportCall(QStringLiteral("importWK()")));
        // Twelve monthly rows: one child with one group, one booking and one agreement.
        EXPECT_EQ(rows(QStringLiteral("SELECT name, vorname, aufndat FROM %kind")),
                  QStringList{"Huber|Max|2025-09-01"});
        EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM %gruki")), QStringList{"1"});
        EXPECT_EQ(rows(QStringLiteral("SELECT art, belvon, buzeitkat FROM %belegung")),
                  QStringList{"0|2025-09-01|5"});
        // The agreement in the client's standard fee scheme, drawn on the payer's mandate.
        const QStringList agreement =
            rows(QStringLiteral("SELECT b.bzsmnr, s.bez FROM %bbeleg b JOIN %beitrsma s ON s.bsmanr = "
                                "b.bsmanr WHERE b.btyp = 'V' AND "
                                "s.standard = 1"));
        ASSERT_EQ(agreement.size(), 1);
        const qint64 mandate = agreement.first().section(u'|', 0, 0).toLongLong();
        EXPECT_GT(mandate, 0);
        EXPECT_EQ(rows(QStringLiteral("SELECT referenz, iban, gueltig FROM %smandat")),
                  QStringList{"HUB-1|DE89370400440532013000|1"});

        // The staff export, chosen in the file dialog.
        ASSERT_TRUE(runImportCall(QStringLiteral("importWKPers()")));
        EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM %mitarb")), QStringList{"2"});
        EXPECT_EQ(rows(QStringLiteral(
                      "SELECT g.funktion, r.bez FROM %grultg g JOIN %gruppe r ON r.grunr = g.grunr")),
                  QStringList{"Leitung|Bären"});

        collectOctober(dir.path(), agreement.first().section(u'|', 1), mandate);

        // The facilities of the export as clients of their own: the record with its bank
        // account, and its database to open.
        // (The prepared installation's client was written without the key counter.)
        bomandant first;
        ASSERT_TRUE(first.new_());
        ASSERT_TRUE(runImportCall(QStringLiteral("importWKMandanten()")));
        EXPECT_EQ(
            rows(QStringLiteral("SELECT m.einrichtng, m.ansprechp, b.iban FROM %sysman m JOIN %sysmba b ON "
                                "b.mannr = m.mannr WHERE m.id = 'VU0815'")),
            QStringList{"Kita Sonnenschein|Susi Sonne|DE89370400440532013000"});
        EXPECT_TRUE(QFileInfo::exists(appContext().path(Folder::Data) + QStringLiteral("VU0815")));
        reached = !::testing::Test::HasFatalFailure();
    });
    EXPECT_EQ(root.run(home, QString(), QString()), 0);
    EXPECT_TRUE(reached);
    EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
    // No message box: whatever went wrong would have been told in one.
    EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join(u'\n').toStdString();
    currentUser() = xuser();
}

} // namespace
} // namespace kita::test
