/*
 * Builds the page contents for choosing due payments, choosing the output and showing the result,
 * and decides which house banks can be used. The builders put their widgets into the page's
 * existing layout and return the pointers in a struct, so the caller can fill, show or hide them.
 * addDueChoice leaves the bank box empty, and fillHouseBanks loads it with the client's banks.
 * That function relies on houseBankBic, which finds a BIC from the IBAN where none is stored.
 */
#include "sepa/forms/sepapages.h"

#include "data/bankkit.h"
#include "data/dataenv.h"
#include "reports/systemrows.h"
#include "ui/forms/controls.h"
#include "util/escape.h"
#include "util/prompter.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kita::sepapages {

// The page must already have a QVBoxLayout: the casts below are unchecked, and another layout or
// none would crash or corrupt. The same holds for the other two builders.
DueChoice addDueChoice(QWidget *page)
{
    DueChoice c;
    auto *g = new QGroupBox(QStringLiteral("Auswahl der fälligen Zahlungen "), page);
    static_cast<QVBoxLayout *>(page->layout())->addWidget(g);
    static_cast<QVBoxLayout *>(page->layout())->addStretch();
    auto *grid = new QGridLayout(g);
    c.bank = new QComboBox(g);
    c.bank->setObjectName(QStringLiteral("cboBank"));
    c.bank->setMinimumWidth(320);
    grid->addWidget(new QLabel(QStringLiteral("Bank"), g), 0, 0);
    grid->addWidget(c.bank, 0, 1);
    // The caption is returned along with the box, so a caller that offers one kind can hide both.
    c.kindLabel = new QLabel(QStringLiteral("Zahlungsvorgänge"), g);
    c.kind = new xcombobox(QStringLiteral("cboZahlart"), g);
    // The keys "L" and "U" are compared literally by the file assistant, so they must not change
    // here alone.
    c.kind->setRows({{Value(QStringLiteral("L")), QStringLiteral("Lastschriften")},
                     {Value(QStringLiteral("U")), QStringLiteral("Überweisungen")}});
    grid->addWidget(c.kindLabel, 1, 0);
    grid->addWidget(c.kind, 1, 1);
    c.due = new xdatetextbox(QStringLiteral("txtFaellig"), g);
    grid->addWidget(new QLabel(QStringLiteral("Auswahl der fälligen Zahlungen zum"), g), 2, 0);
    grid->addWidget(c.due, 2, 1, Qt::AlignLeft);
    return c;
}

OutputChoice addOutputChoice(QWidget *w, const QString &folderCaption)
{
    OutputChoice c;
    auto *l = static_cast<QVBoxLayout *>(w->layout());
    auto *grid = new QGridLayout;
    c.target = new QLabel(QStringLiteral("Ausgabe auf "), w);
    c.target->setObjectName(QStringLiteral("lblAusgabe"));
    c.target->setWordWrap(true);
    c.folder = new xtextbox(QStringLiteral("txtPfad"), w);
    c.pick = new xbutton(QStringLiteral("cmdPfad"), QStringLiteral("..."), w);
    c.pick->setMaximumWidth(30);
    // The callback captures the pointer by value, because c is gone once the function has
    // returned. With w as context the connection ends together with the page.
    xtextbox *folder = c.folder;
    QObject::connect(c.pick, &QPushButton::clicked, w, [folder, folderCaption] {
        const QString dir = prompter().chooseFolder(folderCaption, folder->text());
        // An empty result means no folder was chosen, and the path entered before is kept.
        if (!dir.isEmpty())
            folder->setText(dir);
    });
    auto *path = new QHBoxLayout;
    path->addWidget(c.folder);
    path->addWidget(c.pick);
    grid->addWidget(c.target, 0, 0);
    grid->addLayout(path, 0, 1);
    c.execution = new xdatetextbox(QStringLiteral("txtAusfuehrung"), w);
    auto *date = new QHBoxLayout;
    date->addWidget(c.execution);
    date->addWidget(new QLabel(QStringLiteral("(Datum an dem die Bank die Zahlungen ausführen soll)"), w));
    date->addStretch();
    grid->addWidget(new QLabel(QStringLiteral("Ausführung am"), w), 1, 0);
    grid->addLayout(date, 1, 1);
    l->addLayout(grid);
    auto *note = new QLabel(QStringLiteral("Zur Kontrolle können Sie sich ein Protokoll aller ausgegebenen "
                                           "Zahlungen drucken lassen. Diese Liste brauchen Sie nicht an Ihre "
                                           "Bank weitergeben."),
                            w);
    note->setWordWrap(true);
    l->addSpacing(12);
    l->addWidget(note);
    return c;
}

ResultPage addResultPage(QWidget *w)
{
    ResultPage p;
    auto *l = static_cast<QVBoxLayout *>(w->layout());
    l->addWidget(new QLabel(QStringLiteral("Mit 'Beenden' verlassen Sie den Assistenten."), w));
    // Pairs the address of a struct member with an object name, so one loop creates the three
    // labels and stores them in p.
    for (auto [lbl, name] :
         {std::pair{&p.status, "lblStatus"}, std::pair{&p.file, "lblDatei"}, std::pair{&p.info, "lblInfo"}}) {
        *lbl = new QLabel(w);
        (*lbl)->setObjectName(QString::fromLatin1(name));
        (*lbl)->setWordWrap(true);
        l->addSpacing(8);
        l->addWidget(*lbl);
    }
    // The long confirmation wraps in a label beside its box.
    p.confirmation = new QWidget(w);
    p.confirmation->setObjectName(QStringLiteral("cntBestaetigt"));
    auto *cl = new QHBoxLayout(p.confirmation);
    cl->setContentsMargins(0, 0, 0, 0);
    p.confirmed = new xcheckbox(QStringLiteral("chkBestaetigt"), QString(), p.confirmation);
    auto *text =
        new QLabel(QStringLiteral("Hiermit bestätige ich, dass ich die Angaben auf dem Begleitzettel "
                                  "überprüft habe und die angelegte SEPA-XML-Datei an die Bank "
                                  "weitergeleitet werden darf."),
                   p.confirmation);
    text->setWordWrap(true);
    text->setBuddy(p.confirmed);
    cl->addWidget(p.confirmed, 0, Qt::AlignTop);
    cl->addWidget(text, 1);
    // Confirmation, send button and cover sheet button start hidden, as a result with a locally
    // stored file needs none of them. The caller shows what its case requires.
    p.confirmation->hide();
    l->addWidget(p.confirmation);
    p.send = new xbutton(QStringLiteral("cmdSenden"), QStringLiteral("SEPA-Datei  jetzt übertragen"), w);
    p.coverSheets =
        new xbutton(QStringLiteral("cmdBegleitzettel"), QStringLiteral("Begleitzettel nochmal drucken"), w);
    p.send->hide();
    p.coverSheets->hide();
    auto *send = new QHBoxLayout;
    send->addWidget(p.send);
    send->addWidget(p.coverSheets);
    send->addStretch();
    l->addLayout(send);
    l->addStretch();
    return p;
}

// A stored BIC wins. Otherwise one is looked up from the bank code in a German IBAN, and the
// result is empty if that is not possible.
QString houseBankBic(const QString &bic, const QString &iban)
{
    const QString own = bic.trimmed();
    if (!own.isEmpty())
        return own;
    // Blanks and case are evened out first, since the length test counts characters. "de12 3456
    // 7890 1234 5678 90" becomes 22 characters starting with DE, and mid(4, 8) takes the bank code
    // 34567890. An IBAN of another country or length gives an empty string.
    const QString i = iban.simplified().remove(u' ').toUpper();
    return i.size() == 22 && i.startsWith(QStringLiteral("DE")) ? bankBicOfBLZ(i.mid(4, 8)) : QString();
}

void fillHouseBanks(QComboBox *box)
{
    const QueryResult r =
        systemRows(QStringLiteral("sysmba"), QStringLiteral(" WHERE mannr = ? ORDER BY lfdnr, banknr"),
                   {currentDataEnv().clientNumber});
    // Collects the names of the banks left out together with the reason, for the note under the
    // box.
    QStringList left;
    for (int i = 0; i < r.size(); ++i) {
        const QString name = r.value(i, QStringLiteral("name")).toString().trimmed();
        const QString iban = r.value(i, QStringLiteral("iban")).toString().trimmed();
        // Applies the same IBAN and BIC conditions as sethausbank, so a bank is sorted out here
        // and not first refused on leaving the page. An empty bank name is still caught there.
        if (iban.isEmpty()) {
            left << name + QStringLiteral(": keine IBAN hinterlegt");
            continue;
        }
        if (houseBankBic(r.value(i, QStringLiteral("bic")).toString(), iban).isEmpty()) {
            left << name + QStringLiteral(": keine BIC hinterlegt");
            continue;
        }
        // The bank number is kept as item data, and the assistant reads it back through
        // currentData. Items are appended, so the box should be empty before the call.
        box->addItem(name + QStringLiteral(" (") + formatIBAN(iban) + u')',
                     r.value(i, QStringLiteral("banknr")).toInt());
    }
    if (box->count())
        box->setCurrentIndex(0);
    // Why a bank of the client is not offered.
    QWidget *group = box->parentWidget();
    // An existing note is found by its name and reused, so a further call changes the text and
    // does not add a second label.
    auto *note = group ? group->findChild<QLabel *>(QStringLiteral("lblBankHinweis")) : nullptr;
    if (!note && group) {
        note = new QLabel(group);
        note->setObjectName(QStringLiteral("lblBankHinweis"));
        note->setWordWrap(true);
        // rowCount gives the next row after those in use: with the rows 0 to 2 of addDueChoice the
        // note lands in row 3, across both columns.
        if (auto *grid = qobject_cast<QGridLayout *>(group->layout()))
            grid->addWidget(note, grid->rowCount(), 0, 1, 2);
    }
    if (note) {
        note->setText(left.isEmpty()
                          ? QString()
                          : QStringLiteral("Nicht zur Auswahl: ") + left.join(QStringLiteral("; ")));
        // With no bank left out the note is hidden and takes no space in the grid.
        note->setVisible(!left.isEmpty());
    }
}

} // namespace kita::sepapages
