/*
 * Builds and runs four stacked bands that say who pays a child's fee: a main payer, two further
 * payers and a youth office. setbzbands() spreads the host's record over the bands, and
 * getbzdaten() writes payers, mandates and period flags back into it. Between the two, a choice in
 * a band goes through the band's own setter, then getbzdaten(), then refreshbeitraege(), which
 * hands the calculation to the host's callbacks. The set holds the voucher mode and the billing
 * month, and setheight() copies the mode into a band before it is shown. Heights decide how much
 * of a band is seen and which of its fields can be edited.
 */
#include "fees/forms/payerbands.h"

#include "data/datareader.h"
#include "fees/forms/debtorbox.h"
#include "sepa/smandat.h"
#include "ui/forms/addresscontrols.h"
#include "ui/forms/bankcontrols.h"
#include "ui/forms/clickfilter.h"
#include "ui/forms/controls.h"
#include "ui/formsregistry.h"
#include "ui/notavailable.h"
#include "ui/xformlogic.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/options.h"
#include "util/prompter.h"
#include "util/strings.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace kita {

namespace {

bool option(const OptionName &name)
{
    return istrue(name.value());
}

// A band opens when one of its parts is clicked or takes the focus.
void openonclick(QWidget *w, const std::function<void()> &open)
{
    onClick(w, open);
    onFocusIn(w, open);
}

QLabel *label(const QString &name, const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

void colourDate(xdatetextbox *box, const QColor &colour, bool bold)
{
    QPalette p = box->palette();
    p.setColor(QPalette::Text, colour);
    box->setPalette(p);
    QFont f = box->font();
    f.setBold(bold);
    box->setFont(f);
}

// The first row is empty, so a payer may have no payment kind. The "E" row exists only while the
// export option has text, which is appended to the caption: a setting of "X" gives "ExpX".
QList<QPair<Value, QString>> payKinds()
{
    QList<QPair<Value, QString>> rows{{Value(QString()), QString()},
                                      {Value(QStringLiteral("B")), QStringLiteral("Bar")}};
    const QString exp = opt::zahlartexport().trimmed();
    if (!exp.isEmpty())
        rows.append({Value(QStringLiteral("E")), QStringLiteral("Exp") + exp});
    rows.append({Value(QStringLiteral("L")), QStringLiteral("LS")});
    rows.append({Value(QStringLiteral("Ü")), QStringLiteral("ÜW")});
    return rows;
}

// The shortcut menu of a period's "bis" label on a monthly voucher.
void periodMenu(bool set, const std::function<void()> &toggle)
{
    const QString entry = set ? QStringLiteral("Ausnahme für Gültigkeitszeitraum wieder aufheben")
                              : QStringLiteral("Beitragsübernahme außerhalb dem Gültigkeitszeitraum setzen");
    // The menu has a single entry, so index 0 means it was chosen; with a different result the
    // period stays as it is.
    if (prompter().chooseMenu({MenuEntry{entry}}) == 0)
        toggle();
}

// The period's end caption of a band in the voucher mode: a double click turns the
// period off or on, a right click offers the same in a menu.
template <class Band> void periodclicks(Band *band, QLabel *caption)
{
    // The mode is tested at the click and not when the handlers are installed, because the same
    // band shows agreements and vouchers in turn.
    onDoubleClick(caption, [band] {
        if (band->lbelegmode)
            band->togglezeitraum();
    });
    onRightClick(caption, [band](const QPoint &) {
        if (band->lbelegmode)
            periodMenu(band->lzeitraumaus, [band] { band->togglezeitraum(); });
    });
}

// A band shown in its height (0 hidden, 2 with its second line) and enabled as its mode
// allows.
template <class Band> void showBandIn(Band &band, int height, bool readonly)
{
    // Height and read-only flag have to be stored before setenabled() runs, since it reads both to
    // decide which fields open up.
    band.nbandheight = height;
    band.lreadonly = readonly;
    band.setVisible(height > 0);
    band.line2->setVisible(height == 2);
    band.setenabled(!band.lbelegmode);
}

// A band's period switched off or on; the set then takes its payers and amounts anew.
template <class Band> void togglePeriod(Band &band, embzbands &set)
{
    // The flag must reach the record through getbzdaten() before the amounts are refreshed, so
    // that the calculation callbacks find the new state there. The host's changed() comes last,
    // when the figures are settled.
    band.lzeitraumaus = !band.lzeitraumaus;
    band.setzeitraumcolor();
    set.getbzdaten();
    set.refreshbeitraege();
    if (set.changed)
        set.changed();
}

// The dates of a band's period: blue and bold while the period is off, else black where
// they can be edited, and grey or (on a voucher, outside the billing month) red where not.
void colourPeriod(xdatetextbox *from, xdatetextbox *to, bool off, bool belegmode, const embzbands &set)
{
    if (off) {
        colourDate(from, QColor(0, 117, 234), true);
        colourDate(to, QColor(0, 117, 234), true);
        return;
    }
    // The first day of the billing month, or an invalid date without a year, in which case nothing
    // counts as outside. A month of 0 is taken as January.
    const QDate first = set.nbjahr > 0 ? QDate(set.nbjahr, qMax(1, set.nbmonat), 1) : QDate();
    const QDate von = from->value().toDate(), bis = to->value().toDate();
    // Red needs three things together: the field is disabled, the band is on a voucher and the
    // date lies outside the month. An enabled field stays black whatever its date.
    const auto colour = [&](xdatetextbox *b, bool outside) {
        if (b->isEnabled())
            colourDate(b, QColor(0, 0, 0), false);
        else
            colourDate(b, belegmode && outside ? QColor(192, 0, 0) : QColor(128, 128, 128), false);
    };
    // For March 2024 the first day is 1 March and the computed last day 31 March. A start of 1
    // April is later than that and counts as outside, a start of 31 March does not; an end of 29
    // February is before the first day and counts as outside.
    colour(from, first.isValid() && von.isValid() && von > first.addMonths(1).addDays(-1));
    colour(to, first.isValid() && bis.isValid() && bis < first);
}

} // namespace

// ---------------------------------------------------------------- payer band

embzband::embzband(embzbands *set, int band, const QString &prefix, QWidget *parent)
    : QFrame(parent), nbandid(band), m_set(set), m_prefix(prefix)
{
    // The band number chooses the object name and the title, while the prefix chooses the record
    // fields. Band 2 with the prefix "abz" is bound to "abzzahlart", "abzbetrag" and "abzaz", so
    // one class serves three payers without their fields mixing.
    setObjectName(band == 1   ? QStringLiteral("embz")
                  : band == 2 ? QStringLiteral("embza1")
                              : QStringLiteral("embza2"));
    setFrameShape(QFrame::StyledPanel);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 2, 4, 2);
    lay->setSpacing(2);
    auto *line1 = new QHBoxLayout;
    lblTitle = label(
        QStringLiteral("lblTitle"),
        band == 1 ? QStringLiteral("Beitragszahler") : QStringLiteral("Beitragszahler%1").arg(band), this);
    lblTitle->setMinimumWidth(100);
    cboZahlart = new xcombobox(QStringLiteral("cboZahlart"), this);
    cboZahlart->setRows(payKinds());
    cboZahlart->setToolTip(QStringLiteral("Zahlungsart (LS=Lastschrift, ÜW=Überweisung)"));
    cboZahlart->controlsource = prefix + QStringLiteral("zahlart");
    txtBZ = new xcombobox(QStringLiteral("txtBZ"), this);
    txtBZ->setMinimumWidth(200);
    cmdPick = new QPushButton(QStringLiteral("..."), this);
    cmdPick->setObjectName(QStringLiteral("cmdPickBZ"));
    cmdPick->setToolTip(QStringLiteral("(externen) Beitragszahler auswählen"));
    cmdPick->setFixedWidth(24);
    lblBetrag = label(QStringLiteral("lblBetrag"), QStringLiteral("Betrag"), this);
    txtBetBZ = new xmoneytextbox(QStringLiteral("txtBetBZ"), this);
    txtBetBZ->controlsource = prefix + QStringLiteral("betrag");
    txtBetBZ->setMaximumWidth(90);
    line1->addWidget(lblTitle);
    line1->addWidget(txtBZ, 1);
    line1->addWidget(cmdPick);
    line1->addWidget(cboZahlart);
    line1->addWidget(lblBetrag);
    line1->addWidget(txtBetBZ);
    lay->addLayout(line1);

    line2 = new QWidget(this);
    line2->setObjectName(QStringLiteral("line2"));
    auto *l2 = new QHBoxLayout(line2);
    l2->setContentsMargins(0, 0, 0, 0);
    txtFONr = new txtfadobjnr(QStringLiteral("txtFONr"), QStringLiteral("bg"), line2);
    txtFONr->cfadnrfield = prefix + QStringLiteral("fadnr");
    txtFONr->cfadidfield = prefix + QStringLiteral("fadid");
    txtFONr->cobjnrfield = prefix + QStringLiteral("objnr");
    txtFONr->cobjlabel = QStringLiteral("O-Nr.");
    txtFONr->setup();
    // These are functions rather than stored numbers, because child and payer change with each
    // record and each choice while the number box lives as long as the band.
    txtFONr->getkindnr = [this] { return nkindnr; };
    txtFONr->getadressnr = [this] { return nbznr; };
    txtFONr->afterwrite = [this] {
        if (m_set->storednumbers)
            m_set->storednumbers();
    };
    lblBank = label(QStringLiteral("lblBank"), QStringLiteral("IBAN"), line2);
    txtBank = new xibantextbox(QStringLiteral("txtBank"), line2);
    // The account shown here is taken from the payer's address and is not edited in place; the
    // button beside it opens the form for changing it.
    txtBank->setReadOnly(true);
    txtBank->setMinimumWidth(190);
    cmdChangeKTO = new QPushButton(QStringLiteral("BV"), line2);
    cmdChangeKTO->setObjectName(QStringLiteral("cmdChangeKTO"));
    cmdChangeKTO->setToolTip(QStringLiteral("Bankverbindung des Beitragszahlers ändern"));
    cmdChangeKTO->setFixedWidth(30);
    chbBzInBp = new xcheckbox(QStringLiteral("chbBzInBp"), QStringLiteral("Betrag je Position"), line2);
    lblVon = label(QStringLiteral("lblVon"), QStringLiteral("von"), line2);
    txtJAVon = new xdatetextbox(QStringLiteral("txtJAVon"), line2);
    lblBis = label(QStringLiteral("lblBis"), QStringLiteral("bis"), line2);
    txtJABis = new xdatetextbox(QStringLiteral("txtJABis"), line2);
    txtAZ = new xtextbox(QStringLiteral("txtAZ"), line2);
    txtAZ->maxLen(30);
    txtAZ->controlsource = prefix + QStringLiteral("az");
    l2->addWidget(txtFONr, 2);
    l2->addWidget(lblBank);
    l2->addWidget(txtBank, 2);
    l2->addWidget(cmdChangeKTO);
    l2->addWidget(txtAZ, 1);
    l2->addWidget(chbBzInBp);
    l2->addWidget(lblVon);
    l2->addWidget(txtJAVon);
    l2->addWidget(lblBis);
    l2->addWidget(txtJABis);
    lay->addWidget(line2);
    if (band == 1) {
        // The main payer takes what the others leave; it has no period.
        for (QWidget *w : {static_cast<QWidget *>(chbBzInBp), static_cast<QWidget *>(lblVon),
                           static_cast<QWidget *>(txtJAVon), static_cast<QWidget *>(lblBis),
                           static_cast<QWidget *>(txtJABis)})
            w->hide();
    } else {
        chbBzInBp->controlsource = prefix + QStringLiteral("inbp");
        txtJAVon->controlsource = prefix + QStringLiteral("von");
        txtJABis->controlsource = prefix + QStringLiteral("bis");
        // A period that is open at either end passes. With both dates set, 1 May to 30 April is
        // refused with a message and 1 May to 1 May is accepted; what MsgInfo() returns becomes
        // the result of the check.
        txtJABis->check([this](InputControl &) {
            const QDate von = txtJAVon->value().toDate(), bis = txtJABis->value().toDate();
            if (von.isValid() && bis.isValid() && bis < von)
                return MsgInfo(QStringLiteral("Das Ende des Zeitraums kann nicht vor dem Beginn liegen!"));
            return true;
        });
        periodclicks(this, lblBis);
    }
    const auto open = [this] { m_set->openband(nbandid); };
    for (QWidget *w :
         {static_cast<QWidget *>(this), static_cast<QWidget *>(lblTitle), static_cast<QWidget *>(lblBetrag)})
        openonclick(w, open);
    // This loop has to stay below the creation of the controls, as it finds only children that
    // already exist. It also reaches the inner fields of txtFONr. Labels are left out because
    // lblBis and lblBank have click actions of their own.
    for (QWidget *w : findChildren<QWidget *>())
        if (w->focusPolicy() != Qt::NoFocus && !qobject_cast<QLabel *>(w))
            openonclick(w, open);
    onDoubleClick(lblBank, [this] {
        const Record *r = m_set->record ? m_set->record() : nullptr;
        if (r)
            MsgInfo(QStringLiteral("Kind: ") + QString::number(r->value(QStringLiteral("kindnr")).toInt()) +
                    QStringLiteral(" Beleg: ") + QString::number(r->value(QStringLiteral("bgnr")).toInt()) +
                    QStringLiteral(" Vorlage: ") + QString::number(r->value(QStringLiteral("bvnr")).toInt()));
    });

    // Qt sends activated when the user picks an entry, not when the code sets the index. The
    // m_loading test additionally keeps a list that is being refilled from being taken for a
    // choice.
    connect(txtBZ, &QComboBox::activated, this, [this](int i) {
        if (!m_loading)
            choose(txtBZ->itemData(i).toLongLong());
    });
    // Another payment kind changes which mandate applies and whether the account or the AZ field
    // is shown, so the payer's details are worked out again for the same address.
    connect(cboZahlart, &QComboBox::activated, this, [this] {
        if (!m_loading)
            setbeitragszahlerinfo();
    });
    connect(cmdPick, &QPushButton::clicked, this, [this] {
        const QString form = QStringLiteral("dpfBZahler");
        if (!formsRegistry().factory() || !formsRegistry().factory()->contains(form)) {
            showNotAvailable(form);
            return;
        }
        // The pick list hands the chosen address over through the address slot.
        pickadressslot() = 0;
        formsRegistry().doform(form, {Value(QString()), Value(qint64(0))});
        // The slot is emptied right after reading, so that the number cannot be taken up again by
        // a later pick. The 0 stored before the form opened, or an empty slot, means that nothing
        // was chosen, and the band keeps its payer.
        const qint64 picked = pickadressslot().value_or(0);
        pickadressslot().reset();
        if (picked > 0)
            choose(picked);
    });
    connect(cmdChangeKTO, &QPushButton::clicked, this, [this] {
        // Without a payer there is no account to change. The host must also be able to finish its
        // current edit first; if endedit is not set or returns false, the form does not open.
        if (nbznr <= 0 || !m_set->endedit || !m_set->endedit())
            return;
        const QString form = QStringLiteral("demBZSEPABankverbindung");
        if (!formsRegistry().factory() || !formsRegistry().factory()->contains(form)) {
            showNotAvailable(form);
        } else {
            // The record is fetched only now, after endedit(), and may be null; the form then gets
            // an empty value in place of the voucher number.
            const Record *r = m_set->record ? m_set->record() : nullptr;
            const qint64 smnr = formsRegistry()
                                    .doform(form, {Value(nbznr), Value(nsmnr), Value(nkindnr),
                                                   r ? r->value(QStringLiteral("bgnr")) : Value()})
                                    .toInt();
            // A result of 0 or the mandate already held changes nothing. A new number is stored
            // after refreshedit(), because a refresh that reloads the bands sets nsmnr from the
            // record and would overwrite an earlier assignment.
            if (smnr > 0 && smnr != nsmnr) {
                if (m_set->refreshedit)
                    m_set->refreshedit();
                nsmnr = smnr;
            }
        }
        // Runs whether or not a new mandate came back, so that an account changed in the form
        // shows up even if the mandate number stayed the same.
        setbeitragszahlerinfo();
    });
    // The typed amount is pushed before the refresh, as the other payers' shares are calculated
    // from what has been handed on by then.
    connect(txtBetBZ, &QLineEdit::editingFinished, this, [this] {
        txtBetBZ->push();
        m_set->refreshbeitraege();
    });
    // The flag goes straight into the record, then setenabled() locks or frees the amount field to
    // match, and only then are the amounts worked out: with the box ticked the amount is no longer
    // typed here.
    connect(chbBzInBp, &QCheckBox::clicked, this, [this](bool on) {
        if (Record *r = m_set->record ? m_set->record() : nullptr)
            r->set(m_prefix + QStringLiteral("inbp"), Value(on));
        setenabled(!lbelegmode);
        m_set->refreshbeitraege();
    });
}

// Rebuilds the choice list for the current child: an empty entry with number 0, the persons linked
// to the child in "erzber" and, if it is not among them, the address to keep. nkindnr must be set
// beforehand; with 0 the first read is skipped.
void embzband::fillpayers(qint64 keep)
{
    m_loading = true;
    QList<QPair<Value, QString>> rows{{Value(qint64(0)), QString()}};
    QueryResult r;
    if (nkindnr > 0 && readDataRows(QStringLiteral("eb"),
                                    QStringLiteral("%d\\erzber e JOIN %d\\adressen a ON a.adrnr = e.adrnr"),
                                    QStringLiteral("a.adrnr, a.name, a.vorname, e.bezzukind"),
                                    QStringLiteral("e.kindnr = ?"), {Value(nkindnr)},
                                    QStringLiteral("e.idnr"), r) == ReadOutcome::Rows)
        for (int i = 0; i < r.size(); ++i) {
            QString text =
                cwc(r.value(i, QStringLiteral("name")).toString().trimmed(),
                    r.value(i, QStringLiteral("vorname")).toString().trimmed(), QStringLiteral(", "));
            // The relation is put in brackets behind the name, as in "Name, Vorname (Mutter)".
            // getbzname() looks for exactly this suffix, so the two have to change together.
            const QString rel = r.value(i, QStringLiteral("bezzukind")).toString().trimmed();
            if (!rel.isEmpty())
                text += QStringLiteral(" (") + rel + u')';
            rows.append({r.value(i, QStringLiteral("adrnr")), text});
        }
    // With no payer to keep, nothing has to be looked up. Otherwise a payer who is not linked to
    // the child, say address 57, is read on its own and appended without a relation.
    bool found = keep <= 0;
    for (const auto &row : rows)
        found = found || row.first.toInt() == keep;
    QueryResult a;
    if (!found && readDataRows(QStringLiteral("ad"), QStringLiteral("%d\\adressen a"),
                               QStringLiteral("a.name, a.vorname"), QStringLiteral("a.adrnr = ?"),
                               {Value(keep)}, QString(), a) == ReadOutcome::Rows)
        rows.append({Value(keep),
                     cwc(a.value(0, QStringLiteral("name")).toString().trimmed(),
                         a.value(0, QStringLiteral("vorname")).toString().trimmed(), QStringLiteral(", "))});
    txtBZ->clear();
    for (const auto &row : rows)
        txtBZ->addItem(row.second, QVariant::fromValue(row.first.toInt()));
    // findData() gives -1 for an address missing from the list, and max turns that into the empty
    // entry at 0. The payer is not lost by this: getbzdaten() saves nbznr and not the entry shown.
    txtBZ->setCurrentIndex(std::max(0, txtBZ->findData(QVariant::fromValue(keep))));
    m_loading = false;
}

// Child and payer are stored first because the list and the mandate lookup depend on them. Payment
// kind and mandate come in as arguments, so the result does not depend on whether the combo box
// already shows the new record.
void embzband::setbeitragszahler(qint64 adrnr, qint64 kindnr, const QString &zahlart, qint64 smnr, bool zraus)
{
    nkindnr = kindnr;
    lzeitraumaus = zraus;
    nbznr = adrnr;
    fillpayers(adrnr);
    setbeitragszahlerinfo(adrnr, zahlart, smnr);
    setzeitraumcolor();
}

// Takes over a payer chosen by the user. The mandate is passed as 0 because the former payer's
// mandate must not carry over, which leads to a fresh lookup for a direct debit, and the period is
// switched on again. The record is updated before the amounts are recalculated.
void embzband::choose(qint64 adrnr)
{
    setbeitragszahler(adrnr, nkindnr, cboZahlart->value().toString(), 0, false);
    txtFONr->askforreset(adrnr);
    m_set->getbzdaten();
    m_set->refreshbeitraege();
    if (m_set->changed)
        m_set->changed();
}

// Works out the details again for the payer, kind and mandate held now. The mandate is passed
// along, so one still valid is kept instead of being searched for anew.
void embzband::setbeitragszahlerinfo()
{
    setbeitragszahlerinfo(nbznr, cboZahlart->value().toString(), nsmnr);
}

// Settles the mandate and the fields that go with the payment kind. For "L", mandate 12 is kept if
// it can be read and becomes 0 if not, while 0 starts a search by address and child. For other
// kinds the number passes through unchanged, so switching from "L" to "B" and back still has 12 to
// test.
void embzband::setbeitragszahlerinfo(qint64 adrnr, const QString &zahlart, qint64 smnr)
{
    nbznr = adrnr;
    // Cleared on each call, so that the external state of a previous payer does not stick to the
    // next one.
    txtFONr->lexternbz = false;
    const QString kind = zahlart.trimmed();
    if (adrnr > 0) {
        QueryResult r;
        if (readDataRows(QStringLiteral("ad"), QStringLiteral("%d\\adressen a"),
                         QStringLiteral("a.iban, a.bzahler, a.extadrnr, a.extadrid"),
                         QStringLiteral("a.adrnr = ?"), {Value(adrnr)}, QString(), r) == ReadOutcome::Rows) {
            // An external payer brings debtor numbers from the address, but only with the option
            // on and the band not read-only. If the address holds no positive number, setvalues()
            // is skipped and the fields keep what they have.
            if (r.value(0, QStringLiteral("bzahler")).toBool() && option(opt::externbzdebitor) &&
                !lreadonly) {
                txtFONr->lexternbz = true;
                if (r.value(0, QStringLiteral("extadrnr")).toInt() > 0)
                    txtFONr->setvalues(r.value(0, QStringLiteral("extadrnr")).toInt(),
                                       r.value(0, QStringLiteral("extadrid")).toString(), Value(), true);
            }
            txtBank->setValue(kind == u"L" ? r.value(0, QStringLiteral("iban")) : Value(QString()));
        }
        if (kind == u"L") {
            xsepamandat m;
            if (smnr > 0)
                nsmnr = m.getmandat(smnr) ? smnr : 0;
            else
                nsmnr = m.getmandatofadress(adrnr, nkindnr);
        } else {
            nsmnr = smnr;
        }
    } else {
        txtBank->setValue(Value(QString()));
        nsmnr = smnr;
    }
    // lblBank serves two fields that exclude each other: it reads "IBAN" beside the account for
    // "L" and "AZ" beside txtAZ for other kinds. Without a payer both fields and the label
    // disappear.
    const bool payer = adrnr > 0;
    const bool az = payer && kind != u"L";
    txtBank->setVisible(payer && kind == u"L");
    cmdChangeKTO->setVisible(payer && !lbelegmode);
    txtAZ->setVisible(az);
    lblBank->setText(az ? QStringLiteral("AZ") : QStringLiteral("IBAN"));
    lblBank->setVisible(payer);
}

// The short form depends on the relation in brackets and covers mother and father only; for
// another relation, or a payer appended without one, the full text of the entry is returned.
QString embzband::getbzname(bool shortName) const
{
    const QString t = txtBZ->currentText().trimmed();
    if (shortName && t.contains(QStringLiteral("(Mutter)")))
        return QStringLiteral("Mutter");
    if (shortName && t.contains(QStringLiteral("(Vater)")))
        return QStringLiteral("Vater");
    return t;
}

void embzband::showband(int height, bool readonly)
{
    showBandIn(*this, height, readonly);
}

// The first line follows the argument alone, while fields on the second line also need the full
// height of 2. The AZ, the period and the per-position box are further limited to agreements, so
// they stay locked on a voucher even if the argument is true.
void embzband::setenabled(bool on)
{
    const bool full = nbandheight == 2;
    const bool agreement = !lbelegmode;
    cboZahlart->setEnabled(on);
    txtBZ->setEnabled(on);
    cmdPick->setEnabled(on);
    const bool may = userAllowed(QStringLiteral("bp"), u'1');
    // The two number fields are set apart from their container because of the user right. In Qt a
    // disabled parent locks its children, while a child disabled by itself stays locked when the
    // parent is enabled, so the right holds in either case.
    txtFONr->txtFADNr->setEnabled(on && may);
    txtFONr->txtObjNr->setEnabled(on && may);
    txtFONr->setEnabled(on && full);
    cmdChangeKTO->setEnabled(on && full);
    chbBzInBp->setEnabled(on && full && agreement);
    txtAZ->setEnabled(on && full && agreement);
    txtJAVon->setEnabled(on && full && agreement);
    txtJABis->setEnabled(on && full && agreement);
    // The amount does not follow the argument. It is locked for band 1, which takes the remainder,
    // and while amounts are given per position. isHidden() is true only for a box hidden
    // explicitly, so a collapsed second line does not lock the amount.
    txtBetBZ->setEnabled(agreement && nbandid != 1 && !chbBzInBp->isHidden() && !chbBzInBp->isChecked());
    // Has to come last: the colours depend on whether the date fields are enabled at this moment.
    setzeitraumcolor();
}

void embzband::togglezeitraum()
{
    togglePeriod(*this, *m_set);
}

void embzband::setzeitraumcolor()
{
    // The main payer's dates are hidden and bound to no field, so there is no period to colour.
    if (nbandid == 1)
        return;
    colourPeriod(txtJAVon, txtJABis, lzeitraumaus, lbelegmode, *m_set);
}

// ---------------------------------------------------------------- youth-office band

embzjaband::embzjaband(embzbands *set, QWidget *parent) : QFrame(parent), m_set(set)
{
    setObjectName(QStringLiteral("emja"));
    setFrameShape(QFrame::StyledPanel);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 2, 4, 2);
    lay->setSpacing(2);
    auto *line1 = new QHBoxLayout;
    chbjazahlt = new xcheckbox(QStringLiteral("chbjazahlt"), QStringLiteral("Jugendamt"), this);
    chbjazahlt->controlsource = QStringLiteral("jazahlt");
    chbjazahlt->setMinimumWidth(100);
    cboJugAmt = new xcombobox(QStringLiteral("cboJugAmt"), this);
    cboJugAmt->setMinimumWidth(200);
    auto *lblBetrag = label(QStringLiteral("lblBetrag"), QStringLiteral("Betrag"), this);
    txtBetJA = new xmoneytextbox(QStringLiteral("txtBetJA"), this);
    txtBetJA->controlsource = QStringLiteral("jabetrag");
    txtBetJA->setMaximumWidth(90);
    line1->addWidget(chbjazahlt);
    line1->addWidget(cboJugAmt, 1);
    line1->addWidget(lblBetrag);
    line1->addWidget(txtBetJA);
    lay->addLayout(line1);
    line2 = new QWidget(this);
    line2->setObjectName(QStringLiteral("line2"));
    auto *l2 = new QHBoxLayout(line2);
    l2->setContentsMargins(0, 0, 0, 0);
    txtFONr = new txtfadobjnr(QStringLiteral("txtFONr"), QStringLiteral("bg"), line2);
    txtFONr->cfadnrfield = QStringLiteral("jafadnr");
    txtFONr->cfadidfield = QStringLiteral("jafadid");
    txtFONr->cobjnrfield = QStringLiteral("jaobjnr");
    txtFONr->cobjlabel = QStringLiteral("O-Nr.");
    txtFONr->lja = true;
    txtFONr->setup();
    txtFONr->setEnabled(false);
    chbJAInBp = new xcheckbox(QStringLiteral("chbJAInBp"), QStringLiteral("Betrag je Position"), line2);
    chbJAInBp->controlsource = QStringLiteral("jainbp");
    // Lets the office's amount be altered on a single voucher. It starts hidden; setenabled()
    // shows it on a voucher that is not read-only, as long as the amount is not given per
    // position.
    chbJABetVar =
        new xcheckbox(QStringLiteral("chbJABetVar"), QStringLiteral("Betrag für diesen Monat ändern"), line2);
    chbJABetVar->controlsource = QStringLiteral("jabetvar");
    chbJABetVar->hide();
    lblVon = label(QStringLiteral("lblVon"), QStringLiteral("genehmigt von"), line2);
    txtJAVon = new xdatetextbox(QStringLiteral("txtJAVon"), line2);
    txtJAVon->controlsource = QStringLiteral("jazahltvon");
    lblBis = label(QStringLiteral("lblBis"), QStringLiteral("bis"), line2);
    txtJABis = new xdatetextbox(QStringLiteral("txtJABis"), line2);
    txtJABis->controlsource = QStringLiteral("jazahltbis");
    lblAZ = label(QStringLiteral("lblAZ"), QStringLiteral("AZ"), line2);
    txtAZ = new xtextbox(QStringLiteral("txtAZ"), line2);
    txtAZ->maxLen(30);
    txtAZ->controlsource = QStringLiteral("jaaz");
    l2->addWidget(txtFONr, 2);
    l2->addWidget(chbJAInBp);
    l2->addWidget(chbJABetVar);
    l2->addWidget(lblVon);
    l2->addWidget(txtJAVon);
    l2->addWidget(lblBis);
    l2->addWidget(txtJABis);
    l2->addWidget(lblAZ);
    l2->addWidget(txtAZ, 1);
    lay->addWidget(line2);
    txtJABis->check([this](InputControl &) {
        const QDate von = txtJAVon->value().toDate(), bis = txtJABis->value().toDate();
        if (von.isValid() && bis.isValid() && bis < von)
            return MsgInfo(
                QStringLiteral("Das Ende des Genehmigungszeitraums kann nicht vor dem Beginn liegen!"));
        return true;
    });
    // The list of offices does not depend on the child, so it is filled here and setja() merely
    // selects in it, whereas the payer bands rebuild their list for each child.
    filljalist();
    const auto open = [this] { m_set->openband(4); };
    openonclick(this, open);
    for (QWidget *w : findChildren<QWidget *>())
        if (!qobject_cast<QLabel *>(w) && w->focusPolicy() != Qt::NoFocus)
            openonclick(w, open);
    periodclicks(this, lblBis);
    onClick(lblAZ, [this] {
        const Record *r = m_set->record ? m_set->record() : nullptr;
        if (r)
            MsgInfo(QStringLiteral("Kind: ") + QString::number(r->value(QStringLiteral("kindnr")).toInt()) +
                    QStringLiteral(" Beleg: ") + QString::number(r->value(QStringLiteral("bgnr")).toInt()) +
                    QStringLiteral(" Vorlage: ") + QString::number(r->value(QStringLiteral("bvnr")).toInt()));
    });
    // setjadaten() brings the office's numbers into the fields first; getbzdaten() then reads the
    // office from the combo box, which already stands on the new entry when this signal arrives.
    connect(cboJugAmt, &QComboBox::activated, this, [this](int i) {
        if (m_loading)
            return;
        setjadaten(cboJugAmt->itemData(i).toLongLong());
        m_set->getbzdaten();
        m_set->refreshbeitraege();
        if (m_set->changed)
            m_set->changed();
    });
    connect(txtBetJA, &QLineEdit::editingFinished, this, [this] {
        txtBetJA->push();
        m_set->refreshbeitraege();
    });
    // Both boxes write their own field, named by controlsource, and then have the band enabled
    // anew: the first locks the amount, the second can free it on a voucher. c is captured by
    // value, as the loop variable is gone when the click comes.
    for (xcheckbox *c : {chbJAInBp, chbJABetVar})
        connect(c, &QCheckBox::clicked, this, [this, c](bool on) {
            if (Record *r = m_set->record ? m_set->record() : nullptr)
                r->set(c->controlsource, Value(on));
            setenabled(!lbelegmode);
            m_set->refreshbeitraege();
        });
    // The approval period counts in the calculation, so leaving either date field hands the date
    // on and refreshes the amounts.
    for (xdatetextbox *d : {txtJAVon, txtJABis})
        connect(d, &QLineEdit::editingFinished, this, [this, d] {
            d->push();
            m_set->refreshbeitraege();
        });
}

void embzjaband::filljalist()
{
    m_loading = true;
    cboJugAmt->clear();
    // The empty entry with number 0 stands for no office. It has to be the first one, because
    // setja() falls back to index 0 for a number it cannot find.
    cboJugAmt->addItem(QString(), QVariant::fromValue(qint64(0)));
    QueryResult r;
    if (readDataRows(QStringLiteral("ja"), QStringLiteral("%d\\jugamt j"), QStringLiteral("j.janr, j.bez"),
                     QString(), {}, QStringLiteral("j.bez"), r) == ReadOutcome::Rows)
        for (int i = 0; i < r.size(); ++i)
            cboJugAmt->addItem(r.value(i, QStringLiteral("bez")).toString().trimmed(),
                               QVariant::fromValue(r.value(i, QStringLiteral("janr")).toInt()));
    m_loading = false;
}

// Shows the record's office without treating it as a choice by the user: nothing is written back
// and no amounts are recalculated. The entry selected here matters beyond display, since
// getbzdaten() takes the office number from it.
void embzjaband::setja(qint64 janr, bool zraus)
{
    lzeitraumaus = zraus;
    m_loading = true;
    cboJugAmt->setCurrentIndex(std::max(0, cboJugAmt->findData(QVariant::fromValue(janr))));
    m_loading = false;
    setjadaten(janr);
    setzeitraumcolor();
}

// Fetches the office's debtor and object numbers. With janr 0 nothing is read and the outcome is
// None, so the numbers are cleared, unlike after a failed read.
void embzjaband::setjadaten(qint64 janr)
{
    qint64 fadnr = 0, objnr = 0;
    QString fadid;
    QueryResult r;
    const ReadOutcome read = janr > 0
                                 ? readDataRows(QStringLiteral("ja"), QStringLiteral("%d\\jugamt j"),
                                                QStringLiteral("j.fadnr, j.fadid, j.objnr"),
                                                QStringLiteral("j.janr = ?"), {Value(janr)}, QString(), r)
                                 : ReadOutcome::None;
    // The office's numbers not read (told by the reader) are not none: the fields keep what
    // they show rather than a 0 that would be saved.
    if (read == ReadOutcome::Failed)
        return;
    if (read == ReadOutcome::Rows) {
        fadnr = r.value(0, QStringLiteral("fadnr")).toInt();
        fadid = r.value(0, QStringLiteral("fadid")).toString();
        objnr = r.value(0, QStringLiteral("objnr")).toInt();
    }
    // With numbers kept per child, the office's general number must not replace the child's own
    // one. The same two options let a permitted user edit these fields in setenabled(). An object
    // number of 0 is shown as empty text.
    if (!option(opt::jafadnrjekind))
        txtFONr->setfadnr(fadnr, fadid);
    if (!option(opt::jaobjnrjekind))
        txtFONr->txtObjNr->setValue(Value(objnr != 0 ? QString::number(objnr) : QString()));
}

QString embzjaband::getbzname() const
{
    return cboJugAmt->currentText().trimmed();
}

void embzjaband::showband(int height, bool readonly)
{
    showBandIn(*this, height, readonly);
}

// On an agreement the argument is true and the amount is free unless it is given per position. On
// a voucher the argument is false: the amount stays locked until chbJABetVar is ticked, and that
// box appears only if the voucher is not read-only.
void embzjaband::setenabled(bool on)
{
    const bool full = nbandheight == 2;
    const bool agreement = !lbelegmode;
    chbjazahlt->setEnabled(on);
    cboJugAmt->setEnabled(on);
    if (chbJAInBp->isChecked()) {
        txtBetJA->setEnabled(false);
        chbJABetVar->hide();
    } else {
        txtBetJA->setEnabled(on || (lbelegmode && !lreadonly && chbJABetVar->isChecked()));
        chbJABetVar->setVisible(lbelegmode && !lreadonly);
    }
    chbJAInBp->setEnabled(on && full && agreement);
    txtJAVon->setEnabled(on && full && agreement);
    txtJABis->setEnabled(on && full && agreement);
    txtAZ->setEnabled(on && full && agreement);
    // The office's numbers are of use for the fee export, so they show only on agreements and with
    // that option on.
    txtFONr->setVisible(agreement && option(opt::beitragsexport));
    const bool may = userAllowed(QStringLiteral("bp"), u'1');
    txtFONr->setEnabled(on && full && agreement);
    txtFONr->txtFADNr->setEnabled(on && full && agreement && option(opt::jafadnrjekind) && may);
    txtFONr->txtObjNr->setEnabled(on && full && agreement && option(opt::jaobjnrjekind) && may);
    setzeitraumcolor();
}

void embzjaband::togglezeitraum()
{
    togglePeriod(*this, *m_set);
}

void embzjaband::setzeitraumcolor()
{
    colourPeriod(txtJAVon, txtJABis, lzeitraumaus, lbelegmode, *m_set);
}

// ---------------------------------------------------------------- the set

embzbands::embzbands(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("emBZahler"));
    m_stack = new QVBoxLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->setSpacing(2);
    // The stretch comes first and pushes everything down. Below it follow the options row, the
    // office, the third and second payer and, at the bottom, the main payer.
    m_stack->addStretch(1);
    m_options = new QWidget(this);
    m_options->setObjectName(QStringLiteral("cntOptions"));
    auto *ol = new QHBoxLayout(m_options);
    ol->setContentsMargins(0, 0, 0, 0);
    chbJAZahlt =
        new QCheckBox(QStringLiteral("Jugendamt übernimmt (Teil-)Betrag der Betreuungskosten"), m_options);
    chbJAZahlt->setObjectName(QStringLiteral("chbJAZahlt"));
    chbJAZahlt->setToolTip(QStringLiteral("Jugenamt übernimmt (Teil-)Kosten der Betreuung"));
    cmdAddBZ = new QPushButton(QStringLiteral("Weiterer Beitragszahler"), m_options);
    cmdAddBZ->setObjectName(QStringLiteral("cmdAddBZ"));
    ol->addWidget(chbJAZahlt);
    ol->addStretch(1);
    ol->addWidget(cmdAddBZ);
    m_stack->addWidget(m_options);
    emja = new embzjaband(this, this);
    embza2 = new embzband(this, 3, QStringLiteral("wbz"), this);
    embza1 = new embzband(this, 2, QStringLiteral("abz"), this);
    embz = new embzband(this, 1, QStringLiteral("bz"), this);
    for (QWidget *w : {static_cast<QWidget *>(emja), static_cast<QWidget *>(embza2),
                       static_cast<QWidget *>(embza1), static_cast<QWidget *>(embz)})
        m_stack->addWidget(w);
    cmdMFF = new QPushButton(QStringLiteral("MFF"), embz);
    cmdMFF->setObjectName(QStringLiteral("cmdMFF"));
    cmdMFF->hide();
    static_cast<QHBoxLayout *>(embz->layout()->itemAt(0)->layout())->addWidget(cmdMFF);
    // The box works like a button: ticking it marks the office as paying in the record and in the
    // band, opens the band and recalculates. showoptionsband() then unticks and hides it;
    // setChecked() does not send clicked, so this does not run again.
    connect(chbJAZahlt, &QCheckBox::clicked, this, [this](bool on) {
        if (!on)
            return;
        if (Record *r = record ? record() : nullptr)
            r->set(QStringLiteral("jazahlt"), Value(true));
        emja->chbjazahlt->setValue(Value(true));
        addbzband(QStringLiteral("JA"));
        refreshbeitraege();
        if (changed)
            changed();
    });
    connect(cmdAddBZ, &QPushButton::clicked, this, [this] { addbzband(QString()); });
    connect(emja->chbjazahlt, &QCheckBox::clicked, this, [this] { refreshbeitraege(); });
    for (int n = 1; n <= 4; ++n)
        setheight(n, 0);
}

QWidget *embzbands::band(int n) const
{
    switch (n) {
    case 1:
        return embz;
    case 2:
        return embza1;
    case 3:
        return embza2;
    case 4:
        return emja;
    default:
        return nullptr;
    }
}

// Hands the options row to the host for placing elsewhere. Removing it from the layout does not
// change its parent, so it still belongs to this set until it is put into another one, and
// showoptionsband() goes on steering its visibility.
QWidget *embzbands::takeoptionsrow()
{
    m_stack->removeWidget(m_options);
    return m_options;
}

// 0 means closed, and an unknown number gives 0 as well, so isopenband() answers false for it.
int embzbands::height(int n) const
{
    if (n == 4)
        return emja->nbandheight;
    const embzband *b = n == 1 ? embz : n == 2 ? embza1 : n == 3 ? embza2 : nullptr;
    return b ? b->nbandheight : 0;
}

void embzbands::setheight(int n, int h)
{
    // A voucher is read-only when its status is found in "ATS", for instance "T". The separate
    // test for an empty status is needed because contains() is true for an empty string, which
    // would lock vouchers that have no status yet. n has to be 1 to 4 here.
    const bool ro =
        lbelegmode && record && record() &&
        QStringLiteral("ATS").contains(record()->value(QStringLiteral("bstatus")).toString().trimmed()) &&
        !record()->value(QStringLiteral("bstatus")).toString().trimmed().isEmpty();
    if (n == 4) {
        emja->lbelegmode = lbelegmode;
        emja->showband(h, ro);
        return;
    }
    embzband *b = n == 1 ? embz : n == 2 ? embza1 : embza2;
    b->lbelegmode = lbelegmode;
    b->showband(h, ro);
}

// Loads the bands from the record; without a record they stay as they are. Mode and billing month
// are read first, because heights, buttons and date colours depend on them.
void embzbands::setbzbands()
{
    Record *r = record ? record() : nullptr;
    if (!r)
        return;
    lbelegmode = r->value(QStringLiteral("btyp")).toString().trimmed() == u"B";
    nbmonat = int(r->value(QStringLiteral("bmonat")).toInt());
    nbjahr = int(r->value(QStringLiteral("bjahr")).toInt());
    const qint64 kindnr = r->value(QStringLiteral("kindnr")).toInt();
    const auto s = [r](const char *f) { return r->value(QString::fromLatin1(f)).toString(); };
    const auto n = [r](const char *f) { return r->value(QString::fromLatin1(f)).toInt(); };
    const auto b = [r](const char *f) { return r->value(QString::fromLatin1(f)).toBool(); };
    // Closing the bands first does more than hide those of the previous record: setheight() also
    // passes on the voucher mode and the read-only flag, which the payer setters below consult.
    for (int i = 1; i <= 4; ++i)
        setheight(i, 0);
    emja->setja(n("janr"), b("jazraus"));
    embza2->setbeitragszahler(n("wbznr"), kindnr, s("wbzzahlart"), n("wbzsmnr"), b("wbzzraus"));
    embza1->setbeitragszahler(n("abznr"), kindnr, s("abzzahlart"), n("abzsmnr"), b("abzzraus"));
    embz->setbeitragszahler(n("bznr"), kindnr, s("bzzahlart"), n("bzsmnr"), false);
    if (b("jazahlt"))
        setheight(4, 2);
    if (n("wbznr") > 0)
        setheight(3, 2);
    if (n("abznr") > 0)
        setheight(2, 2);
    // Opened last, so that the other bands are already counted. With an office and one further
    // payer there are three, so the main payer gets its second line and the other two shrink to
    // one.
    openband(1);
    // With amounts fixed in the positions, a ticked per-position box is hidden so that it cannot
    // be unticked, and the tips on the amount fields say where the amounts are to be entered.
    if (option(opt::beitragfixinpositionen)) {
        const QString tip =
            QStringLiteral("Geben Sie die Beträge, die der Beitragszahler\nübernimmmt, bei den "
                           "jeweiligen Positionen an.");
        for (embzband *band : {embza1, embza2}) {
            if (band->chbBzInBp->isChecked())
                band->chbBzInBp->hide();
            band->txtBetBZ->setToolTip(tip);
            band->lblBetrag->setToolTip(tip);
        }
        if (emja->chbJAInBp->isChecked())
            emja->chbJAInBp->hide();
        emja->txtBetJA->setToolTip(QStringLiteral(
            "Geben Sie die Beträge, die das Jugendamt\nübernimmmt, bei den jeweiligen Positionen an."));
    }
}

// Writes the values that the bands keep in members or in the unbound combo boxes; fields with a
// controlsource, such as amounts and payment kinds, are not handled here. No amounts are
// recalculated, so callers follow it with refreshbeitraege().
void embzbands::getbzdaten()
{
    Record *r = record ? record() : nullptr;
    if (!r)
        return;
    r->set(QStringLiteral("bznr"), Value(embz->nbznr));
    r->set(QStringLiteral("bzsmnr"), Value(embz->nsmnr));
    r->set(QStringLiteral("abznr"), Value(embza1->nbznr));
    r->set(QStringLiteral("abzsmnr"), Value(embza1->nsmnr));
    r->set(QStringLiteral("abzzraus"), Value(embza1->lzeitraumaus));
    r->set(QStringLiteral("wbznr"), Value(embza2->nbznr));
    r->set(QStringLiteral("wbzsmnr"), Value(embza2->nsmnr));
    r->set(QStringLiteral("wbzzraus"), Value(embza2->lzeitraumaus));
    r->set(QStringLiteral("jazraus"), Value(emja->lzeitraumaus));
    r->set(QStringLiteral("janr"), Value(qint64(emja->cboJugAmt->currentData().toLongLong())));
}

// The opposite direction to the editingFinished handlers: the boxes take their amounts from their
// source again, for use after a calculation has changed them.
void embzbands::setbetraege()
{
    for (InputControl *c :
         QList<InputControl *>{embz->txtBetBZ, embza1->txtBetBZ, embza2->txtBetBZ, emja->txtBetJA})
        c->pull();
}

QString embzbands::getbzname(int n) const
{
    switch (n) {
    case 1:
        return embz->getbzname();
    case 2:
        return embza1->getbzname();
    case 3:
        return embza2->getbzname();
    case 4:
        return emja->getbzname();
    default:
        return QString();
    }
}

// The amounts are calculated before the position details are set. Either callback may be absent.
// changed() is not called here; callers that alter the payers do that themselves afterwards.
void embzbands::refreshbeitraege()
{
    if (calcbeitrag)
        calcbeitrag();
    if (setpositionsdetails)
        setpositionsdetails();
}

bool embzbands::isopenband(int n) const
{
    return height(n) > 0;
}

// Counts band n as open even while it is still closed, so openband() can plan for the state it is
// about to create: with bands 1 and 2 open, n = 3 gives 3 and n = 2 gives 2.
int embzbands::countopenbands(int n) const
{
    int c = 0;
    for (int i = 1; i <= 4; ++i)
        c += isopenband(i) || i == n ? 1 : 0;
    return c;
}

// Gives band n its full height and fits the others around it. Up to two open bands both keep their
// second line; from three on the others drop to height 1. Closed bands stay closed, and a number
// outside 1 to 4 is ignored.
void embzbands::openband(int n)
{
    if (n < 1 || n > 4)
        return;
    const int open = countopenbands(n);
    for (int i = 1; i <= 4; ++i) {
        if (i == n)
            setheight(i, 2);
        else if (isopenband(i))
            setheight(i, open < 3 ? 2 : 1);
    }
    showbands();
}

// "JA" asks for the office's band; otherwise the second payer comes before the third. If the
// wanted band is open already, or both further payers are, n stays 0 and nothing happens.
void embzbands::addbzband(const QString &type)
{
    int n = 0;
    if (type == u"JA")
        n = isopenband(4) ? 0 : 4;
    else
        n = isopenband(2) ? (isopenband(3) ? 0 : 3) : 2;
    if (n == 0)
        return;
    openband(n);
    // With this option a newly added band starts with its amount given per position. Only the band
    // just opened is ticked; bands already open keep their setting.
    if (opt::lqarn.value().toBool()) {
        if (n == 4)
            emja->chbJAInBp->setValue(Value(true));
        else
            (n == 2 ? embza1 : embza2)->chbBzInBp->setValue(Value(true));
    }
}

void embzbands::showbands()
{
    showoptionsband();
}

// Offers only what can still be added. The row vanishes on vouchers and once four bands are open;
// within it the office box goes when band 4 is open, and the button when bands 2 and 3 both are.
// With bands 1 and 2 open, both remain.
void embzbands::showoptionsband()
{
    const bool agreement = !lbelegmode;
    const int open = countopenbands();
    m_options->setVisible(agreement && open < 4);
    chbJAZahlt->setChecked(false);
    chbJAZahlt->setVisible(!isopenband(4));
    cmdAddBZ->setVisible(!(isopenband(2) && isopenband(3)));
}

} // namespace kita
