// The reconciliation dialog driven like a user: rows clicked, a new name typed,
// the buttons pressed; its messages answered by the scripted prompter.

#include "imports/forms/reconcileform.h"
#include "support/backupfixture.h"
#include "support/widgets.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace kita;
using namespace kita::test;

namespace {

// Opens the dialog over three stored rows and checks the answer string it returns for what the
// user did. A handler armed with whenModal acts on the widgets while runReconcileDialog is
// running, and the test compares the result once the call is back. The answer is "0;" with the key
// of the chosen row for a match, "1;" with the entry's key and name for a new one, and a bare "0;"
// for skipping.
class ReconcileForm : public ClientTest
{
protected:
    // Keys 3 and 5 share the name Altdorf, so only the place tells them apart and a test can see
    // which one the dialog marks. The blank after "Nord" is there to show that values are trimmed
    // for display. The rows carry client number 7, the one opened just before.
    void SetUp() override
    {
        ASSERT_TRUE(openClient(7, QStringLiteral("ZIEL"), QStringLiteral("Kita Ziel")));
        for (const auto &[nr, bez, ort] :
             {std::tuple{3, "Altdorf", "Nord "}, std::tuple{4, "Bergheim", "Süd"},
              std::tuple{5, "Altdorf", "West"}})
            ASSERT_TRUE(session.connection().exec(
                QStringLiteral("INSERT INTO gemeinde (gemnr, bez, wohnort, mnr) VALUES (?, ?, ?, 7)"),
                {Value(qint64(nr)), Value(QString::fromUtf8(bez)), Value(QString::fromUtf8(ort))}));
    }

    // Builds the incoming entry: key 12, the given name and the place Mitte. The last figure of
    // each column is its width in the list, which the first test reads back. None of the stored
    // rows has key 12, so an answer holding 12 can only stem from the entry itself.
    static ReconcileRequest request(const QString &name, const QString &table = QStringLiteral("gemeinde"))
    {
        ReconcileRequest r;
        r.dataid = QStringLiteral("ge");
        r.table = table;
        r.caption = QStringLiteral("Gemeinden");
        r.columns = {{QStringLiteral("gemnr"), QStringLiteral("12"), QStringLiteral("ID"), 1},
                     {QStringLiteral("bez"), name, QStringLiteral("Bezeichnung"), 200},
                     {QStringLiteral("wohnort"), QStringLiteral("Mitte"), QStringLiteral("Ort"), 200}};
        return r;
    }
};

TEST_F(ReconcileForm, ShowsTheEntryAndTheExistingOnesWithItsNameMarked)
{
    QStringList shown;
    QString marked, title, entry;
    bool matchEnabled = false;
    // What the dialog shows is copied into locals here, since the widgets can only be read while
    // it is open; the click on cmdEntspricht comes last because it ends the dialog.
    whenModal([&](QWidget *w) {
        renderPng(w, QStringLiteral("frmimpsdabgleich"));
        title = w->windowTitle();
        entry = control<QLineEdit>(w, QStringLiteral("txtName"))->text() + u'|' +
                control<QLineEdit>(w, QStringLiteral("txtWert"))->text();
        auto *list = control<QTableView>(w, QStringLiteral("lstEintraege"));
        const QAbstractItemModel *m = list->model();
        for (int r = 0; r < m->rowCount(); ++r)
            shown << m->index(r, 1).data().toString() + u'/' + m->index(r, 2).data().toString();
        const QModelIndexList sel = list->selectionModel()->selectedRows();
        marked = sel.isEmpty() ? QString() : m->index(sel.first().row(), 2).data().toString();
        // The key column is kept in the model but is at most one pixel wide, so the user doesn't
        // see it.
        EXPECT_LE(list->columnWidth(0), 1);
        EXPECT_EQ(list->columnWidth(1), 200);
        matchEnabled = control<QPushButton>(w, QStringLiteral("cmdEntspricht"))->isEnabled();
        clickButton(w, QStringLiteral("cmdEntspricht"));
    });
    // No row is clicked in this test: key 5 comes from the row the dialog marked by itself,
    // Altdorf in West.
    EXPECT_EQ(runReconcileDialog(request(QStringLiteral("Altdorf"))), QStringLiteral("0;5"));
    EXPECT_EQ(title, QStringLiteral("Stammdatenabgleich - Gemeinden"));
    EXPECT_EQ(entry, QStringLiteral("Altdorf|Mitte"));
    // Ordered by name, values trimmed; the last row of the same name is marked.
    EXPECT_EQ(shown.size(), 3);
    // The order of the two Altdorf rows is left open, so only the name of the first row is checked
    // and Nord is looked for anywhere in the list.
    EXPECT_TRUE(shown.at(0).startsWith(QStringLiteral("Altdorf/")) &&
                shown.at(2) == QStringLiteral("Bergheim/Süd"));
    EXPECT_TRUE(shown.contains(QStringLiteral("Altdorf/Nord")));
    EXPECT_EQ(marked, QStringLiteral("West"));
    EXPECT_TRUE(matchEnabled);
}

TEST_F(ReconcileForm, EachButtonGivesItsAnswerAndNothingElseClosesTheDialog)
{
    prompter.allowMessages(false);
    // One row per way out of the dialog: the name of the entry, the user's actions, the expected
    // answer and the message met on the way. The key in a "1;" answer is padded with blanks to
    // eight characters before the name, and cmdNeu without typing gives back the entry's own name.
    const struct Case
    {
        QString name;
        std::function<void(QWidget *)> act;
        QString answer;
        QString message;
        int times = 1; // how often the message comes
    } cases[] = {
        // No row marked: refused, then a click on a row and the button.
        {QStringLiteral("Neudorf"),
         [](QWidget *w) {
             clickButton(w, QStringLiteral("cmdEntspricht"));
             auto *list = control<QTableView>(w, QStringLiteral("lstEintraege"));
             // Model row 2 is Bergheim, as the two Altdorf rows sort before it, hence key 4 in the
             // answer. The click goes to the viewport because visualRect is given in its
             // coordinates.
             QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                               list->visualRect(list->model()->index(2, 1)).center());
             clickButton(w, QStringLiteral("cmdEntspricht"));
         },
         QStringLiteral("0;4"),
         QStringLiteral("Bitte wählen Sie einen bestehenden Eintrag aus der Liste aus!")},
        {QStringLiteral("Neudorf"),
         [](QWidget *w) {
             typeInto(w, QStringLiteral("txtNeu"), QStringLiteral("Neudorf an der See"));
             clickButton(w, QStringLiteral("cmdNeu"));
         },
         QStringLiteral("1;12      Neudorf an der See"), QString(), 0},
        {QStringLiteral("Neudorf"), [](QWidget *w) { clickButton(w, QStringLiteral("cmdNeu")); },
         QStringLiteral("1;12      Neudorf"), QString(), 0},
        // Escape and the close box are refused; only a button ends the dialog.
        {QStringLiteral("Neudorf"),
         [](QWidget *w) {
             // Escape and close() each bring the message once, which is why this case expects it
             // twice.
             press(control<QLineEdit>(w, QStringLiteral("txtNeu")), Qt::Key_Escape);
             w->close();
             EXPECT_TRUE(w->isVisible());
             clickButton(w, QStringLiteral("cmdNicht"));
         },
         QStringLiteral("0;"),
         QStringLiteral("Bitte wählen Sie die gewünschte Aktion über den entsprechenden Schalter aus!"), 2},
    };
    for (const Case &c : cases) {
        // The messages are announced before the dialog opens, because they come up while it is
        // running; with a count of 0 none is expected.
        for (int i = 0; i < c.times; ++i)
            prompter.expectMessage(c.message);
        whenModal(c.act);
        EXPECT_EQ(runReconcileDialog(request(c.name)), c.answer) << c.answer.toStdString();
        // Checked within the loop, so that a message left over from one case is reported there and
        // not in the next.
        EXPECT_TRUE(prompter.satisfied())
            << c.answer.toStdString() << prompter.unexpected().join(u'\n').toStdString();
    }
}

TEST_F(ReconcileForm, WithoutExistingEntriesOnlyNewAndSkipCanBeUsed)
{
    ASSERT_TRUE(session.connection().exec(QStringLiteral("DELETE FROM gemeinde")));
    // Starts as true so that the check at the end also fails if the handler never ran.
    bool enabled = true;
    whenModal([&](QWidget *w) {
        enabled = control<QPushButton>(w, QStringLiteral("cmdEntspricht"))->isEnabled();
        clickButton(w, QStringLiteral("cmdNicht"));
    });
    EXPECT_EQ(runReconcileDialog(request(QStringLiteral("Altdorf"))), QStringLiteral("0;"));
    EXPECT_FALSE(enabled);
}

} // namespace
