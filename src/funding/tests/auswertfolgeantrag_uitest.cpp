// The evaluation for an advance payment in the state portal, worked as a user does: the
// reference date and its funding year, the two lists in the preview or on the printer,
// and figures determined anew only for another funding year or month.
#include "funding/forms/auswertfolgeantrag.h"
#include "funding/forms/kibigwebassistant.h"
#include "funding/zuschussabrechnung.h"
#include "kibigwebclient.h"
#include "kitayear/foerderwerte.h"
#include "reports/auswert.h"
#include "reports/display.h"
#include "reports/hooks.h"
#include "support/widgets.h"
#include "ui/forms/controls.h"
#include "ui/formsregistry.h"

#include <QApplication>
#include <QDir>
#include <QFile>

namespace kita::test {
namespace {

// Works the evaluation form by clicks and typing on top of the KibigWebClient fixture and checks
// what comes out of it. The report hooks are replaced, so each document the form gives to the
// preview or the printer ends up as one text in previews or printed, and the tests count and
// search these lists. Messages run through the prompter, where a test announces each one before
// the step that raises it. Whether the form determined its figures anew is read from the log file
// in the temporary folder: it is deleted and then looked for again.
class AuswertFolgeantrag : public KibigWebClient
{
protected:
    // The base set-up comes first because the folder, the client context and the database used
    // below belong to it. The folders stand before the layouts are installed and before a form can
    // be opened.
    void SetUp() override
    {
        KibigWebClient::SetUp();
        for (const char *m : {"a", "r", "t"}) {
            const QString folder = dir.path() + QStringLiteral("/prog/") + QString::fromLatin1(m);
            ASSERT_TRUE(QDir().mkpath(folder));
            ctx.setFolder(QChar::fromLatin1(*m), folder);
        }
        // The same folder as letter "t" above, here with its closing slash; logFile() looks for
        // the log in it.
        ctx.setPath(Folder::Tmp, dir.path() + QStringLiteral("/prog/t/"));
        ASSERT_TRUE(installShippedLayouts());
        // One entry per document, however many pages it has, so previews.size() counts lists and
        // not pages.
        reportsHooks().preview = [this](const ReportDocument &doc, const QString &, const QString &) {
            previews << texts(doc);
        };
        reportsHooks().printer = [this](const ReportDocument &doc, const QString &, bool) {
            printed << texts(doc);
            return true;
        };
        registerFundingForms(factory);
    }
    // The hooks are shared by the whole program and their lambdas hold this fixture, so they are
    // emptied before it goes. The two prompter checks make each test exact about messages: one
    // that was not announced fails it, and so does an announced one that never came.
    void TearDown() override
    {
        reportsHooks().preview = {};
        reportsHooks().printer = {};
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    }
    // Joins the texts of all pages with blanks, so a search may also match across two neighbouring
    // texts.
    static QString texts(const ReportDocument &doc)
    {
        QStringList all;
        for (const DisplayPage &p : doc.pages)
            all << p.texts();
        return all.join(u' ');
    }
    // The form belongs to the fixture: the pointer holds until the next open() or the fixture's
    // end. EXPECT is used instead of ASSERT because ASSERT can't leave a function that returns a
    // value.
    frmauswertfolgeantrag *open()
    {
        EXPECT_TRUE(factory.contains(QStringLiteral("frmauswertfolgeantrag")));
        form = std::make_unique<frmauswertfolgeantrag>();
        EXPECT_TRUE(form->Init());
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        return form.get();
    }
    QString logFile() const { return dir.path() + QStringLiteral("/prog/t/zusabr.htm"); }

    FormFactory factory;
    std::unique_ptr<frmauswertfolgeantrag> form;
    QStringList previews, printed;
};

TEST_F(AuswertFolgeantrag, PrintsTheChildrenAndTheStaffOfTheReferenceDate)
{
    frmauswertfolgeantrag *f = open();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Auswertung für (Folge-)Antrag auf Abschlag"));
    EXPECT_EQ(f->txtStichtag->text(), QStringLiteral("20.07.2025"));
    EXPECT_TRUE(f->chkKinder->isChecked());
    EXPECT_TRUE(f->chkPersonal->isChecked());
    clickButton(f, QStringLiteral("Druckvorschau"));
    // 20 July 2025 lies before 1 September, so it still belongs to the funding year that began in
    // 2024.
    EXPECT_EQ(f->boZSAbr->nabryear, 2024);
    // One click gives two documents, the children's list first and the staff list second; the
    // indexes below rest on this order.
    ASSERT_EQ(previews.size(), 2);
    EXPECT_TRUE(previews[0].contains(
        QStringLiteral("Anzahl der Kinder in den Förderkategorien - Stichtag: 20.07.2025")))
        << previews[0].toStdString();
    EXPECT_TRUE(previews[0].contains(QStringLiteral("Kind60 Kind"))) << previews[0].toStdString();
    EXPECT_TRUE(previews[1].contains(QStringLiteral("Personalwochenstunden - Stichtag: 20.07.2025")))
        << previews[1].toStdString();
    EXPECT_TRUE(previews[1].contains(QStringLiteral("Amsel, Eva"))) << previews[1].toStdString();
    // The staff list alone, on the printer.
    QTest::mouseClick(f->chkKinder, Qt::LeftButton, Qt::NoModifier, QPoint(5, f->chkKinder->height() / 2));
    clickButton(f, QStringLiteral("Auswertung drucken"));
    ASSERT_EQ(printed.size(), 1);
    EXPECT_TRUE(printed[0].contains(QStringLiteral("Personalwochenstunden"))) << printed[0].toStdString();
    // Neither list: nothing.
    QTest::mouseClick(f->chkPersonal, Qt::LeftButton, Qt::NoModifier,
                      QPoint(5, f->chkPersonal->height() / 2));
    // Both outputs are tried with neither list chosen: the counts stay at 2 and 1, and a message
    // would fail the test in TearDown.
    clickButton(f, QStringLiteral("Druckvorschau"));
    clickButton(f, QStringLiteral("Auswertung drucken"));
    EXPECT_EQ(previews.size(), 2);
    EXPECT_EQ(printed.size(), 1);
}

// Checks both ends of the accepted dates and the change of year at 1 September: 31.08.2024 gives
// 2023, the day after gives 2024. 01.01.2023 and 31.12.2026 are still taken, one day further out
// on either side is refused.
TEST_F(AuswertFolgeantrag, TheReferenceDateGivesTheFundingYear)
{
    struct Case
    {
        const char *typed;
        int year;            // 0: refused
        const char *message; // the refusal
    };
    const Case cases[] = {{"31.08.2024", 2023, ""},
                          {"01.09.2024", 2024, ""},
                          {"01.01.2023", 2022, ""},
                          {"31.12.2026", 2026, ""},
                          {"31.12.2022", 0, "Kein gültiger Stichtag angegeben!"},
                          {"01.01.2027", 0, "Kein gültiger Stichtag angegeben!"},
                          {"", 0, "Bitte geben Sie einen Stichtag an!"}};
    frmauswertfolgeantrag *f = open();
    ASSERT_TRUE(f);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        // Set back so that the year of the case before can't pass for this one's result; after a
        // refused date it must still be 0.
        f->boZSAbr->nabryear = 0;
        if (*c.message)
            prompter.expectMessage(QString::fromUtf8(c.message));
        f->txtStichtag->setFocus();
        f->txtStichtag->selectAll();
        // The old date is selected, so the typing replaces it. The message has to be announced
        // before this call, as the next line already expects it to have been shown.
        typeInto(f->txtStichtag, QString::fromLatin1(c.typed));
        EXPECT_TRUE(prompter.pending().isEmpty());
        EXPECT_EQ(f->boZSAbr->nabryear, c.year);
        if (c.year == 2026) {
            EXPECT_EQ(f->boZSAbr->nbasiswert, getBasisWert(2026));
        }
    }
}

TEST_F(AuswertFolgeantrag, TheFiguresAreDeterminedAnewForAnotherMonthOnly)
{
    frmauswertfolgeantrag *f = open();
    ASSERT_TRUE(f);
    clickButton(f, QStringLiteral("Druckvorschau"));
    // Removing the file also proves that the first preview wrote it; only then does its absence
    // after the second click mean that nothing was determined.
    ASSERT_TRUE(QFile::remove(logFile()));
    // The same date again: the figures at hand, each category listed as often as before.
    clickButton(f, QStringLiteral("Druckvorschau"));
    EXPECT_FALSE(QFile::exists(logFile()));
    ASSERT_EQ(previews.size(), 4);
    // Figures added a second time onto those at hand would show here as a changed children's list.
    EXPECT_EQ(previews[2], previews[0]);
    // Another month of the same funding year.
    f->txtStichtag->setFocus();
    f->txtStichtag->selectAll();
    typeInto(f->txtStichtag, QStringLiteral("15.06.2025"));
    clickButton(f, QStringLiteral("Druckvorschau"));
    EXPECT_TRUE(QFile::exists(logFile()));
    EXPECT_EQ(previews.size(), 6);
    // Each click adds two documents, so the third click's children's list has index 4.
    EXPECT_TRUE(previews[4].contains(QStringLiteral("Stichtag: 15.06.2025")));
    // Without bookings there are no figures; the next output tries again.
    ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM main.belegung")));
    // The date moves to May because June's figures are at hand and would be shown without a look
    // at the emptied bookings.
    f->txtStichtag->setFocus();
    f->txtStichtag->selectAll();
    typeInto(f->txtStichtag, QStringLiteral("15.05.2025"));
    prompter.expectMessage(QStringLiteral("Es konnten keine Daten ermittelt werden!"));
    clickButton(f, QStringLiteral("Druckvorschau"));
    // The same date once more: a failed attempt must not count as figures at hand for May, so the
    // message comes again and no document is added.
    prompter.expectMessage(QStringLiteral("Es konnten keine Daten ermittelt werden!"));
    clickButton(f, QStringLiteral("Druckvorschau"));
    EXPECT_EQ(previews.size(), 6);
}

} // namespace
} // namespace kita::test
