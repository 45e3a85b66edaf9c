/*
 * Builds and edits the grid of monthly parent fees, twelve booking-time rows by three child areas,
 * directly in the akibei table of the boangb it was given. Typed amounts and the copy, step and
 * import buttons take the same path: ask allowed, write akibei, then call changed and recalc so
 * that the owner can mark its form and recompute. The buttons' methods finish with fill, which
 * brings the boxes back in line with the table. build has to run before fill and toggleprotected,
 * because it creates the boxes they touch.
 */
#include "analysis/forms/modellbeitraege.h"

#include "analysis/angb.h"
#include "analysis/modellzellen.h"
#include "data/datareader.h"
#include "ui/forms/controls.h"
#include "ui/formsregistry.h"
#include "util/appcontext.h"
#include "util/messages.h"

#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QStyle>
#include <QWidget>

namespace kita {

// Keeps a reference, so the table has to outlive this object.
emangebuehr::emangebuehr(boangb &table) : bo(table) {}

// The connections have page as their context and end with it, but they capture this: the object
// has to live as long as the page. Call it once, since buttons is only appended to.
QWidget *emangebuehr::build(QWidget *parent)
{
    auto *page = new QWidget(parent);
    auto *grid = new QGridLayout(page);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Beitragsstaffelungen"), page), 0, 0);
    const QStringList cols{QStringLiteral("Regelkinder"), QStringLiteral("Krippenkinder"),
                           QStringLiteral("Schulkinder")};
    for (int c = 1; c <= 3; ++c)
        grid->addWidget(new QLabel(cols.at(c - 1), page), 0, c);
    // Row r stands for more than r and up to r + 1 hours, so r = 3 reads "über 3 bis incl. 4
    // Stunden"; row 12 is open at the top.
    for (int r = 1; r <= 12; ++r) {
        grid->addWidget(new QLabel(r < 12 ? QStringLiteral("über %1 bis incl. %2 Stunden").arg(r).arg(r + 1)
                                          : QStringLiteral("über 12 Stunden"),
                                   page),
                        r, 0);
        for (int c = 1; c <= 3; ++c) {
            auto *box = new xmoneytextbox(QStringLiteral("txtBeitrag%1_%2").arg(r).arg(c), page);
            txtBeitrag[r][c] = box;
            grid->addWidget(box, r, c);
            QObject::connect(box, &QLineEdit::editingFinished, page, [this, box, r, c] {
                // fill sets m_filling while it writes the boxes, so nothing it triggers is taken
                // for an entry. The permission check stays silent here because merely leaving a
                // box can lead to this point.
                if (m_filling || !allowed(false))
                    return;
                const Money v = box->value().toMoney();
                // Finishing an edit without a new amount must not mark the form changed.
                if (v != bo.akibei[size_t(r)][size_t(c)]) {
                    bo.akibei[size_t(r)][size_t(c)] = v;
                    changed();
                    recalc();
                }
            });
        }
    }
    // The aids for filling the table: copying a column, filling one up in equal steps.
    auto *copy12 = new xbutton(QStringLiteral("cmdCopy12"), QStringLiteral("→"), page);
    copy12->setToolTip(QStringLiteral("Beträge der Regelkinder auf die Krippenkinder übertragen."));
    // Without this policy Qt does not emit customContextMenuRequested, and the right click that
    // copies column 1 to column 3 would do nothing.
    copy12->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *copy23 = new xbutton(QStringLiteral("cmdCopy23"), QStringLiteral("→"), page);
    copy23->setToolTip(QStringLiteral("Beträge der Krippenkinder auf die Schulkinder übertragen."));
    buttons << copy12 << copy23;
    grid->addWidget(copy12, 13, 1);
    grid->addWidget(copy23, 13, 2);
    QObject::connect(copy12, &QPushButton::clicked, page, [this] { copybetraege(1); });
    QObject::connect(copy12, &QWidget::customContextMenuRequested, page, [this] { copybetraege(3); });
    QObject::connect(copy23, &QPushButton::clicked, page, [this] { copybetraege(2); });
    for (int c = 1; c <= 3; ++c) {
        auto *inc = new xbutton(QStringLiteral("cmdInc%1").arg(c), QStringLiteral("+ €"), page);
        inc->setToolTip(QStringLiteral("Betrag für jede Zeitkategorie um einen bestimmten Betrag erhöhen"));
        buttons << inc;
        grid->addWidget(inc, 14, c);
        QObject::connect(inc, &QPushButton::clicked, page, [this, c] { incbetraege(c); });
    }
    for (int c = 1; c <= 3; ++c) {
        auto *imp = new xbutton(QStringLiteral("cmdImport%1").arg(c), QString(), page);
        imp->setIcon(page->style()->standardIcon(QStyle::SP_FileDialogContentsView));
        imp->setToolTip(QStringLiteral("Beträge aus Beitragsart auswählen"));
        buttons << imp;
        grid->addWidget(imp, 15, c);
        QObject::connect(imp, &QPushButton::clicked, page, [this, c] { importbetraege(c); });
    }
    // Keeps the buttons out of the tab order, so Tab goes from one amount box to the next.
    for (xbutton *b : std::as_const(buttons))
        b->setFocusPolicy(Qt::NoFocus);
    grid->setRowStretch(16, 1);
    return page;
}

void emangebuehr::changed()
{
    if (markedited)
        markedited();
}

void emangebuehr::recalc()
{
    if (calcbeitrag)
        calcbeitrag();
}

// Applies lshowbetraege as well, so a change of that flag takes effect with the next call.
void emangebuehr::fill()
{
    m_filling = true;
    for (int r = 1; r <= 12; ++r)
        for (int c = 1; c <= 3; ++c) {
            txtBeitrag[r][c]->setValue(Value(bo.akibei[size_t(r)][size_t(c)]));
            txtBeitrag[r][c]->setVisible(lshowbetraege);
        }
    for (xbutton *b : std::as_const(buttons))
        b->setVisible(lshowbetraege);
    m_filling = false;
}

void emangebuehr::copybetraege(int nfrom)
{
    if (!allowed(true))
        return;
    // nfrom 1 copies 1 to 2, 2 copies 2 to 3, and 3, sent by the right click, copies 1 to 3.
    const int from = nfrom == 2 ? 2 : 1;
    const int to = nfrom == 1 ? 2 : 3;
    const QString question = nfrom == 1   ? QStringLiteral("Wollen Sie die Beträge der Regelkinder auf die "
                                                             "Krippenkinder kopieren?")
                             : nfrom == 2 ? QStringLiteral("Wollen Sie die Beträge der Krippenkinder auf die "
                                                           "Schulkinder kopieren?")
                                          : QStringLiteral("Wollen Sie die Beträge der Regelkinder auf die "
                                                           "Schulkinder kopieren?");
    if (MsgYesNo(question)) {
        modellzellen::copyColumn(bo.akibei, from, to);
        changed();
    }
    recalc();
    fill();
}

void emangebuehr::incbetraege(int nfrom)
{
    if (!allowed(true))
        return;
    const QString answer =
        showInputBox(QStringLiteral("Um welchen Wert sollen die nachfolgenden Beträge erhöht werden?"),
                     QStringLiteral("Beiträge auffüllen"), QStringLiteral("5"), 2)
            .trimmed();
    bool ok = false;
    // Read in German notation: "2,50" is 2.5. An empty answer or text that is no number leaves ok
    // false and ends the method, as does a step of zero.
    const double step = QLocale(QLocale::German).toDouble(answer, &ok);
    if (!ok || step == 0.0)
        return;
    // Works on a copy, so the held table changes, and the form is marked, only when fillUp
    // succeeded and gave other amounts.
    modellzellen::FeeTable table = bo.akibei;
    if (!modellzellen::fillUp(table, nfrom, Money::fromDouble(step))) {
        MsgInfo(QStringLiteral("Bitte geben Sie in einem Betragsfeld einen Startbetrag ein!"));
    } else if (table != bo.akibei) {
        bo.akibei = table;
        changed();
        recalc();
    }
    fill();
}

void emangebuehr::importbetraege(int nfrom, const QDate &date)
{
    if (nfrom < 1 || nfrom > 3 || !allowed(true))
        return;
    const qint64 bartnr =
        formsRegistry().doform(QStringLiteral("dpfBeitrart")).toString().trimmed().toLongLong();
    if (bartnr <= 0)
        return;
    // The amount set valid on the day; of several the one that began last.
    QStringList fields{QStringLiteral("a.betrag")};
    for (int z = 1; z <= 13; ++z)
        fields << QStringLiteral("a.betragz%1").arg(z);
    xdatareader dr;
    dr.setfromfields(QStringLiteral("bb"), QStringLiteral("%d\\bartbetr a"),
                     fields.join(QStringLiteral(", ")));
    dr.addwherestr(QStringLiteral("a.bartnr = ?"), {Value(bartnr)});
    dr.addwherevalidonday(QStringLiteral("a.gueltigvon"), QStringLiteral("a.gueltigbis"),
                          date.isValid() ? date : appContext().today());
    dr.setorder(QStringLiteral("a.gueltigvon DESC, a.idnr DESC"));
    QueryResult rows;
    if (!dr.readrows(rows) || rows.isEmpty())
        return;
    const Money base = rows.value(0, QStringLiteral("betrag")).toMoney();
    // The fee type keeps "über 3 bis incl. 4 Stunden" in betragz4: betragz3 holds no category.
    for (int r = 1; r <= 12; ++r) {
        // Rows 1 and 2 read betragz1 and betragz2, row 3 reads betragz4 and row 12 betragz13. Each
        // is added to the base: with betrag 100 and betragz4 20, row 3 becomes 120.
        const int z = r <= 2 ? r : r + 1;
        bo.akibei[size_t(r)][size_t(nfrom)] =
            base + rows.value(0, QStringLiteral("betragz%1").arg(z)).toMoney();
    }
    changed();
    recalc();
    fill();
}

// Locks the widgets only; the methods that change the table ask maychange through allowed.
void emangebuehr::toggleprotected(bool on)
{
    for (int r = 1; r <= 12; ++r)
        for (int c = 1; c <= 3; ++c)
            txtBeitrag[r][c]->setEnabled(!on);
    for (xbutton *b : std::as_const(buttons))
        b->setEnabled(!on);
}

} // namespace kita
