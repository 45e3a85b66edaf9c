// The pick dialog of the staff import: an incoming person whose birth date alone matches
// an address opens it, and its buttons give the person, a new one or a skip.

#include "portalfixture.h"
#include "portals/forms/personmatch.h"
#include "portals/staffimport.h"
#include "support/widgets.h"

#include <QAbstractItemModel>
#include <QLineEdit>
#include <QTableView>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

// The real pick form runs here: the fixture registers it and sets no selectdialog, so findperson
// opens the form and blocks until a button closes it. A callback placed beforehand reads the open
// form and presses the button, and the checks after the call compare what it saw with the person
// number that came back.
class PersonPick : public PortalFixture
{
protected:
    void SetUp() override
    {
        PortalFixture::SetUp();
        ctx.setPath(Folder::Tmp, dir.path() + QStringLiteral("/tmp"));
        weiss = addRecord(QStringLiteral("ad"), {{QStringLiteral("name"), Value(QStringLiteral("Weiß"))},
                                                 {QStringLiteral("vorname"), Value(QStringLiteral("Rosa"))},
                                                 {QStringLiteral("gebdatum"), Value(QDate(1988, 8, 8))},
                                                 {QStringLiteral("plz"), Value(QStringLiteral("84028"))}});
        // Ute Kern shares neither name nor birth date with the incoming person, so she must stay
        // out of the list.
        addRecord(QStringLiteral("ad"), {{QStringLiteral("name"), Value(QStringLiteral("Kern"))},
                                         {QStringLiteral("vorname"), Value(QStringLiteral("Ute"))},
                                         {QStringLiteral("gebdatum"), Value(QDate(1975, 1, 2))}});
        // Has to come before any search, since the import finds its dialog through this
        // registration.
        registerPersonMatchForms();
    }

    // An incoming person named unlike anyone, born on Rosa Weiß's birthday.
    static void fill(boportalpersonalimport &imp)
    {
        imp.dspersonext.set(QStringLiteral("name"), Value(QStringLiteral("Zeller")));
        imp.dspersonext.set(QStringLiteral("vorname"), Value(QStringLiteral("Max")));
        imp.dspersonext.set(QStringLiteral("plz"), Value(QStringLiteral("84028")));
        imp.dspersonext.set(QStringLiteral("gebdatum"), Value(QDate(1988, 8, 8)));
    }

    qint64 weiss = 0;
};

TEST_F(PersonPick, BirthDateAloneOpensTheDialogWhoseButtonsAnswer)
{
    const struct
    {
        const char *button;
        // The 0 of the first row is never compared, as the test puts the number of Rosa Weiß in
        // its place. The 0 of the last row is the real result of a skip.
        qint64 expected; // 0 here: the chosen address
    } cases[] = {{"Person ist identisch - Daten abgleichen", 0},
                 {"Neue Person anlegen", -1},
                 {"Diese Person nicht importieren", 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.button);
        boportalbase portal;
        boportalpersonalimport imp(&portal);
        fill(imp);
        QStringList shown;
        // Stays -1 if the form has no list or the list no model, which keeps that apart from an
        // empty list.
        int listed = -1;
        // Must be set up before findperson, which does not return while the dialog is open.
        whenModal([&](QWidget *w) {
            EXPECT_EQ(w->windowTitle(), QStringLiteral("Person auswählen"));
            // A field that is missing adds nothing, so the comparison after the call fails instead
            // of the callback crashing.
            for (int i : {1, 2, 3})
                if (auto *e = control<QLineEdit>(w, QStringLiteral("txtExt%1").arg(i)))
                    shown << e->text();
            if (auto *list = w->findChild<QTableView *>())
                listed = list->model() ? list->model()->rowCount() : -1;
            // Comes last because the click ends the dialog, and its fields could not be read
            // afterwards.
            clickButton(w, QString::fromUtf8(c.button));
        });
        const bool found = imp.findperson();
        // Checked outside the callback, so a dialog that never opened fails here with an empty
        // list.
        EXPECT_EQ(shown, QStringList({"Max", "Zeller", "08.08.1988"}));
        // The widening search stops at the birth date: Rosa Weiß alone.
        EXPECT_EQ(listed, 1);
        const bool pick = QString::fromUtf8(c.button).startsWith(u"Person ist");
        EXPECT_EQ(found, pick);
        EXPECT_EQ(imp.npersonnr, pick ? weiss : c.expected);
        // The test selects no row itself: the button takes the only address listed.
        if (pick) {
            EXPECT_EQ(imp.oPerson.ds.value(QStringLiteral("name")).toString().trimmed(),
                      QStringLiteral("Weiß"));
        }
    }
}

} // namespace
} // namespace kita::test
