// The overview's filter as a user sets it: the dialog's order of criteria, the search text
// matched literally, the deviating funding figures, and the portal export and the
// settlement of the same months untouched by them.
#include "analysis/forms/analysisinstall.h"
#include "analysis/forms/frmasanalyse.h"
#include "analysis/forms/frmsetanalysefilter.h"
#include "analysis/forms/smextanalyse.h"
#include "analysisfixture.h"
#include "funding/abrechnungsdaten.h"
#include "funding/foerderdaten.h"
#include "funding/kibigwebexport.h"
#include "funding/tests/kibigwebclient.h"
#include "kitayear/belegungsdaten.h"
#include "kitayear/buchungsfaktoren.h"
#include "support/formsettings.h"
#include "support/widgets.h"
#include "ui/forms/areacombo.h"
#include "ui/forms/combos.h"
#include "ui/forms/controls.h"
#include "ui/forms/grids.h"
#include "ui/hooks.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QStandardItemModel>

namespace kita::test {
namespace {

// Drives the overview's filter dialog with clicks and typing and compares the grid, the titles and
// the figures behind them. The fixture template adds the overview to whichever base fixture
// supplies the data, so the same helpers serve the filter tests and the export test. A test opens
// the form, hands filter() a function that works the dialog, and reads the form once the dialog
// has closed. The export test also computes the portal file and the settlement before and after
// each change and expects no difference.
template <class Base> class WithOverview : public Base
{
protected:
    void SetUp() override
    {
        // The base comes first, because the steps below use the prompter it provides.
        Base::SetUp();
        this->prompter.allowMessages(false);
        // The form is opened by name later, so the factory has to know the analysis forms by then.
        installAnalysis(factory);
        uiHooks().formSettings = &settings;
    }
    void TearDown() override
    {
        // The hook points at a member of this fixture and would dangle after the test if it stayed
        // set.
        uiHooks().formSettings = nullptr;
        // A message no test announced fails the test here, after the event, so a test body need
        // not check for strays itself.
        EXPECT_TRUE(this->prompter.unexpected().isEmpty())
            << this->prompter.unexpected().join(u'\n').toStdString();
        // Forms are closed while the factory and the registry still exist; both are members and go
        // with the fixture.
        registry.closeallforms();
    }
    // Returns null after recording a failure if no such form is found, so callers assert on the
    // result before using it.
    frmasanalyse *open()
    {
        registry.doform(QStringLiteral("frmAsAnalyse"));
        QApplication::processEvents();
        // The form is looked up among the application's widgets, as the registry call above is not
        // asked for a pointer.
        for (QWidget *w : QApplication::allWidgets())
            if (auto *f = qobject_cast<frmasanalyse *>(w))
                return f;
        ADD_FAILURE() << "the overview did not open";
        return nullptr;
    }
    // Clicks "Filter setzen"; act works the dialog.
    static void filter(frmasanalyse *f, std::function<void(QWidget *)> act)
    {
        // The handler has to be in place before the click, because a modal dialog holds the click
        // until it is closed.
        whenModalTitled(QStringLiteral("Filter setzen"), std::move(act));
        QTest::mouseClick(control<QLabel>(f, QStringLiteral("lblFilter")), Qt::LeftButton);
        QApplication::processEvents();
    }
    // Row 0 is the count of children and column 1 is January in the overview's grid.
    static QString childrenInJanuary(frmasanalyse *f) { return f->smanalyse->ctgAbr->cell(0, 1); }
    // Declared before the registry, which keeps its address; members are destroyed in reverse
    // order, so the registry goes first.
    FormFactory factory;
    FormsRegistry registry{&factory};
    // Keeps stored form settings in memory, where a test can read back what the dialog saved.
    MemorySettings settings;
};

using AnalysisFilter = WithOverview<AnalysisFacility>;

TEST_F(AnalysisFilter, TheFirstCriterionFilledNarrowsTheBookings)
{
    // Municipality 1 has 20 children; the 6-hour bookings are of time category 5.
    ASSERT_TRUE(
        db().exec(QStringLiteral("UPDATE main.belegung SET buzeitkat = 5 WHERE kindnr BETWEEN 21 AND 40")));
    // The doubled quote is one apostrophe in SQL. Children 1 to 3 get the text with it and child 4
    // a near match without it, so a search that drops the apostrophe does not count three.
    ASSERT_TRUE(
        db().exec(QStringLiteral("UPDATE main.belegung SET bemerk = 'Rolf''s Gruppe' WHERE kindnr <= 3")));
    ASSERT_TRUE(
        db().exec(QStringLiteral("UPDATE main.belegung SET bemerk = 'Rolfs Gruppe' WHERE kindnr = 4")));
    // With the percent sign taken as a wildcard, "50%" would also find the "500 Tag" of child 7
    // and count three children instead of two.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE main.belegung SET bez = '50% Tag' WHERE kindnr IN (5, 6)")));
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE main.belegung SET bez = '500 Tag' WHERE kindnr = 7")));
    frmasanalyse *f = open();
    ASSERT_NE(f, nullptr);
    // The unfiltered count is the reference; without it a filter that does nothing could pass
    // unnoticed.
    ASSERT_EQ(childrenInJanuary(f), QStringLiteral("60"));

    struct Case
    {
        const char *what;
        // Fills in the criteria only; the loop below presses the button.
        std::function<void(QWidget *)> fill;
        const char *nameStart;
        const char *children;
    };
    // Selects the first row whose text satisfies the test. A missing combo box skips the loop and
    // ends in the same failure as a missing row.
    const auto pick = [](QWidget *d, const char *name, const std::function<bool(const QString &)> &which) {
        auto *c = control<QComboBox>(d, QString::fromLatin1(name));
        for (int i = 0; c && i < c->count(); ++i)
            if (which(c->itemText(i))) {
                c->setCurrentIndex(i);
                return;
            }
        ADD_FAILURE() << "no such row in " << name;
    };
    const auto municipality = [&](QWidget *d) {
        pick(d, "cboGemnr_ge", [](const QString &t) { return t.contains(QStringLiteral("Mitte")); });
    };
    const auto category = [&](QWidget *d) {
        auto *c = control<xcombobox>(d, QStringLiteral("cboBuZeitKat"));
        for (int i = 0; c && i < c->count(); ++i) {
            // The row is selected before its value is read, since value() belongs to the current
            // row and not to the row's text. The loop therefore stops with the right row already
            // chosen.
            c->setCurrentIndex(i);
            if (c->value().toInt() == 5)
                return;
        }
        ADD_FAILURE() << "no time category 5";
    };
    // The first case fills the municipality before the category, so the category wins by rank and
    // not by being first typed. The spaces around the apostrophe text are missing from the
    // expected name, which shows that the search text is trimmed.
    const Case cases[] = {
        {"an hour category beats a municipality",
         [&](QWidget *d) {
             municipality(d);
             category(d);
         },
         "Stundenkategorie '", "20"},
        {"a municipality", municipality, "Zuschussgemeinde '", "20"},
        {"a search text with an apostrophe, as a literal",
         [](QWidget *d) { typeInto(d, QStringLiteral("txtSuche"), QStringLiteral("  Rolf's Gruppe ")); },
         "Buchungsanmerk. enthält 'Rolf's Gruppe'", "3"},
        {"a search text of the time description",
         [&](QWidget *d) {
             pick(d, "cboSuchfeld", [](const QString &t) { return t == u"Zeitbeschreibung"; });
             typeInto(d, QStringLiteral("txtSuche"), QStringLiteral("50%"));
         },
         "Zeitbeschreibung enthält '50%'", "2"},
    };
    // The cases share one open form. The municipality case follows one that chose a category, so
    // it also fails if an earlier criterion survives into the next dialog.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        filter(f, [&](QWidget *d) {
            c.fill(d);
            clickButton(d, QStringLiteral("Übernehmen"));
        });
        EXPECT_TRUE(f->cfilterbez.startsWith(QString::fromUtf8(c.nameStart))) << f->cfilterbez.toStdString();
        EXPECT_EQ(f->windowTitle(),
                  QStringLiteral("Anstellungsschlüssel - Fachkraftquote - Übersicht FILTER: ") +
                      f->cfilterbez);
        // The form holds the bare name and its subform the same name with the prefix, so the two
        // are compared separately.
        EXPECT_EQ(f->smanalyse->cfilterbez, QStringLiteral("FILTER: ") + f->cfilterbez);
        EXPECT_EQ(childrenInJanuary(f), QString::fromLatin1(c.children));
    }
    // The time description was chosen last and is preset next time.
    EXPECT_EQ(settings.values.value(QStringLiteral("ListViews/SuchfeldKiBu")), QStringLiteral("bez"));
    filter(f, [](QWidget *d) {
        EXPECT_EQ(control<QComboBox>(d, QStringLiteral("cboSuchfeld"))->currentText(),
                  QStringLiteral("Zeitbeschreibung"));
        // An index of -1 means no row is selected: unlike the search field, the criterion is not
        // preset.
        EXPECT_EQ(control<xselectareacombobox>(d, QStringLiteral("cboBuchungskriterien"))->currentIndex(),
                  -1);
        clickButton(d, QStringLiteral("Abbruch"));
    });
    // Cancelled: the filter goes, every booking counts again.
    EXPECT_EQ(f->cfilterbez, QString());
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Anstellungsschlüssel - Fachkraftquote - Übersicht"));
    // The name and title alone could be cleared while the bookings stay narrowed, so the condition
    // itself must be empty too.
    EXPECT_EQ(f->boADA->bd->cbuchungsfilter, QString());
    EXPECT_EQ(childrenInJanuary(f), QStringLiteral("60"));
}

TEST_F(AnalysisFilter, NothingChosenIsRefusedAndTheFiguresAloneMakeAFilterOfAllBookings)
{
    frmasanalyse *f = open();
    ASSERT_NE(f, nullptr);
    filter(f, [this, f](QWidget *d) {
        // Announced before the click, as the message appears during it and an unannounced one
        // would fail the test.
        prompter.expectMessage(QStringLiteral("Sie haben kein Filterkriterium ausgewählt!"));
        clickButton(d, QStringLiteral("Übernehmen"));
        // Nothing pending means the announced message really came.
        EXPECT_TRUE(prompter.pending().isEmpty());
        EXPECT_TRUE(d->isVisible()) << "the dialog stays open";
        // A minimum staffing key alone: every booking, computed with that minimum.
        typeInto(d, QStringLiteral("txtAnstellungsschluessel"), QStringLiteral("8,5"));
        clickButton(d, QStringLiteral("Übernehmen"));
        (void)f;
    });
    EXPECT_EQ(f->cfilterbez, QStringLiteral("Abweichende Förderfaktoren"));
    EXPECT_TRUE(f->windowTitle().endsWith(QStringLiteral(" FILTER: Abweichende Förderfaktoren")));
    EXPECT_EQ(f->smanalyse->cfilterbez, QStringLiteral("FILTER: Abweichende Förderfaktoren  Min-AS: 8,50"));
    // The staffing key is no condition on bookings, so the condition stays empty and the count
    // stays at 60.
    EXPECT_EQ(f->boADA->bd->cbuchungsfilter, QString());
    EXPECT_EQ(childrenInJanuary(f), QStringLiteral("60"));
    // The figure has to reach both lookups, the one by month and the one by kindergarten year.
    EXPECT_EQ(f->boADA->obf->getminas(2025, 1), 8.5);
    EXPECT_EQ(f->boADA->obf->getminasofkitajahr(2025), 8.5);

    // Escape leaves as "Abbruch" does: the filter goes, the figure typed stays.
    filter(f, [](QWidget *d) {
        typeInto(d, QStringLiteral("txtBasiswert"), QStringLiteral("1500,00"));
        // The key goes to the search field, so Escape must work from inside an input and not just
        // on the dialog.
        press(control<QWidget>(d, QStringLiteral("txtSuche")), Qt::Key_Escape);
    });
    EXPECT_EQ(f->cfilterbez, QString());
    // The amount typed in the cancelled dialog is in force, and the staffing key from the dialog
    // before it is still 8.5.
    EXPECT_EQ(f->boADA->obf->kennzahlen.basiswert, Money::fromDouble(1500));
    EXPECT_EQ(f->boADA->obf->getminasofkitajahr(2025), 8.5);
}

// The portal export and the settlement, each of its own data, computed for June 2025.
struct Official
{
    QByteArray xml;
    QStringList figures;
    // The export is compared byte for byte and the figures as text in a fixed order.
    bool operator==(const Official &o) const { return xml == o.xml && figures == o.figures; }
};

class FilterAndExport : public WithOverview<KibigWebClient>
{
protected:
    void SetUp() override
    {
        // The inherited set-up has to run first, since the folder and context used below come with
        // it.
        WithOverview<KibigWebClient>::SetUp();
        // The export writes its log into the log folder.
        ASSERT_TRUE(QDir().mkpath(dir.path() + QStringLiteral("/logs")));
        ctx.setFolder(u'l', dir.path() + QStringLiteral("/logs"));
    }
    // Builds its own export and settlement objects on each call and takes nothing from the open
    // overview. Two results can then differ only if something the overview changed reaches them
    // through shared state or the database.
    Official official()
    {
        Official o;
        boextkibigexport e;
        e.setexportpar(2025, 6, 0);
        EXPECT_TRUE(e.getkibigabrechnungsdaten());
        e.ckibiguserkey = kKibigKey;
        e.cexportpath = outDir();
        EXPECT_TRUE(e.writexmldata());
        // The file name is read from the export object once the file has been written.
        QFile file(outDir() + u'/' + e.cexportfile);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        o.xml = file.readAll();
        // Guards against two files without child data comparing as equal.
        EXPECT_TRUE(o.xml.contains("<MonatsdatenKind>"));
        file.close();
        // Removed so that a later call cannot read the file of an earlier one.
        file.remove();
        // The settlement of the same year, as the funding screens compute it.
        boextabrechnungsdaten ada;
        ada.getkitajahrabrechnungsdaten(2024, false, false, QStringLiteral("K"));
        bofoerderdaten fd;
        // The funding object works on the settlement by pointer, so the settlement is computed
        // first and declared first, which keeps it alive longer.
        fd.boada = &ada;
        fd.nabrjahr = 2024;
        fd.calculatefoerderung(QStringLiteral("K"));
        // Months count from September, so 5 to 10 are January to June 2025. The staffing key is
        // asked by calendar month instead, hence m - 4: index 5 is month 1 and index 10 is month
        // 6.
        for (int m = 5; m <= 10; ++m)
            o.figures << fd.getbasiswert(m, QStringLiteral("C")).toString()
                      << fd.getfoerderungbasis(m, QStringLiteral("C")).toString()
                      << fd.getqualitaetsbonus(m, QStringLiteral("C")).toString()
                      << QString::number(ada.obf->getminas(2025, m - 4)) << ada.ad->afi[size_t(m)][2];
        return o;
    }
};

TEST_F(FilterAndExport, DeviatingFiguresCancelledOrAppliedLeaveTheExportOfTheMonthUnchanged)
{
    // Taken before the overview exists, so that even opening it counts as a possible influence.
    const Official before = official();
    frmasanalyse *f = open();
    ASSERT_NE(f, nullptr);
    // Belongs to the open form and may not be used once the forms are closed below.
    const xctgrid *g = f->smanalyse->ctgAbr;
    const QString legalBase = g->cell(5, 19);
    // An empty cell would make the later comparison with 9.999,00 pass without meaning anything.
    ASSERT_NE(legalBase, QString());

    // Typed and cancelled: the figures stay with the overview, for its next computation.
    filter(f, [](QWidget *d) {
        typeInto(d, QStringLiteral("txtBasiswert"), QStringLiteral("9999,00"));
        typeInto(d, QStringLiteral("txtQualitaetsbonus"), QStringLiteral("111,00"));
        typeInto(d, QStringLiteral("txtAnstellungsschluessel"), QStringLiteral("5,00"));
        clickButton(d, QStringLiteral("Abbruch"));
    });
    EXPECT_EQ(f->cfilterbez, QString());
    EXPECT_EQ(f->boADA->obf->kennzahlen.basiswert, Money::fromDouble(9999));
    EXPECT_EQ(f->boADA->obf->kennzahlen.anstellungsschluessel, 5.0);
    EXPECT_TRUE(before == official()) << "cancelled";

    // Applied: the overview computes with them, the export and the settlement do not.
    filter(f, [](QWidget *d) {
        // The dialog opens with the amount kept from the cancelled round, now written with the
        // thousands point. Nothing is typed again, so the button applies the three kept figures.
        EXPECT_EQ(control<xmoneytextbox>(d, QStringLiteral("txtBasiswert"))->text(),
                  QStringLiteral("9.999,00"));
        clickButton(d, QStringLiteral("Übernehmen"));
    });
    EXPECT_EQ(f->cfilterbez, QStringLiteral("Abweichende Förderfaktoren"));
    EXPECT_EQ(f->smanalyse->cfilterbez,
              QStringLiteral("FILTER: Abweichende Förderfaktoren  Min-AS: 5,00  BW: 9.999,00  QB: 111,00"));
    EXPECT_EQ(g->cell(5, 19), QStringLiteral("9.999,00"));
    // Shows that the cell really changed and did not hold this amount from the start.
    EXPECT_NE(legalBase, QStringLiteral("9.999,00"));
    EXPECT_TRUE(before == official()) << "applied";

    // Closing the overview takes the figures with it.
    registry.closeallforms();
    QApplication::processEvents();
    EXPECT_TRUE(before == official()) << "closed";
}

} // namespace
} // namespace kita::test
