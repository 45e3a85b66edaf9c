// The denominations and nationalities of a client, kept through their small forms and
// read by the combos of the address and child modules.

#include "children/forms/addressforms.h"
#include "children/tests/childfixture.h"
#include "data/clientschema.h"
#include "support/clientfixture.h"
#include "support/widgets.h"
#include "ui/forms/combos.h"
#include "ui/forms/listform.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

namespace kita::test {
namespace {

// Tests here write through the forms and check with plain SQL on the same database, so a value
// counts as saved once the table holds it, whatever the form shows.
class CodeTables : public AddressFormFixture
{
protected:
    // Hides the base overload of the same name, so a code form is opened with one bare key, which
    // is wrapped into a one-element list here.
    void open(const QString &name, const Value &key) { AddressFormFixture::open(name, {key}); }
    QStringList rows(const QString &table)
    {
        // Sorting by id makes the result comparable as a whole list. The table name is
        // concatenated because SQL cannot bind an identifier as a parameter.
        return queryRows(db(), QStringLiteral("SELECT id, bez FROM main.") + table +
                                   QStringLiteral(" ORDER BY id"));
    }
};

TEST_F(CodeTables, ANewClientStartsWithTheShippedCodes)
{
    // Compared as a whole list, so a second shipped nationality fails here; the denominations
    // below are checked by containment and may have further rows.
    EXPECT_EQ(rows(QStringLiteral("stangeh")), QStringList{"001|deutsch"});
    const QStringList konfess = rows(QStringLiteral("konfess"));
    for (const char *row : {"rk|römisch-katholisch", "ev|evangelisch", "ru|rumänisch-orthodox",
                            "k|keiner Kirche zugehörig", "uk|ungeklärt"})
        EXPECT_TRUE(konfess.contains(QString::fromUtf8(row))) << row;
}

TEST_F(CodeTables, SavingANewCodeFollowsTheTableRules)
{
    // Leaves 'rk' as the one denomination. 'xy' is inserted and deleted again so that the third
    // case meets a code that was in use before.
    db().exec(QStringLiteral("DELETE FROM main.konfess"));
    db().exec(QStringLiteral("INSERT INTO main.konfess (id, bez) VALUES ('rk', 'römisch-katholisch'), "
                             "('xy', 'gelöscht')"));
    db().exec(QStringLiteral("DELETE FROM main.konfess WHERE id = 'xy'"));
    // The cases share one database and run in this order, so each 'after' lists its table as the
    // cases before it left it: '001' is refused first, then '160' is added beside it.
    const struct
    {
        const char *form, *table, *id, *bez;
        const char *message; // nullptr: saved
        QStringList after;
    } cases[] = {
        {"demkonfess", "konfess", "", "neu", "Kein ID angegeben!", {"rk|römisch-katholisch"}},
        {"demkonfess",
         "konfess",
         "rk",
         "doppelt",
         "Konfession mit diesem Kennzeichen ist bereits vorhanden!",
         {"rk|römisch-katholisch"}},
        // The code of a deleted row is free again: the new entry takes it with its name.
        {"demkonfess",
         "konfess",
         "xy",
         "altkatholisch",
         nullptr,
         {"rk|römisch-katholisch", "xy|altkatholisch"}},
        {"demstangeh",
         "stangeh",
         "001",
         "deutsch",
         "Staatsangehörigkeit mit diesem Kennzeichen ist bereits vorhanden!",
         {"001|deutsch"}},
        {"demstangeh", "stangeh", "160", "russisch", nullptr, {"001|deutsch", "160|russisch"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // "~NEW~" stands in the place of a key and opens the form for a new row, which the title
        // ending checks.
        open(QString::fromLatin1(c.form), Value(QStringLiteral("~NEW~")));
        EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral(" hinzufügen")));
        // The cursor starts in the name, not in the code. The streamed text names the widget that
        // had the focus instead, or is empty if none had it.
        EXPECT_EQ(QApplication::focusWidget(), control<QWidget>(window.data(), QStringLiteral("txtBez")))
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "");
        typeInto(window.data(), QStringLiteral("txtBez"), QString::fromUtf8(c.bez));
        // An empty id leaves txtId untouched, so the first case saves with a code that was never
        // entered.
        if (*c.id)
            typeInto(window.data(), QStringLiteral("txtId"), QString::fromLatin1(c.id));
        // Announced before the click, because the message comes up while the click is being
        // handled.
        if (c.message)
            prompter.expectMessage(QString::fromUtf8(c.message));
        clickButton(window.data(), QStringLiteral("cmdOK"));
        // For a refused save, 'after' equals the content before it, so a row written in spite of
        // the message fails here.
        EXPECT_EQ(rows(QString::fromLatin1(c.table)), c.after);
        // A refused save keeps the form open with the entries.
        EXPECT_EQ(!window.isNull() && window->isVisible(), c.message != nullptr);
        // The assertion guards last(), which must not be called on an empty list.
        const auto &seen = prompter.prompts();
        if (c.message) {
            ASSERT_FALSE(seen.isEmpty());
            EXPECT_EQ(seen.last().caption, QStringLiteral("Ungültige Eingabe"));
        }
    }
}

TEST_F(CodeTables, TheCodeOfASavedRowStaysAndOnlyTheNameIsWritten)
{
    // An existing code as key opens that row for editing instead of adding one.
    open(QStringLiteral("demkonfess"), Value(QStringLiteral("ev")));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Konfession bearbeiten"));
    typeInto(window.data(), QStringLiteral("txtId"), QStringLiteral("ek"));
    typeInto(window.data(), QStringLiteral("txtBez"), QStringLiteral("evangelisch-lutherisch"));
    clickButton(window.data(), QStringLiteral("cmdOK"));
    // Asks for both codes: a renamed key would return 'ek', an added row would return two lines.
    // The one line 'ev' with the new name shows that the typed 'ek' was dropped.
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT id, bez FROM main.konfess WHERE id IN ('ev', 'ek')")),
              QStringList{"ev|evangelisch-lutherisch"});
}

TEST_F(CodeTables, TheCombosListTheCodesOfTheTable)
{
    db().exec(QStringLiteral("INSERT INTO main.stangeh (id, bez) VALUES ('160', 'russisch')"));
    xuniversalcombobox st(QStringLiteral("cbo_ad_staatsang_st"));
    QStringList shown;
    for (int i = 0; i < st.count(); ++i)
        shown << st.itemText(i);
    EXPECT_EQ(shown, (QStringList{"deutsch", "russisch"}));
    // From entry to code: index 1 is 'russisch', whose value is '160' once outer blanks are
    // trimmed. The second combo goes the other way, from the code 'uk' to its text.
    st.setCurrentIndex(1);
    EXPECT_EQ(st.value().toString().trimmed(), QStringLiteral("160"));
    xuniversalcombobox ko(QStringLiteral("cbo_ki_konfess_ko"));
    ko.setValue(Value(QStringLiteral("uk")));
    EXPECT_EQ(ko.currentText(), QStringLiteral("ungeklärt"));
}

TEST_F(CodeTables, TheMasterDataListOpensTheCodeForm)
{
    sysList list(QStringLiteral("Staatsangehoerigkeiten"));
    ASSERT_TRUE(list.Init());
    list.show();
    QApplication::processEvents();
    auto *view = control<QTableView>(&list, QStringLiteral("lstList"));
    // With the single shipped row '001' in the list, row 0 is known to be that one.
    ASSERT_EQ(view->model()->rowCount(), 1);
    doubleClickRow(view, 0);
    // The form opens as a window of its own, and the list hands out no pointer to it, so it is
    // searched among the visible top-level windows by its title.
    QWidget *form = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == QStringLiteral("Staatsangehörigkeit bearbeiten"))
            form = w;
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(control<QLineEdit>(form, QStringLiteral("txtId"))->text().trimmed(), QStringLiteral("001"));
    renderPng(form, QStringLiteral("demstangeh"));
    // This form was not opened through the fixture's open(), so the test deletes it itself, before
    // the list goes out of scope.
    delete form;
}

} // namespace
} // namespace kita::test
