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
#include <QStackedWidget>
#include <QVBoxLayout>

namespace kita::sepapages {

QWidget *addPage(QStackedWidget *pages, const QString &heading)
{
    auto *w = new QWidget(pages);
    auto *l = new QVBoxLayout(w);
    if (!heading.isEmpty()) {
        auto *h = new QLabel(heading, w);
        QFont f = h->font();
        f.setBold(true);
        h->setFont(f);
        l->addWidget(h);
    }
    pages->addWidget(w);
    return w;
}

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
    c.kindLabel = new QLabel(QStringLiteral("Zahlungsvorgänge"), g);
    c.kind = new xcombobox(QStringLiteral("cboZahlart"), g);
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
    xtextbox *folder = c.folder;
    QObject::connect(c.pick, &QPushButton::clicked, w, [folder, folderCaption] {
        const QString dir = prompter().chooseFolder(folderCaption, folder->text());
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

void fillHouseBanks(QComboBox *box)
{
    const QueryResult r = systemRows(QStringLiteral("sysmba"),
                                     QStringLiteral(" WHERE mannr = ? AND trim(coalesce(iban, '')) <> '' AND "
                                                    "trim(coalesce(bic, '')) <> '' ORDER BY lfdnr, banknr"),
                                     {currentDataEnv().clientNumber});
    for (int i = 0; i < r.size(); ++i)
        box->addItem(r.value(i, QStringLiteral("name")).toString().trimmed() + QStringLiteral(" (") +
                         formatIBAN(r.value(i, QStringLiteral("iban")).toString()) + u')',
                     r.value(i, QStringLiteral("banknr")).toInt());
    if (box->count())
        box->setCurrentIndex(0);
}

} // namespace kita::sepapages
