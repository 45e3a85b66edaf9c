// The program toolbar under rights and options, the client-area choice, the clicks
// over a modal form, and the analysis-year selector as the user works it.

#include "data/boenv.h"
#include "program/menu/forms/apptoolbar.h"
#include "program/menu/menudef.h"
#include "support/clientfixture.h"
#include "support/testprogram.h"
#include "support/widgets.h"
#include "ui/forms/analysejahrselector.h"
#include "ui/formsregistry.h"
#include "users/xuser.h"

#include <QDialog>
#include <QMainWindow>
#include <gtest/gtest.h>

namespace kita {
namespace {

// An option as the options object holds it, or as the application keeps it beside.
void setOption(xapplication &app, const QString &name, const Value &v)
{
    // The options object gets the first try. A name it turns down lands in optvalues under its
    // lower-case spelling, whatever case the caller used.
    if (!app.opt->setvalue(name, v))
        app.optvalues.insert(name.toLower(), v);
}

// A form that counts how often it was opened.
class CountedForm : public QObject, public ManagedForm
{
public:
    // Counts objects built, not calls of run() or activate(). The counter belongs to the caller
    // and has to outlive the constructor call only.
    CountedForm(const QString &name, int *count) : m_name(name) { ++*count; }
    QString name() const override { return m_name; }
    QString caption() const override { return m_name; }
    bool isModal() const override { return false; }
    Value run() override { return Value(); }
    void activate() override {}
    // deleteLater() leaves the object valid until the event loop runs again, so the caller of
    // release() can still finish with it.
    void release() override { deleteLater(); }
    QObject *object() override { return this; }

private:
    QString m_name;
};

class ToolbarTest : public test::ClientFixture
{
protected:
    ToolbarTest() : test::ClientFixture(test::ClientSetup().systemTables()) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        // The user, the menu services and the forms factory are shared by the whole process. The
        // user is copied here and written back in TearDown(), so that the rights a test sets don't
        // reach later tests.
        m_savedUser = currentUser();
        currentUser().nuserversion = 2;
        currentUser().lpermsunreadable = false;
        menuServices() = MenuServices();
        m_savedFactory = formsRegistry().factory();
        // The registry now points at a member of this fixture, so TearDown() has to put the old
        // factory back before the fixture is destroyed.
        formsRegistry().setFactory(&factory);
        for (const char *name : {"dsfKinder", "frmAsAnalyse", "frmAsGruppenbelegung", "dsfOffenePosten"})
            factory.add(name, [this, name](const QList<Value> &) -> ManagedForm * {
                opened << QString::fromLatin1(name);
                return new CountedForm(QString::fromLatin1(name), &count);
            });
    }
    void TearDown() override
    {
        formsRegistry().closeallforms();
        formsRegistry().setFactory(m_savedFactory);
        currentUser() = m_savedUser;
    }
    // Rights and options must be in place before this call, because the tests compare states()
    // directly after it, without a refreshstate(). The caller owns the toolbar. It dies before the
    // main window and, as a QObject child, takes itself off its parent then, so it isn't deleted
    // twice.
    std::unique_ptr<xapptoolbar> toolbar(const QString &perms)
    {
        currentUser().cperms = perms;
        auto t = std::make_unique<xapptoolbar>(&main);
        main.addToolBar(t.get());
        return t;
    }
    // Lists the visible buttons in toolbar order, with "!" after a disabled one: "cmdKinder!" is
    // shown but can't be clicked. Widgets that aren't an xappbutton are left out. Visibility is
    // read from the action, so the main window needn't be shown.
    QStringList states(xapptoolbar &t)
    {
        QStringList out;
        for (QAction *a : t.actions())
            if (auto *b = qobject_cast<xappbutton *>(t.widgetForAction(a)); b && a->isVisible())
                out << b->objectName() + (b->isEnabled() ? QString() : QStringLiteral("!"));
        return out;
    }

    test::TestProgram app;
    QMainWindow main;
    FormFactory factory;
    QStringList opened;
    int count = 0;

private:
    xuser m_savedUser;
    FormFactory *m_savedFactory = nullptr;
};

TEST_F(ToolbarTest, RightsDecideWhatIsShownAndEnabled)
{
    struct Case
    {
        QString perms;
        QHash<QString, Value> options;
        QStringList expected;
    };
    // Hidden and disabled are different results. The second case has no cmdDashBoard at all, while
    // ZREPORT keeps it as "cmdDashBoard!". With "ki:-" both child buttons are disabled, with
    // "ki:l" only cmdNeuesKind is. cmdDienstplan appears only in the cases that set ldienstplan,
    // and "dp:-" then disables it without hiding it.
    const QList<Case> cases = {
        {"",
         {},
         {"cmdDashBoard", "cmdKinder", "cmdNeuesKind", "cmdGruppen", "cmdErzber", "cmdMitarbeiter",
          "cmdAerzte", "cmdAdressen", "cmdKalender", "cmdAnstellungen", "cmdAnalyse", "cmdBeitraege",
          "cmdZahlungen", "cmdDORAZEDE"}},
        {"info:-;ki:-;te:1;extras:4",
         {{"ldienstplan", Value(true)}},
         {"cmdKinder!", "cmdNeuesKind!", "cmdGruppen", "cmdErzber", "cmdMitarbeiter", "cmdAerzte",
          "cmdAdressen", "cmdDienstplan", "cmdKalender!", "cmdAnstellungen", "cmdAnalyse", "cmdBeitraege",
          "cmdZahlungen", "cmdDORAZEDE!"}},
        {"ki:l;dp:-",
         {{"ldienstplan", Value(true)},
          {"importvar1name", Value("Import")},
          {"importvar1methode", Value("importKinder()")}},
         {"cmdDashBoard", "cmdKinder", "cmdNeuesKind!", "cmdGruppen", "cmdErzber", "cmdMitarbeiter",
          "cmdAerzte", "cmdAdressen", "cmdDienstplan!", "cmdKalender", "cmdAnstellungen", "cmdAnalyse",
          "cmdBeitraege", "cmdZahlungen", "cmdImport!", "cmdDORAZEDE"}},
        {"READER",
         {{"importvar1name", Value("Fehlzeiten")}, {"importvar1methode", Value("ImportFehlZeiten()")}},
         {"cmdDashBoard", "cmdKinder", "cmdNeuesKind!", "cmdGruppen", "cmdErzber", "cmdMitarbeiter",
          "cmdAerzte", "cmdAdressen", "cmdKalender", "cmdAnstellungen", "cmdAnalyse", "cmdBeitraege!",
          "cmdZahlungen!", "cmdDORAZEDE"}},
        {"ZREPORT",
         {},
         {"cmdDashBoard!", "cmdKinder!", "cmdNeuesKind!", "cmdGruppen!", "cmdErzber!", "cmdMitarbeiter!",
          "cmdAerzte!", "cmdAdressen!", "cmdKalender!", "cmdAnstellungen!", "cmdAnalyse!", "cmdBeitraege!",
          "cmdZahlungen!", "cmdDORAZEDE!"}},
    };
    for (const Case &c : cases) {
        // Options must not carry over: the third case sets ldienstplan, and READER after it
        // expects no cmdDienstplan. This drops only what setOption() put into optvalues; a value
        // taken by the options object would stay.
        app.optvalues.clear();
        for (auto it = c.options.begin(); it != c.options.end(); ++it)
            setOption(app, it.key(), it.value());
        auto t = toolbar(c.perms);
        // The rights string in the message tells which case failed, since the loop goes on after a
        // mismatch.
        EXPECT_EQ(states(*t), c.expected) << c.perms.toStdString();
    }
}

TEST_F(ToolbarTest, CaptionsSetTheButtonWidths)
{
    auto t = toolbar(QString());
    xappbutton *kinder = t->button("cmdKinder");
    EXPECT_EQ(kinder->width(), 24);
    EXPECT_TRUE(kinder->text().isEmpty());
    setOption(app, "toolbuttoncaptions", Value(true));
    // The toolbar was built without captions, so it has to be refreshed to pick up the option.
    t->refreshstate();
    EXPECT_EQ(kinder->text(), "Kinder");
    EXPECT_EQ(kinder->width(), kinder->ncaptionwidth);
    // The equality above would also hold if the caption width were still the bare 24, so this
    // shows that the button really grew.
    EXPECT_GT(kinder->ncaptionwidth, 24);
    main.show();
    test::renderPng(&main, "apptoolbar_captions");
}

TEST_F(ToolbarTest, ClicksOpenTheirFormsButNotOverAModalForm)
{
    auto t = toolbar(QString());
    main.show();
    QTest::mouseClick(t->button("cmdKinder"), Qt::LeftButton);
    // Set after the toolbar was built and with no refresh: the click on cmdAnalyse below opens
    // frmAsGruppenbelegung, although frmAsAnalyse is registered too.
    setOption(app, "zeitkatklv", Value(true));
    QTest::mouseClick(t->button("cmdAnalyse"), Qt::LeftButton);
    QTest::mouseClick(t->button("cmdBeitraege"), Qt::RightButton);
    EXPECT_EQ(opened, (QStringList{"dsfKinder", "frmAsGruppenbelegung", "dsfOffenePosten"}));
    opened.clear();
    // With no form left open, a click that gets past the modal dialog has to build a new one and
    // so shows up in opened.
    formsRegistry().closeallforms();

    QDialog modal(&main);
    modal.setModal(true);
    bool done = false;
    // exec() blocks, so the clicks are queued beforehand and run inside the dialog's own event
    // loop. The reject() at the end is what lets exec() return.
    QTimer::singleShot(0, [&] {
        // "Kinder" waits silently; "Analyse" is refused by the toolbar (with a beep).
        QTest::mouseClick(t->button("cmdKinder"), Qt::LeftButton);
        QTest::mouseClick(t->button("cmdAnalyse"), Qt::LeftButton);
        done = true;
        modal.reject();
    });
    modal.exec();
    // Without this check the test would also pass if the timer never fired and nothing was
    // clicked.
    EXPECT_TRUE(done);
    EXPECT_TRUE(opened.isEmpty()) << opened.join(",").toStdString();
}

TEST_F(ToolbarTest, AreaChoiceListsTheAreasOfTheClient)
{
    ASSERT_TRUE(db().exec("CREATE TABLE sys.sysman (mannr INTEGER, id TEXT, parentnr INTEGER, kname TEXT, "
                          "portalid TEXT)"));
    // The client the program works in. Its areas are the sysman rows whose parentnr is 1.
    app.nmannr = 1;
    auto t = toolbar(QString());
    // The table is still empty here, so there is nothing to choose from.
    EXPECT_FALSE(t->areaChoiceShown());
    for (const auto &[nr, name] : QList<QPair<int, QString>>{{1, "Haus"}, {7, "Krippe"}, {8, "Hort"}})
        ASSERT_TRUE(db().exec("INSERT INTO sys.sysman (mannr, id, parentnr, kname) VALUES (?, ?, ?, ?)",
                              {Value(qint64(nr)), Value(name), Value(qint64(nr == 1 ? 0 : 1)), Value(name)}));
    t->refreshstate();
    QComboBox *c = t->cboManBereich;
    ASSERT_TRUE(t->areaChoiceShown());
    // Four entries: the whole institution, a separator and the two areas. The first carries the
    // client's own number 1 but not its name "Haus".
    ASSERT_EQ(c->count(), 4);
    EXPECT_EQ(c->itemText(0), "Gesamte Einrichtung");
    EXPECT_EQ(c->itemData(0).toLongLong(), 1);
    EXPECT_TRUE(c->itemText(1).isEmpty()); // the separator
    // The areas are in order of name, not of number or insertion: Hort (8) comes before Krippe
    // (7).
    EXPECT_EQ(c->itemText(2), "Hort");
    EXPECT_EQ(c->itemText(3), "Krippe");
    qint64 chosen = 0;
    t->cboManBereich->onchange = [&chosen](qint64 nr) { chosen = nr; };
    main.show();
    c->setFocus();
    // End jumps to the last entry, Krippe, so the callback must report 7. That is the client
    // number, not the list index 3.
    test::press(c, Qt::Key_End);
    EXPECT_EQ(chosen, 7);
}

TEST(AnalyseYearSelector, ToggleAndYearButtons)
{
    // A fixed date keeps the expected years independent of the day the test runs.
    xanalysejahrselector s(true, nullptr, QDate(2025, 10, 3));
    QList<QPair<int, QString>> changes;
    s.onyearormodechange = [&changes](int y, const QString &m) { changes << qMakePair(y, m); };
    int sets = 0;
    s.onset = [&sets](int, const QString &) { ++sets; };
    s.set(2024, "K");
    EXPECT_EQ(sets, 1);
    // In mode "K" the year set as 2024 is displayed as 2025. The toggle below keeps 2025 as the
    // displayed start: njahr() becomes 2025 and the label "2025 / 2026".
    EXPECT_EQ(s.txtDivaJahr->lblYear->text(), "2025");
    EXPECT_EQ(s.cmdAuswahlJahr->text(), "Kalenderjahr");
    test::clickButton(&s, "cmdAuswahlJahr");
    EXPECT_EQ(s.njahr(), 2025);
    EXPECT_EQ(s.cmode(), "E");
    EXPECT_EQ(s.cmdAuswahlJahr->text(), "Kitajahr");
    EXPECT_EQ(s.txtDivaJahr->lblYear->text(), "2025 / 2026");
    QTest::mouseClick(s.txtDivaJahr->cmdPrevYear, Qt::LeftButton);
    EXPECT_EQ(s.njahr(), 2024);
    EXPECT_EQ(s.cmode(), "E");
    // Only the two clicks are reported here. The earlier set() called onset alone, so code that
    // sets the year isn't told of its own change.
    EXPECT_EQ(changes, (QList<QPair<int, QString>>{{2025, "E"}, {2024, "E"}}));
    // For 2012 the mode asked for isn't kept: "K" turns into "B", and the toggle is disabled.
    s.set(2012, "K");
    EXPECT_FALSE(s.cmdAuswahlJahr->isEnabled());
    EXPECT_EQ(s.cmode(), "B");
    s.resize(260, 30);
    test::renderPng(&s, "analysejahrselector");
}

} // namespace
} // namespace kita
