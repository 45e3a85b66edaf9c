// The statistics number box typed into as a user does, over a statistics directory and
// a list of municipalities in the definitions: facilities found, free numbers entered by
// hand with their region, refused numbers, and the record transfer.

#include "data/record.h"
#include "support/clientfixture.h"
#include "support/widgets.h"
#include "ui/forms/statregio.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace kita::test {
namespace {

const QString kUnknownNumber =
    QStringLiteral("Sie haben eine unbekannte statistische Einrichtungsnummer eingegeben!");
const QString kManual = QStringLiteral(
    "Sie haben eine unbekannte Einrichtungsnummer angegeben!\n\nWenn Ihre Einrichtung erst vor kurzem "
    "eröffnet "
    "wurde, fehlt diese möglicherweise noch im Statistikverzeichnis. Sie können in diesem Fall die Angaben "
    "manuell ergänzen. Achten Sie darauf, die Einrichtungsnummer und die Regionummer korrekt einzutragen. "
    "Die "
    "Angaben finden Sie im Anschreiben des Statistischen Landesamtes zur Statistik der Kinder- und "
    "Jugendhilfe. Die Regionummer entspricht dabei den ersten 8 Ziffern der Identnummer.\n\nWollen Sie die "
    "Angaben jetzt manuell ergänzen?");

class StatRegio : public ClientFixture
{
protected:
    StatRegio() : ClientFixture(ClientSetup()) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        for (const char *sql : {
                 "CREATE TABLE sys.stateiba (einrnr TEXT, regio TEXT, einrdata TEXT)",
                 "CREATE TABLE sys.komm (gemkz TEXT, plz TEXT, ort TEXT)",
                 "INSERT INTO sys.stateiba VALUES ('004711', '09162000', "
                 "'Kita Sonne|Haus 2|x|Hauptstr. 1|80331|München|Frau Berg|089 1|089 2||'), "
                 "('020000', '09761000', 'Kinderhaus||x|Am Bach 3|86150|Augsburg'), "
                 "('000815', '09184000', 'Hort am Park')",
                 "INSERT INTO sys.komm VALUES ('  09564000 ', '90402', 'Nürnberg')",
             })
            ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << sql << db().lastError().toStdString();
        box = new txtstatregio;
        box->resize(700, 80);
        box->show();
        QApplication::setActiveWindow(box);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
    }
    void TearDown() override
    {
        delete box;
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    }
    // Types the text over the box's content and ends the entry with Enter.
    static void type(QLineEdit *e, const QString &text)
    {
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, text);
        QTest::keyClick(e, Qt::Key_Return);
        QApplication::processEvents();
    }
    // Number, region, info, mark and whether the region is open for an entry by hand.
    QString state() const
    {
        return QStringList{box->txtEinrNr->text(), box->txtRegio->text(), box->txtEinrInfo->text(),
                           box->cpicture, box->txtRegio->isEnabled() ? QStringLiteral("open") : QString()}
            .join(u'|');
    }
    txtstatregio *box = nullptr;
};

TEST_F(StatRegio, ATypedNumberIsLookedUpOrRefused)
{
    const struct
    {
        const char *typed, *state;
        bool refused;
    } cases[] = {
        {"4711", "004711|09162000|Kita Sonne Haus 2, München, Hauptstr. 1|ok.gif|", false},
        {"815", "000815|09184000|Hort am Park|ok.gif|", false},
        // The directory's highest number is 20000: free numbers end below 21000.
        {"21000", "21000|||bad.gif|", true},
        {"999999", "999999|||bad.gif|", true},
        {"", "||||", false},
    };
    for (const auto &c : cases) {
        const qsizetype before = prompter.messages().size();
        if (c.refused)
            prompter.expectMessage(kUnknownNumber);
        type(box->txtEinrNr, QString::fromLatin1(c.typed));
        EXPECT_EQ(state(), QString::fromUtf8(c.state)) << c.typed;
        EXPECT_TRUE(prompter.pending().isEmpty()) << c.typed;
        EXPECT_EQ(prompter.messages().mid(before), c.refused ? QStringList{kUnknownNumber} : QStringList())
            << c.typed;
    }
    EXPECT_EQ(box->nmaxeinrichtungsnummer, 21000);
    box->seteinrinfo(QStringLiteral("Kita Sonne|Haus 2|x|Hauptstr. 1|80331|München"));
    EXPECT_EQ(box->txtEinrInfo->toolTip(), QStringLiteral("Kita Sonne Haus 2\nHauptstr. 1\n80331 München"));
    box->seteinrinfo(QStringLiteral("Hort am Park"));
    EXPECT_EQ(box->txtEinrInfo->toolTip(), QStringLiteral("Hort am Park\n"));
}

TEST_F(StatRegio, AFreeNumberTakesARegionByHandOrIsDropped)
{
    // No: the number goes.
    prompter.expectQuestion(kManual, false);
    type(box->txtEinrNr, QStringLiteral("20999"));
    EXPECT_EQ(state(), QStringLiteral("||||"));

    prompter.expectQuestion(kManual, true);
    type(box->txtEinrNr, QStringLiteral("15500"));
    EXPECT_EQ(state(), QStringLiteral("15500||||open"));
    // Six digits are the municipality part of the state's region; the list of
    // municipalities knows it by a key that ends with them.
    type(box->txtRegio, QStringLiteral("564000"));
    EXPECT_EQ(state(), QStringLiteral("15500|09564000|manuell erfasste Einrichtungsnummer, Nürnberg||open"));
    EXPECT_EQ(box->cplz, QStringLiteral("90402"));
    // A region of the directory gives its facility's postcode and town.
    type(box->txtRegio, QStringLiteral("09761000"));
    EXPECT_EQ(state(), QStringLiteral("15500|09761000|manuell erfasste Einrichtungsnummer, Augsburg||open"));
    EXPECT_EQ(box->cplz + u' ' + box->cort, QStringLiteral("86150 Augsburg"));

    prompter.expectMessage(QStringLiteral("Die angegebene Regio-Nummer '12345678' existiert nicht!"));
    type(box->txtRegio, QStringLiteral("12345678"));
    EXPECT_EQ(state(), QStringLiteral("15500|||bad.gif|open"));
    EXPECT_EQ(prompter.messages().last(),
              QStringLiteral("Die angegebene Regio-Nummer '12345678' existiert nicht!"));
}

// An installation without the directories can check neither a number nor a region: a
// number is free and its region is taken as typed.
TEST_F(StatRegio, WithoutDirectoriesARegionByHandIsTakenAsTyped)
{
    ASSERT_TRUE(db().exec(QStringLiteral("DROP TABLE sys.stateiba")));
    ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM sys.komm")));
    // No number is refused as too high either.
    EXPECT_TRUE(box->validvareinrnr(QStringLiteral("654321")));
    EXPECT_FALSE(box->validvareinrnr(QStringLiteral("0")));
    prompter.expectQuestion(kManual, true);
    type(box->txtEinrNr, QStringLiteral("4711"));
    EXPECT_EQ(state(), QStringLiteral("4711||||open"));
    type(box->txtRegio, QStringLiteral("162000"));
    EXPECT_EQ(state(), QStringLiteral("4711|09162000|manuell erfasste Einrichtungsnummer||open"));
    // A region of another length is none.
    prompter.expectMessage(QStringLiteral("Die angegebene Regio-Nummer '1620' existiert nicht!"));
    type(box->txtRegio, QStringLiteral("1620"));
    EXPECT_EQ(state(), QStringLiteral("4711|||bad.gif|open"));
}

TEST_F(StatRegio, TheFreeNumberLimitFollowsTheDirectory)
{
    const struct
    {
        const char *highest;
        qint64 limit;
    } cases[] = {{"020000", 21000}, {"012000", 15000}};
    for (const auto &c : cases) {
        ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM sys.stateiba")));
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO sys.stateiba VALUES (?, '09162000', 'X')"),
                              {Value(QString::fromLatin1(c.highest))}));
        txtstatregio fresh;
        EXPECT_TRUE(fresh.validvareinrnr(QString::number(c.limit - 1))) << c.limit;
        EXPECT_EQ(fresh.nmaxeinrichtungsnummer, c.limit);
        EXPECT_FALSE(fresh.validvareinrnr(QString::number(c.limit))) << c.limit;
        EXPECT_FALSE(fresh.validvareinrnr(QStringLiteral("000000")));
    }
}

TEST_F(StatRegio, TheRecordsNumbersAreShownWithZerosCheckedSilentlyAndGivenBack)
{
    auto def = QSharedPointer<BoTableDef>::create();
    for (const char *f : {"steinrnr", "stregio"}) {
        BoField field;
        field.name = QString::fromLatin1(f);
        field.type = u'N';
        def->append(field);
    }
    Record r(def);
    r.set(QStringLiteral("steinrnr"), Value(qint64(4711)));
    r.set(QStringLiteral("stregio"), Value(qint64(9162000)));
    box->setds(QStringLiteral("ma"), r);
    EXPECT_EQ(state(), QStringLiteral("004711|09162000|Kita Sonne Haus 2, München, Hauptstr. 1|ok.gif|"));
    // A number kept by hand stays open to correct its region; nothing is asked.
    r.set(QStringLiteral("steinrnr"), Value(qint64(14000)));
    r.set(QStringLiteral("stregio"), Value(qint64(9564000)));
    box->setds(QStringLiteral("ma"), r);
    EXPECT_EQ(state(), QStringLiteral("014000|09564000|manuell erfasste Einrichtungsnummer, Nürnberg||open"));
    // Zeros are refused silently.
    r.set(QStringLiteral("steinrnr"), Value(qint64(0)));
    r.set(QStringLiteral("stregio"), Value(qint64(0)));
    box->setds(QStringLiteral("ma"), r);
    EXPECT_EQ(state(), QStringLiteral("000000|||bad.gif|"));

    type(box->txtEinrNr, QStringLiteral("4711"));
    Record out(def);
    box->getds(QStringLiteral("ma"), out);
    EXPECT_EQ(out.value(QStringLiteral("steinrnr")).toInt(), 4711);
    EXPECT_EQ(out.value(QStringLiteral("stregio")).toInt(), 9162000);
}

} // namespace
} // namespace kita::test
