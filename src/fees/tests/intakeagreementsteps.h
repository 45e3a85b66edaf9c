#pragma once

// The intake assistant's steps as a user takes them up to its fee agreement (step 5), over
// the agreement fixture of either store: the child admitted on 1 September 2025, a
// guardian with or without an account, the booking of step 4, and a row added to the fee
// step's grid.

#include "fees/tests/agreementfixture.h"

#include <QCheckBox>
#include <QLabel>
#include <functional>

namespace kita::test {

template <class Base> class IntakeSteps : public Base
{
protected:
    void openIntake()
    {
        this->registry.doform(QStringLiteral("asskinderfassen"), {});
        ASSERT_GE(this->registry.count(), 1);
        this->window =
            qobject_cast<QWidget *>(this->registry.getformreference(this->registry.count())->object());
        ASSERT_NE(this->window, nullptr);
        this->window->show();
        QApplication::setActiveWindow(this->window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(this->window));
    }
    QWidget *in(const char *page, const char *name)
    {
        return control<QWidget>(control<QWidget>(this->window.data(), QString::fromLatin1(page)),
                                QString::fromLatin1(name));
    }
    void click(const char *name) { clickButton(this->window.data(), QString::fromLatin1(name)); }
    QString step() { return control<QLabel>(this->window.data(), QStringLiteral("lblSchritt"))->text(); }
    // Step 1 with a child admitted on 1 September 2025, left for step 2a.
    void child()
    {
        typeInto(in("pgKind", "txtName"), QStringLiteral("Wiśniewska"));
        typeInto(in("pgKind", "txtVorname"), QStringLiteral("Zoë"));
        typeInto(in("pgKind", "txtGebDatum"), QStringLiteral("12.03.2021"));
        chooseByKeys(in("pgKind", "cboGeschlecht"), QStringLiteral("w"));
        chooseByKeys(in("pgKind", "cboGemeinde_ge"), QStringLiteral("A"));
        typeInto(in("pgKind", "txtAnmDat"), QStringLiteral("01.02.2025"));
        typeInto(in("pgKind", "txtAufnDat"), QStringLiteral("01.09.2025"));
        for (int i = 0; i < 3; ++i)
            click("cmdWeiter");
        ASSERT_EQ(step(), QStringLiteral("Schritt 2a"))
            << this->prompter.unexpected().join(u'\n').toStdString();
    }
    void guardian(const QString &first, const QString &iban)
    {
        typeInto(in("pgErzBer", "txtVorname"), first);
        if (!iban.isEmpty())
            typeInto(in("pgErzBer", "txtIBAN"), iban);
    }
    bool payerTicked() { return qobject_cast<QCheckBox *>(in("pgErzBer", "chkBeitrzahl"))->isChecked(); }
    // From step 3 over the booking to step 5.
    void toTheAgreement()
    {
        ASSERT_EQ(step(), QStringLiteral("Schritt 3"));
        click("cmdWeiter");
        ASSERT_EQ(step(), QStringLiteral("Schritt 4"));
        typeInto(in("pgBuchung", "cboMo1von"), QStringLiteral("07:00"));
        typeInto(in("pgBuchung", "cboMo1bis"), QStringLiteral("12:00"));
        click("cmdFillTimes");
        click("cmdWeiter");
        ASSERT_EQ(step(), QStringLiteral("Schritt 5"))
            << this->prompter.unexpected().join(u'\n').toStdString();
        QWidget *w = this->window.data();
        auto *frame = w->findChild<xeditmodulframe *>(QStringLiteral("emKindBetr"));
        ASSERT_NE(frame, nullptr);
        this->em = static_cast<emkindbetr *>(frame->em());
    }
    // A fee type chosen by its name in an empty row of the fee step's grid, and its amount.
    void addRow(int row, const QString &type, const QString &amount)
    {
        ctgkindbetrag *g = this->em->ctgBP;
        g->setFocus();
        g->setCurrentCell(row, 0);
        QApplication::processEvents();
        auto *box = g->viewport()->findChild<QComboBox *>(QStringLiteral("cboBeitragsart"));
        if (!box) {
            g->editItem(g->item(row, 0));
            QApplication::processEvents();
            box = g->viewport()->findChild<QComboBox *>(QStringLiteral("cboBeitragsart"));
        }
        ASSERT_NE(box, nullptr);
        box->lineEdit()->selectAll();
        typeKeys(box->lineEdit(), type);
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        QApplication::processEvents();
        this->typeCell(g, row, 3, amount);
    }
    // Only an account that passes the check makes a guardian the one who pays: a mistyped IBAN
    // ticks nothing, and another guardian's stored IBAN that fails the check (as an import left
    // it: storeFailing writes it) leaves the choice to this one's valid account. payers() gives
    // each guardian's first name and payer mark as stored, in the order of the guardians.
    void onlyACheckedIbanMarksThePayer(const std::function<void()> &storeFailing,
                                       const std::function<QStringList()> &payers)
    {
        openIntake();
        child();
        this->prompter.expectMessage(QStringLiteral("Die angegebene IBAN-Kontonummer ist ungültig!"));
        guardian(QStringLiteral("Małgorzata"), QStringLiteral("DE89 3704 0044 0532 0130 01"));
        EXPECT_TRUE(this->prompter.satisfied()) << this->prompter.unexpected().join(u'\n').toStdString();
        EXPECT_FALSE(payerTicked()) << "one digit off";
        typeInto(in("pgErzBer", "txtIBAN"), QString());
        EXPECT_FALSE(payerTicked());
        click("cmdWeiter");
        ASSERT_EQ(step(), QStringLiteral("Schritt 2b"));
        storeFailing();
        guardian(QStringLiteral("Paweł"), QStringLiteral("DE02 1203 0000 0000 2020 51"));
        EXPECT_TRUE(payerTicked()) << "the only guardian with a valid account";
        click("cmdWeiter");
        EXPECT_EQ(payers(), (QStringList{"Małgorzata|0", "Paweł|1"}));
    }
};

} // namespace kita::test
