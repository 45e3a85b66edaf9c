// The client record's operator page, driven like a user: taken over into the operator
// directory, chosen from it, and linked while another workstation changes the client.

#include "admin/tests/operatorlink.h"

using namespace kita;
using namespace kita::test;

namespace {

// The operator page: a client hands its operator over to the directory or takes one
// from it; while linked its operator fields are the directory's.
class OperatorPage : public OperatorLink
{
protected:
    QStringList operators()
    {
        return queryRows(
            db(),
            QStringLiteral("SELECT traegernr, trname, transprech, trtelefon FROM sys.traeger ORDER BY 1"));
    }
    QString linkOf(qint64 mannr)
    {
        return queryRows(db(), QStringLiteral("SELECT traegernr FROM sys.sysman WHERE mannr = %1").arg(mannr))
            .value(0);
    }
    bool editable() const { return ctl("txtTrname")->isEnabled(); }
};

} // namespace

TEST_F(OperatorPage, TakenOverTheClientIsLinkedAtOnceAndUnlinkedAgain)
{
    addClient(11, "K1", "Kita Eins", "Augsburg");
    open("demsysman", {Value(qint64(11))});
    showPage("pgTraeger");
    EXPECT_EQ(ctl<QPushButton>("cmdTraeger")->text(),
              QStringLiteral("Trägerdaten in Trägerverzeichnis aufnehmen"));
    prompter.expectMessage(QStringLiteral("Sie haben noch keinen Trägernamen angegeben!"));
    clickButton(window.data(), QStringLiteral("cmdTraeger"));
    EXPECT_TRUE(operators().isEmpty());

    typeInto(window.data(), QStringLiteral("txtTrname"), QStringLiteral("Pfarrei St. Anna"));
    typeInto(window.data(), QStringLiteral("txtTransprech"), QStringLiteral("Herr Huber"));
    clickButton(window.data(), QStringLiteral("cmdTraeger"));
    ASSERT_EQ(operators().size(), 1);
    const QString nr = operators().first().section(u'|', 0, 0);
    EXPECT_EQ(operators().first(), nr + QStringLiteral("|Pfarrei St. Anna|Herr Huber|"));
    EXPECT_EQ(linkOf(11), nr);
    EXPECT_FALSE(editable());
    EXPECT_TRUE(ctl("chkMff")->isEnabled());
    EXPECT_EQ(ctl<QPushButton>("cmdTraeger")->text(), QStringLiteral("Träger bearbeiten"));
    EXPECT_EQ(ctl<QComboBox>("cboTraeger")->currentText(), QStringLiteral("Pfarrei St. Anna (Herr Huber)"));
    EXPECT_TRUE(renderPng(window.data(), QStringLiteral("demsysman_traeger_linked")));
    // The directory's entry edited in its own form: the page shows it as stored.
    whenModal([](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Träger bearbeiten"));
        typeInto(w, QStringLiteral("txtTrtelefon"), QStringLiteral("0821 555"));
        // The statistics codes: the first kind and the second legal form of the lists.
        for (const char *name : {"cboSttrart", "cboStrechtsf"}) {
            auto *combo = w->findChild<QComboBox *>(QString::fromLatin1(name));
            ASSERT_NE(combo, nullptr) << name;
            ASSERT_GT(combo->count(), 2) << name;
            combo->setFocus();
            press(combo, Qt::Key_Down);
        }
        press(w->findChild<QComboBox *>(QStringLiteral("cboStrechtsf")), Qt::Key_Down);
        EXPECT_TRUE(renderPng(w, QStringLiteral("demTraeger")));
        clickButton(w, QStringLiteral("cmdOK"));
    });
    clickButton(window.data(), QStringLiteral("cmdTraeger"));
    EXPECT_EQ(operators().first(), nr + QStringLiteral("|Pfarrei St. Anna|Herr Huber|0821 555"));
    const QStringList kinds = queryRows(db(), QStringLiteral("SELECT sttrart, strechtsf FROM sys.traeger"));
    ASSERT_EQ(kinds.size(), 1);
    EXPECT_EQ(kinds.first(), statisticsCodeRows(QStringLiteral("cbo_ta")).at(1).first.toString() + u'|' +
                                 statisticsCodeRows(QStringLiteral("cbo_tr")).at(2).first.toString());
    // The linked client carries the operator's codes.
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT sttrart, strechtsf FROM sys.sysman WHERE mannr = 11")),
              kinds);
    EXPECT_EQ(ctl<QLineEdit>("txtTrtelefon")->text(), QStringLiteral("0821 555"));

    // Unlinked at once, whatever the form does afterwards; the data stay, editable.
    prompter.expectQuestion(
        QStringLiteral(
            "Soll die Zuordnung dieses Mandanten zum Träger 'Pfarrei St. Anna' aufgehoben werden?"),
        false);
    chooseOperator(Qt::Key_Up);
    EXPECT_EQ(linkOf(11), nr);
    EXPECT_FALSE(editable());
    prompter.expectQuestion(QStringLiteral("aufgehoben werden?"), true);
    chooseOperator(Qt::Key_Up);
    EXPECT_EQ(linkOf(11), QStringLiteral("0"));
    EXPECT_TRUE(editable());
    EXPECT_EQ(ctl<QLineEdit>("txtTrname")->text(), QStringLiteral("Pfarrei St. Anna"));
}

TEST_F(OperatorPage, TheDirectorysOperatorIsChosenOrOverwrittenOnlyWhenAsked)
{
    ASSERT_TRUE(
        db().exec(QStringLiteral("INSERT INTO sys.traeger (traegernr, trname, trort, transprech) VALUES "
                                 "(7, 'Gemeinde Au', 'Au', ''), (8, 'Verein Nord', 'Nord', '')")));
    addClient(11, "K1", "Kita Eins", "Augsburg");
    addClient(12, "K2", "Kita Zwei", "Bamberg");
    addClient(13, "K3", "Kita Drei", "Coburg");
    // Only the operator linked to a client of the group is offered.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE sys.sysman SET traegernr = 7 WHERE mannr = 12")));
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE sys.sysman SET trname = 'Gemeinde Au', trtelefon = '0821 1' "
                                         "WHERE mannr = 13")));

    // An unlinked client without an operator name takes the chosen one without a question.
    open("demsysman", {Value(qint64(11))});
    showPage("pgTraeger");
    auto *combo = ctl<QComboBox>("cboTraeger");
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("- nicht zugeordnet -"));
    EXPECT_EQ(combo->itemText(2), QStringLiteral("Gemeinde Au"));
    chooseOperator(Qt::Key_Down);
    EXPECT_EQ(linkOf(11), QStringLiteral("7"));
    EXPECT_EQ(ctl<QLineEdit>("txtTrort")->text(), QStringLiteral("Au"));
    delete window.data();

    // A client whose operator name the directory has already: asked before overwriting.
    open("demsysman", {Value(qint64(13))});
    showPage("pgTraeger");
    prompter.expectQuestion(
        QStringLiteral("Es ist bereits ein Träger mit der Bezeichnung 'Gemeinde Au' angelegt.\r\r"
                       "Wollen Sie die Daten des bestehenden Trägers mit den Trägerangaben "
                       "dieses Mandanten überschreiben?"),
        false);
    clickButton(window.data(), QStringLiteral("cmdTraeger"));
    EXPECT_EQ(linkOf(13), QStringLiteral("0"));
    EXPECT_EQ(operators().size(), 2);
    prompter.expectQuestion(QStringLiteral("Es ist bereits ein Träger"), true);
    clickButton(window.data(), QStringLiteral("cmdTraeger"));
    EXPECT_EQ(linkOf(13), QStringLiteral("7"));
    EXPECT_EQ(operators(),
              QStringList({QStringLiteral("7|Gemeinde Au||0821 1"), QStringLiteral("8|Verein Nord||")}));

    // With a name of its own, a linked client asks before it takes another operator.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE sys.sysman SET traegernr = 8 WHERE mannr = 12")));
    ctl<cboselecttraeger>("cboTraeger")->filllist(7);
    prompter.expectQuestion(QStringLiteral("Soll dieser Mandant dem Träger 'Verein Nord' zugeordnet und die "
                                           "angegebenen Trägerdaten überschrieben werden?"),
                            false);
    chooseOperator(Qt::Key_Down);
    EXPECT_EQ(linkOf(13), QStringLiteral("7"));
    EXPECT_EQ(ctl<QComboBox>("cboTraeger")->currentText(), QStringLiteral("Gemeinde Au"));
}

// The link stored at once on two workstations of the installation's files (the cases in
// operatorlink.h).
TEST_F(OperatorPage, TheLinkKeepsTheOthersFieldsAndLeavesTheUnsavedEditsToTheSave)
{
    linkOnTwoWorkstations(QStringLiteral("ClientOtherWorkstation.DISABLED_Changes"));
}

// The other workstation: runs only when started by the test above, on its installation.
TEST(ClientOtherWorkstation, DISABLED_Changes)
{
    changeAsOtherWorkstation<bomandant>(QStringLiteral("jetzt wirklich entfernen?"));
}
