// The form of the evaluations across facilities: what it offers when it opens (fixed to
// the active group with "G"), a special key that would reach another folder refused, and
// the alternative funding factors in force only while the form is open.
#include "analysis/forms/frmcreatedioeauswert.h"
#include "data/boenv.h"
#include "support/clientfixture.h"
#include "support/widgets.h"
#include "users/usertables.h"
#include "users/xuser.h"
#include "util/options.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace kita::test {
namespace {

// Drives the evaluation form directly through its public widgets. The set-up creates the user
// tables, enters three groups in sys.sysmgr and makes the current user one of dioezese A with
// group 1 active. Each test then builds its own form and calls Init() before reading or operating
// it. The current user and the active group number live outside the fixture, so SetUp sets them
// before a form exists and TearDown resets them for the next test.
class CentralEvaluationForm : public ClientFixture
{
protected:
    CentralEvaluationForm() : ClientFixture(ClientSetup().client(QStringLiteral("K01"), 1).systemTables()) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        registerUserTables();
        ASSERT_TRUE(createUserTables(db()));
        // Two rows carry the user's dioezese and one carries B, so a list that ignored the
        // dioezese would show "Fremd". "Süd" goes in before "Nord", while the form is expected to
        // list them the other way round, so plain insertion order would fail too.
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO sys.sysmgr (mangrpnr, name, dioezese) VALUES "
                                             "(1, 'Süd', 'A'), (2, 'Nord', 'A'), (3, 'Fremd', 'B')")));
        currentUser() = xuser();
        currentUser().cdioezese = QStringLiteral("A");
        setBoClientGroupNumber(1);
    }
    void TearDown() override
    {
        currentUser() = xuser();
        setBoClientGroupNumber(0);
    }
    static QStringList items(const QComboBox *c)
    {
        QStringList out;
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i);
        return out;
    }
};

TEST_F(CentralEvaluationForm, OpensWithTheTypesAndIsFixedToTheActiveGroupWithG)
{
    const struct
    {
        const char *mode;
        bool fixed;
        const char *group;
    } cases[] = {{"", false, "- Alle Einrichtungen - "}, {"G", true, "Süd"}};
    // Both modes list the same three entries. "G" changes only which one is selected and locks
    // both the box and the list.
    for (const auto &c : cases) {
        frmcreatedioeauswert f{QString::fromLatin1(c.mode)};
        ASSERT_TRUE(f.Init());
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Einrichtungsübergreifende Analysen"));
        EXPECT_EQ(items(f.cboManGroups), (QStringList{QStringLiteral("- Alle Einrichtungen - "),
                                                      QStringLiteral("Nord"), QStringLiteral("Süd")}));
        EXPECT_EQ(f.cboManGroups->currentText(), QString::fromUtf8(c.group)) << c.mode;
        EXPECT_EQ(f.chbFilterManGruppe->isChecked(), c.fixed);
        EXPECT_EQ(f.chbFilterManGruppe->isEnabled(), !c.fixed);
        EXPECT_EQ(f.cboManGroups->isEnabled(), !c.fixed);
        EXPECT_EQ(f.txtStichtag->date(), QDate(2025, 12, 24));
        EXPECT_EQ(f.lstAuswert->currentRow(), 0);
        EXPECT_EQ(f.lstAuswert->item(0)->text(), QStringLiteral("Stichtagsauswertung"));
        EXPECT_EQ(f.cboExportFormat->currentData().toString(), QStringLiteral("XLS"));
        // The form is not shown in this loop, so isVisible() would be false for any widget.
        // isVisibleTo() asks whether the field would appear once its form does.
        EXPECT_FALSE(f.txtSpecial->isVisibleTo(&f));
    }
    // Ticking the box shows the active group, clearing it all facilities again.
    frmcreatedioeauswert f;
    ASSERT_TRUE(f.Init());
    f.show();
    // A real click instead of setChecked(), so the box reacts as it does for a user.
    QTest::mouseClick(f.chbFilterManGruppe, Qt::LeftButton);
    EXPECT_EQ(f.cboManGroups->currentText(), QStringLiteral("Süd"));
    QTest::mouseClick(f.chbFilterManGruppe, Qt::LeftButton);
    // The entry for all facilities is recognised by its data, which is the user's dioezese, not by
    // its caption.
    EXPECT_EQ(f.cboManGroups->currentData().toString(), QStringLiteral("A"));
}

TEST_F(CentralEvaluationForm, ASpecialKeyNamesOnlyATemplateOfTheTemplatesFolder)
{
    frmcreatedioeauswert f;
    ASSERT_TRUE(f.Init());
    // The field for the special key appears on a context menu request at the start button.
    // Emitting the signal stands for the right click.
    Q_EMIT f.cmdStart->customContextMenuRequested(QPoint(1, 1));
    EXPECT_TRUE(f.txtSpecial->isVisibleTo(&f));
    // Each key breaks the rule in its own way: path separators with dots, a backslash, a blank,
    // and a lone dot in an otherwise plain file name.
    for (const char *key : {"../../etc/passwd", "a\\b", "x y", "dauswert.xlsx"}) {
        f.txtSpecial->setText(QString::fromLatin1(key));
        prompter.expectMessage(QStringLiteral("darf nur Buchstaben, Ziffern, '-' und '_' enthalten."));
        EXPECT_FALSE(f.doauswert()) << key;
    }
    // doauswert() could return false for other reasons. An empty queue shows that each of the four
    // refusals really gave its message.
    EXPECT_TRUE(prompter.pending().isEmpty());
    // The typed key is the template's stem: without a template "Beitrag" the workbook
    // cannot be made.
    f.txtSpecial->setText(QStringLiteral("Beitrag"));
    // The name is built from the key, a hyphen and the form's key date, so 24 December 2025 gives
    // Beitrag-20251224.xlsx. Getting as far as this message also shows that the key passed the
    // character check.
    prompter.expectMessage(QStringLiteral("Beitrag-20251224.xlsx' konnte nicht angelegt werden"));
    EXPECT_FALSE(f.doauswert());
}

TEST_F(CentralEvaluationForm, AlternativeFactorsHoldWhileTheFormIsOpen)
{
    {
        // The inner block ends the form's life before the last two checks, which need its
        // destructor to have run.
        frmcreatedioeauswert f;
        ASSERT_TRUE(f.Init());
        f.txtBasiswert->setValue(1600.5);
        f.txtMindestAS->setValue(10);
        // The option follows the field at once, with no saving or starting in between.
        EXPECT_DOUBLE_EQ(opt::nsollbasiswert.value().toDouble(), 1600.5);
        EXPECT_DOUBLE_EQ(opt::nsollanstellungsschluessel.value().toDouble(), 10);
        // A factor that nobody typed in stays at 0 while the other two are in force.
        EXPECT_DOUBLE_EQ(opt::nsollqualitaetsbonus.value().toDouble(), 0);
    }
    EXPECT_DOUBLE_EQ(opt::nsollbasiswert.value().toDouble(), 0) << "the form is gone";
    EXPECT_DOUBLE_EQ(opt::nsollanstellungsschluessel.value().toDouble(), 0);
}

} // namespace
} // namespace kita::test
