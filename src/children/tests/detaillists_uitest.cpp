// The detail lists of the child and staff records worked as a user does: siblings
// listed youngest first and unlinked, the group assignments opened in their form and
// read again, employments by substitute flag.

#include "children/childbos.h"
#include "children/forms/childbatchforms.h"
#include "children/forms/detaillists.h"
#include "children/tests/childfixture.h"
#include "data/bofactory.h"
#include "data/clientschema.h"
#include "support/clientfixture.h"
#include "support/widgets.h"
#include "ui/forms/detaillist.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"

#include <QApplication>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kita::test {
namespace {

// Puts one list module at a time on a bare host form, fills it with setlist and checks the visible
// rows, the heading and, where something is changed, the stored records. Records go straight into
// the database through addRecord before setlist reads them. The forms registry is shared by the
// whole program, so the fixture swaps its own factory in and puts the former one back in TearDown.
// Prompts are queued before the click that raises them, and TearDown fails the test on those left
// over as well as on unexpected ones.
class DetailLists : public ClientFixture
{
protected:
    DetailLists() : ClientFixture(childClient()) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        registerChildBatchForms(factory);
        // Remembered before the swap, because TearDown has to give this pointer back. Without that
        // the registry would keep pointing at the factory member, which dies with the fixture.
        saved = formsRegistry().factory();
        formsRegistry().setFactory(&factory);
        host = new xform;
        host->setObjectName(QStringLiteral("host"));
        host->resize(640, 320);
        // Constructed on the host, the layout installs itself there and belongs to it; place()
        // depends on it.
        new QVBoxLayout(host);
    }
    // Deleting the host takes the module placed on it along. The prompts are checked last, so one
    // raised during the deletion counts too.
    void TearDown() override
    {
        delete host;
        formsRegistry().setFactory(saved);
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    }
    // Returns the module in its own type, so a test can create, place and keep it in one line. The
    // host owns it; tests must not delete it.
    template <class M> M *place(M *m)
    {
        host->layout()->addWidget(m);
        host->show();
        return m;
    }
    // Stores a child named Kurz and returns its key. Children with the same gekinr are siblings,
    // and 0 stands for no sibling group.
    qint64 child(const QString &name, const QDate &born, qint64 gekinr)
    {
        return addRecord(QStringLiteral("ki"),
                         {{QStringLiteral("name"), Value(QStringLiteral("Kurz"))},
                          {QStringLiteral("vorname"), Value(name)},
                          {QStringLiteral("fname"), Value(QStringLiteral("Kurz, ") + name)},
                          {QStringLiteral("gebdatum"), Value(born)},
                          {QStringLiteral("gekinr"), Value(gekinr)}});
    }
    // Reads one column from top to bottom, so a comparison checks the order of the rows too. A row
    // that is too short gives an empty string, because value() doesn't fail on a missing index.
    static QStringList column(const xlistmodul *l, int col)
    {
        QStringList out;
        for (const QStringList &r : l->rows())
            out << r.value(col);
        return out;
    }

    // The registry holds a pointer to this object while a test runs, so it must stay alive until
    // TearDown has put saved back.
    FormFactory factory;
    FormFactory *saved = nullptr;
    xform *host = nullptr;
};

TEST_F(DetailLists, SiblingsYoungestFirstAndTheChildUnlinkedItself)
{
    // The children are stored in neither ascending nor descending order of birth, so the expected
    // order can't come from the order of insertion. Fremd belongs to group 6 and must stay out of
    // the list of group 5.
    const qint64 lea = child(QStringLiteral("Lea"), QDate(2021, 3, 12), 5);
    child(QStringLiteral("Tom"), QDate(2019, 7, 1), 5);
    child(QStringLiteral("Ida"), QDate(2023, 1, 20), 5);
    child(QStringLiteral("Fremd"), QDate(2022, 1, 1), 6);
    auto *m = place(new lmgeschw(host));
    m->setlist(lea, 5, QStringLiteral(" Lea Kurz "));
    EXPECT_EQ(m->lblHead->text(), QStringLiteral("Das Kind 'Lea Kurz' und seine zugeordneten Geschwister:"));
    EXPECT_EQ(column(m->list, 0), (QStringList{"Kurz, Ida", "Kurz, Lea", "Kurz, Tom"}));
    EXPECT_EQ(column(m->list, 1), (QStringList{"20.01.2023", "12.03.2021", "01.07.2019"}));
    EXPECT_TRUE(m->list->cmdNew->isHidden());
    EXPECT_TRUE(m->list->cmdEdit->isHidden());
    // A double click opens nothing (no prompt, no form).
    doubleClickRow(m->list->lstList, 0);
    EXPECT_TRUE(renderPng(host, QStringLiteral("children_lmgeschw")));

    // With no row selected, the button must answer with the message and change nothing.
    m->list->lstList->clearSelection();
    prompter.expectMessage(QStringLiteral("Kein Geschwisterkind ausgewählt!"));
    clickButton(m, QStringLiteral("Geschwisterkindzuordnung aufheben"));

    // Row 1 is Lea, the child the list was opened for: by birth date the order is Ida 2023, Lea
    // 2021, Tom 2019.
    m->list->lstList->topLevelItem(1)->setSelected(true);
    prompter.expectQuestion(
        QStringLiteral("Wollen Sie die Geschwisterzuordnung für das gewählte Kind aufheben?"), true);
    clickButton(m, QStringLiteral("Geschwisterkindzuordnung aufheben"));
    EXPECT_EQ(column(m->list, 0), (QStringList{"Kurz, Ida", "Kurz, Tom"}));
    // Unlinking sets the gekinr of the selected child to 0. Tom and Ida keep 5, so the rest of the
    // group stays together.
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT vorname, gekinr FROM main.kind ORDER BY kindnr")),
              (QStringList{"Lea|0", "Tom|5", "Ida|5", "Fremd|6"}));

    // Without a sibling group the list is hidden.
    m->setlist(lea, 0, QStringLiteral("Lea Kurz"));
    EXPECT_EQ(m->lblHead->text(),
              QStringLiteral("Dem Kind 'Lea Kurz' sind bisher keine Geschwister zugeordnet!"));
    EXPECT_TRUE(m->list->isHidden());
    EXPECT_EQ(m->list->getlistcount(), 0);
}

TEST_F(DetailLists, GroupAssignmentsOpenInTheirFormAndAreReadAgain)
{
    const qint64 kind = child(QStringLiteral("Lea"), QDate(2021, 3, 12), 0);
    const qint64 baeren =
        addRecord(QStringLiteral("gr"), {{QStringLiteral("bez"), Value(QStringLiteral("Bären"))},
                                         {QStringLiteral("typ"), Value(QStringLiteral("1"))}});
    const qint64 musik =
        addRecord(QStringLiteral("gr"), {{QStringLiteral("bez"), Value(QStringLiteral("Musik"))},
                                         {QStringLiteral("typ"), Value(QStringLiteral("A"))}});
    // The type is stored in the assignment as well as in the group, so callers pass the one their
    // group has.
    const auto assign = [&](qint64 g, const QString &typ, const QDate &von, const QDate &bis) {
        addRecord(QStringLiteral("gk"), {{QStringLiteral("kindnr"), Value(kind)},
                                         {QStringLiteral("grunr"), Value(g)},
                                         {QStringLiteral("typ"), Value(typ)},
                                         {QStringLiteral("gkvon"), Value(von)},
                                         {QStringLiteral("gkbis"), Value(bis)}});
    };
    assign(baeren, QStringLiteral("1"), QDate(2024, 9, 1), QDate());
    assign(musik, QStringLiteral("A"), QDate(2025, 1, 10), QDate(2025, 7, 31));
    auto *m = place(new lmgruki(host));
    // Filter A leaves the groups of action and 1 the regular groups, and the heading follows the
    // filter. Unfiltered, Musik from 10.01.2025 stands above Bären from 01.09.2024.
    const struct
    {
        const char *filter, *head;
        QStringList groups;
    } cases[] = {{"", "Gruppenzuordnungen", {"Musik", "Bären"}},
                 {"A", "Gruppenzuordnungen - Aktionsgruppen", {"Musik"}},
                 {"1", "Gruppenzuordnungen - Stammgruppen", {"Bären"}}};
    for (const auto &c : cases) {
        m->setlist(kind, QString::fromLatin1(c.filter));
        EXPECT_EQ(m->lblHead->text(), QString::fromUtf8(c.head));
        EXPECT_EQ(column(m->list, 2), c.groups);
    }
    m->setlist(kind);
    // Column 1 holds the end of the assignment; Bären has none yet, so its cell is blank until the
    // form fills it.
    EXPECT_EQ(column(m->list, 1), (QStringList{"31.07.2025", ""}));
    EXPECT_TRUE(m->list->cmdNew->isHidden());
    EXPECT_TRUE(m->list->cmdDelete->isHidden());
    EXPECT_TRUE(renderPng(host, QStringLiteral("children_lmgruki")));

    // The second row, in the group-assignment form: its end typed and saved.
    m->list->lstList->setCurrentItem(m->list->lstList->topLevelItem(1));
    QString title;
    // The handler has to be set before the click, because the click doesn't return until the modal
    // form is closed. The title is copied out inside it, since the form is no longer open when the
    // checks after the click run.
    whenModal([&](QWidget *w) {
        title = w->windowTitle();
        EXPECT_TRUE(renderPng(w, QStringLiteral("children_demgruki")));
        typeInto(w, QStringLiteral("txtGKBis"), QStringLiteral("31.07.2026"));
        clickButton(w, QStringLiteral("cmdOK"));
    });
    clickButton(m, QStringLiteral("Bearbeiten"));
    EXPECT_EQ(title, QStringLiteral("Gruppenzuordnung bearbeiten"));
    // The new end shows without another setlist, so the list has read its rows again after the
    // form was closed.
    EXPECT_EQ(column(m->list, 1), (QStringList{"31.07.2025", "31.07.2026"}));
    // The record form's delete button removes the marked rows.
    m->list->lstList->clearSelection();
    m->list->lstList->topLevelItem(0)->setSelected(true);
    prompter.expectQuestion(QStringLiteral("Wollen Sie den gewählten Eintrag entfernen?"), true);
    EXPECT_TRUE(m->delete_());
    EXPECT_EQ(column(m->list, 2), QStringList{"Bären"});
}

TEST_F(DetailLists, EmploymentsBySubstituteFlag)
{
    // One regular and one substitute employment of the same person, so that each filter must find
    // exactly one row.
    const struct
    {
        const char *qualifik;
        bool ersatz;
        QDate beginn;
        double arbzeit;
    } rows[] = {{"A", false, QDate(2020, 9, 1), 39}, {"G", true, QDate(2022, 1, 1), 0}};
    for (const auto &r : rows)
        addRecord(QStringLiteral("an"), {{QStringLiteral("adrnr"), Value(qint64(7))},
                                         {QStringLiteral("qualifik"), Value(QString::fromLatin1(r.qualifik))},
                                         {QStringLiteral("ersatzkr"), Value(r.ersatz)},
                                         {QStringLiteral("beginndat"), Value(r.beginn)},
                                         {QStringLiteral("arbzeit"), Value(Money::fromDouble(r.arbzeit))}});
    auto *m = place(new lmanstell(host));
    m->setlist(7, QStringLiteral("A"));
    EXPECT_EQ(m->lblHead->text(), QStringLiteral("Anstellungen"));
    ASSERT_EQ(m->list->getlistcount(), 1);
    // Column 2 shows the class padded to three characters, so the blanks belong to the expected
    // text. The hours beside it are trimmed before they are compared.
    EXPECT_EQ(m->list->lstList->topLevelItem(0)->text(2), QStringLiteral("F  "));
    EXPECT_EQ(m->list->lstList->topLevelItem(0)->text(3).trimmed(), QStringLiteral("39,00"));
    // E selects the substitute employments. The row with code G shows E-A, where the A after the
    // hyphen marks the substitute, and its 0 hours appear as an empty cell and not as 0,00.
    m->setlist(7, QStringLiteral("E"));
    EXPECT_EQ(m->lblHead->text(), QStringLiteral("Ersatzkraftanstellungen"));
    ASSERT_EQ(m->list->getlistcount(), 1);
    EXPECT_EQ(m->list->lstList->topLevelItem(0)->text(2), QStringLiteral("E-A"));
    EXPECT_EQ(m->list->lstList->topLevelItem(0)->text(3), QString());
    // Without a filter both employments are listed.
    m->setlist(7);
    EXPECT_EQ(m->list->getlistcount(), 2);
    EXPECT_TRUE(renderPng(host, QStringLiteral("children_lmanstell")));
    // The employment form is not part of this version.
    prompter.expectMessage(QStringLiteral("Diese Funktion ist in dieser Version nicht verfügbar."));
    clickButton(m, QStringLiteral("Bearbeiten"));
}

TEST_F(DetailLists, FunctionsOfAStaffMemberNewestFirst)
{
    // The older function is stored first, so newest first can't simply be the order of insertion.
    for (const auto &f :
         {std::pair{"Erste Hilfe", QDate(2023, 5, 1)}, std::pair{"Sprachförderung", QDate(2025, 2, 1)}})
        addRecord(QStringLiteral("mf"), {{QStringLiteral("adrnr"), Value(qint64(7))},
                                         {QStringLiteral("betreff"), Value(QString::fromUtf8(f.first))},
                                         {QStringLiteral("fuvon"), Value(f.second)}});
    // A function of person 8, which must not show up in the list of person 7.
    addRecord(QStringLiteral("mf"), {{QStringLiteral("adrnr"), Value(qint64(8))},
                                     {QStringLiteral("betreff"), Value(QStringLiteral("Fremd"))}});
    auto *m = place(new lmfunktionen(host));
    m->setlist(7, QStringLiteral("A"));
    EXPECT_EQ(column(m->list, 2), (QStringList{"Sprachförderung", "Erste Hilfe"}));
    EXPECT_EQ(column(m->list, 0), (QStringList{"01.02.2025", "01.05.2023"}));
    EXPECT_TRUE(m->lblHead->text().isEmpty());
    // The staff function form is not part of this version.
    prompter.expectMessage(QStringLiteral("Diese Funktion ist in dieser Version nicht verfügbar."));
    clickButton(m, QStringLiteral("Hinzufügen"));
    EXPECT_TRUE(renderPng(host, QStringLiteral("children_lmfunktionen")));
}

TEST(AnstellArt, ClassOfEachCode)
{
    // The class letter comes from the code, a substitute adds -A, and the result is filled with
    // blanks to three characters: P with the flag gives F-A, while A without it gives F and two
    // blanks. A code without a class, such as 1, leaves three blanks. The padding is compared too,
    // so it must not be trimmed away.
    const struct
    {
        const char *code;
        bool ersatz;
        const char *art;
    } cases[] = {{"A", false, "F  "}, {"P", true, "F-A"},  {"O", false, "E  "}, {"Z", false, "Z  "},
                 {"Y", true, "S-A"},  {"T", false, "A  "}, {"1", false, "   "}, {"", true, "-A "}};
    for (const auto &c : cases)
        EXPECT_EQ(getAnstellArt(QString::fromLatin1(c.code), c.ersatz), QString::fromLatin1(c.art)) << c.code;
}

} // namespace
} // namespace kita::test
