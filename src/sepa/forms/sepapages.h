#pragma once

#include <QString>

class QComboBox;
class QLabel;
class QWidget;

namespace kita {

// The rights area of the SEPA forms (mandates, payments, runs and files): payment
// traffic, the area whose bar also hides their menu.
inline const QString kPaymentRights = QStringLiteral("za");

class xbutton;
class xcheckbox;
class xcombobox;
class xdatetextbox;
class xtextbox;

// What the SEPA file assistants share: their pages and the choice of the due
// payments on the first page.
namespace sepapages {

// The first page's group "Auswahl der fälligen Zahlungen": house bank, payment kind
// (direct debits or transfers) and the due date.
struct DueChoice
{
    QComboBox *bank = nullptr;
    QLabel *kindLabel = nullptr;
    xcombobox *kind = nullptr;
    xdatetextbox *due = nullptr;
};
DueChoice addDueChoice(QWidget *page);

// The output page's folder and execution date, with the note on the payment protocol
// below them: the folder button asks with the caption given.
struct OutputChoice
{
    QLabel *target = nullptr;
    xtextbox *folder = nullptr;
    xbutton *pick = nullptr;
    xdatetextbox *execution = nullptr;
};
OutputChoice addOutputChoice(QWidget *page, const QString &folderCaption);

// The last page's lines under its heading: status, file and info lines, the
// confirmation for the central mode (hidden), and the send and cover-sheet buttons
// (hidden); the caller connects the buttons.
struct ResultPage
{
    QLabel *status = nullptr;
    QLabel *file = nullptr;
    QLabel *info = nullptr;
    QWidget *confirmation = nullptr;
    xcheckbox *confirmed = nullptr;
    xbutton *send = nullptr;
    xbutton *coverSheets = nullptr;
};
ResultPage addResultPage(QWidget *page);

// The active client's house banks with IBAN and BIC: "name (IBAN)" with the bank's number.
// A bank left out is named, with the reason, in a note below the list ("lblBankHinweis").
void fillHouseBanks(QComboBox *box);
// A house bank's BIC: the stored one, else the one the bank directory gives the bank code
// of a German IBAN.
QString houseBankBic(const QString &bic, const QString &iban);

} // namespace sepapages
} // namespace kita
