/*
 * Drives two forms through real widgets and compares what they show with what is left in the table
 * sys.sysmpr. Each test opens a form by its registered name through open(), which keeps the window
 * and the inner form and records the return value when the form closes. The tests then click or
 * type, and read the outcome through keys() for the list, rows() for the database and result for
 * the caller's side. Messages and questions are announced to the prompter before the click that
 * raises them.
 */
#include "data/mandef.h"
#include "program/forms/pickerforms.h"
#include "support/clientfixture.h"
#include "support/widgets.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"

#include <QListWidget>
#include <QPointer>
#include <gtest/gtest.h>

using namespace kita;
using namespace kita::test;

namespace {

class PickerForms : public ClientFixture
{
protected:
    PickerForms() : ClientFixture(ClientSetup().client(QStringLiteral("K1"), 1).systemTables()) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        registerPickerForms(factory);
    }
    // The QPointer turns null once the window is destroyed, so this deletes a window that is still
    // there and does nothing for one already gone.
    void TearDown() override { delete window.data(); }

    void open(const char *name, const QList<Value> &params)
    {
        ManagedForm *m = factory.create(QString::fromLatin1(name), params);
        ASSERT_NE(m, nullptr) << name;
        window = dynamic_cast<QWidget *>(m->object());
        form = window->findChild<xform *>();
        ASSERT_NE(form, nullptr);
        // The return value is copied at the moment of closing, so a test can read it even if the
        // form no longer exists afterwards. The connection is made before show() so that no
        // closing is missed.
        QObject::connect(form, &xform::closed, [this] { result = form->ureturnvalue; });
        window->show();
        QApplication::processEvents();
    }
    QStringList keys()
    {
        auto *l = control<QListWidget>(window.data(), QStringLiteral("lstVorlagen"));
        QStringList out;
        // A missing list widget yields an empty result instead of a crash.
        for (int i = 0; l && i < l->count(); ++i)
            out << l->item(i)->text();
        return out;
    }
    QStringList rows()
    {
        return queryRows(db(),
                         QStringLiteral("SELECT trim(defgroup), trim(defkey) FROM sys.sysmpr ORDER BY 1, 2"));
    }

    FormFactory factory;
    QPointer<QWidget> window;
    QPointer<xform> form;
    Value result;
};

TEST_F(PickerForms, TemplateIsPickedByDoubleClickOrRemovedInItsGroupOnly)
{
    // The keys are stored out of alphabetical order, so the expected list below also proves the
    // sorting.
    for (const char *key : {"Vormittag", "Ganztags", "Nachmittag"})
        ASSERT_TRUE(setManDef(QString::fromUtf8(key), QStringLiteral("TTP"), QStringLiteral("0800-1200")));
    // The same key in a second group must neither show up as a duplicate in the list nor vanish
    // when its namesake in TTP is removed.
    ASSERT_TRUE(setManDef(QStringLiteral("Ganztags"), QStringLiteral("DEF"), QStringLiteral("x")));
    open("frmselectvorlage", {Value("TTP")});
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Vorlage auswählen"));
    EXPECT_EQ(keys(), QStringList({"Ganztags", "Nachmittag", "Vormittag"}));
    renderPng(window, QStringLiteral("frmselectvorlage"));

    prompter.expectMessage(QStringLiteral("Bitte wählen Sie einen Eintrag aus!"));
    clickButton(window.data(), QStringLiteral("cmdUebernehmen"));
    EXPECT_TRUE(result.isNull());

    auto *list = control<QListWidget>(window.data(), QStringLiteral("lstVorlagen"));
    // The click goes to the viewport because visualItemRect() gives viewport coordinates. Row 0 is
    // "Ganztags" here.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    prompter.expectQuestion(QStringLiteral("Wollen Sie den markierten Eintrag wirklich entfernen?"), true);
    clickButton(window.data(), QStringLiteral("cmdEntfernen"));
    EXPECT_EQ(keys(), QStringList({"Nachmittag", "Vormittag"}));
    EXPECT_EQ(rows(), QStringList({"DEF|Ganztags", "TTP|Nachmittag", "TTP|Vormittag"}));

    // Rows have moved up after the removal: index 1 was "Nachmittag" and is now "Vormittag".
    doubleClickRow(list, 1);
    EXPECT_EQ(result, Value("Vormittag"));
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

TEST_F(PickerForms, GroupWithoutTemplatesShowsAnEmptyList)
{
    open("frmselectvorlage", {Value("TTP")});
    EXPECT_TRUE(keys().isEmpty());
    prompter.expectMessage(QStringLiteral("Bitte wählen Sie einen Eintrag aus!"));
    clickButton(window.data(), QStringLiteral("cmdEntfernen"));
    clickButton(window.data(), QStringLiteral("cmdAbbrechen"));
    EXPECT_EQ(result, Value(QString()));
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

TEST_F(PickerForms, ProfileEntryNeedsAKeyButNoGroup)
{
    open("demsysmpr", {Value("~NEW~")});
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Profil-Eintrag hinzufügen"));
    EXPECT_TRUE(control<QWidget>(window.data(), QStringLiteral("cmdNew"))->isHidden());
    typeInto(window.data(), QStringLiteral("edtDeftext"), QStringLiteral("Notiz"));
    prompter.expectMessage(
        QStringLiteral("Bitte geben Sie den Schlüssel an, unter dem der Eintrag gespeichert werden "
                       "soll."));
    // With a text but no key the form refuses to save and stays open, so the second click further
    // down works on the same window.
    clickButton(window.data(), QStringLiteral("cmdOK"));
    EXPECT_TRUE(rows().isEmpty());
    typeInto(window.data(), QStringLiteral("txtDefkey"), QStringLiteral("Ein sehr langer Schlüsselname"));
    renderPng(window, QStringLiteral("demsysmpr"));
    clickButton(window.data(), QStringLiteral("cmdOK"));
    // The key is cut to 20 characters: the 29 typed ones end up as "Ein sehr langer Schl". Nothing
    // stands before the bar because the group was left empty.
    EXPECT_EQ(rows(), QStringList({"|Ein sehr langer Schl"}));
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

} // namespace
