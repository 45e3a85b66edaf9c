#pragma once

// The fee agreement shown on two workstations: this one works it in the child record's
// window, the other opens the same agreement, changes it and saves while this one still
// shows it. The fixture is the one of either store; the other workstation is given by the
// test (a second page of this program, or this program started again on the server).

#include "agreementfixture.h"

#include <functional>

namespace kita::test {

// What the other workstation changes: the meals' quantity and the end of the agreement;
// empty leaves it alone.
struct OtherAgreementEdit
{
    QString meals, bis;
};

// The refusal's text when the named fields were changed on both workstations.
inline QString agreementRefusal(const QString &names)
{
    return QStringLiteral(
               "Dieser Datensatz wurde in der Zwischenzeit an einem anderen Arbeitsplatz geändert, "
               "auch in Feldern, die hier geändert wurden:\n") +
           names + QStringLiteral("\n\nDie Änderungen wurden nicht gespeichert.");
}

template <class Store> class AgreementOnTwoWorkstations : public Store
{
protected:
    using Other = std::function<void(qint64 voucher, const OtherAgreementEdit &)>;

    // The agreement's page of the child record as a second workstation opens it, changed as
    // told and saved.
    static void saveOnAgreementPage(qint64 voucher, const OtherAgreementEdit &edit)
    {
        KindRecordPage p = childrenHooks().recordPages.value(QStringLiteral("emKindBetr"))();
        std::unique_ptr<QWidget> own(p.widget);
        bokind kind;
        ASSERT_TRUE(kind.read(Value(qint64(1))));
        p.prepare(kind.ds, false, false, [](const QString &, const QString &) {});
        ASSERT_TRUE(p.module->beginnedit(Value(voucher), Value(qint64(1))));
        p.widget->resize(1000, 700);
        p.widget->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(p.widget));
        QApplication::setActiveWindow(p.widget);
        auto *em = static_cast<emkindbetr *>(p.module);
        if (!edit.meals.isEmpty())
            Store::typeCell(em->ctgBP, 1, 2, edit.meals);
        if (!edit.bis.isEmpty())
            typeInto(p.widget, QStringLiteral("txtGueltigBis"), edit.bis);
        ASSERT_TRUE(p.module->endedit());
    }

    // What both workstations change and how this one answers the refusal.
    struct Case
    {
        const char *what;
        const char *mineMeals, *mineBis; // this workstation's entries; null: none
        OtherAgreementEdit other;
        const char *named; // the refusal's names; null: no refusal
        bool reload;
        // Stored after the first save, and after a second one of this workstation.
        const char *meals, *bis, *mealsThen, *bisThen;
    };

    // Runs the cases on the agreement; reset puts it back as stored before each.
    void runCases(qint64 voucher, const Other &otherSaves, const std::function<void()> &reset)
    {
        const Case cases[] = {
            {"the meals on both, shown again",
             "10",
             nullptr,
             {QStringLiteral("30"), {}},
             "Beitragspositionen",
             true,
             "30.00",
             "",
             "30.00",
             ""},
            {"the meals on both, kept",
             "10",
             nullptr,
             {QStringLiteral("30"), {}},
             "Beitragspositionen",
             false,
             "30.00",
             "",
             "10.00",
             ""},
            {"the end on both, kept",
             nullptr,
             "31.07.2026",
             {{}, QStringLiteral("31.08.2026")},
             "Gültig bis",
             false,
             "20.00",
             "2026-08-31",
             "20.00",
             "2026-07-31"},
            {"the meals here, the end there",
             "10",
             nullptr,
             {{}, QStringLiteral("31.08.2026")},
             nullptr,
             false,
             "10.00",
             "2026-08-31",
             "10.00",
             "2026-08-31"},
            {"the end here, the meals there",
             nullptr,
             "31.07.2026",
             {QStringLiteral("30"), {}},
             nullptr,
             false,
             "30.00",
             "2026-07-31",
             "30.00",
             "2026-07-31"},
        };
        const QString agreement = QStringLiteral("g") + QString::number(voucher);
        for (const Case &c : cases) {
            SCOPED_TRACE(c.what);
            reset();
            this->open(agreement);
            if (this->HasFatalFailure())
                return;
            if (c.mineMeals)
                this->typeCell(1, 2, QString::fromLatin1(c.mineMeals));
            if (c.mineBis)
                typeInto(this->page, QStringLiteral("txtGueltigBis"), QString::fromLatin1(c.mineBis));
            otherSaves(voucher, c.other);
            if (this->HasFatalFailure())
                return;
            QApplication::setActiveWindow(this->window);
            if (c.named)
                this->prompter.expectQuestion(agreementRefusal(QString::fromUtf8(c.named)), c.reload);
            clickButton(this->window, QStringLiteral("cmdSave"));
            const auto held = [&](const char *meals, const char *bis) {
                EXPECT_EQ(this->storedPositions(voucher).value(1).section(u'|', 1, 1),
                          QString::fromLatin1(meals));
                EXPECT_EQ(this->stored(voucher, "gueltigbis"),
                          QString::fromLatin1(bis).isEmpty() ? QString() : QString::fromLatin1(bis));
            };
            held(c.meals, c.bis);
            if (!c.named) {
                // Stored with the other's change, the form shows the agreement as stored, so that
                // a later save of it starts from there.
                EXPECT_EQ(this->grid()->item(1, 2)->text(), QString::fromLatin1(c.meals).replace(u'.', u','));
                EXPECT_EQ(this->em->txtGueltigBis->text(),
                          QDate::fromString(QString::fromLatin1(c.bis), Qt::ISODate).toString(u"dd.MM.yyyy"));
            }
            if (c.named) {
                EXPECT_EQ(this->prompter.prompts().last().icon, Prompter::Icon::Warning);
                // Shown again, the form holds the stored record and nothing is left to save;
                // kept, the next save stores this workstation's entries.
                EXPECT_EQ(this->form->cmdSave->isEnabled(), !c.reload);
                if (c.reload)
                    EXPECT_EQ(this->em->beleg().opos(2).menge.toPlainString(2), QString::fromLatin1(c.meals));
                else
                    clickButton(this->window, QStringLiteral("cmdSave"));
            }
            held(c.mealsThen, c.bisThen);
            delete this->window.data();
        }
    }
};

} // namespace kita::test
