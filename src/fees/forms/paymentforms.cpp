// The payments received on one voucher: the positions of the chosen payer with share, paid
// and open amount, a payment spread over them, the waiver, the reset and the receipts.

#include "data/cursors.h"
#include "data/datareader.h"
#include "data/session.h"
#include "fees/bbeleg.h"
#include "fees/feelookups.h"
#include "fees/forms/feeforms.h"
#include "fees/forms/payercombo.h"
#include "fees/openitems.h"
#include "fees/payments.h"
#include "reports/xreport.h"
#include "ui/controlslogic.h"
#include "ui/editmodul.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"
#include "ui/hooks.h"
#include "ui/selectdefinitions.h"
#include "ui/xformlogic.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/moneytext.h"
#include "util/options.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

namespace kita {

namespace {

// The order is that of the header labels set in the constructor. setCell() aligns every column
// from Menge on to the right, so a new text column belongs before Menge and a new amount column
// after it. ColumnCount must stay last, since it sizes the table and ends the loops.
enum Column { Bart, Text, Menge, EBetrag, Betrag, Anteil, Bezahlt, Offen, ColumnCount };

QString amountText(Money m)
{
    return YToC(Value(m), true);
}

// The amount typed into the payment box as the money boxes and the agreement grid read it:
// "" with the amount (0 for an empty box), else the message that refuses the text.
QString paymentEntryError(const QString &text, Money &amount)
{
    // Cleared first, so each refusal below leaves 0 in the amount. An empty text also gives 0
    // without an error, so a caller that must tell an emptied box from a typed 0 has to look at
    // the text itself, as the grid's cell handler does.
    amount = Money();
    if (text.trimmed().isEmpty())
        return QString();
    NumberEntry entry;
    if (!parseNumberEntry(text, &entry))
        return moneyInvalidText();
    // The limits apply with at most two decimals. The range is symmetric, so a negative amount is
    // not turned away here for its size; what a minus means is left to the panel that takes the
    // amount.
    constexpr qint64 kWholeMax = 99999999999999;
    if (const QString error = numberFitError(entry, -kWholeMax, kWholeMax, 2); !error.isEmpty())
        return error;
    // Parses the plain form of the entry that was already checked, not the typed text, so grouping
    // such as "1.000" has been settled by parseNumberEntry() before.
    const std::optional<Money> m = Money::parse(entry.plain());
    if (!m)
        return moneyInvalidText();
    amount = *m;
    return QString();
}

// Edits what one payer has paid on one voucher. The form keeps no amounts of its own: the panel
// works on the voucher, each handler passes the user's input to the panel, and refill() then draws
// grid, totals, boxes and receipts from it again. Amounts are stored by cmdSpeichern through
// storebeitraege(), while receipts are edited and deleted directly in their own records.
class frmEditZahlungseingang : public xform
{
public:
    // Takes over the voucher, which the factory has read and checked beforehand. The constructor
    // cannot refuse to open, so a failed read of the payers is kept in m_payersRead and answered
    // in openWith().
    explicit frmEditZahlungseingang(std::unique_ptr<boBBeleg> voucher) : m_voucher(std::move(voucher))
    {
        presetDialog(*this, QStringLiteral("frmEditZahlungseingang"),
                     QStringLiteral("Zahlungseingang bearbeiten"), Value(QString()), true);
        auto *lay = new QVBoxLayout(this);
        auto *head = new QHBoxLayout;
        head->addWidget(new QLabel(QStringLiteral("Beitragspositionen für"), this));
        cboBZ = new cbobeitragszahler(QStringLiteral("cboBZ"), this);
        head->addWidget(cboBZ, 1);
        lay->addLayout(head);

        // One row more than there are positions: table row r shows position r + 1, and the last
        // row, with index nposmax, holds the totals.
        ctgBP = new QTableWidget(boBBeleg::nposmax + 1, ColumnCount, this);
        ctgBP->setObjectName(QStringLiteral("ctgBP"));
        ctgBP->setHorizontalHeaderLabels({QStringLiteral("Beitragsart"), QStringLiteral("Positionstext"),
                                          QStringLiteral("Menge"), QStringLiteral("E-Betrag"),
                                          QStringLiteral("Betrag"), QStringLiteral("Anteil BZ"),
                                          QStringLiteral("bezahlt BZ"), QStringLiteral("offen BZ")});
        ctgBP->verticalHeader()->hide();
        // All triggers are on, yet only cells that setCell() marks as editable open an editor.
        // Those are the paid amounts for which panel.editable() agrees.
        ctgBP->setEditTriggers(QAbstractItemView::AllEditTriggers);
        lay->addWidget(ctgBP, 1);

        auto *pay = new QHBoxLayout;
        pay->addWidget(new QLabel(QStringLiteral("Zahlungseingang"), this));
        txtBetrag = new QLineEdit(this);
        txtBetrag->setObjectName(QStringLiteral("txtBetrag"));
        pay->addWidget(txtBetrag);
        pay->addWidget(new QLabel(QStringLiteral("Datum"), this));
        txtDatum = new xdatetextbox(QStringLiteral("txtDatum"), this);
        pay->addWidget(txtDatum);
        pay->addWidget(new QLabel(QStringLiteral("Hinweis"), this));
        txtNotiz = new QLineEdit(this);
        txtNotiz->setObjectName(QStringLiteral("txtNotiz"));
        txtNotiz->setMaxLength(80);
        pay->addWidget(txtNotiz, 1);
        cmdSetzen = new QPushButton(QStringLiteral("Zahlungseingang setzen"), this);
        cmdSetzen->setObjectName(QStringLiteral("cmdSetzen"));
        cmdSetzen->setToolTip(QStringLiteral("Zahlungseingang setzen"));
        pay->addWidget(cmdSetzen);
        lay->addLayout(pay);

        auto *over = new QHBoxLayout;
        lblUeber = new QLabel(QStringLiteral("Überzahlung"), this);
        over->addWidget(lblUeber);
        txtUeber = new QLineEdit(this);
        txtUeber->setObjectName(QStringLiteral("txtUeber"));
        over->addWidget(txtUeber);
        chkVerzicht =
            new QCheckBox(QStringLiteral("Auf Forderung des offenen Betrags wird verzichtet"), this);
        chkVerzicht->setObjectName(QStringLiteral("chkVerzicht"));
        over->addWidget(chkVerzicht, 1);
        lay->addLayout(over);

        lmZahlEing = new QTableWidget(0, 3, this);
        lmZahlEing->setObjectName(QStringLiteral("lmZahlEing"));
        lmZahlEing->setHorizontalHeaderLabels(
            {QStringLiteral("Zahlungseingang"), QStringLiteral("Betrag"), QStringLiteral("Hinweis")});
        lmZahlEing->setColumnWidth(0, 90);
        lmZahlEing->setColumnWidth(1, 80);
        lmZahlEing->setColumnWidth(2, 300);
        lmZahlEing->setEditTriggers(QAbstractItemView::NoEditTriggers);
        lmZahlEing->setSelectionBehavior(QAbstractItemView::SelectRows);
        lay->addWidget(lmZahlEing);
        cmdZeDelete = new QPushButton(QStringLiteral("-"), this);
        cmdZeDelete->setObjectName(QStringLiteral("cmdZeDelete"));
        lay->addWidget(cmdZeDelete, 0, Qt::AlignLeft);

        auto *buttons = new QHBoxLayout;
        buttons->addStretch();
        cmdSpeichern = new QPushButton(QStringLiteral("Speichern"), this);
        cmdSpeichern->setObjectName(QStringLiteral("cmdSpeichern"));
        cmdReset = new QPushButton(QStringLiteral("Zahlungseingang zurücksetzen"), this);
        cmdReset->setObjectName(QStringLiteral("cmdReset"));
        cmdAbbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
        cmdAbbrechen->setObjectName(QStringLiteral("cmdAbbrechen"));
        buttons->addWidget(cmdSpeichern);
        buttons->addWidget(cmdReset);
        buttons->addWidget(cmdAbbrechen);
        lay->addLayout(buttons);
        lescapecloses = true;

        // The panel needs its voucher before initdata(), and both must come before the first
        // refill(), which reads positions, totals and payer from the panel.
        panel.bo = m_voucher.get();
        panel.initdata();
        const Record &r = m_voucher->ds;
        // A list that lacks the payer the grid shows would name another one for its payments:
        // the form stays closed, the reader told why.
        m_payersRead = cboBZ->filllist(
            r.value(QStringLiteral("bznr")).toInt(), r.value(QStringLiteral("abznr")).toInt(),
            r.value(QStringLiteral("wbznr")).toInt(), r.value(QStringLiteral("janr")).toInt());
        // With a single payer there is nothing to switch to, so the box only shows the name.
        cboBZ->setEnabled(cboBZ->nitems > 1);
        // List and grid are filled before the signals are connected. The first entry added to an
        // empty combo box becomes the current one and emits currentIndexChanged, which would
        // otherwise switch the payer while the form is still being built.
        refill();

        connect(cboBZ, &QComboBox::currentIndexChanged, this, [this](int i) {
            // The boxes go to the panel before the switch, since the refill at the end clears date
            // and note.
            takeBoxes();
            if (!panel.changebeitragszahler(cboBZ->itemData(i).toString())) {
                // A refused switch puts the box back on the payer the panel still holds. With kind
                // "A" and the payer "A57", idOf() gives "57" and findData() looks for "A57". The
                // blocker keeps this correction from entering the same handler again.
                const QSignalBlocker quiet(cboBZ);
                cboBZ->setCurrentIndex(cboBZ->findData(panel.cbztype + idOf(panel.cbztype)));
            }
            refill();
        });
        connect(ctgBP, &QTableWidget::cellChanged, this, [this](int row, int column) {
            // refill() sets every cell anew and each one emits cellChanged, so changes made while
            // m_filling is set are not the user's. The totals row is excluded as well, as no
            // position stands behind it.
            if (m_filling || column != Bezahlt || row >= boBBeleg::nposmax)
                return;
            // The cell reads an amount as the payment box does ("1.000" is a thousand); what
            // is no amount is refused, and an emptied cell keeps the paid amount.
            const QString text = ctgBP->item(row, column)->text();
            // Grid rows count from 0 and positions from 1, hence row + 1. The refill afterwards
            // runs in every case: it replaces refused or emptied text with the amount the panel
            // holds and updates open amount and totals, while amount, date and note typed for a
            // payment stay.
            Money v;
            if (const QString error = paymentEntryError(text, v); !error.isEmpty())
                MsgErr(error);
            else if (!text.trimmed().isEmpty() && panel.storegridline(row + 1, v))
                editaction();
            refill(false);
        });
        connect(txtUeber, &QLineEdit::editingFinished, this, [this] {
            // Text that is no amount, or a negative one, leaves the overpayment as it was and the
            // refill writes the old value back. A typed 0 is accepted and makes the box disappear,
            // because refill() shows it only above 0.
            const auto v = Money::parse(txtUeber->text());
            if (v && !v->isNegative())
                panel.nsummeueber = *v;
            refill(false);
        });
        connect(cmdSetzen, &QPushButton::clicked, this, [this] {
            // Date and note must reach the panel before the payment is set, because
            // setzahlungseingang() is given the amount alone.
            takeBoxes();
            // An empty box stands for the whole open amount; a typed text that is no amount
            // is refused and kept, never booked as that.
            Money amount;
            if (const QString error = paymentEntryError(txtBetrag->text(), amount); !error.isEmpty()) {
                MsgErr(error);
                txtBetrag->setFocus();
                return;
            }
            // Only a payment that was set clears amount, date and note. After a refusal they stay,
            // so the user can correct them without typing everything again.
            if (panel.setzahlungseingang(amount))
                refill();
            else
                refill(false);
        });
        connect(cmdReset, &QPushButton::clicked, this, [this] {
            takeBoxes();
            panel.resetzahlungseingang();
            refill();
        });
        connect(cmdSpeichern, &QPushButton::clicked, this, [this] {
            takeBoxes();
            // When storing fails the form stays open and is drawn from the panel again; neither
            // the return value nor the message is sent then.
            if (!panel.storebeitraege(true)) {
                refill();
                return;
            }
            ureturnvalue = Value(QStringLiteral("1"));
            // Copied out before closeForm(), so the message below does not depend on the voucher
            // the form owns. An open dsfOffenePosten list reacts to the subject "ZAHLEING" by
            // searching again.
            const Value voucher = m_voucher->ds.value(QStringLiteral("bgnr"));
            closeForm();
            // Open lists of what is due show the payment without a new search.
            formsRegistry().message(QStringLiteral("ZAHLEING"), QStringLiteral("SAVED"), voucher);
        });
        // Receipts are a log: their date and note are corrected, deleting one leaves the paid
        // amounts as they are.
        connect(lmZahlEing, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
            formsRegistry().doform(QStringLiteral("demzahleing"), {Value(receiptKey(row))});
            fillReceipts();
        });
        connect(cmdZeDelete, &QPushButton::clicked, this, [this] {
            // Without a chosen row currentRow() is -1 and receiptKey() gives 0. The key is tested
            // before the question, so the user is not asked to confirm the removal of nothing.
            const qint64 key = receiptKey(lmZahlEing->currentRow());
            boZahleing ze;
            if (key > 0 &&
                MsgNoYes(QStringLiteral("Möchten Sie den ausgewählten Zahlungseingang wirklich entfernen?")))
                ze.delete_(Value(key));
            fillReceipts();
        });
        connect(cmdAbbrechen, &QPushButton::clicked, this, [this] {
            ureturnvalue = Value(QStringLiteral("1"));
            closeForm();
        });
    }

    static bool valid(const boBBeleg &voucher)
    {
        // Everything read or written here hangs on bgnr, so a voucher without a positive number is
        // of no use to the form. The factory asks this after a successful read.
        return voucher.ds.value(QStringLiteral("bgnr")).toInt() > 0;
    }

    bool openWith(const QList<Value> &params) override { return m_payersRead && xform::openWith(params); }

private:
    // The number of the payer of one kind, without its letter: "B12" among the panel's payers
    // gives "12" for "B". The first match counts; a kind the voucher does not have gives an empty
    // text, for which findData() finds no entry.
    QString idOf(const QString &kind) const
    {
        for (const QString &id : panel.payers())
            if (id.startsWith(kind))
                return id.mid(1);
        return QString();
    }

    // Copies date, note and waiver to the panel, where its methods read them. Handlers that
    // switch, book, reset or save call this first, otherwise the panel would work with the values
    // of an earlier call. The payment amount is not included, because it has to be checked before
    // use.
    void takeBoxes()
    {
        panel.ddatum = txtDatum->value().toDate();
        panel.cnotiz = txtNotiz->text();
        panel.lverzichtbox = chkVerzicht->isChecked();
    }

    void setCell(int row, int column, const QString &text, bool edit = false)
    {
        // Each call makes a new item; the table takes ownership and deletes the one it replaces.
        // Colours and bold type of the former payer's rows therefore do not linger, and refill()
        // has to set them again after each setCell().
        auto *item = new QTableWidgetItem(text);
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (edit)
            flags |= Qt::ItemIsEditable;
        item->setFlags(flags);
        if (column >= Menge)
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        ctgBP->setItem(row, column, item);
    }

    // The grid and boxes from the panel; a full refill also clears the payment boxes.
    void refill(bool clearBoxes = true)
    {
        // Holds off the cellChanged handler until the whole grid stands. It must be set before the
        // first setCell() and cleared only at the end; otherwise filling the paid column would
        // store each shown amount as a user's entry and start another refill within this one.
        m_filling = true;
        const int year = int(m_voucher->ds.value(QStringLiteral("bjahr")).toInt());
        const int month = int(m_voucher->ds.value(QStringLiteral("bmonat")).toInt());
        for (int row = 1; row <= boBBeleg::nposmax; ++row) {
            const BelegPosition &p = m_voucher->opos(row);
            const auto &a = panel.abetrag(row);
            const int r = row - 1;
            // An unused position is blanked instead of removed, which keeps the row numbers fixed.
            // The cell handler computes the position from the row, and the totals row relies on
            // its index.
            if (p.bartnr == 0) {
                for (int c = 0; c < ColumnCount; ++c)
                    setCell(r, c, QString());
                continue;
            }
            // A position with status "S" still shows its own amount, but share, paid and open stay
            // blank, and its open amount is never marked red.
            const bool inactive = p.pstatus == u"S";
            setCell(r, Bart, m_voucher->oba.getbartbez(p.bartnr));
            setCell(r, Text, formatBPosText(p.text, p.menge, p.ebetrag, year, month));
            setCell(r, Menge, amountText(p.menge));
            setCell(r, EBetrag, amountText(p.ebetrag));
            setCell(r, Betrag, amountText(a.betrag));
            setCell(r, Anteil, inactive ? QString() : amountText(a.anteil));
            setCell(r, Bezahlt, inactive ? QString() : amountText(a.bezahlt), panel.editable(row));
            setCell(r, Offen, inactive ? QString() : amountText(a.offen));
            for (int c = 0; c < ColumnCount; ++c) {
                QTableWidgetItem *item = ctgBP->item(r, c);
                if (p.pstatus == u"B") {
                    item->setBackground(QColor(0xdd, 0xf5, 0xdd));
                    item->setForeground(QColor(0x00, 0x64, 0x00));
                } else if (p.pstatus == u"A") {
                    item->setForeground(QColor(0x00, 0x80, 0x00));
                } else if (inactive) {
                    item->setForeground(Qt::gray);
                }
            }
            // Comes after the colouring by status, so that an open amount is red even in a row
            // whose text has just been made green.
            if (!inactive && a.offen > Money())
                ctgBP->item(r, Offen)->setForeground(Qt::red);
        }
        const int s = boBBeleg::nposmax;
        // The totals are taken from the panel and not added up from the cells, so they do not
        // depend on formatted text or on cells left blank.
        const auto &sum = panel.summen();
        setCell(s, Bart, QStringLiteral("Summen"));
        setCell(s, Text, QString());
        setCell(s, Menge, QString());
        setCell(s, EBetrag, QString());
        setCell(s, Betrag, amountText(sum.betrag));
        setCell(s, Anteil, amountText(sum.anteil));
        setCell(s, Bezahlt, amountText(sum.bezahlt));
        setCell(s, Offen, amountText(sum.offen));
        for (int c = 0; c < ColumnCount; ++c) {
            QTableWidgetItem *item = ctgBP->item(s, c);
            QFont f = item->font();
            f.setBold(true);
            item->setFont(f);
            item->setBackground(QColor(0xff, 0xff, 0xe0));
        }
        if (sum.offen > Money())
            ctgBP->item(s, Offen)->setForeground(Qt::red);

        // The overpayment boxes show only above 0. The text is written even while they are hidden,
        // so it is up to date when they appear.
        const bool over = panel.nsummeueber > Money();
        lblUeber->setVisible(over);
        txtUeber->setVisible(over);
        txtUeber->setText(amountText(panel.nsummeueber));
        // The waiver is offered only while something is open, and not for the youth office. Its
        // tick comes from the panel, so a change the panel makes to lverzichtbox shows at once.
        chkVerzicht->setVisible(panel.nsummeoffen > Money() && !panel.youthOffice());
        chkVerzicht->setChecked(panel.lverzichtbox);
        // Cleared after a completed step such as a change of payer or a booked payment. Callers
        // that answer a refused or partial entry pass false, so that the typed payment survives
        // the redraw.
        if (clearBoxes) {
            txtBetrag->clear();
            txtDatum->setValue(Value(QDate()));
            txtNotiz->clear();
        }
        fillReceipts();
        m_filling = false;
    }

    qint64 receiptKey(int row) const
    {
        // fillReceipts() keeps the receipt's number in the user data of the first column. A row of
        // -1 or one without an item gives 0, which callers take as no receipt.
        const QTableWidgetItem *item = row >= 0 ? lmZahlEing->item(row, 0) : nullptr;
        return item ? item->data(Qt::UserRole).toLongLong() : 0;
    }

    void fillReceipts()
    {
        QueryResult r;
        // Receipts of the youth office carry no address number, stored as 0 or as null, so both
        // are looked for. The brackets put around this condition below are needed: AND binds more
        // strongly than OR, and without them receipts of other vouchers with a null number would
        // appear.
        const QString payer = panel.youthOffice() ? QStringLiteral("z.adrnr = 0 OR z.adrnr IS NULL")
                                                  : QStringLiteral("z.adrnr = ?");
        // The parameters follow the order of the question marks: first the voucher, then the
        // address. The youth office condition has no second question mark, so no second value may
        // be added for it.
        Params params{m_voucher->ds.value(QStringLiteral("bgnr"))};
        if (!panel.youthOffice())
            params << Value(panel.getadressnr());
        // Emptied before the read, so that a failed read cannot leave the former payer's receipts
        // standing under the new one.
        lmZahlEing->setRowCount(0);
        // A list shown: unread, it stays empty after the reader's message; nothing is written from it.
        if (readDataRows(QStringLiteral("ze"), QStringLiteral("%d\\zahleing z"),
                         QStringLiteral("z.zenr, z.datum, z.betrag, z.notiz"),
                         QStringLiteral("z.bgnr = ? AND (") + payer + QStringLiteral(")"), params,
                         QStringLiteral("z.datum DESC, z.zenr DESC"), r) == ReadOutcome::Rows) {
            // The newest receipt comes first; of several on the same day, the one with the higher
            // zenr.
            lmZahlEing->setRowCount(int(r.rows.size()));
            for (int i = 0; i < r.rows.size(); ++i) {
                const QDate d = r.value(i, QStringLiteral("datum")).toDate();
                auto *first = new QTableWidgetItem(d.toString(QStringLiteral("dd.MM.yyyy")));
                first->setData(Qt::UserRole, r.value(i, QStringLiteral("zenr")).toInt());
                lmZahlEing->setItem(i, 0, first);
                lmZahlEing->setItem(
                    i, 1, new QTableWidgetItem(amountText(r.value(i, QStringLiteral("betrag")).toMoney())));
                lmZahlEing->setItem(
                    i, 2, new QTableWidgetItem(r.value(i, QStringLiteral("notiz")).toString().trimmed()));
            }
        }
        lmZahlEing->setVisible(lmZahlEing->rowCount() > 0);
    }

    // The panel keeps a plain pointer to this voucher. Members are destroyed in reverse order, so
    // declaring the voucher before the panel keeps it alive until the panel is gone.
    std::unique_ptr<boBBeleg> m_voucher;
    emzahlungseingang panel;
    bool m_filling = false;
    // False until the list of payers was read completely; openWith() then refuses to open the
    // form.
    bool m_payersRead = false;
    cbobeitragszahler *cboBZ;
    QTableWidget *ctgBP, *lmZahlEing;
    QLineEdit *txtBetrag, *txtNotiz, *txtUeber;
    xdatetextbox *txtDatum;
    QPushButton *cmdSetzen, *cmdSpeichern, *cmdReset, *cmdAbbrechen, *cmdZeDelete;
    QLabel *lblUeber;
    QCheckBox *chkVerzicht;
};

// One payment received: its date and note are corrected; payer and amount are shown only.
class demzahleing : public xform
{
public:
    explicit demzahleing(qint64 key)
    {
        presetDialog(*this, QStringLiteral("demzahleing"), QStringLiteral("Zahlungseingang"),
                     Value(QString()));
        lescapecloses = true;
        auto *lay = new QVBoxLayout(this);
        auto *grid = new QFormLayout;
        txtBZ = new QLineEdit(this);
        txtBZ->setObjectName(QStringLiteral("txtBZ"));
        txtBZ->setReadOnly(true);
        grid->addRow(QStringLiteral("Beitragszahler"), txtBZ);
        auto *amount = new QHBoxLayout;
        txtBetrag = new QLineEdit(this);
        txtBetrag->setObjectName(QStringLiteral("txtBetrag"));
        txtBetrag->setReadOnly(true);
        amount->addWidget(txtBetrag);
        amount->addWidget(new QLabel(QStringLiteral("Euro"), this));
        grid->addRow(QStringLiteral("Betrag"), amount);
        txtDatum = new xdatetextbox(QStringLiteral("txtDatum"), this);
        grid->addRow(QStringLiteral("Datum"), txtDatum);
        txtNotiz = new QLineEdit(this);
        txtNotiz->setObjectName(QStringLiteral("txtNotiz"));
        txtNotiz->setMaxLength(80);
        grid->addRow(QStringLiteral("Hinweis"), txtNotiz);
        lay->addLayout(grid);
        // Read after the boxes are built, because showpayment() writes into them. If it fails they
        // stay empty and openWith() keeps the form closed.
        m_ok = ze.read(Value(key));
        if (m_ok) {
            showpayment();
            QueryResult r;
            // Only the title and the payer's name shown: unread, they stay empty after the reader's message.
            if (readDataRows(QStringLiteral("ad"), QStringLiteral("%d\\adressen a"),
                             QStringLiteral("a.fname"), QStringLiteral("a.adrnr = ?"),
                             {ze.ds.value(QStringLiteral("adrnr"))}, QString(), r) == ReadOutcome::Rows) {
                // Without an address row, as for a receipt that carries no payer number, the name
                // box stays empty and the title remains the general one from presetDialog().
                const QString name = r.value(0, QStringLiteral("fname")).toString().trimmed();
                setWindowTitle(QStringLiteral("Zahlungseingang für ") + name);
                txtBZ->setText(name);
            }
        }
        OkCancelRow row;
        row.ok = {QStringLiteral("cmdOK"), QStringLiteral("Speichern")};
        const OkCancel buttons = addOkCancel(lay, this, row);
        connect(buttons.ok, &QPushButton::clicked, this, [this] {
            // Only date and note are put into the record. The amount shown is never read back from
            // its box, so saving cannot change it.
            ze.ds.set(QStringLiteral("datum"), txtDatum->value());
            ze.ds.set(QStringLiteral("notiz"), Value(txtNotiz->text()));
            // Another workstation's correction of the other box stays.
            const auto caption = [](const QString &f) {
                // Gives writeuseredit() the label of a field as the user sees it. Field names are
                // compared without regard to case, and a field that is not on the form has an
                // empty caption.
                return f.compare(u"datum", Qt::CaseInsensitive) == 0   ? QStringLiteral("Datum")
                       : f.compare(u"notiz", Qt::CaseInsensitive) == 0 ? QStringLiteral("Hinweis")
                                                                       : QString();
            };
            // The form closes only when the write succeeded. The function passed along reads the
            // record again under its own key and shows it, but leaves the boxes untouched if that
            // read fails.
            if (writeuseredit(ze, caption, [this] {
                    if (ze.read(ze.getkey(), true))
                        showpayment();
                }))
                closeForm();
        });
        connect(buttons.cancel, &QPushButton::clicked, this, &xform::closeForm);
    }

    bool openWith(const QList<Value> &params) override { return m_ok && xform::openWith(params); }

private:
    // The payment as read into the boxes.
    void showpayment()
    {
        // Used for the first display and again after a reread, so both show the record in the same
        // way. It overwrites whatever was typed into date and note.
        txtBetrag->setText(amountText(ze.ds.value(QStringLiteral("betrag")).toMoney()));
        txtDatum->setValue(ze.ds.value(QStringLiteral("datum")));
        txtNotiz->setText(ze.ds.value(QStringLiteral("notiz")).toString().trimmed());
    }

    boZahleing ze;
    bool m_ok = false;
    QLineEdit *txtBZ, *txtBetrag, *txtNotiz;
    xdatetextbox *txtDatum;
};

// The date a payment came in, asked before positions are marked paid.
class frmZahlungseingang : public xform
{
public:
    // Writes nothing itself: it hands the date back in ureturnvalue as text in the form
    // dd.MM.yyyy, and an empty text when cancelled. Whoever opens it must parse that text in the
    // same format and treat an empty one as no answer.
    frmZahlungseingang()
    {
        presetDialog(*this, QStringLiteral("frmZahlungseingang"), QStringLiteral("Zahlungseingang"),
                     Value(QString()));
        lescapecloses = true;
        auto *lay = new QVBoxLayout(this);
        lay->addWidget(new QLabel(
            QStringLiteral("Bitte geben Sie den Tag an, an dem der Zahlungseingang erfolgte."), this));
        auto *grid = new QFormLayout;
        txtDatum = new xdatetextbox(QStringLiteral("txtDatum"), this);
        txtDatum->setValue(Value(appContext().today()));
        grid->addRow(new QLabel(QStringLiteral("Zahlungseingang am:"), this), txtDatum);
        lay->addLayout(grid);
        OkCancelRow row;
        row.ok = {QStringLiteral("cmdOK"), QStringLiteral("Zahlungseingang setzen")};
        row.cancel = {QStringLiteral("cmdCancel"), QStringLiteral("Abbruch"), QChar(), true};
        const OkCancel buttons = addOkCancel(lay, this, row);
        connect(buttons.ok, &QPushButton::clicked, this, [this] {
            const QDate d = txtDatum->value().toDate();
            // The year comes from the program's own current day, the same source as the date
            // preset above, so preset and check agree.
            const int year = appContext().today().year();
            if (!d.isValid()) {
                MsgInfo(QStringLiteral("Bitte geben Sie an, wann der Zahlungseingang erfolgte!"));
                return;
            }
            // Catches mistyped years. If today is in 2024, dates from 01.01.2021 to 31.12.2025
            // pass, while 2020 and 2026 are refused. The test comes after the one for validity, as
            // an invalid date has no usable year.
            if (d.year() < year - 3 || d.year() > year + 1) {
                MsgInfo(QStringLiteral("Ungültige Datumsangabe!"));
                return;
            }
            ureturnvalue = Value(d.toString(QStringLiteral("dd.MM.yyyy")));
            closeForm();
        });
        connect(buttons.cancel, &QPushButton::clicked, this, [this] {
            ureturnvalue = Value(QString());
            closeForm();
        });
    }

    xdatetextbox *txtDatum;
};

// The open items and overpayments of a range of voucher months, single or grouped; leads to
// the child's voucher and to the payments received on it.
class dsfOffenePosten : public xform
{
public:
    // One tab of the list. The name selects the branch in search() and decides which buttons
    // apply; payer and child tell whether the view can be narrowed by those criteria.
    struct View
    {
        const char *name, *caption;
        bool payer, child;
    };
    // Tabs are added in this order and the tab index is used directly as the index here. A new
    // view also needs its branch in search(), because a name not tested there falls through to the
    // grouping by child and month.
    static constexpr View kViews[] = {
        {"dsfoffeneposten", "Offene Posten", true, true},
        {"dsfopbz", "je Beitragszahler", true, true},
        {"dsfopkind", "je Kind", false, true},
        {"dsfopkostenst", "je Kostenstelle", false, false},
        {"dsfopbart", "je Beitragsart", false, false},
        {"dsfopkindjm", "je Kind und Monat", true, true},
        {"dsfopueberz", "Überzahlungen", true, true},
    };

    // Builds the form only; the first search runs in Init(). From then on search() loads the
    // items, fills m_rows and draws the table from it, act() opens the child or the payments of
    // the chosen row, and print() builds its report from the loaded single items.
    dsfOffenePosten()
    {
        cname = QStringLiteral("dsfOffenePosten");
        setObjectName(cname);
        setWindowTitle(QStringLiteral("Offene Posten"));
        cmoduleid = QStringLiteral("bp");
        cmoduleperm = QStringLiteral("l");
        lmodal = false;
        auto *lay = new QVBoxLayout(this);
        tabs = new QTabBar(this);
        tabs->setObjectName(QStringLiteral("tabViews"));
        for (const View &v : kViews)
            tabs->addTab(QString::fromUtf8(v.caption));
        lay->addWidget(tabs);
        auto *criteria = new QFormLayout;
        txtKind = new QLineEdit(this);
        txtKind->setObjectName(QStringLiteral("txtKind"));
        criteria->addRow(QStringLiteral("Kind"), txtKind);
        txtBZ = new QLineEdit(this);
        txtBZ->setObjectName(QStringLiteral("txtBZ"));
        criteria->addRow(QStringLiteral("Beitragszahler"), txtBZ);
        txtFadNr = new QLineEdit(this);
        txtFadNr->setObjectName(QStringLiteral("txtFadNr"));
        criteria->addRow(getFADShortBez(), txtFadNr);
        // The debtor number exists where fees go to an accounting system.
        const QString exporter = opt::beitragsexport.value().toString().trimmed();
        // Without an accounting export, that is with the option empty, "0" or "false", the row is
        // hidden. The box then stays empty, and an empty debtor number lets every item through.
        criteria->setRowVisible(txtFadNr, !exporter.isEmpty() && exporter != u"0" && exporter != u"false");
        txtVon = new xdatetextbox(QStringLiteral("txtVon"), this);
        criteria->addRow(QStringLiteral("Rückwirkend von"), txtVon);
        txtBis = new xdatetextbox(QStringLiteral("txtBis"), this);
        criteria->addRow(QStringLiteral("bis"), txtBis);
        lay->addLayout(criteria);
        auto *search = new QPushButton(QStringLiteral("Suchen"), this);
        search->setObjectName(QStringLiteral("cmdSuchen"));
        lay->addWidget(search);
        list = new QTableWidget(this);
        list->setObjectName(QStringLiteral("lstOP"));
        list->setSelectionBehavior(QAbstractItemView::SelectRows);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        lay->addWidget(list, 1);
        auto *buttons = new QHBoxLayout;
        cmdEdit = new QPushButton(QStringLiteral("Ändern"), this);
        cmdEdit->setObjectName(QStringLiteral("cmdEdit"));
        cmdPay = new QPushButton(QStringLiteral("Zahl. Eingang"), this);
        cmdPay->setObjectName(QStringLiteral("cmdZahlEingang"));
        cmdPay->setToolTip(QStringLiteral("Ausgewählte Positionen als bezahlt kennzeichnen"));
        auto *cmdDelete = new QPushButton(QStringLiteral("Entfernen"), this);
        cmdDelete->setObjectName(QStringLiteral("cmdDelete"));
        auto *cmdPrint = new QPushButton(QStringLiteral("Drucken"), this);
        cmdPrint->setObjectName(QStringLiteral("cmdDsPrint"));
        buttons->addWidget(cmdEdit);
        buttons->addWidget(cmdPay);
        buttons->addWidget(cmdDelete);
        buttons->addWidget(cmdPrint);
        buttons->addStretch();
        lay->addLayout(buttons);

        // The search starts at 1 January of last year, for example 01.01.2023 during 2024. The end
        // date is left empty.
        txtVon->setValue(Value(QDate(appContext().today().year() - 1, 1, 1)));
        // Connected after the tabs were added, because the first tab already emits currentChanged
        // and would search in a half-built form. All boxes are enabled first, so that those the
        // former view had locked are free again.
        connect(tabs, &QTabBar::currentChanged, this, [this](int i) {
            const View &v = kViews[i];
            for (QLineEdit *e : {txtKind, txtBZ, txtFadNr})
                e->setEnabled(true);
            if (!v.child) {
                // Cleared as well as locked, because print() applies these texts whatever the
                // view; a leftover name in a locked box would still narrow the report. The text
                // does not come back when the user returns to another tab.
                txtKind->clear();
                txtKind->setEnabled(false);
            }
            if (!v.payer) {
                for (QLineEdit *e : {txtBZ, txtFadNr}) {
                    e->clear();
                    e->setEnabled(false);
                }
            }
            this->search();
        });
        // The button variable named search hides the method of the same name within this
        // constructor, so the method has to be called through this.
        connect(search, &QPushButton::clicked, this, [this] { this->search(); });
        connect(cmdDelete, &QPushButton::clicked, this,
                [] { MsgInfo(QStringLiteral("Offene Posten können nicht gelöscht werden!")); });
        connect(cmdEdit, &QPushButton::clicked, this, [this] { act(false); });
        connect(cmdPrint, &QPushButton::clicked, this, [this] { print(); });
        connect(cmdPay, &QPushButton::clicked, this, [this] { act(true); });
        connect(list, &QTableWidget::itemSelectionChanged, this, [this] { enableButtons(); });
    }

    bool Init(bool skipAfterInit = false) override
    {
        // Nothing is searched when the base form refuses to start.
        if (!xform::Init(skipAfterInit))
            return false;
        search();
        return true;
    }

    // A payment booked elsewhere in the program: the items are read again as they stand,
    // with the row that was chosen.
    void onmessage(const QString &subject, const QString &action, const Value &params) override
    {
        xform::onmessage(subject, action, params);
        // Other subjects are left to the base class. Before linit is set the form has not been
        // started, and Init() does the first search itself.
        if (subject != u"ZAHLEING" || !linit)
            return;
        // Remembered before search(), since clearing the table also drops the selection. The index
        // is checked afterwards because the list may have become shorter, for instance after its
        // last item was paid.
        const int row = list->currentRow();
        search();
        if (row >= 0 && row < list->rowCount())
            list->selectRow(row);
    }

    bool search() override
    {
        const QDate from = txtVon->value().toDate(), to = txtBis->value().toDate();
        const QString view = QString::fromLatin1(kViews[tabs->currentIndex()].name);
        // Read again at every search: a payment recorded meanwhile shows at once.
        boOP.getoffeneposten(from, to);
        // m_rows and the table are rebuilt together: entry r belongs to table row r, and act()
        // relies on it to find child and voucher.
        m_rows.clear();
        QStringList header;
        const QString kind = txtKind->text().trimmed(), payer = txtBZ->text().trimmed();
        // An empty criterion fits everything; otherwise the start of the name counts, without
        // regard to case. "mei" finds "Meier" but not "Obermeier".
        auto begins = [](const QString &text, const QString &prefix) {
            return prefix.isEmpty() || text.startsWith(prefix, Qt::CaseInsensitive);
        };
        const QString fad = txtFadNr->text().trimmed();
        // The debtor number must match as a whole: "123" finds 123 but not 1234. It is compared as
        // text, so "0123" does not find 123 either.
        auto debtor = [&fad](qint64 number) { return fad.isEmpty() || fad == QString::number(number); };
        auto anyBegins = [&](const QStringList &names) {
            // An item can carry several payer names and fits when one of them begins with the
            // text. The test for an empty criterion comes first, because any_of is false for an
            // empty list and items without names would drop out.
            return payer.isEmpty() || std::any_of(names.begin(), names.end(),
                                                  [&](const QString &n) { return begins(n, payer); });
        };
        if (view == u"dsfoffeneposten") {
            // The cells added below follow the order of these headings. Only items with an idnr
            // above 0 are taken, the same rule as in print().
            header = {QStringLiteral("Jahr"),          QStringLiteral("Monat"),
                      QStringLiteral("Kind"),          QStringLiteral("Beitragsart"),
                      QStringLiteral("Positionstext"), QStringLiteral("Beitragszahler"),
                      QStringLiteral("Betrag"),        QStringLiteral("bezahlt"),
                      QStringLiteral("offen")};
            for (const auto &it : boOP.curOP())
                if (it.idnr > 0 && begins(it.kindname, kind) && anyBegins(it.payerNames) &&
                    debtor(it.bzfadnr))
                    m_rows.append({{QString::number(it.bjahr), QString::number(it.bmonat), it.kindname,
                                    it.gebart, it.gebtext, it.bzname, amountText(it.betragbz),
                                    amountText(it.bezahltbz), amountText(it.offenbz)},
                                   it.kindnr,
                                   it.bgnr});
        } else if (view == u"dsfopueberz") {
            // Overpayments are a separate list with its own period, so they are fetched only when
            // their view is shown.
            boOP.getueberzahlungen(from, to);
            header = {QStringLiteral("Jahr"),           QStringLiteral("Monat"),  QStringLiteral("Kind"),
                      QStringLiteral("Beitragszahler"), QStringLiteral("Betrag"), QStringLiteral("bezahlt"),
                      QStringLiteral("Überzahlung")};
            for (const auto &o : boOP.curUE())
                if (o.idnr > 0 && begins(o.kindname, kind) && anyBegins(o.payerNames) && debtor(o.bzfadnr))
                    m_rows.append({{QString::number(o.bjahr), QString::number(o.bmonat), o.kindname, o.bzname,
                                    amountText(o.betragbz), amountText(o.bezahltbz), amountText(o.ueberbz)},
                                   o.kindnr,
                                   o.bgnr});
        } else {
            // The grouping calls take no period; they sum up the items loaded by getoffeneposten()
            // at the top, which therefore has to run first.
            if (view == u"dsfopkind")
                boOP.getopjekind();
            else if (view == u"dsfopbz")
                boOP.getopjebz();
            else if (view == u"dsfopkostenst")
                boOP.getopjekostenst();
            else if (view == u"dsfopbart")
                boOP.getopjebart();
            else
                boOP.getopjekindundperiode();
            // The key columns depend on the grouping just made, so their headings are taken from
            // it. The four amounts follow the keys, in headings and cells alike.
            const QStringList cols = boOP.curOPSColumns();
            for (const QString &c : cols)
                header << c;
            header << QStringLiteral("Menge") << QStringLiteral("Betrag") << QStringLiteral("bezahlt")
                   << QStringLiteral("offen");
            // indexOf() gives -1 for a column the grouping does not have. The matching criterion
            // is then skipped, and the row gets 0 as its child or voucher number, so act() has
            // nothing to open there.
            const int ki = int(cols.indexOf(QStringLiteral("kindname"))),
                      bz = int(cols.indexOf(QStringLiteral("bzname")));
            const int kn = int(cols.indexOf(QStringLiteral("kindnr"))),
                      bg = int(cols.indexOf(QStringLiteral("bgnr")));
            for (const auto &g : boOP.curOPS()) {
                if ((ki >= 0 && !begins(g.keys.at(ki), kind)) || (bz >= 0 && !begins(g.keys.at(bz), payer)))
                    continue;
                QStringList cells = g.keys;
                cells << amountText(g.menge) << amountText(g.betrag) << amountText(g.bezahlt)
                      << amountText(g.offen);
                m_rows.append({cells, kn >= 0 ? g.keys.at(kn).toLongLong() : 0,
                               bg >= 0 ? g.keys.at(bg).toLongLong() : 0});
            }
        }
        // clear() removes items, headings and selection but keeps the table's size, so columns,
        // headings and rows are set anew, in that order, before the cells go in.
        list->clear();
        list->setColumnCount(int(header.size()));
        list->setHorizontalHeaderLabels(header);
        list->setRowCount(int(m_rows.size()));
        for (int r = 0; r < m_rows.size(); ++r)
            for (int c = 0; c < m_rows.at(r).cells.size(); ++c)
                list->setItem(r, c, new QTableWidgetItem(m_rows.at(r).cells.at(c)));
        // Payments can be opened from the single items, the overpayments and the view by child and
        // month; the other views hide the button.
        cmdPay->setVisible(view == u"dsfoffeneposten" || view == u"dsfopueberz" || view == u"dsfopkindjm");
        // Called directly, so that the buttons fit the new view even if refilling the table
        // signals no change of selection.
        enableButtons();
        return true;
    }

private:
    // What the table shows in one row and where it leads. The numbers are kept beside the cells
    // because not every view shows them; 0 means there is nothing to open. Entries are found by
    // table row, so the table must not be sorted by the user without sorting this list too.
    struct Row
    {
        QStringList cells;
        qint64 kindnr = 0, bgnr = 0;
    };

    QString view() const { return QString::fromLatin1(kViews[tabs->currentIndex()].name); }

    void enableButtons()
    {
        // Both tests are needed, because a table can have a current row without any selected cell.
        const bool row = list->currentRow() >= 0 && !list->selectedItems().isEmpty();
        const QString v = view();
        // Rows by cost centre or fee type do not belong to one child, so there is no child's form
        // to open; act() repeats this rule.
        cmdEdit->setEnabled(row && v != u"dsfopkostenst" && v != u"dsfopbart");
        cmdPay->setEnabled(row);
    }

    // The single open items the criteria select, whatever the view, as the report reads them.
    void print()
    {
        if (!userAllowed(QStringLiteral("bp"), u'p')) {
            MsgInfo(noRightText());
            return;
        }
        Session *s = currentSession();
        // An empty table prints nothing. The items themselves come from boOP.curOP(), as the last
        // search loaded them, because rows of a grouped view lack the report's columns.
        if (m_rows.isEmpty() || !s || !s->isOpen()) {
            MsgInfo(dataIdMessage(QStringLiteral("bp"), QStringLiteral("_noentryselected")));
            return;
        }
        const QString kind = txtKind->text().trimmed(), payer = txtBZ->text().trimmed(),
                      fad = txtFadNr->text().trimmed();
        QueryResult rows;
        // The values added below must follow the order of these columns. Year and month are
        // declared as text like the names, which is why they are turned into strings there; the
        // three amounts stay amounts.
        for (const char *c : {"bjahr", "bmonat", "kindname", "gebart", "gebtext", "bzname"})
            rows.columns << ColumnInfo{QString::fromLatin1(c), u'C', 40, 0};
        for (const char *c : {"betragbz", "bezahltbz", "offenbz"})
            rows.columns << ColumnInfo{QString::fromLatin1(c), u'Y', 8, 4};
        for (const auto &it : boOP.curOP()) {
            // The same rules as in search(). The payer needs the test for an empty text because
            // any_of is false without names, while startsWith() with an empty text is true, so the
            // child needs none.
            const bool payerFits =
                payer.isEmpty() ||
                std::any_of(it.payerNames.begin(), it.payerNames.end(),
                            [&](const QString &n) { return n.startsWith(payer, Qt::CaseInsensitive); });
            if (it.idnr <= 0 || !it.kindname.startsWith(kind, Qt::CaseInsensitive) || !payerFits ||
                (!fad.isEmpty() && fad != QString::number(it.bzfadnr)))
                continue;
            rows.rows << QList<Value>{Value(QString::number(it.bjahr)),
                                      Value(QString::number(it.bmonat)),
                                      Value(it.kindname),
                                      Value(it.gebart),
                                      Value(it.gebtext),
                                      Value(it.bzname),
                                      Value(it.betragbz),
                                      Value(it.bezahltbz),
                                      Value(it.offenbz)};
        }
        const QString name = QStringLiteral("curop");
        // A cursor of this name left by an earlier run is dropped before the new one is made. The
        // report finds its rows by this name, so the cursor is dropped again only after DoReport()
        // has returned.
        cursor::drop(s->connection(), name);
        if (rows.rows.isEmpty() || !cursor::createFrom(s->connection(), name, rows)) {
            MsgInfo(dataIdMessage(QStringLiteral("bp"), QStringLiteral("_noentryselected")));
            return;
        }
        DoReport(QStringLiteral("op;;0192"), QString(), {}, name);
        cursor::drop(s->connection(), name);
    }

    // Opens the payments of the chosen row when pay is true, otherwise the child with the voucher.
    // Rights are tested before the selection, so a user without them gets the message about rights
    // even when no row is chosen.
    void act(bool pay)
    {
        const QString v = view();
        if (!pay && (v == u"dsfopkostenst" || v == u"dsfopbart"))
            return;
        if (!userAllowed(QStringLiteral("bp"), u'v')) {
            MsgInfo(QStringLiteral("Sie haben keine Berechtigung für diese Funktion!"));
            return;
        }
        // Applies only while a rights resolver is installed, and ends without a message.
        if (uiHooks().rightsResolver && userAllowed(QStringLiteral("ki"), u'-'))
            return;
        const int r = list->currentRow();
        // The row is checked against m_rows as well as the selection, since it is used as an index
        // there.
        if (r < 0 || r >= m_rows.size() || list->selectedItems().isEmpty()) {
            MsgInfo(dataIdMessage(QStringLiteral("bp"), QStringLiteral("_noentryselected")));
            return;
        }
        // A reference into m_rows, to be used only up to the call of doform(). Saving a payment in
        // the opened form sends "ZAHLEING", and the search that follows clears m_rows, after which
        // this row no longer exists.
        const Row &row = m_rows.at(r);
        if (pay) {
            if (row.bgnr > 0)
                formsRegistry().doform(QStringLiteral("frmEditZahlungseingang"), {Value(row.bgnr)});
            return;
        }
        // The voucher is passed as a text with the letter g before its number: child 12 and
        // voucher 345 give 12 and "g345". A grouped row without a voucher opens the child alone,
        // and one with neither number does nothing.
        if (row.bgnr > 0)
            formsRegistry().doform(
                QStringLiteral("frmkind"),
                {Value(row.kindnr), Value(QStringLiteral("g") + QString::number(row.bgnr))});
        else if (row.kindnr > 0)
            formsRegistry().doform(QStringLiteral("frmkind"), {Value(row.kindnr)});
    }

    // Loaded by search() and read again by print(), so the report covers the period of the last
    // search.
    booffeneposten boOP;
    QList<Row> m_rows;
    QTabBar *tabs;
    QLineEdit *txtKind, *txtBZ, *txtFadNr;
    xdatetextbox *txtVon, *txtBis;
    QTableWidget *list;
    QPushButton *cmdEdit, *cmdPay;
};

} // namespace

namespace detail {
// Ties the names used with doform() to their forms. The calls at the end bring in the related
// groups, so registering the payment forms also registers payers, journal, SEPA payments and bank
// changes.
void registerPaymentForms(FormFactory &factory)
{
    // Opened with a voucher number; any other value, or a voucher that cannot be read,
    // keeps the form closed.
    registerForm(factory, QStringLiteral("frmEditZahlungseingang"),
                 [](const QList<Value> &params) -> xform * {
                     // value(0) gives a default value when no parameter was passed, so a call
                     // without a voucher number is turned away by the next test instead of reading
                     // past the end.
                     const Value key = params.value(0);
                     if (!key.isNumeric() || key.toInt() <= 0)
                         return nullptr;
                     // Owned here until the form takes it over, so a voucher that cannot be read
                     // or has no number is freed on the early return. It has to be read before the
                     // form is built, because the constructor fills payers and grid from it.
                     auto voucher = std::make_unique<boBBeleg>();
                     if (!voucher->read(Value(key.toInt())) || !frmEditZahlungseingang::valid(*voucher))
                         return nullptr;
                     return new frmEditZahlungseingang(std::move(voucher));
                 });
    registerForm<frmZahlungseingang>(factory, QStringLiteral("frmZahlungseingang"));
    registerForm<demzahleing, qint64>(factory, QStringLiteral("demzahleing"));
    registerForm<dsfOffenePosten>(factory, QStringLiteral("dsfOffenePosten"));
    registerPayerForms(factory);
    registerJournalForms(factory);
    registerSepaPaymentForms(factory);
    registerBankChangeForms(factory);
}
} // namespace detail

} // namespace kita
