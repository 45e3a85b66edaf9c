#pragma once

// A receipt corrected on two workstations, on either store: while its form stands open here
// with a note typed, the other workstation (this program started again, running the given
// disabled test) corrects it or deletes it. The save keeps the other's date; a note both
// changed is refused by its caption, and either read again or, kept, stored by the next save;
// a receipt deleted meanwhile is told.

#include "data/datareader.h"
#include "support/modalwaits.h"
#include "support/otherprogram.h"
#include "support/widgets.h"
#include "ui/formsregistry.h"
#include "util/moneytext.h"
#include "util/scriptedprompter.h"

#include <QLineEdit>
#include <functional>
#include <gtest/gtest.h>

namespace kita::test {

// The receipts as the program reads them, on either store: key, amount, date and note.
inline QStringList storedReceipts()
{
    QueryResult r;
    QStringList out;
    const ReadOutcome read = readDataRows(QStringLiteral("ze"), QStringLiteral("%d\\zahleing z"),
                                          QStringLiteral("z.zenr, z.betrag, z.datum, z.notiz"), QString(), {},
                                          QStringLiteral("z.zenr"), r);
    // Unread, the payments are not none: a test that expects none would pass.
    EXPECT_NE(read, ReadOutcome::Failed) << "the payments could not be read";
    if (read != ReadOutcome::Rows)
        return out;
    for (int i = 0; i < r.size(); ++i)
        out << QStringList{QString::number(r.value(i, QStringLiteral("zenr")).toInt()),
                           astryp(r.value(i, QStringLiteral("betrag"))),
                           r.value(i, QStringLiteral("datum")).toDate().toString(Qt::ISODate),
                           r.value(i, QStringLiteral("notiz")).toString().trimmed()}
                   .join(u'|');
    return out;
}

// Runs the cases: reset stores receipt 1 of voucher 40 (20,00 EUR on 1 December 2025, note
// "bar") before each; other tells where the other workstation opens the installation.
inline void receiptOnTwoWorkstations(ScriptedPrompter &prompter, const std::function<void()> &reset,
                                     const OtherChange &installation, const QString &otherTest)
{
    const QString refused = QStringLiteral("Dieser Datensatz wurde in der Zwischenzeit an einem anderen "
                                           "Arbeitsplatz geändert, auch in Feldern, die hier geändert "
                                           "wurden:\nHinweis\n\nDie Änderungen wurden nicht gespeichert.");
    const QString deleted = QStringLiteral("Dieser Datensatz wurde in der Zwischenzeit an einem anderen "
                                           "Arbeitsplatz gelöscht.\n\nDie Änderungen wurden nicht "
                                           "gespeichert.");
    prompter.allowMessages(false);
    // This workstation types a note; the other changes a field meanwhile.
    struct Case
    {
        const char *what;
        const char *otherField, *otherValue; // no field: the receipt deleted
        bool refusedByName, reload;          // the question and its answer
        const char *shown;                   // the note's box after the save
        QStringList stored;                  // the receipts after it
        QStringList storedNext;              // after a second "Speichern" of the kept note
    } cases[] = {
        {"another field",
         "datum",
         "05.12.2025",
         false,
         false,
         "Überweisung Łódź",
         {QStringLiteral("1|20.00|2025-12-05|Überweisung Łódź")},
         {}},
        {"one field, read again",
         "notiz",
         "bar, Kasse ß",
         true,
         true,
         "bar, Kasse ß",
         {QStringLiteral("1|20.00|2025-12-01|bar, Kasse ß")},
         {}},
        {"one field, kept",
         "notiz",
         "bar, Kasse ß",
         true,
         false,
         "Überweisung Łódź",
         {QStringLiteral("1|20.00|2025-12-01|bar, Kasse ß")},
         {QStringLiteral("1|20.00|2025-12-01|Überweisung Łódź")}},
        {"deleted", "", "", false, false, "Überweisung Łódź", {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        const bool deletes = *c.otherField == 0;
        bool reached = false;
        whenModalTitled(QStringLiteral("Zahlungseingang für Sonne Eva"), [&](QWidget *receipt) {
            reached = true;
            typeInto(receipt, QStringLiteral("txtNotiz"), QStringLiteral("Überweisung Łódź"));
            OtherChange other = installation;
            other.key = 1;
            other.field = QString::fromLatin1(c.otherField);
            other.value = QString::fromUtf8(c.otherValue);
            otherWorkstationChanges(otherTest, other);
            if (c.refusedByName)
                prompter.expectQuestion(refused, c.reload);
            if (deletes)
                prompter.expectMessage(deleted);
            clickButton(receipt, QStringLiteral("Speichern"));
            EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
            EXPECT_EQ(receipt->isVisible(), c.refusedByName || deletes);
            EXPECT_EQ(control<QLineEdit>(receipt, QStringLiteral("txtNotiz"))->text(),
                      QString::fromUtf8(c.shown));
            EXPECT_EQ(storedReceipts(), c.stored);
            if (!c.storedNext.isEmpty())
                clickButton(receipt, QStringLiteral("Speichern"));
            if (receipt->isVisible())
                press(receipt, Qt::Key_Escape);
        });
        formsRegistry().doform(QStringLiteral("demzahleing"), {Value(qint64(1))});
        EXPECT_TRUE(reached);
        EXPECT_EQ(storedReceipts(), c.storedNext.isEmpty() ? c.stored : c.storedNext);
    }
}

} // namespace kita::test
