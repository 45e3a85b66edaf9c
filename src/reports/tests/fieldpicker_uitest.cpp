// The field picker: the area's table, its joins and the fixed objects, the fields of
// the chosen one, and the ordered list of chosen fields it hands back.

#include "reports/forms/fieldpicker.h"
#include "support/clientfixture.h"
#include "support/widgets.h"
#include "ui/forms/controls.h"

#include <QListWidget>
#include <QTest>
#include <QToolButton>

namespace kita::test {
namespace {

// Fills the field catalogue sys.syspdc with a small set of rows and checks what the picker offers,
// how fields move between its two lists and what it returns. The rows describe one area, its joins
// and their fields, some marked for another edition or with a status that keeps them out. The
// first test works on the form directly; the second runs it as a modal window, where the result is
// the return value of openWindow.
class FieldPickerTest : public ClientFixture
{
protected:
    FieldPickerTest() : ClientFixture(ClientSetup().client(QStringLiteral("K1"), 5).systemTables()) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        // Rows are matched against this edition: an empty gebversion or "F" is offered, "M" is
        // not.
        ctx.setOption(QStringLiteral("cgebietsversion"), QStringLiteral("F"));
        ASSERT_TRUE(db().exec(
            QStringLiteral("CREATE TABLE IF NOT EXISTS sys.syspdc (idnr INTEGER, did TEXT, type TEXT, "
                           "iname TEXT, name TEXT, status TEXT, gebversion TEXT)")));
        // The table may already exist with rows of its own, which would change the expected lists.
        ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM sys.syspdc")));
        // The columns are did, type, iname, name, status and gebversion. Type T is the area's
        // table, J a join with the joined table in iname, F a field. Fields with an "A" in their
        // status are offered, so "A" and "AS" pass while ki.intern with "S" does not.
        const char *rows[][6] = {{"ki", "T", "", "Kinder", "", ""},
                                 {"ki", "J", "gr", "Gruppen", "", ""},
                                 {"ki", "J", "sb", "Sachbearbeiter", "", "M"},
                                 {"ki", "F", "", "ki.vorname", "A", ""},
                                 {"ki", "F", "", "ki.name", "AS", "F"},
                                 {"ki", "F", "", "ki.intern", "S", ""},
                                 {"ki", "F", "", "ki.dioezese", "A", "M"},
                                 {"gr", "F", "", "gr.bez", "A", ""}};
        int n = 0;
        for (const auto &r : rows)
            ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO sys.syspdc VALUES (?, ?, ?, ?, ?, ?, ?)"),
                                  {++n, r[0], r[1], r[2], r[3], r[4], r[5]}));
    }
    static QStringList items(QListWidget *l)
    {
        QStringList out;
        for (int i = 0; i < l->count(); ++i)
            out << l->item(i)->text();
        return out;
    }
};

TEST_F(FieldPickerTest, FieldsOfTheAreaAndItsJoinsAreChosenInOrder)
{
    // The area is given in capitals although the rows say "ki", and the empty item between the two
    // bars must vanish from the chosen fields.
    sysfrmPickFields f(QStringLiteral("KI"), QStringLiteral("gr.bez||ki.name|ki.name"));
    f.show();
    QStringList tables;
    // Caption and key are checked together. Mandant and Programmbenutzer have no row in the
    // catalogue; the picker adds them itself after the joins.
    for (int i = 0; i < f.cboTabellen->count(); ++i)
        tables << f.cboTabellen->itemText(i) + u'=' + f.cboTabellen->itemData(i).toString();
    // Joins of another edition are left out.
    EXPECT_EQ(tables, (QStringList{"Kinder=ki", "Gruppen=gr", "Mandant=ma", "Programmbenutzer=us"}));
    // Sorted by name: ki.vorname was inserted before ki.name but comes second.
    EXPECT_EQ(items(f.lstVerfuegbar), (QStringList{"ki.name", "ki.vorname"}));
    // A field named twice shows twice; adding it again adds nothing.
    EXPECT_EQ(items(f.lstAusgewaehlt), (QStringList{"gr.bez", "ki.name", "ki.name"}));
    doubleClickRow(f.lstVerfuegbar, 0);
    EXPECT_EQ(items(f.lstAusgewaehlt).size(), 3);
    f.lstVerfuegbar->item(1)->setSelected(true);
    QTest::mouseClick(f.cmdAdd, Qt::LeftButton);
    EXPECT_EQ(items(f.lstAusgewaehlt), (QStringList{"gr.bez", "ki.name", "ki.name", "ki.vorname"}));
    // A double click on a chosen field takes it out.
    doubleClickRow(f.lstAusgewaehlt, 1);
    // Of the two ki.name entries just the clicked one goes, so the name is still in the result
    // once.
    EXPECT_EQ(f.fieldlist(), QStringLiteral("gr.bez|ki.name|ki.vorname"));
    f.cboTabellen->setCurrentIndex(1);
    EXPECT_EQ(items(f.lstVerfuegbar), QStringList{"gr.bez"});
    EXPECT_TRUE(renderPng(&f, QStringLiteral("reports_fieldpicker")));
}

TEST_F(FieldPickerTest, OkHandsBackTheListAndCancelNothing)
{
    whenModal([](QWidget *w) {
        auto *f = w->findChild<sysfrmPickFields *>();
        ASSERT_NE(f, nullptr);
        // Row 1 is ki.vorname, which is appended behind the ki.name passed in.
        doubleClickRow(f->lstVerfuegbar, 1);
        clickButton(w, QStringLiteral("cmdOK"));
    });
    auto *f = new sysfrmPickFields(QStringLiteral("ki"), QStringLiteral("ki.name"));
    ASSERT_TRUE(f->Init());
    EXPECT_EQ(f->openWindow().toString(), QStringLiteral("ki.name|ki.vorname"));
    // The form still exists after openWindow returns, so its result can be read first. Deleting
    // the top-level window takes the form inside it along.
    delete f->window();
    whenModal([](QWidget *w) { clickButton(w, QStringLiteral("cmdCancel")); });
    auto *g = new sysfrmPickFields(QStringLiteral("ki"), QStringLiteral("ki.name"));
    ASSERT_TRUE(g->Init());
    // Cancel gives an empty text and not the list passed in, so a caller that wants to keep its
    // old fields has to check for that.
    EXPECT_EQ(g->openWindow().toString(), QString());
    delete g->window();
}

} // namespace
} // namespace kita::test
