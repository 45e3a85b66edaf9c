// A new group, meal or contract period that runs into a stored one of the child, saved
// on the child's module pages: the question about the overlap comes while no write
// transaction is open (a second workstation can write meanwhile), yes shortens the
// stored period and stores the new one, no leaves everything as it was.

#include "children/forms/childmodules.h"
#include "children/tests/childfixture.h"
#include "data/clientschema.h"
#include "data/session.h"
#include "data/sqliteconnection.h"
#include "support/clientfixture.h"
#include "support/unreadablecolumn.h"
#include "support/widgets.h"
#include "ui/forms/xform.h"
#include "util/scriptedprompter.h"

#include <QApplication>
#include <QTabWidget>
#include <QTest>
#include <functional>

namespace kita::test {
namespace {

// Looks at the data at the moment a question is asked, then answers as scripted.
class WatchingPrompter : public ScriptedPrompter
{
public:
    // Set by a test once its form is on the page; it runs for each question, so a hook meant for
    // one question has to count for itself.
    std::function<void()> atQuestion;
    bool question(const QString &text, const QString &caption, bool defaultYes) override
    {
        if (atQuestion)
            atQuestion();
        return ScriptedPrompter::question(text, caption, defaultYes);
    }
};

// Brings together a client on a store of its own and the child's module window. The tests share
// one child, whose stored periods storeOld() can put back at any time.
class PeriodSave : public ClientFixture, public ModuleWindow
{
protected:
    // Today is fixed at 5 February 2024, so the stored periods are running and the new start, 1
    // January 2024, already lies in the past.
    PeriodSave() : ClientFixture(childClient(QDate(2024, 2, 5))) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        // One child, one group and one kind of meal are enough: typing "B" or "M" in the choice
        // boxes can then only mean "Bären" or "Mittagessen".
        for (const char *sql :
             {"INSERT INTO main.kind (kindnr, kindid, name, vorname, gebdatum, geschlecht, anmdat, aufndat, "
              "status) VALUES (1, 1, 'Kurz', 'Ida', '2020-02-01', 'w', '2023-01-10', '2023-09-01', '+')",
              "INSERT INTO main.gruppe (grunr, bez, typ) VALUES (1, 'Bären', '1')",
              "INSERT INTO main.essenart (eanr, id, bez) VALUES (1, 'M', 'Mittagessen')"})
            ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << sql;
        for (const char *page : {"pgGruki", "pgEssen", "pgVertrag"})
            storeOld(page);
        // A second workstation on the same client file, which gives up quickly.
        ASSERT_TRUE(other.open(session.sqlite().fileName()));
        // 200 milliseconds are enough to tell a free file from a locked one; a longer wait would
        // only hold up a failing test.
        other.setBusyTimeout(200);
        // A lock is to show as a failed exec(), which the test can check, and not as a message.
        other.setShowLockMessage(false);
        registerChildForms(factory);
        // Qt joins keys typed within this interval into one search text. With 0 each key starts a
        // new search, so a letter from an earlier case cannot mix into the next choice.
        QApplication::setKeyboardInputInterval(0);
    }
    void TearDown() override
    {
        // The window goes first, while the store it works on is still open.
        delete window;
        other.close();
    }
    // The period of the child as stored, open from the intake on, alone in its table.
    void storeOld(const QString &page)
    {
        // The table is emptied before the record is added, so the result is the same however many
        // periods an earlier case left: a "yes" leaves two rows, a "no" one.
        const Value kind(qint64(1));
        const Value intake(QDate(2023, 9, 1));
        // Only the page name decides which table is meant, and every name other than the first two
        // gives a contract. A new page needs a branch of its own.
        if (page == u"pgGruki") {
            ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM main.gruki")));
            addRecord(QStringLiteral("gk"), {{QStringLiteral("kindnr"), kind},
                                             {QStringLiteral("grunr"), Value(qint64(1))},
                                             {QStringLiteral("gkvon"), intake},
                                             {QStringLiteral("typ"), Value(QStringLiteral("1"))}});
        } else if (page == u"pgEssen") {
            ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM main.essenbuc")));
            addRecord(QStringLiteral("es"), {{QStringLiteral("kindnr"), kind},
                                             {QStringLiteral("eanr"), Value(qint64(1))},
                                             {QStringLiteral("esvon"), intake}});
        } else {
            ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM main.vertrag")));
            addRecord(QStringLiteral("vg"), {{QStringLiteral("kindnr"), kind},
                                             {QStringLiteral("vertragvon"), intake},
                                             {QStringLiteral("bez"), Value(QStringLiteral("alt"))},
                                             {QStringLiteral("status"), Value(QStringLiteral("U"))}});
        }
    }

    SqliteConnection other;
};

TEST_F(PeriodSave, TheOverlapIsAskedWithNoWriteLockHeldAndTheAnswerDecidesWhatIsStored)
{
    // Each page comes once with "yes" and once with "no", both from the same stored period.
    const struct
    {
        // The box and its keys are either both given or both null; contracts have no box to choose
        // from. The last text is a whole SELECT and not just a table name.
        const char *page, *combo, *keys, *from, *question, *refusal, *table;
        bool yes;
        // One text per row, start and end joined by a bar: "2024-01-01|" is a period without an
        // end.
        QStringList after;
    } cases[] = {
        {"pgGruki",
         "cboGruppe",
         "B",
         "txtGKVon",
         "Soll die bestehende Gruppenzuordnung automatisch verkürzt",
         "Die Gruppenzuordnung kann so nicht angelegt werden!",
         "SELECT gkvon, gkbis FROM main.gruki ORDER BY gkvon",
         true,
         {"2023-09-01|2023-12-31", "2024-01-01|"}},
        {"pgGruki",
         "cboGruppe",
         "B",
         "txtGKVon",
         "Soll die bestehende Gruppenzuordnung automatisch verkürzt",
         "Die Gruppenzuordnung kann so nicht angelegt werden!",
         "SELECT gkvon, gkbis FROM main.gruki ORDER BY gkvon",
         false,
         {"2023-09-01|"}},
        {"pgEssen",
         "cboeanr_ea",
         "M",
         "txtESVon",
         "Soll die bestehende Essensbuchung automatisch verkürzt",
         "Die Essensbuchung kann so nicht angelegt werden!",
         "SELECT esvon, esbis FROM main.essenbuc ORDER BY esvon",
         true,
         {"2023-09-01|2023-12-31", "2024-01-01|"}},
        {"pgEssen",
         "cboeanr_ea",
         "M",
         "txtESVon",
         "Soll die bestehende Essensbuchung automatisch verkürzt",
         "Die Essensbuchung kann so nicht angelegt werden!",
         "SELECT esvon, esbis FROM main.essenbuc ORDER BY esvon",
         false,
         {"2023-09-01|"}},
        {"pgVertrag",
         nullptr,
         nullptr,
         "txtVon",
         "Soll der bestehende Vertrag automatisch verkürzt werden?",
         "Der Vertrag kann so nicht angelegt werden!",
         "SELECT vertragvon, vertragbis FROM main.vertrag ORDER BY vertragvon",
         true,
         {"2023-09-01|2023-12-31", "2024-01-01|"}},
        {"pgVertrag",
         nullptr,
         nullptr,
         "txtVon",
         "Soll der bestehende Vertrag automatisch verkürzt werden?",
         "Der Vertrag kann so nicht angelegt werden!",
         "SELECT vertragvon, vertragbis FROM main.vertrag ORDER BY vertragvon",
         false,
         {"2023-09-01|"}},
    };
    // The form stays open for all cases, so each of them also shows that the save before it left
    // the form usable.
    ASSERT_NO_FATAL_FAILURE(showModule(QStringLiteral("frmKindModule"), {Value(qint64(1))}));
    auto *pages = control<QTabWidget>(form, QStringLiteral("pgfModule"));
    // Counts the questions over all cases and gives each row of the other workstation its key: 101
    // for the first case, 102 for the second and so on.
    int wrote = 0;
    for (const auto &k : cases) {
        const QString table = QString::fromLatin1(k.table);
        // Needed before each case, since the "yes" before it has shortened the stored period and
        // added a second one.
        ASSERT_NO_FATAL_FAILURE(storeOld(QString::fromLatin1(k.page)));
        WatchingPrompter watching;
        ScopedPrompter scoped(&watching);
        // A depth of -1 and a write that did not happen are what remains if no question comes, and
        // both fail the checks below.
        int depth = -1;
        bool otherWrote = false;
        watching.atQuestion = [&] {
            // Read inside the hook, because after the save the depth is back at 0 whether or not a
            // transaction was open during the question.
            depth = session.connection().transactionDepth();
            // A table foreign to the period will do: SQLite allows one writer for the whole file,
            // so a write transaction held during the question would block this insert as well.
            otherWrote =
                other.exec(QStringLiteral("INSERT INTO schule (sunr, bez) VALUES (?, 'Grundschule')"),
                           {Value(qint64(100 + ++wrote))});
        };
        // The named control lies inside the tab's page, and setCurrentWidget() takes the page
        // itself, hence the step to the parent.
        pages->setCurrentWidget(control<QWidget>(form, QString::fromLatin1(k.page))->parentWidget());
        clickButton(form, QStringLiteral("cmdNew"));
        if (k.combo)
            chooseByKeys(in(k.page, k.combo), QString::fromLatin1(k.keys));
        // Typed in the German form, this is 2024-01-01. The stored period began on 2023-09-01 and
        // has no end, so the two overlap from that day on.
        typeInto(in(k.page, k.from), QStringLiteral("01.01.2024"));
        watching.expectQuestion(QString::fromUtf8(k.question), k.yes);
        // After "no" the save tells that the conflict is not resolved, then the refusal in the
        // page's own words. After "yes" no message is expected, and one that came would show as
        // unexpected.
        if (!k.yes)
            watching.expectMessage(QStringLiteral("Sie haben nicht alle Zuordnungskonflikte aufgelöst.\n") +
                                   QString::fromUtf8(k.refusal));
        clickButton(form, QStringLiteral("cmdSave"));
        SCOPED_TRACE(std::string(k.page) + (k.yes ? " yes" : " no"));
        EXPECT_TRUE(watching.satisfied()) << watching.unexpected().join(u'\n').toStdString()
                                          << watching.pending().join(u'\n').toStdString();
        EXPECT_EQ(depth, 0) << "the question came inside a transaction";
        EXPECT_TRUE(otherWrote) << other.lastError().toStdString();
        // With "yes" the stored period now ends on 2023-12-31, one day before the new start, so
        // that no day is covered twice. With "no" its single row keeps the open end.
        EXPECT_EQ(queryRows(db(), table), k.after);
        // Checked after both answers: neither the finished save nor the refused one may leave a
        // transaction behind for the next case.
        EXPECT_EQ(session.connection().transactionDepth(), 0);
    }
    // Each question let exactly one row in, and the row stayed. A write undone together with the
    // save would make the count too small.
    EXPECT_EQ(db().selectValue(QStringLiteral("SELECT count(*) FROM main.schule")).toInt(), wrote);
    // The questions went to the prompter of their case; the fixture's own must not have been asked
    // anything beside it.
    EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
}

// Shows that an answer counts only for the state it was given on. After each question the stored
// periods have to be compared again, until none is left that overlaps.
TEST_F(PeriodSave, APeriodStoredByAnotherWorkstationDuringTheQuestionIsAskedAboutAgain)
{
    ASSERT_NO_FATAL_FAILURE(showModule(QStringLiteral("frmKindModule"), {Value(qint64(1))}));
    auto *pages = control<QTabWidget>(form, QStringLiteral("pgfModule"));
    pages->setCurrentWidget(control<QWidget>(form, QStringLiteral("pgGruki"))->parentWidget());
    clickButton(form, QStringLiteral("cmdNew"));
    chooseByKeys(in("pgGruki", "cboGruppe"), QStringLiteral("B"));
    typeInto(in("pgGruki", "txtGKVon"), QStringLiteral("01.01.2024"));
    WatchingPrompter watching;
    ScopedPrompter scoped(&watching);
    // While the first question is open the other workstation ends the stored period
    // itself and adds one from March: the answer was about another state.
    bool first = true;
    watching.atQuestion = [&] {
        // The later questions must find the other workstation quiet; a second run would change the
        // stored periods again in the middle of the answers.
        if (!first)
            return;
        first = false;
        // There is no condition because the child's one period is the only row. Ending on
        // 2024-01-31, it still runs into the new start of 2024-01-01, so the conflict remains but
        // looks different.
        EXPECT_TRUE(other.exec(QStringLiteral("UPDATE gruki SET gkbis = '2024-01-31'")));
        // This period starts after the new one, which has no end and so covers it entirely.
        // Shortening cannot help there, which is why deletion is asked for. The empty end stands
        // for an open one.
        EXPECT_TRUE(other.exec(QStringLiteral(
            "INSERT INTO gruki (gknr, kindnr, grunr, gkvon, gkbis, typ) VALUES (900, 1, 1, '2024-03-01', '', "
            "'1')")));
    };
    // The "yes" to this first question must not be carried out, since the open period it was about
    // has an end by the time the answer arrives.
    watching.expectQuestion(QStringLiteral("verkürzt"), true);
    // The text shows the end that the other workstation wrote, proof that the periods were read
    // again after the first answer.
    watching.expectQuestion(QStringLiteral("01.09.2023 - 31.01.2024 Bären"), true);
    watching.expectQuestion(QStringLiteral("01.03.2024 Bären\n\nSoll die bestehende Gruppenzuordnung "
                                           "automatisch gelöscht werden?"),
                            true);
    clickButton(form, QStringLiteral("cmdSave"));
    EXPECT_TRUE(watching.satisfied())
        << watching.unexpected().join(u'\n').toStdString() << watching.pending().join(u'\n').toStdString();
    // The first period went from open to 2024-01-31 by the other workstation and then to
    // 2023-12-31 by the save. The one from March is gone, and the new one stands.
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT gkvon, gkbis FROM main.gruki ORDER BY gkvon")),
              (QStringList{"2023-09-01|2023-12-31", "2024-01-01|"}));
}

// A new period whose child's stored periods cannot be read is not saved as if it ran into
// none: the failure is told once and the table stays as it was.
TEST_F(PeriodSave, APeriodIsNotSavedAgainstStoredPeriodsThatCannotBeRead)
{
    // Each case takes away one column that is read for the save: the name of the group or meal,
    // the group's type, or a column of the contract itself.
    const struct
    {
        // Table and column say what becomes unreadable; the last text is the SELECT that shows the
        // stored periods afterwards.
        const char *page, *combo, *keys, *from, *table, *column, *rows;
    } cases[] = {
        {"pgGruki", "cboGruppe", "B", "txtGKVon", "gruppe", "bez",
         "SELECT gkvon, gkbis FROM main.gruki ORDER BY gkvon"},
        // The group's own type, which the assignment stores.
        {"pgGruki", "cboGruppe", "B", "txtGKVon", "gruppe", "typ",
         "SELECT gkvon, gkbis FROM main.gruki ORDER BY gkvon"},
        {"pgEssen", "cboeanr_ea", "M", "txtESVon", "essenart", "bez",
         "SELECT esvon, esbis FROM main.essenbuc ORDER BY esvon"},
        {"pgVertrag", nullptr, nullptr, "txtVon", "vertrag", "bez",
         "SELECT vertragvon, vertragbis FROM main.vertrag ORDER BY vertragvon"},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.page);
        // The stored period is put back before the form opens, so that the form starts from the
        // same state in each case.
        ASSERT_NO_FATAL_FAILURE(storeOld(QString::fromLatin1(k.page)));
        // A form of its own for each case: the refused save leaves the new period in it.
        delete window;
        ASSERT_NO_FATAL_FAILURE(showModule(QStringLiteral("frmKindModule"), {Value(qint64(1))}));
        auto *pages = control<QTabWidget>(form, QStringLiteral("pgfModule"));
        pages->setCurrentWidget(control<QWidget>(form, QString::fromLatin1(k.page))->parentWidget());
        clickButton(form, QStringLiteral("cmdNew"));
        if (k.combo)
            chooseByKeys(in(k.page, k.combo), QString::fromLatin1(k.keys));
        typeInto(in(k.page, k.from), QStringLiteral("01.01.2024"));
        // No question is scripted, so a save that still asked about the overlap would fail here.
        // The prompter is put in place after the typing and thus hears only what the save says.
        ScriptedPrompter watching;
        ScopedPrompter scoped(&watching);
        watching.expectMessage(
            QStringLiteral("Die Daten konnten nicht gelesen werden. Bitte wiederholen Sie den "
                           "Vorgang; bleibt der Fehler, wenden Sie sich an Ihre Systembetreuung."));
        {
            // The column is unreadable for the click alone. Earlier, the form could not have been
            // filled; later, the rows could not be compared with everything readable again.
            UnreadableColumn refused(session.sqlite().handle(), k.table, k.column);
            clickButton(form, QStringLiteral("cmdSave"));
        }
        // The message is scripted once, so telling the failure a second time shows as unexpected.
        EXPECT_TRUE(watching.satisfied()) << watching.unexpected().join(u'\n').toStdString()
                                          << watching.pending().join(u'\n').toStdString();
        // One row with an open end: the stored period was not shortened and the new one was not
        // added.
        EXPECT_EQ(queryRows(db(), QString::fromLatin1(k.rows)), QStringList{"2023-09-01|"});
        // The failed read must not leave the save's transaction open.
        EXPECT_EQ(session.connection().transactionDepth(), 0);
    }
}

} // namespace
} // namespace kita::test
