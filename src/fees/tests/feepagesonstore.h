#pragma once

// The fee pages worked on either store: rows of a stored agreement added, changed and
// deleted in one save (what the grid showed is what is stored, the header's sum is that
// of its stored positions, the page opened again shows them, the next run bills that
// sum); a payment whose overpayment question is answered no, on the open items.

#include "data/datareader.h"
#include "fees/calcbbelege.h"
#include "fees/tests/agreementfixture.h"

#include <functional>
#include <initializer_list>

namespace kita::test {

template <class Base> class FeePagesOnStore : public Base
{
protected:
    // The tables' rows of the client files become those of the store the program works on.
    virtual void publish(std::initializer_list<const char *> tables) = 0;
    // The fixture's agreement stored anew; its key.
    qint64 freshAgreement()
    {
        this->exec("DELETE FROM main.bpos");
        this->exec("DELETE FROM main.bbeleg");
        const qint64 key = this->storedAgreement();
        publish({"bbeleg", "bpos"});
        return key;
    }

    // Picks a fee type in the grid's first column as the user does: the cell's list, the
    // name typed, then Enter.
    void pickType(int row, const QString &name)
    {
        ctgkindbetrag *g = this->grid();
        g->setFocus();
        g->setCurrentCell(row, 0);
        QApplication::processEvents();
        auto *box = g->viewport()->template findChild<QComboBox *>(QStringLiteral("cboBeitragsart"));
        if (!box) {
            g->editItem(g->item(row, 0));
            QApplication::processEvents();
            box = g->viewport()->template findChild<QComboBox *>(QStringLiteral("cboBeitragsart"));
        }
        ASSERT_NE(box, nullptr);
        box->lineEdit()->selectAll();
        typeKeys(box->lineEdit(), name);
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        QApplication::processEvents();
    }
    QStringList shownRows()
    {
        QStringList out;
        for (int r = 0; r < this->grid()->rowCount(); ++r)
            if (QTableWidgetItem *i = this->grid()->item(r, 0); i && !i->text().isEmpty())
                out << i->text() + u'|' + this->grid()->item(r, 4)->text();
        return out;
    }

    void addChangeAndDeleteInOneSave()
    {
        // A fee type whose amount is typed, beside the fixture's base fee and meals.
        this->exec("INSERT INTO main.beitrart (bartnr, bez, text, multiple, variabel, abrart, mnr) VALUES "
                   "(3, 'Geschwisterermäßigung', '', 0, 1, 'D', 5)");
        publish({"beitrart"});
        const QString discount = QStringLiteral("Geschwisterermäßigung");
        const struct
        {
            const char *what;
            std::function<void()> edit;
            QStringList positions;
            const char *sum;
        } cases[] = {
            {"a row added",
             [&] {
                 pickType(2, discount);
                 this->typeCell(2, 3, QStringLiteral("-20"));
             },
             {"1|1.00|150.00", "2|20.00|3.50", "3|1.00|-20.00"},
             "200.00"},
            {"a row added and one changed",
             [&] {
                 this->typeCell(1, 2, QStringLiteral("10"));
                 pickType(2, discount);
                 this->typeCell(2, 3, QStringLiteral("-20"));
             },
             {"1|1.00|150.00", "2|10.00|3.50", "3|1.00|-20.00"},
             "165.00"},
            // A stored position is kept or put out of use; a row added is deleted again.
            {"two rows added and the first deleted again",
             [&] {
                 pickType(2, QStringLiteral("Grundbeitrag"));
                 pickType(3, discount);
                 this->typeCell(3, 3, QStringLiteral("-20"));
                 this->grid()->setCurrentCell(2, 1);
                 QApplication::processEvents();
                 clickButton(this->page, QStringLiteral("cmdDeletePos"));
             },
             {"1|1.00|150.00", "2|20.00|3.50", "3|1.00|-20.00"},
             "200.00"},
            {"a row added below empty rows",
             [&] { pickType(4, QStringLiteral("Grundbeitrag")); },
             {"1|1.00|150.00", "2|20.00|3.50", "1|1.00|150.00"},
             "370.00"},
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(c.what);
            const qint64 key = freshAgreement();
            this->open(QStringLiteral("g") + QString::number(key));
            ASSERT_FALSE(this->HasFatalFailure());
            c.edit();
            ASSERT_FALSE(this->HasFatalFailure());
            const QString sum = this->em->txtSumBZ->text();
            const QStringList shown = shownRows();
            clickButton(this->window, QStringLiteral("cmdSave"));
            EXPECT_EQ(astryp(Value(Money::parse(sum).value_or(Money()))), QString::fromLatin1(c.sum));
            QStringList stored;
            for (const QString &p : this->storedPositions(key))
                stored << p.section(u'|', 0, 2);
            EXPECT_EQ(stored, c.positions);
            EXPECT_EQ(this->stored(key, "bzbetrag"), QString::fromLatin1(c.sum));

            // The page opened again shows what it showed before the save.
            delete this->window.data();
            this->open(QStringLiteral("g") + QString::number(key));
            ASSERT_FALSE(this->HasFatalFailure());
            EXPECT_EQ(shownRows(), shown);
            EXPECT_EQ(this->em->txtSumBZ->text(), sum);
            delete this->window.data();

            // The next run bills the agreement's sum.
            bocalcbbelege run;
            run.parameters.labrechnungsmodus = true;
            ASSERT_TRUE(run.getbeitragsdaten(1, QDate(2026, 1, 5)));
            EXPECT_EQ(astryp(Value(run.totals.ngesamtbetrag)), QString::fromLatin1(c.sum));
        }
    }

    // The rows of a table as the program reads them from its store, the amounts in the columns
    // given with two decimals (each store reads them as it keeps them), dates as ISO.
    static QStringList programRows(const char *dataId, const char *from, const char *fields,
                                   const char *order, QList<int> amounts)
    {
        QueryResult r;
        EXPECT_TRUE(readDataRows(QString::fromLatin1(dataId), QString::fromLatin1(from),
                                 QString::fromLatin1(fields), QString(), {}, QString::fromLatin1(order),
                                 r) == ReadOutcome::Rows);
        QStringList out;
        for (int i = 0; i < r.size(); ++i) {
            QStringList cells;
            const QList<Value> &row = r.rows.at(i);
            for (int c = 0; c < row.size(); ++c) {
                const Value &v = row.at(c);
                cells << (amounts.contains(c) ? astryp(Value(v.toMoney()))
                          : v.isDate()        ? v.toDate().toString(Qt::ISODate)
                                              : v.toString().trimmed());
            }
            out << cells.join(u'|');
        }
        return out;
    }

    // December's voucher of the agreement, billed: 30,00 base fee and 60,00 meals.
    void billedVoucher()
    {
        this->storedAgreement();
        this->exec("INSERT INTO main.bbeleg (bgnr, btyp, kindnr, bvnr, bsmanr, bjahr, bmonat, gueltigvon, "
                   "gueltigbis, bznr, bzzahlart, bstatus, mnr) VALUES (300, 'B', 1, 100, 1, 2025, 12, "
                   "'2025-12-01', '2025-12-31', 10, 'Ü', 'A', 5)");
        this->exec("INSERT INTO main.bpos (bpnr, parentnr, vpnr, ptyp, pstatus, lfdnr, bartnr, text, menge, "
                   "ebetrag, betragbz, abrlaufnr, mnr) VALUES (301, 300, 201, 'V', 'A', 1, 1, 'Beitrag', "
                   "10000, 300000, 300000, 7, 5), (302, 300, 202, 'V', 'A', 2, 2, 'Essen', 10000, 600000, "
                   "600000, 7, 5)");
        this->exec("DELETE FROM main.zahleing");
        publish({"bbeleg", "bpos", "zahleing"});
    }

    void declinedOverpaymentKeepsTheTypedPayment()
    {
        billedVoucher();
        ASSERT_FALSE(this->HasFatalFailure());
        formsRegistry().doform(QStringLiteral("dsfOffenePosten"));
        ASSERT_EQ(formsRegistry().count(), 1);
        QObject *list = formsRegistry().openForms().first()->object();
        QStringList kept;
        QString cell;
        whenModalTitled(QStringLiteral("Zahlungseingang bearbeiten"), [&](QWidget *dialog) {
            auto *amount = control<QLineEdit>(dialog, QStringLiteral("txtBetrag"));
            auto *date = control<QLineEdit>(dialog, QStringLiteral("txtDatum"));
            // "Nein" to the overpayment is no payment: amount and date stay as typed.
            this->prompter
                .expectQuestion(QStringLiteral("Soll für den angegebenen Betrag in Höhe von 500,00 EUR"),
                                true)
                .expectQuestion(QStringLiteral("Differenz in Höhe von 410,00 € als Überzahlung"), false);
            typeInto(dialog, QStringLiteral("txtBetrag"), QStringLiteral("500"));
            typeInto(dialog, QStringLiteral("txtDatum"), QStringLiteral("05.12.2025"));
            clickButton(dialog, QStringLiteral("Zahlungseingang setzen"));
            kept << amount->text() << date->text();
            // The next one is booked on the day typed.
            this->prompter.expectQuestion(
                QStringLiteral("Soll für den angegebenen Betrag in Höhe von 60,00 EUR"), true);
            typeInto(dialog, QStringLiteral("txtBetrag"), QStringLiteral("60"));
            clickButton(dialog, QStringLiteral("Zahlungseingang setzen"));
            // "1.000" is a thousand in the box and in the paid cell alike.
            this->prompter.expectQuestion(
                QStringLiteral("Soll für den angegebenen Betrag in Höhe von 1.000,00 EUR"), false);
            typeInto(dialog, QStringLiteral("txtBetrag"), QStringLiteral("1.000"));
            clickButton(dialog, QStringLiteral("Zahlungseingang setzen"));
            auto *grid = control<QTableWidget>(dialog, QStringLiteral("ctgBP"));
            const auto typePaid = [grid](const QString &text) {
                grid->setFocus();
                grid->setCurrentCell(0, 1);
                grid->setCurrentCell(1, 6);
                QApplication::processEvents();
                QWidget *editor = QApplication::focusWidget();
                ASSERT_TRUE(editor && editor != grid);
                QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
                typeKeys(editor, text);
                press(editor, Qt::Key_Return);
            };
            typePaid(QStringLiteral("1.000"));
            cell = grid->item(1, 6)->text();
            // What is no amount is refused and leaves the amount typed before.
            this->prompter.expectMessage(QStringLiteral("Sie haben keinen gültigen Betrag eingegeben!"));
            typePaid(QStringLiteral("1a0"));
            cell += u'|' + grid->item(1, 6)->text();
            clickButton(dialog, QStringLiteral("Abbrechen"));
        });
        control<QTableWidget>(list, QStringLiteral("lstOP"))->selectRow(0);
        clickButton(list, QStringLiteral("Zahl. Eingang"));
        EXPECT_TRUE(this->prompter.satisfied()) << this->prompter.unexpected().join(u'\n').toStdString()
                                                << this->prompter.pending().join(u'\n').toStdString();
        EXPECT_EQ(kept, (QStringList{"500", "05.12.2025"}));
        EXPECT_EQ(cell, QStringLiteral("1.000,00|1.000,00"));
        EXPECT_EQ(programRows("ze", "%d\\zahleing z", "z.betrag, z.datum", "z.zenr", {0}),
                  QStringList{"60.00|2025-12-05"});
        EXPECT_EQ(programRows("bp", "%d\\bpos p", "p.bpnr, p.bezahltbz, p.pstatus", "p.bpnr", {1}),
                  (QStringList{"201|0.00|", "202|0.00|", "301|30.00|B", "302|30.00|A"}));
        EXPECT_TRUE(formsRegistry().closeallforms());
    }
};

} // namespace kita::test
