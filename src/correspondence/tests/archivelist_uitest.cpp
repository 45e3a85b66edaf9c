// The archive list searched as a user does: by subject, by a word of subject, text or
// remark, and by type.

#include "children/tests/childclient.h"
#include "correspondence/forms/archivelist.h"
#include "data/clientschema.h"
#include "support/clientfixture.h"
#include "support/widgets.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"

#include <QComboBox>
#include <QPointer>
#include <QTableView>
#include <QTest>

namespace kita::test {
namespace {

// Fills the archive with four entries that hold the word "Rechnung" in different columns, so that
// each search field has its own number of hits.
class ArchiveList : public ClientFixture
{
protected:
    ArchiveList() : ClientFixture(childClient()) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        registerArchiveListForm(factory);
        // "Rechnung" is in two subjects, one text and one remark: a search by subject finds 2, one
        // by keyword 4, and the type "V" occurs once.
        const char *const entries[][4] = {{"R", "Rechnung Mai", "", ""},
                                          {"V", "Vertrag", "Text mit Rechnung", ""},
                                          {"M", "Mitteilung", "", "Bemerkung Rechnung"},
                                          {"R", "Rechnung Juni", "", ""}};
        for (const auto &e : entries)
            addRecord(QStringLiteral("av"), {{QStringLiteral("typ"), Value(QString::fromLatin1(e[0]))},
                                             {QStringLiteral("betreff"), Value(QString::fromLatin1(e[1]))},
                                             {QStringLiteral("text"), Value(QString::fromLatin1(e[2]))},
                                             {QStringLiteral("notiz"), Value(QString::fromLatin1(e[3]))}});
    }
    // Deletes nothing if the form was not created, as the guarded pointer is then null.
    void TearDown() override { delete window.data(); }
    FormFactory factory;
    QPointer<QWidget> window;
};

TEST_F(ArchiveList, EntriesAreFoundBySubjectKeywordAndType)
{
    ManagedForm *made = factory.create(QStringLiteral("dsfArchiv"), {});
    ASSERT_NE(made, nullptr);
    window = qobject_cast<QWidget *>(made->object());
    ASSERT_NE(window, nullptr);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Archiv"));
    auto *list = window->findChild<xselectlistmodul *>();
    ASSERT_NE(list, nullptr);
    // Starts the search through the button, as the fields alone don't prove anything about the
    // query. -1 stands for a list without a model, so it can't be mistaken for a search with no
    // hits.
    const auto found = [&] {
        clickButton(window, QStringLiteral("cmdSearch"));
        return list->lstList->model() ? list->lstList->model()->rowCount() : -1;
    };
    typeInto(window, QStringLiteral("txtBetreff"), QStringLiteral("Rechnung"));
    EXPECT_EQ(found(), 2);
    // Each field is emptied before the next is tried; otherwise a hit count could come from both
    // criteria together.
    typeInto(window, QStringLiteral("txtBetreff"), QString());
    typeInto(window, QStringLiteral("txtStichwort"), QStringLiteral("Rechnung"));
    EXPECT_EQ(found(), 4);
    typeInto(window, QStringLiteral("txtStichwort"), QString());
    auto *typ = window->findChild<QComboBox *>(QStringLiteral("cboTyp"));
    ASSERT_NE(typ, nullptr);
    // A caption not in the box gives index -1, which leaves no type chosen; the single hit below
    // would then not be reached with four entries.
    typ->setCurrentIndex(typ->findText(QStringLiteral("Vertrag")));
    EXPECT_EQ(found(), 1);
}

} // namespace
} // namespace kita::test
