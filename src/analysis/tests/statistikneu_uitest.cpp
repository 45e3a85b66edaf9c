// The yearly statistics of a facility as a new user meets it: a fresh system folder, a
// client record without the kind of operator and legal form, three children and two staff.
// The user picks both codes from the lists of step 2 and the assistant writes its file.
#include "analysis/forms/assstatistikla.h"
#include "analysis/forms/statcodetexts.h"
#include "analysis/statistikkiju.h"
#include "data/connection.h"
#include "data/statcodes.h"
#include "data/systables.h"
#include "data/upgrade.h"
#include "staff/employment.h"
#include "statfixture.h"
#include "support/widgets.h"
#include "ui/forms/controls.h"
#include "ui/forms/fileboxes.h"
#include "ui/formsregistry.h"
#include "users/xuser.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QTableWidget>
#include <QTextBrowser>

namespace kita::test {
namespace {

class NewFacilityStatistics : public ClientFixture
{
protected:
    NewFacilityStatistics()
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
        registerUserTables();
        for (const char *t : {"sysman", "sysuse"})
            if (!db().tableExists(QLatin1String(t), QString::fromLatin1(Session::kSystemSchema))) {
                ASSERT_TRUE(Catalogue::createTable(db(), *Catalogue::instance().table(QLatin1String(t)),
                                                   QString::fromLatin1(Session::kSystemSchema)));
            }
        seed.sql("INSERT INTO sys.sysman (mannr, id) VALUES (1, 'K01')");
        seed.sql("INSERT INTO sys.sysuse (usernr, name) VALUES (0, 'Test')");
        seed.clientRecord(QStringLiteral("sys.sysman"));
        seed.sql("UPDATE sys.sysman SET sttrart = '', strechtsf = ''");
        seed.groups();
        seed.child({1});
        seed.child({2, "m"});
        seed.child({3});
        seed.person(1, "Amsel", "w", QDate(1980, 4, 5), QDate(2015, 1, 1), "01", "05",
                    {{QDate(2022, 9, 1), 39}});
        seed.leads(1, 10, "Leitung");
        seed.person(2, "Buche", "w", QDate(1985, 6, 15), QDate(2018, 9, 1), "01", "02",
                    {{QDate(2018, 9, 1), 20, 0, "02", "", "K"}});
        seed.leads(2, 10, "Ergänzungskraft");
        seed.closingDays();
        ASSERT_TRUE(QDir().mkpath(outDir()));
        registerStatistikForm(factory);
        registerStatCodeForms(factory);
    }
    void TearDown() override
    {
        for (int i = registry.count(); i >= 1; --i)
            if (auto *w = qobject_cast<QWidget *>(registry.getformreference(i)->object()))
                delete w;
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
    }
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
            f->show();
            QApplication::setActiveWindow(f);
        }
        return f;
    }
    QString outDir() const { return dir.path() + QStringLiteral("/export"); }
    static QStringList items(QComboBox *c)
    {
        QStringList out;
        for (int i = 0; c && i < c->count(); ++i)
            out << c->itemText(i);
        return out;
    }

    StatSeed seed{db()};
    FormFactory factory;
    FormsRegistry registry{&factory};
};

TEST_F(NewFacilityStatistics, TheUserPicksOperatorAndLegalFormAndTheFileIsWritten)
{
    assstatistikla *f = open();
    ASSERT_NE(f, nullptr);
    clickButton(f, QStringLiteral("cmdWeiter"));
    ASSERT_EQ(f->page(), 7);

    // Every kind of operator and legal form is offered with its text.
    auto *kind = control<QComboBox>(f, QStringLiteral("cboTrArt"));
    auto *form = control<QComboBox>(f, QStringLiteral("cboRechtsf"));
    ASSERT_NE(kind, nullptr);
    ASSERT_NE(form, nullptr);
    const QStringList kinds = items(kind), forms = items(form);
    ASSERT_EQ(kinds.size(), 17) << kinds.join(u'|').toStdString();
    ASSERT_EQ(forms.size(), 14) << forms.join(u'|').toStdString();
    EXPECT_EQ(kinds.at(7), QStringLiteral("Deutsches Rotes Kreuz oder dessen Mitgliedsorganisationen"));
    EXPECT_EQ(kinds.at(16), QStringLiteral("Natürliche Person oder sonstige privat-gewerbliche Träger"));
    for (const QString &k : kinds + forms)
        EXPECT_FALSE(k.endsWith(QStringLiteral("(Text fehlt)"))) << k.toStdString();
    EXPECT_EQ(forms.at(1),
              QStringLiteral("Gebietskörperschaft (einschl. Land, Bund, Zusammenschlüsse) oder Behörde"));
    EXPECT_EQ(forms.at(6), QStringLiteral("Natürliche Person"));
    EXPECT_EQ(forms.at(7), QStringLiteral("Personengesellschaft (z. B. GbR, OHG, KG)"));
    EXPECT_EQ(forms.at(13), QStringLiteral("ausländische Rechtsform"));

    // A municipality (kind 2) in the legal form of a public body (1), chosen by keyboard.
    kind->setFocus();
    press(kind, Qt::Key_Down);
    press(kind, Qt::Key_Down);
    form->setFocus();
    press(form, Qt::Key_Down);
    clickButton(f, QStringLiteral("cmdWeiter"));
    ASSERT_EQ(f->page(), 2);
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT sttrart || '|' || strechtsf FROM sys.sysman")),
              QStringList{QStringLiteral("02|01")});
    ASSERT_TRUE(button(f, QStringLiteral("cmdWeiter"))->isEnabled())
        << f->htmProtokoll->toPlainText().toStdString();

    clickButton(f, QStringLiteral("cmdWeiter"));
    ASSERT_EQ(f->page(), 3);
    typeInto(f->txtExportPfad->txtPathName, outDir());
    clickButton(f, QStringLiteral("cmdWeiter"));
    ASSERT_EQ(f->page(), 5);
    QFile out(outDir() + QStringLiteral("/DIDI.004711.2026.csv"));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = out.readAll().split('\n');
    ASSERT_GE(lines.size(), 6);
    // Operator, legal form, times, midday, closing days, company, parents, places, groups,
    // no fixed groups, children.
    EXPECT_EQ(lines.at(0), QByteArray("02;01;07:00;16:30;2;13;2;2;75;1;;3\r"));
    int children = 0, staff = 0;
    for (const QByteArray &l : lines) {
        children += l.startsWith("Kind;1;") ? 1 : 0;
        staff += l.startsWith("Personal;1;") ? 1 : 0;
    }
    EXPECT_EQ(children, 3);
    EXPECT_EQ(staff, 2);
}

// A chosen code without a text is named on step 2 with where its text is entered; the
// administrator types it into the code-list form, which stores it for the installation,
// and the list offers it from then on. A text longer than the column is refused, not cut.
TEST_F(NewFacilityStatistics, AMissingCodeTextIsNamedAndTheAdministratorEntersIt)
{
    currentUser().ladminmode = true;
    // A code whose text was removed in the installation.
    seed.sql("UPDATE sys.statkiju SET bez = '' WHERE typ = 'TA' AND id = '07'");
    // The assistant opens the code-list form through the program's registry.
    struct Restore
    {
        FormFactory *saved = formsRegistry().factory();
        ~Restore() { formsRegistry().setFactory(saved); }
    } restore;
    formsRegistry().setFactory(&factory);
    assstatistikla *f = open();
    ASSERT_NE(f, nullptr);
    clickButton(f, QStringLiteral("cmdWeiter"));
    ASSERT_EQ(f->page(), 7);
    auto *kind = control<QComboBox>(f, QStringLiteral("cboTrArt"));
    auto *hint = control<QLabel>(f, QStringLiteral("lblCodeText"));
    auto *link = control<QLabel>(f, QStringLiteral("lblCodeTexte"));
    ASSERT_NE(hint, nullptr);
    ASSERT_NE(link, nullptr);
    EXPECT_FALSE(hint->isVisibleTo(f));
    kind->setFocus();
    for (int i = 0; i < 7; ++i)
        press(kind, Qt::Key_Down);
    ASSERT_EQ(kind->currentText(), QStringLiteral("Code 07 (Text fehlt)"));
    EXPECT_TRUE(hint->isVisibleTo(f));
    EXPECT_TRUE(hint->text().contains(QStringLiteral("Art des Trägers (Code 07 (Text fehlt))")))
        << hint->text().toStdString();
    EXPECT_TRUE(hint->text().contains(QStringLiteral("Texte der Statistik-Codes bearbeiten")));
    // The texts are entered where only the administrator or a supervisor reaches: the hint
    // says who, for a facility's user without the link as well.
    EXPECT_TRUE(hint->text().contains(QStringLiteral("der Systemadministrator oder ein Supervisor")))
        << hint->text().toStdString();
    ASSERT_TRUE(link->isVisibleTo(f));
    const QString text = QStringLiteral("Freier Träger: Diakonisches Werk");
    bool edited = false;
    whenModalTitled(QStringLiteral("Texte der Statistik-Codes"), [&](QWidget *w) {
        auto *list = control<QTableWidget>(w, QStringLiteral("lstCodes"));
        ASSERT_NE(list, nullptr);
        int row = -1;
        for (int i = 0; i < list->rowCount(); ++i)
            if (list->item(i, 0)->text() == QStringLiteral("Art des Trägers") &&
                list->item(i, 1)->text() == u"07")
                row = i;
        ASSERT_GE(row, 0);
        EXPECT_EQ(list->currentRow(), row) << "the first code of the list without its text";
        list->item(row, 2)->setText(QString(121, u'x'));
        prompter.expectMessage(QStringLiteral("gespeichert werden höchstens 120 Zeichen"));
        clickButton(w, QStringLiteral("cmdSave"));
        ASSERT_TRUE(w->isVisible());
        auto *status = control<QLabel>(w, QStringLiteral("lblStatus"));
        ASSERT_NE(status, nullptr);
        EXPECT_EQ(status->text(), QString());
        list->item(row, 2)->setText(text);
        edited = true;
        // Saved, the form says so and stays for further texts; a second save finds nothing.
        clickButton(w, QStringLiteral("cmdSave"));
        ASSERT_TRUE(w->isVisible());
        EXPECT_EQ(status->text(), QStringLiteral("1 Text gespeichert."));
        clickButton(w, QStringLiteral("cmdSave"));
        EXPECT_EQ(status->text(), QStringLiteral("Kein Text wurde geändert."));
        clickButton(w, QStringLiteral("cmdClose"));
    });
    Q_EMIT link->linkActivated(QStringLiteral("#"));
    QApplication::processEvents();
    EXPECT_TRUE(edited);
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT bez FROM sys.statkiju WHERE typ = 'TA' AND id = '07'")),
              QStringList{text});
    EXPECT_EQ(kind->currentText(), text);
    EXPECT_FALSE(hint->isVisibleTo(f));
    currentUser().ladminmode = false;
}

// The code lists come with the system folder and with its update, once.
TEST_F(NewFacilityStatistics, TheCodeListsAreAddedOnceAndKeepATextTheUserChanged)
{
    const auto count = [&](const char *where) {
        return queryRows(db(), QStringLiteral("SELECT COUNT(*) FROM sys.statkiju WHERE ") +
                                   QString::fromUtf8(where))
            .value(0)
            .toInt();
    };
    const struct
    {
        const char *typ;
        int codes;
        int texts;
    } lists[] = {{"TA", 16, 16}, {"RF", 13, 13}, {"SB", 7, 7}, {"AB", 9, 5}, {"AA", 37, 10}};
    for (const auto &l : lists) {
        const QString typ = QStringLiteral("typ = '%1'").arg(QLatin1String(l.typ));
        EXPECT_EQ(count(typ.toUtf8().constData()), l.codes) << l.typ;
        EXPECT_EQ(count((typ + QStringLiteral(" AND trim(bez) <> ''")).toUtf8().constData()), l.texts)
            << l.typ;
    }
    // The positions and qualifications of the staff record have their texts in the list.
    for (const auto &[code, text] : stellungen())
        EXPECT_EQ(
            queryRows(
                db(),
                QStringLiteral("SELECT bez FROM sys.statkiju WHERE typ = 'SB' AND id = '%1'").arg(code)),
            QStringList{text})
            << code.toStdString();
    for (const auto &[code, text] : ausbildungen())
        EXPECT_EQ(
            queryRows(
                db(),
                QStringLiteral("SELECT bez FROM sys.statkiju WHERE typ = 'AA' AND id = '%1'").arg(code)),
            QStringList{text})
            << code.toStdString();
    // An installed list of an older version: rows lacking, codes without their text, a
    // text the user entered.
    seed.sql("UPDATE sys.statkiju SET bez = 'Eigene Angabe' WHERE typ = 'TA' AND id = '07'");
    seed.sql("UPDATE sys.statkiju SET bez = '' WHERE typ IN ('TA', 'RF') AND id <> '07'");
    seed.sql("DELETE FROM sys.statkiju WHERE typ = 'RF' AND id = '13'");
    seed.sql("DELETE FROM sys.statkiju WHERE typ = 'SB' AND id > '04'");
    ASSERT_TRUE(createSystemTables(db()));
    ASSERT_TRUE(fillStatCodes(db(), QString::fromLatin1(Session::kSystemSchema)));
    EXPECT_EQ(count("1 = 1"), 82);
    EXPECT_EQ(count("typ = 'TA' AND id = '07' AND bez = 'Eigene Angabe'"), 1);
    EXPECT_EQ(count("typ = 'RF' AND id = '13' AND bez = 'ausländische Rechtsform'"), 1);
    EXPECT_EQ(
        count(
            "typ = 'TA' AND id = '01' AND bez = 'Örtlicher Träger der öffentlichen Jugendhilfe (Jugendamt)'"),
        1);
    EXPECT_EQ(count("typ = 'SB' AND id = '07' AND bez = 'Sonstige'"), 1);
    EXPECT_EQ(count("typ IN ('TA', 'RF', 'SB') AND trim(bez) = ''"), 0);
    // A system folder of an older version gets the table and its codes at its update.
    seed.sql("DROP TABLE sys.statkiju");
    const UpgradeResult r = upgradeSystemDatabase(UpgradeOptions());
    EXPECT_TRUE(r.protocol.contains(QStringLiteral("statkiju"))) << r.protocol.toStdString();
    EXPECT_EQ(count("1 = 1"), 82);
}

// Step 2 refuses what the run would refuse later, while the user can still choose.
TEST_F(NewFacilityStatistics, StepTwoRefusesTimesAndOperatorDataTheFileCannotReport)
{
    assstatistikla *f = open();
    ASSERT_NE(f, nullptr);
    clickButton(f, QStringLiteral("cmdWeiter"));
    ASSERT_EQ(f->page(), 7);
    const struct
    {
        const char *von, *bis, *trart, *rechtsf;
        const char *message; // "" passes
    } cases[] = {
        {"07:00", "07:00", "02", "01", "Die Schließzeit kann nicht vor der Öffnungszeit sein!"},
        {"07:00", "16:30", "", "01", "Die Art des Trägers der Einrichtung fehlt!"},
        {"07:00", "16:30", "02", "", "Die Rechtsform des Trägers der Einrichtung fehlt!"},
        {"07:00", "16:30", "", "",
         "Die Art des Trägers der Einrichtung fehlt!\rDie Rechtsform des Trägers der "
         "Einrichtung fehlt!"},
        {"07:00", "16:30", "02", "06",
         "Träger der öffentlichen Jugendhilfe (1.1 - 1.4) können keine 'Natürliche Person' sein!\rDie "
         "Rechtsform 'Natürliche Person' kann nur ein privat-nichtgemeinnütziger Freier Träger haben!"},
        {"07:00", "07:30", "02", "01", ""},
    };
    for (const auto &c : cases) {
        f->cboZeitVon->setValue(Value(QString::fromLatin1(c.von)));
        f->cboZeitBis->setValue(Value(QString::fromLatin1(c.bis)));
        f->cboTrArt->setValue(Value(QString::fromLatin1(c.trart)));
        f->cboRechtsf->setValue(Value(QString::fromLatin1(c.rechtsf)));
        const QString message = QString::fromUtf8(c.message);
        if (!message.isEmpty())
            prompter.expectMessage(message);
        clickButton(f, QStringLiteral("cmdWeiter"));
        EXPECT_TRUE(prompter.pending().isEmpty()) << c.message;
        EXPECT_EQ(f->page(), message.isEmpty() ? 2 : 7) << c.message;
    }
}

// The closing days the user gives on step 2 stand in the next run of the assistant; the
// calendar's number given again lets the calendar count once more.
TEST_F(NewFacilityStatistics, TheClosingDaysGivenAreKeptForTheNextRun)
{
    seed.sql("UPDATE sys.sysman SET sttrart = '02', strechtsf = '01'");
    const auto run = [this](const char *given, const char *expected) {
        assstatistikla *f = open();
        ASSERT_NE(f, nullptr);
        clickButton(f, QStringLiteral("cmdWeiter"));
        ASSERT_EQ(f->page(), 7);
        EXPECT_EQ(f->txtSchliesstage->text(), QString::fromLatin1(expected));
        if (given) {
            f->txtSchliesstage->clear();
            typeInto(f->txtSchliesstage, QString::fromLatin1(given));
            clickButton(f, QStringLiteral("cmdWeiter"));
            EXPECT_EQ(f->page(), 2) << prompter.texts().join(u'\n').toStdString();
        }
        clickButton(f, QStringLiteral("cmdAbbrechen"));
        QApplication::processEvents();
        // The run is over: its form leaves the registry, as the program's window does.
        EXPECT_TRUE(registry.closeallforms());
        EXPECT_EQ(registry.count(), 0);
    };
    // The calendar counts 13; the user gives 25, the next run shows 25.
    run("25", "13");
    EXPECT_EQ(
        queryRows(db(), QStringLiteral(
                            "SELECT deftext FROM sys.sysmpr WHERE defkey = 'Statistik.Schliesstage2026'")),
        QStringList{QStringLiteral("25")});
    run("13", "25");
    EXPECT_EQ(
        queryRows(db(), QStringLiteral(
                            "SELECT count(*) FROM sys.sysmpr WHERE defkey = 'Statistik.Schliesstage2026'")),
        QStringList{QStringLiteral("0")});
    run(nullptr, "13");
}

// A qualified person without a group is named with that fault, not as a facility without
// qualified staff.
TEST_F(NewFacilityStatistics, AQualifiedPersonWithoutAGroupIsNamedWithTheMissingGroup)
{
    seed.sql("UPDATE sys.sysman SET sttrart = '02', strechtsf = '01'");
    seed.sql("DELETE FROM main.grultg WHERE adrnr = 1");
    seed.sql("UPDATE main.mitarb SET ausbildung = '06' WHERE adrnr = 2");
    assstatistikla *f = open();
    ASSERT_NE(f, nullptr);
    clickButton(f, QStringLiteral("cmdWeiter"));
    clickButton(f, QStringLiteral("cmdWeiter"));
    ASSERT_EQ(f->page(), 2);
    const QString protocol = f->htmProtokoll->toPlainText();
    EXPECT_TRUE(protocol.contains(QStringLiteral("MitarbeiterIn ist keiner Gruppe zugeordnet")))
        << protocol.toStdString();
    EXPECT_FALSE(protocol.contains(QStringLiteral("keine Person mit einem pädagogischen Bildungsabschluss")))
        << protocol.toStdString();
    EXPECT_FALSE(button(f, QStringLiteral("cmdWeiter"))->isEnabled());

    // Without any qualified person stored the check still speaks.
    seed.sql("UPDATE main.mitarb SET ausbildung = '06'");
    clickButton(f, QStringLiteral("cmdZurueck"));
    clickButton(f, QStringLiteral("cmdWeiter"));
    ASSERT_EQ(f->page(), 2);
    EXPECT_TRUE(f->htmProtokoll->toPlainText().contains(
        QStringLiteral("keine Person mit einem pädagogischen Bildungsabschluss")));
}

// A group leader whose sex and birth date are missing is left out of the file: the protocol
// says so under the person, and the summaries name the person with the faults as the cause,
// not the staff records or a missing group leader.
TEST_F(NewFacilityStatistics, APersonLeftOutIsNamedWithTheReasonByTheSummaries)
{
    seed.sql("UPDATE sys.sysman SET sttrart = '02', strechtsf = '01'");
    seed.sql("UPDATE main.adressen SET geschlecht = '', gebdatum = '' WHERE mitarb = 1");
    assstatistikla *f = open();
    ASSERT_NE(f, nullptr);
    clickButton(f, QStringLiteral("cmdWeiter"));
    clickButton(f, QStringLiteral("cmdWeiter"));
    ASSERT_EQ(f->page(), 2);
    const QString protocol = f->htmProtokoll->toPlainText();
    EXPECT_TRUE(protocol.contains(QStringLiteral("Amsel, Eva – wird nicht gemeldet")))
        << protocol.toStdString();
    EXPECT_TRUE(protocol.contains(
        QStringLiteral("Wegen fehlender oder fehlerhafter Angaben nicht gemeldet: Amsel, Eva (")))
        << protocol.toStdString();
    EXPECT_TRUE(protocol.contains(QStringLiteral("Im Arbeitsbereich 'Gruppenleitung' wird niemand gemeldet")))
        << protocol.toStdString();
    EXPECT_FALSE(protocol.contains(QStringLiteral("keine Person im Arbeitsbereich 'Gruppenleitung'?!")))
        << protocol.toStdString();
}

} // namespace
} // namespace kita::test
