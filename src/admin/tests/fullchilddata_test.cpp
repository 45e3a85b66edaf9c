// The full child data of the evaluations (one flat row per child from the contract data)
// and the comparison of the children's long texts with an older copy of the database.

#include "admin/fullchilddata.h"
#include "contracts/tests/support/printrunfixture.h"
#include "contracts/tests/support/readcutoff.h"
#include "data/cursors.h"
#include "data/session.h"
#include "support/unreadablecolumn.h"

#include <QFile>

namespace kita::test {
namespace {

// Changes single columns of children with contract data and checks two operations: the cursor with
// one flat row per child, and the comparison of long texts with a copy of the database file. The
// cursor curfkd is input and output at once: selectAndRun fills it with the chosen children, and
// the evaluation puts its full rows in their place. Children left out and failed reads of the
// evaluation are told through the prompter, while the comparison reports through its error text
// alone.
class FullChildData : public PrintRunFixture
{
protected:
    // The condition goes into the SQL unchanged. The cursor is read whatever ok says, so a test
    // can check both the verdict and what was left behind; the result stays empty when the cursor
    // is gone.
    QueryResult selectAndRun(const QString &where, bool *ok)
    {
        Connection &c = currentSession()->connection();
        EXPECT_TRUE(cursor::create(c, QStringLiteral("curfkd"),
                                   QStringLiteral("SELECT kindnr, fname FROM main.kind WHERE ") + where +
                                       QStringLiteral(" ORDER BY kindnr")));
        *ok = createFullKindDatenCursor(QStringLiteral("curfkd"), QDate(2025, 10, 6));
        QueryResult r;
        // An evaluation without any usable child removes the cursor, and reading it then would be
        // an error of the test itself.
        if (cursor::exists(c, QStringLiteral("curfkd"))) {
            EXPECT_TRUE(cursor::read(c, QStringLiteral("curfkd"), r));
        }
        return r;
    }
};

TEST_F(FullChildData, OneRowPerChildWithGuardiansFromTheContractData)
{
    const qint64 anna = addChild(QStringLiteral("Anna"), QStringLiteral("Huber"));
    const qint64 ben = addChild(QStringLiteral("Ben"), QStringLiteral("Huber"));
    const qint64 ohne = addChild(QStringLiteral("Ohne"), QStringLiteral("Eltern"));
    // The statements below use fixed child numbers, which relies on addChild counting from 1; the
    // checks on ohne and anna confirm it.
    exec("DELETE FROM main.erzber WHERE kindnr = 3");
    // Line breaks are flattened differently: between the people who collect the child they become
    // a comma and a blank, in the special notes a single blank.
    exec(
        "UPDATE main.kind SET abholer = 'Oma Erna\r\nOpa Kurt', alleinheim = 1, gesbesond = 'Allergie\nNuss' "
        "WHERE kindnr = 1");
    // Days are separated by # and hold from, to, from, to. Monday has 4,5 and 2,5 hours, so 7,00;
    // Tuesday is empty; Wednesday to Friday have 6,00 each. The week comes to 25,00.
    exec("UPDATE main.belegung SET zeiten = '07:30|12:00|13:00|15:30#|||#07:30|13:30||#07:30|13:30||#"
         "07:30|13:30||' WHERE kindnr = 1");
    // Address 11 is that of Anna's second guardian, as the value of eb2telefon below shows.
    exec("UPDATE main.adressen SET telefon = '0851 1234' WHERE adrnr = 11");
    ASSERT_EQ(ohne, 3);
    bool ok = false;
    const QueryResult r = selectAndRun(QStringLiteral("1 = 1"), &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(r.size(), 2) << "the child without guardian is left out";
    EXPECT_EQ(prompter.messages(), QStringList{QStringLiteral("Nicht in die Auswertung aufgenommen:\n"
                                                              "Eltern, Ohne (Nr. 103): kein "
                                                              "Erziehungsberechtigter erfasst")});
    // The cursor has to carry as many columns as the published field list names.
    EXPECT_EQ(int(r.columns.size()), int(fullChildDataFields().size()));
    const auto cell = [&r](int row, const char *column) {
        return r.value(row, QString::fromLatin1(column)).toString();
    };
    // Expected values of Anna's row. They are texts ready for print: dates as day.month.year,
    // hours with a decimal comma, flags as J or N, and an empty text where nothing is entered,
    // such as the leaving date.
    struct Case
    {
        const char *column, *value;
    } cases[] = {
        {"maeinrichtung", "Kita Sonnenschein"},
        {"maname", "Kita Sonnenschein"},
        {"kiid", "101"},
        {"kiname", "Huber"},
        {"kivorname", "Anna"},
        {"kiaufndat", "01.09.2025"},
        {"kigebdatum", "02.03.2021"},
        {"kiaustrdat", ""},
        {"kiabholer", "Oma Erna, Opa Kurt"},
        {"kigehtallein", "J"},
        {"kibehindert", "N"},
        {"kigesbesond", "Allergie Nuss"},
        {"eb1vorname", "Maria"},
        {"eb2vorname", "Karl"},
        {"eb2telefon", "0851 1234"},
        {"eb1bezug", "Mutter"},
        {"bbbelvon", "01.09.2025"},
        {"bbmovon1", "07:30"},
        {"bbmobis1", "12:00"},
        {"bbmovon2", "13:00"},
        {"bbmobis2", "15:30"},
        {"bbmogesamt", "7,00"},
        {"bbdivon1", ""},
        {"bbdigesamt", ""},
        {"bbmivon2", ""},
        {"bbmigesamt", "6,00"},
        {"bbstdgesamt", "25,00"},
        {"kbgueltigvon", "01.09.2025"},
        {"kbtext1", "Grundbeitrag"},
        {"kblseinzung", "JA"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(cell(0, c.column), QString::fromUtf8(c.value)) << c.column;
    EXPECT_EQ(cell(1, "kivorname"), QStringLiteral("Ben"));
    EXPECT_EQ(cell(1, "kiid"), QString::number(100 + ben));
    // Ben's booking was not touched, so Monday keeps the fixture's 6 hours; Anna's 7 must not
    // carry over into his row.
    EXPECT_EQ(cell(1, "bbmogesamt"), QStringLiteral("6,00"));
    EXPECT_EQ(anna, 1);
}

TEST_F(FullChildData, WeightingFactorsGiveTheRegularChildMark)
{
    for (const char *n : {"Krippe", "Schule", "Regel"})
        addChild(QString::fromLatin1(n), QStringLiteral("Huber"));
    exec("UPDATE main.belegung SET krippenk = 1 WHERE kindnr = 1");
    exec("UPDATE main.belegung SET schulkind = 1 WHERE kindnr = 2");
    bool ok = false;
    const QueryResult r = selectAndRun(QStringLiteral("1 = 1"), &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(r.size(), 3);
    // The regular mark is J only when neither of the other two is set. Otherwise it is empty,
    // whereas the other two say N.
    const struct
    {
        const char *krippe, *schule, *regel;
    } expected[] = {{"J", "N", ""}, {"N", "J", ""}, {"N", "N", "J"}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(r.value(i, QStringLiteral("bbkrippenkind")).toString(), QLatin1String(expected[i].krippe))
            << i;
        EXPECT_EQ(r.value(i, QStringLiteral("bbschulkind")).toString(), QLatin1String(expected[i].schule))
            << i;
        EXPECT_EQ(r.value(i, QStringLiteral("bbregelkind")).toString(), QLatin1String(expected[i].regel))
            << i;
    }
}

TEST_F(FullChildData, WithoutAnyUsableChildTheEvaluationPrintsNothing)
{
    addChild(QStringLiteral("Ohne"), QStringLiteral("Eltern"));
    addChild(QStringLiteral("Şükrü"), QStringLiteral("Yılmaz"));
    exec("DELETE FROM main.erzber");
    // Starts as true, so the check below proves that the evaluation itself reported the failure.
    bool ok = true;
    selectAndRun(QStringLiteral("1 = 1"), &ok);
    EXPECT_FALSE(ok);
    // The evaluation prints nothing, and says of whom and why.
    EXPECT_EQ(prompter.messages(),
              QStringList{QStringLiteral("Nicht in die Auswertung aufgenommen:\n"
                                         "Eltern, Ohne (Nr. 101): kein Erziehungsberechtigter erfasst\n"
                                         "Yılmaz, Şükrü (Nr. 102): kein Erziehungsberechtigter erfasst")});
    // The list of chosen children that selectAndRun created under this name must not survive, or a
    // later step could take it for the result.
    EXPECT_FALSE(cursor::exists(currentSession()->connection(), QStringLiteral("curfkd")));
}

TEST_F(FullChildData, LongTextsAreComparedWithACopyOfTheSameChildren)
{
    addChild(QStringLiteral("Anna"), QStringLiteral("Huber"));
    addChild(QStringLiteral("Ben"), QStringLiteral("Huber"));
    // Written before the copy is made, so both sides hold these texts and the later update makes
    // the difference.
    exec("UPDATE main.kind SET bemerkung = 'alt', sorgerecht = 'beide' WHERE kindnr = 1");
    const QString file =
        currentSession()->clientFolder() + u'/' + QString::fromLatin1(Session::kDatabaseFile);
    const QString copy = dir.file(QStringLiteral("kopie.db"));
    ASSERT_TRUE(QFile::copy(file, copy));

    QList<KindMemoDiff> diffs;
    QString error;
    ASSERT_TRUE(compareKindMemoFile(copy, diffs, &error)) << error.toStdString();
    EXPECT_TRUE(diffs.isEmpty()) << "identical copies give no difference";

    // Three columns change, but the custody text differs only in the blanks around it and does not
    // count. That leaves two differences.
    exec("UPDATE main.kind SET bemerkung = 'neu', wlnotiz = 'Warteliste', sorgerecht = ' beide ' WHERE "
         "kindnr = 1");
    // A child renamed since the copy is not compared.
    exec("UPDATE main.kind SET fname = 'Benjamin Huber', bemerkung = 'anders' WHERE kindnr = 2");
    ASSERT_TRUE(compareKindMemoFile(copy, diffs, &error));
    ASSERT_EQ(diffs.size(), 2);
    // Differences are numbered from 1. Their order does not follow the update above: wlnotiz comes
    // before bemerkung.
    EXPECT_EQ(diffs[0].lfdnr, 1);
    EXPECT_EQ(diffs[0].kindid, 101);
    EXPECT_EQ(diffs[0].adresse, QStringLiteral("Anna Huber"));
    EXPECT_EQ(diffs[0].feld, QStringLiteral("wlnotiz"));
    // The copy has no waiting list note, which is reported as an empty old value.
    EXPECT_EQ(diffs[0].wertalt, QString());
    EXPECT_EQ(diffs[0].wertneu, QStringLiteral("Warteliste"));
    EXPECT_EQ(diffs[1].feld, QStringLiteral("bemerkung"));
    EXPECT_EQ(diffs[1].wertalt, QStringLiteral("alt"));
    EXPECT_EQ(diffs[1].wertneu, QStringLiteral("neu"));

    // A file that holds no child table says so.
    QFile other(dir.file(QStringLiteral("leer.db")));
    // SQLite opens a file of zero bytes as an empty database, so the failure has to come from the
    // absent child table and not from opening the file.
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();
    EXPECT_FALSE(compareKindMemoFile(other.fileName(), diffs, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("keine lesbare Kindertabelle"))) << error.toStdString();
}

// A copy compared with children that cannot be read finds no difference it could not see:
// the comparison fails, told once.
TEST_F(FullChildData, ChildrenThatCannotBeReadAreNotTakenForChildrenWithoutDifferences)
{
    addChild(QStringLiteral("Şükrü"), QStringLiteral("Yılmaz"));
    const QString file =
        currentSession()->clientFolder() + u'/' + QString::fromLatin1(Session::kDatabaseFile);
    const QString copy = dir.file(QStringLiteral("kopie.db"));
    ASSERT_TRUE(QFile::copy(file, copy));
    // Creates a real difference, so an empty list after the failed comparison cannot be mistaken
    // for two equal databases.
    exec("UPDATE main.kind SET bemerkung = 'neu' WHERE kindnr = 1");
    QList<KindMemoDiff> diffs;
    QString error;
    const qsizetype told = prompter.messages().size();
    bool compared = true;
    {
        // The column is unreadable only inside this block; the checks after it run on a normal
        // connection again.
        UnreadableColumn refused(currentSession()->sqlite().handle(), "kind", "bemerkung");
        compared = compareKindMemoFile(copy, diffs, &error);
    }
    EXPECT_FALSE(compared);
    EXPECT_TRUE(diffs.isEmpty());
    EXPECT_EQ(error, QStringLiteral("Die Kinder des Mandanten konnten nicht gelesen werden. Es wurde nichts "
                                    "verglichen."));
    // The reason is handed over in error, so no message box may appear in addition.
    EXPECT_EQ(prompter.messages().size(), told) << prompter.messages().mid(told).join(u'\n').toStdString();
}

// A child whose booking, payer or sharing payer's name cannot be read is not given empty
// columns: the evaluation is given up, and the reader's box is the only word of it.
TEST_F(FullChildData, AChildWhoseBookingOrPayerCannotBeReadGivesUpTheEvaluation)
{
    addChild(QStringLiteral("Şükrü"), QStringLiteral("Yılmaz"));
    addChild(QStringLiteral("Łucja"), QStringLiteral("Huber"));
    // Each text names the columns of one read that is to fail: the booking, the payer, the name of
    // the sharing payer. done() confirms that the read was reached, so a case cannot pass by
    // cutting nothing.
    for (const char *read :
         {"b.klassebez", "a.kontoinh", "a.einrichtng, a.einrichtn2, a.titel, a.vorname, a.name"}) {
        const qsizetype before = prompter.messages().size();
        bool ok = true;
        QueryResult r;
        {
            ReadCutOff cut(session, read);
            r = selectAndRun(QStringLiteral("1 = 1"), &ok);
            EXPECT_TRUE(cut.done()) << read;
        }
        EXPECT_FALSE(ok) << read;
        EXPECT_TRUE(r.isEmpty()) << read;
        // Messages pile up over the rounds, so only those added since this round began are
        // counted; there must be exactly one.
        const QStringList told = prompter.messages().mid(before);
        ASSERT_EQ(told.size(), 1) << read << ": " << told.join(u'|').toStdString();
        EXPECT_TRUE(told.first().startsWith(QStringLiteral("Die Daten konnten nicht gelesen werden.")))
            << read << ": " << told.first().toStdString();
    }
}

} // namespace
} // namespace kita::test
