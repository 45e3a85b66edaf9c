// The list format dialog: the list-head formats of the client group, the client lines
// and the logo, and where a changed head goes when the dialog closes.

#include "data/pdef.h"
#include "data/services_tables.h"
#include "reports/auswert.h"
#include "reports/forms/listformat.h"
#include "support/clientfixture.h"
#include "support/widgets.h"
#include "ui/forms/controls.h"

#include <QLabel>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

namespace kita::test {
namespace {

class ListFormatTest : public ClientFixture
{
protected:
    ListFormatTest() : ClientFixture(ClientSetup().client(QStringLiteral("K1"), 5).systemTables()) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(createReportTables(db()));
        ASSERT_TRUE(createServiceTables(db()));
        ASSERT_TRUE(db().exec(
            QStringLiteral("CREATE TABLE IF NOT EXISTS sys.sysman (mannr INTEGER, name TEXT, "
                           "name2 TEXT, strasse TEXT, plz TEXT, ort TEXT, telefon TEXT, fax TEXT)")));
        // The number 5 ties this row to the fixture's client. Name and name2 make the first head
        // line, the address the second, telephone and fax the third; the empty fax leaves the bare
        // word "Fax" at the end of that line.
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO sys.sysman VALUES (5, 'Kita Sonnenschein', 'e.V.', "
                                             "'Hauptstr. 1', '12345', 'Musterstadt', '0711 1', '')")));
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO sys.auswert (id, name, type, active) "
                                             "VALUES ('0100', 'Kinderliste', 'L', 1)")));
        ASSERT_TRUE(bo.read(QStringLiteral("0100")));
    }
    void TearDown() override
    {
        EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    }
    QString formatopt() { return bo.ds.value(QStringLiteral("formatopt")).toString(); }
    // Options count from 1, like the value of the group, while the list of buttons counts from 0:
    // option 2 is the button at index 1. The option must exist, because value() gives a null
    // pointer beyond the end.
    static void choose(QWidget *group, int option)
    {
        QRadioButton *b = group->findChildren<QRadioButton *>().value(option - 1);
        // The click goes to the left edge, where the round indicator sits. The default target is
        // the middle of the widget, which can lie to the right of a short caption, where a radio
        // button does not react.
        QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, QPoint(6, b->height() / 2));
    }
    boauswert bo;
};

TEST_F(ListFormatTest, AnEmptyHeadIsTheStandardWithTheClientsLinesLocked)
{
    sysfrmListFormat f(bo.ds);
    f.show();
    f.pgfPages->setCurrentIndex(1);
    EXPECT_EQ(f.cboFormate->currentText(), QStringLiteral("Standardformat"));
    EXPECT_EQ(f.ogrEinrichtung->value().toInt(), 1);
    EXPECT_TRUE(f.txtEinr1->isReadOnly());
    EXPECT_EQ(f.txtEinr1->gettext(), QStringLiteral("Kita Sonnenschein e.V."));
    EXPECT_EQ(f.txtEinr2->gettext(), QStringLiteral("Hauptstr. 1, 12345 Musterstadt"));
    EXPECT_EQ(f.txtEinr3->gettext(), QStringLiteral("Telefon 0711 1, Fax"));
    // Without a report logo its option is off, and a standard logo shows as none.
    EXPECT_FALSE(f.ogrLogo->findChildren<QRadioButton *>().value(0)->isEnabled());
    EXPECT_EQ(f.ogrLogo->value().toInt(), 3);
    EXPECT_EQ(f.imgLogo->text(), QStringLiteral("Kein Logo ausgewählt"));
    EXPECT_TRUE(renderPng(&f, QStringLiteral("reports_listformat")));
    // Only page one changed: the record at once, no question on closing.
    f.pgfPages->setCurrentIndex(0);
    typeInto(f.txtBetreff, QStringLiteral("Alle Kinder"));
    EXPECT_EQ(bo.ds.value(QStringLiteral("betreff")).toString(), QStringLiteral("Alle Kinder"));
    EXPECT_TRUE(f.storedata());
    // With option 1 the client's lines are not copied into the record: the block is four empty
    // parts, "###", followed by logo option 3.
    EXPECT_EQ(formatopt(), QStringLiteral("S|###|3#|"));
}

TEST_F(ListFormatTest, ChangedClientLinesGoToThisListOrToTheStandard)
{
    {
        sysfrmListFormat f(bo.ds);
        f.show();
        f.pgfPages->setCurrentIndex(1);
        // Option 2 unlocks the lines but keeps their text, so the two lines not typed into below
        // are stored with the client's address and telephone.
        choose(f.ogrEinrichtung, 2);
        EXPECT_FALSE(f.txtEinr1->isReadOnly());
        typeInto(f.txtEinr1, QStringLiteral("Kita am See"));
        prompter.expectChoice(QStringLiteral("nur für diese Liste"), QStringLiteral("L"));
        EXPECT_TRUE(f.storedata());
        EXPECT_EQ(formatopt(),
                  QStringLiteral("I|2#Kita am See#Hauptstr. 1, 12345 Musterstadt#Telefon 0711 1, Fax|3#|"));
        // The answer "L" leaves the shared standard alone, so other lists keep their head.
        EXPECT_TRUE(GetPDef(QStringLiteral("Standard"), QStringLiteral("LHF"), true).isEmpty());
    }
    // Without this reset the second dialog would open with the individual head stored above
    // instead of the standard.
    bo.ds.set(QStringLiteral("formatopt"), QString());
    sysfrmListFormat f(bo.ds);
    f.show();
    choose(f.ogrEinrichtung, 2);
    typeInto(f.txtEinr1, QStringLiteral("Kita am Berg"));
    // "Abbruch" keeps everything as it was.
    prompter.expectChoice(QStringLiteral("als Standard für alle Listen"), QStringLiteral("A"));
    // False means the dialog may not close yet. The typed line stays in it, so the same dialog can
    // be asked again below with another answer.
    EXPECT_FALSE(f.storedata());
    EXPECT_TRUE(formatopt().isEmpty());
    prompter.expectChoice(QStringLiteral("als Standard für alle Listen"), QStringLiteral("S"));
    EXPECT_TRUE(f.storedata());
    EXPECT_TRUE(formatopt().startsWith(QStringLiteral("S|2#Kita am Berg#")));
    // The answer "S" writes the block twice, into this list's record and into the shared
    // definition "Standard".
    EXPECT_TRUE(
        GetPDef(QStringLiteral("Standard"), QStringLiteral("LHF"), true).startsWith(u"S|2#Kita am Berg#"));
}

TEST_F(ListFormatTest, NamedFormatsAreMadeChosenAndDeleted)
{
    SetPDef(QStringLiteral("Quer"), QStringLiteral("LHF"), QStringLiteral("S|2#Quer-Kopf##|3#|"), true);
    // The list refers to the format by name alone; the head line checked below has to come from
    // the stored definition "Quer".
    bo.ds.set(QStringLiteral("formatopt"), QStringLiteral("M#Quer|"));
    sysfrmListFormat f(bo.ds);
    f.show();
    EXPECT_EQ(f.cboFormate->currentText(), QStringLiteral("Format: Quer"));
    EXPECT_EQ(f.txtEinr1->gettext(), QStringLiteral("Quer-Kopf"));
    // "Individuelles Format" takes the shown settings without a question.
    f.cboFormate->setCurrentIndex(f.cboFormate->findData(QStringLiteral("Indi")));
    // The delete button does nothing for it.
    QTest::mouseClick(f.cmdDeleteFormat, Qt::LeftButton);
    EXPECT_TRUE(f.storedata());
    // The block of "Quer" is copied and its source letter becomes I, so the list no longer depends
    // on the named format.
    EXPECT_EQ(formatopt(), QStringLiteral("I|2#Quer-Kopf##|3#|"));
    // A new format of an existing name, not overwritten: nothing changes.
    prompter.expectInput(QStringLiteral("Bezeichnung für das neue Format"), QStringLiteral("Quer"));
    // The name is asked first and the overwrite question follows, because "Quer" is already
    // stored.
    prompter.expectQuestion(QStringLiteral("Format mit dieser Bezeichnung existiert bereits!"), false);
    clickButton(&f, QStringLiteral("cmdNewFormat"));
    EXPECT_EQ(GetPDef(QStringLiteral("Quer"), QStringLiteral("LHF"), true),
              QStringLiteral("S|2#Quer-Kopf##|3#|"));
    EXPECT_EQ(f.cboFormate->currentText(), QStringLiteral("Individuelles Format"));
    // A new name: stored and chosen.
    prompter.expectInput(QStringLiteral("Bezeichnung für das neue Format"), QStringLiteral("Hoch"));
    clickButton(&f, QStringLiteral("cmdNewFormat"));
    EXPECT_EQ(f.cboFormate->currentText(), QStringLiteral("Format: Hoch"));
    EXPECT_FALSE(GetPDef(QStringLiteral("Hoch"), QStringLiteral("LHF"), true).isEmpty());
    // Deleted on Yes; the dialog goes back to the standard.
    prompter.expectQuestion(QStringLiteral("Wollen Sie das gewählte Format wirklich löschen?"), true);
    QTest::mouseClick(f.cmdDeleteFormat, Qt::LeftButton);
    // The deletion takes effect at the click, without a call of storedata().
    EXPECT_TRUE(GetPDef(QStringLiteral("Hoch"), QStringLiteral("LHF"), true).isEmpty());
    EXPECT_EQ(f.cboFormate->currentText(), QStringLiteral("Standardformat"));
    // A definition naming a deleted format opens with the standard.
    bo.ds.set(QStringLiteral("formatopt"), QStringLiteral("M#Hoch|"));
    sysfrmListFormat g(bo.ds);
    EXPECT_EQ(g.cboFormate->currentText(), QStringLiteral("Standardformat"));
}

} // namespace
} // namespace kita::test
