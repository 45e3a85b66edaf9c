// The fee agreement editor: a child's agreement and its monthly vouchers opened, filled
// from the positions grid and the details of the selected position, saved through the
// save rules, deleted, and the commands of its buttons and captions.

#include "fees/forms/agreement.h"

#include "app/viewsettings.h"
#include "data/boenv.h"
#include "data/changelog.h"
#include "data/connection.h"
#include "data/datareader.h"
#include "data/dataservices.h"
#include "fees/agreementsave.h"
#include "fees/agreementstatus.h"
#include "fees/feelookups.h"
#include "fees/feeschemabos.h"
#include "fees/forms/agreementnavigator.h"
#include "fees/forms/agreementoutput.h"
#include "fees/forms/childfeegrid.h"
#include "fees/forms/feeforms.h"
#include "fees/forms/payerbands.h"
#include "fees/forms/positiondetails.h"
#include "fees/hooks.h"
#include "kitayear/buchungsfaktoren.h"
#include "kitayear/kindbelegung.h"
#include "ui/forms/clickfilter.h"
#include "ui/forms/controls.h"
#include "ui/forms/editmodulframe.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"
#include "ui/notavailable.h"
#include "ui/xformlogic.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/messages.h"
#include "util/moneytext.h"
#include "util/options.h"
#include "util/prompter.h"
#include "util/strings.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>

namespace kita {

namespace {

bool option(const OptionName &name)
{
    return istrue(name.value());
}

bool mayStatus()
{
    return userAllowed(QStringLiteral("bp"), u'3');
}

bool openForm(const QString &name, const QList<Value> &params, Value *result = nullptr)
{
    // True says that the form ran, not that the user confirmed anything in it. Callers that depend
    // on a choice have to look at the result, which stays untouched when the form is not
    // available.
    if (!formsRegistry().factory() || !formsRegistry().factory()->contains(name)) {
        showNotAvailable(name);
        return false;
    }
    const Value v = formsRegistry().doform(name, params);
    if (result)
        *result = v;
    return true;
}

} // namespace

// ---------------------------------------------------------------- building

emkindbetr::emkindbetr() : xeditmodul(std::make_unique<bokindbetr>())
{
    // The save rules work on the same voucher object that the grid and the details change, so they
    // see entries without any copying. The voucher exists by now because the base class was
    // constructed with it.
    m_save = std::make_unique<AgreementSave>(beleg());
    cmoduleid = QStringLiteral("bp");
    cdefaultinputvaluekey = QStringLiteral("emKindBetr");
    lgetdefaultinputvalues = false;
    lallcontrolsinmodul = true;
    lshowextendedgrid = viewFlag(viewSettingDefs().beitragspositionen);
}

emkindbetr::~emkindbetr() = default;

void emkindbetr::build(xeditmodulframe *frame)
{
    // Has to come first, since everything below attaches handlers to the controls of the view.
    buildview(frame);
    tabBelegNavigator->onbelegselected = [this](const QString &jm, qint64 bg) { onbelegselected(jm, bg); };
    ctgBP->leditorrules = true;
    ctgBP->lmengedezimal = option(opt::beitragsmengedezimal);
    // Grid and module share one voucher. Whatever the grid's callbacks store is at once what the
    // sums, the details and the save work with.
    ctgBP->bo = &beleg();
    ctgBP->storegridline = [this](int r, int c) { storegridline(r, c); };
    ctgBP->storepositionsdetails = [this] { storepositionsdetails(); };
    ctgBP->setpositionsdetails = [this](int row) { setpositionsdetails(row); };
    ctgBP->editbeitragsposition = [this](int row) { editbeitragsposition(row); };
    for (int i = 0; i < 3; ++i) {
        // The handlers in this loop use i for the payer's place in the details, 0 to 2, and are
        // bound to the control itself, so they end with it. While m_loading is set the values come
        // from the program and must not be stored back as entries.
        QObject::connect(emDetails->txtEAnteil[i], &QLineEdit::editingFinished, emDetails->txtEAnteil[i],
                         [this, i] {
                             if (!m_loading)
                                 storepositionsdetails(true);
                         });
        QObject::connect(emDetails->cboModus[i], &QComboBox::activated, emDetails->cboModus[i], [this] {
            if (!m_loading)
                storepositionsdetails(true);
        });
        // The payer takes over the main payer's share.
        onDoubleClick(emDetails->lblAnteil[i], [this, i] {
            // Takes effect only on a visible share that is still zero, so a double click does not
            // overwrite a share already entered.
            if (nbprow < 1 || !emDetails->txtEAnteil[i]->isVisible() ||
                !emDetails->txtEAnteil[i]->value().toMoney().isZero())
                return;
            // The amount and its mode go into the controls first, and storepositionsdetails then
            // takes them over like typed entries. That way the sums and the change mark follow as
            // usual.
            emDetails->txtEAnteil[i]->setValue(Value(beleg().opos(nbprow).betragbz));
            emDetails->cboModus[i]->setValue(Value(QStringLiteral("B")));
            storepositionsdetails(true);
        });
    }
    // Handed over as a function, so that the payer bands ask for the record at the moment they
    // need it.
    emBZahler->record = [this] { return &ds(); };
    emBZahler->calcbeitrag = [this] { calcbeitrag(); };
    emBZahler->setpositionsdetails = [this] { setpositionsdetails(); };
    emBZahler->endedit = [this] { return endedit(); };
    emBZahler->refreshedit = [this] { refreshedit(); };
    emBZahler->changed = [this] { markchanged(); };
    emBZahler->storednumbers = [this] {
        // The stored record took the numbers: the save compares with it as it is now.
        bokindbetr stored;
        stored.lpositionen = false;
        // A new voucher has no stored record to catch up with, and an unreadable one leaves the
        // comparison state as it was.
        if (lnew || !stored.read(ds().value(QStringLiteral("bgnr")), true))
            return;
        for (const char *p : {"bz", "abz", "wbz", "ja"})
            for (const char *f : {"fadnr", "fadid", "objnr"}) {
                // Four prefixes with three endings make twelve fields, for example "bzfadnr" and
                // "jaobjnr".
                const QString name = QString::fromLatin1(p) + QString::fromLatin1(f);
                bo()->dso.set(name, stored.ds.value(name));
            }
        // The change stamp follows the numbers, so that the comparison state agrees with the
        // stored record in both.
        bo()->dso.set(QStringLiteral("aendat"), stored.ds.value(QStringLiteral("aendat")));
        bo()->dso.set(QStringLiteral("aenuser"), stored.ds.value(QStringLiteral("aenuser")));
    };
    // The main payer's pay kind and debtor numbers are the record's.
    QObject::connect(emBZahler->cmdMFF, &QPushButton::clicked, emBZahler, [this] {
        const QString form = QStringLiteral("frmEditMFFMonatsdaten");
        if (!formsRegistry().factory() || !formsRegistry().factory()->contains(form))
            showNotAvailable(form);
        else
            formsRegistry().doform(form, {Value(ds().value(QStringLiteral("bgnr")))});
    });

    // Events.
    QObject::connect(cmdPickSchema, &QPushButton::clicked, frame, [this] { pickschema(); });
    // Inserting and deleting share one method because both need the same work before and after;
    // the flag tells them apart.
    QObject::connect(cmdInsertPos, &QPushButton::clicked, frame, [this] { insertposition(true); });
    QObject::connect(cmdDeletePos, &QPushButton::clicked, frame, [this] { insertposition(false); });
    QObject::connect(cmdEditNewPositions, &QPushButton::clicked, frame, [this] { editbeitragsaenderung(); });
    QObject::connect(cmdZahlungsEingang, &QPushButton::clicked, frame, [this] { editzahlungseingang(); });
    QObject::connect(cboBelegStatus, &QComboBox::activated, frame, [this] {
        if (!m_loading)
            setbelegstatus(cboBelegStatus->value().toString());
    });
    QObject::connect(emDetails->cboPosStatus, &QComboBox::activated, frame, [this] {
        if (!m_loading)
            setposstatus(emDetails->cboPosStatus->value().toString());
    });
    onClick(cmdExtend, [this] { togglegridview(); });
    onClick(lblBP, [this] { showbezahltinfo(); });
    onRightClick(lblBP, [this](const QPoint &) {
        if (!MsgYesNo(
                QStringLiteral("Sollen zu diesem Beleg fehlende Informationen zu den Beitragsarten aus den "
                               "Vorlagepositionen wiederhergestellt werden?")))
            return;
        // The repair works on the voucher, not on the controls. The change is therefore reported,
        // and grid and details are filled again from the positions.
        beleg().repairbelegpositionen();
        markchanged();
        fillbpgrid();
        setpositionsdetails();
    });
    onDoubleClick(emDetails->lblPosStatus, [this] { agreementoutput::showpositions(beleg()); });
    onDoubleClick(lblSchemaStatus, [this] { editbeitragsaenderung(); });
    onRightClick(lblSchemaStatus, [this](const QPoint &) { editzahlungseingang(); });
    onDoubleClick(lblGueltig,
                  [this] { agreementoutput::showmonthlyvouchers(ds().value(QStringLiteral("bgnr"))); });
    // A double click on the heading puts the client's monthly vouchers back into their month.
    onDoubleClick(iphVB, [] {
        // The hook may be unset, and then the double click does nothing.
        if (feesHooks().repairMonthlyVouchers)
            feesHooks().repairMonthlyVouchers();
    });
    // A false result refuses the date entered, and the message has been shown by then.
    txtGueltigVon->check([this](InputControl &) { return validatebegin(); });
    txtGueltigBis->check([this](InputControl &) { return validateend(); });

    fillschemas();
    initbpgrid();
}

void emkindbetr::fillschemas()
{
    // The row with number 0 and no text stands for an agreement without a scheme. When the schemes
    // cannot be read it is the one row offered.
    QList<QPair<Value, QString>> rows{{Value(qint64(0)), QString()}};
    QueryResult r;
    if (readDataRows(QStringLiteral("bs"), QStringLiteral("%d\\beitrsma s"),
                     QStringLiteral("s.bsmanr, s.bez"), QString(), {}, QStringLiteral("s.bez"),
                     r) == ReadOutcome::Rows)
        for (int i = 0; i < r.size(); ++i)
            rows.append({r.value(i, QStringLiteral("bsmanr")),
                         r.value(i, QStringLiteral("bez")).toString().trimmed()});
    cboBeitrsma_bs->setRows(rows);
}

void emkindbetr::markchanged()
{
    // The module looks for its form by climbing from the grid through the parent widgets and tells
    // the first one found that editing has begun. Without a form above, only the callback is
    // called.
    for (QWidget *w = ctgBP; w; w = w->parentWidget())
        if (auto *f = dynamic_cast<xform *>(w)) {
            f->editaction();
            break;
        }
    if (changed)
        changed();
}

// ---------------------------------------------------------------- the grid

void emkindbetr::initbpgrid()
{
    // Set before the grid is initialised, so that the callback is there from the grid's first use
    // on.
    ctgBP->refreshgridview = [this] { refreshgridview(); };
    ctgBP->initgrid();
}

void emkindbetr::fillbpgrid()
{
    // The former state is put back instead of false, because afterinitdataset gets here with the
    // guard already set and still needs it afterwards.
    const bool was = m_loading;
    m_loading = true;
    ctgBP->fillgrid();
    m_loading = was;
    refreshbetragsfelder();
}

bool emkindbetr::iseditablegriditem(int row, const QString &item) const
{
    return ctgBP->iseditablegriditem(row, item);
}

void emkindbetr::storegridline(int gridRow, int col)
{
    // Grid rows count from 0 and positions from 1: grid row 0 is position 1. Cells the program
    // itself fills are kept out by m_loading.
    const int row = gridRow + 1;
    if (row < 1 || row > boBBeleg::nposmax || m_loading)
        return;
    BelegPosition &p = beleg().opos(row);
    const QString text = ctgBP->celltext(gridRow, col);
    bool done = false;
    const auto number = [&text]() { return Money::parse(text).value_or(Money()); };
    switch (col) {
    case 0: {
        // The cell holds an entry number of the fee type list, which getbartnr turns into the fee
        // type's number. Text and quantity are emptied so that those of the former fee type do not
        // stay with the new one.
        const qint64 bart = ctgBP->getbartnr(int(text.toInt()));
        if (bart != p.bartnr) {
            p.bartnr = bart;
            p.text.clear();
            p.menge = Money();
            beleg().setbelegposition(row, true);
            beleg().setposcount();
            done = true;
        }
        break;
    }
    case 1:
        if (text != p.text) {
            p.text = text;
            done = true;
        }
        break;
    case 2: {
        // The sign is dropped and, unless decimal quantities are switched on, the number is made
        // whole: minus 2.6 becomes 2.6 with the option and 3 without it.
        Money m = number().abs();
        if (!ctgBP->lmengedezimal)
            m = m.rounded(0);
        if (m != p.menge) {
            p.menge = m;
            done = true;
        }
        break;
    }
    case 3:
        // Compared at two decimals, so that a finer price is not cut by merely leaving the cell:
        // with 12.344 stored, a cell reading 12.34 counts as unchanged.
        if (number() != p.ebetrag.rounded(2)) {
            p.ebetrag = number();
            done = true;
        }
        break;
    case 5:
    case 6:
    case 7: {
        // Columns 5 to 7 hold payers' shares only in the extended view; in the other view their
        // contents are not taken.
        if (!lshowextendedgrid)
            break;
        const int i = col - 5; // JA, WBZ, ABZ
        const QString which = i == 0   ? QStringLiteral("JA")
                              : i == 1 ? QStringLiteral("WBZ")
                                       : QStringLiteral("ABZ");
        if (!iseditablegriditem(row, which))
            break;
        // A reference into the position, so the assignment below changes the voucher directly.
        Money &entered = i == 0 ? p.ebetragja : i == 1 ? p.ebetragwbz : p.ebetragabz;
        if (number() != entered) {
            entered = number();
            if (i == 0)
                p.betragja = entered;
            emDetails->txtEAnteil[i]->setValue(Value(entered));
            done = true;
        }
        break;
    }
    default:
        break;
    }
    // A cell left as it was must not mark the record as changed.
    if (!done)
        return;
    // The position is marked and the sums are made before the row is drawn again, so that the row
    // and the details already show the new amounts.
    p.editstat = QStringLiteral("1");
    calcbeitrag();
    // Writing the row would otherwise come back into this method as if the user had typed it.
    m_loading = true;
    ctgBP->setgridlineitems(row);
    ctgBP->setgridlinestyles(row);
    m_loading = false;
    if (row == nbprow)
        setpositionsdetails();
    markchanged();
}

void emkindbetr::storegrid()
{
    // Compares the whole grid with the positions and takes over what storegridline has not stored
    // yet. It runs before saving, before positions are moved and before the extended view is left,
    // since each of these would work with outdated positions otherwise.
    bool any = false;
    for (int row = 1; row <= boBBeleg::nposmax; ++row) {
        BelegPosition &p = beleg().opos(row);
        bool changedRow = false;
        const int r = row - 1;
        const qint64 bart = ctgBP->getbartnr(int(ctgBP->celltext(r, 0).toInt()));
        if (bart != p.bartnr) {
            p.bartnr = bart;
            p.text.clear();
            beleg().setbelegposition(row);
            beleg().setposcount();
            changedRow = true;
        }
        // Without a fee type the other cells of the row mean nothing and are not stored.
        if (p.bartnr <= 0)
            continue;
        const QString text = ctgBP->celltext(r, 1);
        // A position with the status A or B keeps its text whatever the cell holds.
        if (text != p.text && !(p.pstatus == u"A" || p.pstatus == u"B")) {
            p.text = text;
            changedRow = true;
        }
        const Money m = Money::parse(ctgBP->celltext(r, 2)).value_or(Money());
        // Quantity and, further down, price are taken only from cells whose style leaves 1 when
        // divided by 3: style 4 passes, style 5 does not. A difference in any other cell is not
        // treated as an entry.
        if (m != p.menge && ctgBP->cellstyle(r, 2) % 3 == 1) {
            p.menge = m;
            changedRow = true;
        }
        const Money e = Money::parse(ctgBP->celltext(r, 3)).value_or(Money());
        if (e != p.ebetrag.rounded(2) && ctgBP->cellstyle(r, 3) % 3 == 1) {
            p.ebetrag = e;
            changedRow = true;
        }
        if (lshowextendedgrid) {
            // Names and targets run in the order of grid columns 5, 6 and 7, so both lists must
            // change together with the columns.
            const char *which[3] = {"JA", "WBZ", "ABZ"};
            Money *entered[3] = {&p.ebetragja, &p.ebetragwbz, &p.ebetragabz};
            for (int i = 0; i < 3; ++i)
                if (iseditablegriditem(row, QString::fromLatin1(which[i]))) {
                    const Money v = Money::parse(ctgBP->celltext(r, 5 + i)).value_or(Money());
                    if (v != *entered[i]) {
                        *entered[i] = v;
                        changedRow = true;
                    }
                }
        }
        if (changedRow) {
            p.editstat = QStringLiteral("1");
            any = true;
        }
    }
    // Sums and grid are renewed once after the loop. Filling the grid inside it would overwrite
    // cells of later rows that have not been compared yet.
    if (any) {
        markchanged();
        calcbeitrag();
        fillbpgrid();
    }
}

void emkindbetr::calcbeitrag()
{
    // Sums first, display second: the fields below read the results that calcsummen leaves in the
    // voucher and the record.
    beleg().calcsummen();
    refreshbetragsfelder();
}

void emkindbetr::refreshbetragsfelder()
{
    // Writes to controls only, under the guard, and restores its former state because the callers
    // may be loading themselves.
    const bool was = m_loading;
    m_loading = true;
    emBZahler->setbetraege();
    for (int r = 1; r <= boBBeleg::nposmax; ++r) {
        ctgBP->setgridlinestyles(r);
        ctgBP->setgridlinebetraege(r);
    }
    refreshgridview();
    txtGesBetrag->setValue(Value(beleg().ngesbetrag));
    txtSumJA->setValue(Value(beleg().nsumja));
    txtSumWBZ->setValue(Value(beleg().nsumwbz));
    txtSumABZ->setValue(Value(beleg().nsumabz));
    // The main payer's sum is read from the record, while the total and the other three come from
    // the voucher's own sums.
    txtSumBZ->setValue(ds().value(QStringLiteral("bzbetrag")));
    m_loading = was;
}

bool emkindbetr::setzeitkat()
{
    // Finds the booking-time category for the voucher's reference date and passes it on with its
    // factors. False comes back only when the fee months cannot be read; without a booking object
    // or a child the category is 0 and the result is still true.
    dbezugsdatum = beleg().getbezugsdatum();
    int cat = 0;
    if (bokb && nkindnr > 0) {
        // Unread (told by the reader), the fee months are not guessed: the prices stay as shown.
        const std::optional<int> months = beleg().getbeitragsmonate();
        if (!months)
            return false;
        // The switch is needed for this one call and is put back, so that later calls on bokb
        // behave as before.
        const bool was = bokb->lincludezeiten;
        bokb->lincludezeiten = true;
        bokb->getbuchungsdatenfuerbeitrag(nkindnr, dbezugsdatum, option(opt::beitragmitferienbuchung),
                                          *months);
        bokb->lincludezeiten = was;
        cat = bokb->nbuzeitkat;
        // Has to follow the call above, which fills the factors read here for this child and date.
        beleg().setbuchungszeitkat(cat, bokb->nfbzeitfaktor, bokb->nfbmonate, bokb->nbuabrmonate,
                                   bokb->cferienabrmode, bokb->nbuzeitstd);
    }
    nbuzeitkat = cat;
    lblBezug->setText(QStringLiteral("Angezeigter Beitrag gültig zum ") + formatDate(dbezugsdatum));
    lblBuZeitKat->setText(QStringLiteral("Buchungszeitkategorie ") +
                          bobuchungsfaktoren().getzeitkatbez(cat, QStringLiteral("L")));
    if (setbeitragszuschussinfo) {
        // Emptied first, so that the note of a voucher shown earlier does not remain when none
        // applies.
        setbeitragszuschussinfo(QString());
        const QDate end = ds().value(QStringLiteral("gueltigbis")).toDate();
        const QDate from = bokb ? bokb->dzuschussberechtigtab : QDate();
        // An open end passes both date checks. A fixed end must lie after the start of the
        // entitlement: ending on that very day gives no note.
        if ((!end.isValid() || end > QDate(2019, 4, 1)) && from.isValid() && (!end.isValid() || end > from)) {
            QString text = QStringLiteral("Kind erhält 100 € Beitragszuschuss");
            // Only the agreement names the day the subsidy starts; a monthly voucher shows the
            // note without it.
            if (ds().value(QStringLiteral("btyp")).toString().trimmed() == u"V")
                text += QStringLiteral(" ab ") + formatDate(from);
            setbeitragszuschussinfo(text);
        }
    }
    return true;
}

void emkindbetr::setbelegpositionen()
{
    // The order matters: the category has to be known before the positions are set, and the grid
    // is filled last from the finished positions. If the category cannot be determined, nothing is
    // recalculated.
    if (!setzeitkat())
        return;
    emBZahler->getbzdaten();
    refreshgridview();
    beleg().setbelegpositionen();
    fillbpgrid();
}

// ---------------------------------------------------------------- details

void emkindbetr::setpositionsdetails(int row)
{
    // A row above 0 becomes the selected one; 0 or less shows the row selected so far again.
    if (row > 0)
        nbprow = row;
    const bool was = m_loading;
    m_loading = true;
    // Outside the range 1 to nposmax an empty position is shown, so the details never reach beyond
    // the positions.
    const bool valid = nbprow >= 1 && nbprow <= boBBeleg::nposmax;
    BelegPosition empty;
    showposition(ds(), valid ? beleg().opos(nbprow) : empty, nbprow, valid,
                 valid && ctgBP->rowsharesopen(nbprow));
    m_loading = was;
}

void emkindbetr::storepositionsdetails(bool refresh)
{
    // Counterpart of storegrid for the other view: entries in the details go into the selected
    // position.
    if (nbprow < 1 || nbprow > boBBeleg::nposmax)
        return;
    BelegPosition &p = beleg().opos(nbprow);
    // Entries count only while the details stand beside the grid.
    const bool any = emDetails->isVisible() && emDetails->takeentries(p);
    // Nothing taken over means no recalculation and no change mark, so calling this without an
    // entry is harmless to the record's state.
    if (!any)
        return;
    p.editstat = QStringLiteral("1");
    calcbeitrag();
    markchanged();
    // After an entry in the details themselves the shares are shown again, because the calculation
    // may have altered them. The guard keeps this from counting as a new entry.
    if (refresh) {
        const bool was = m_loading;
        m_loading = true;
        emDetails->showshares(p);
        m_loading = was;
    }
}

// ---------------------------------------------------------------- opening

bool emkindbetr::beginnedit(const Value &key, qint64 kindnr, const QString &cjm)
{
    nkindnr = kindnr;
    // A new record is an agreement, type V, when no month is given and a monthly voucher, type B,
    // when one is. Type, month and agreement number are set before the base class call, as the new
    // record is to be made with them.
    if (key.isString() && key.toString().startsWith(QStringLiteral("~NEW~"))) {
        if (cjm.isEmpty()) {
            beleg().nbvnr = nbvnr;
            beleg().cbtyp = QStringLiteral("V");
        } else {
            beleg().cbtyp = QStringLiteral("B");
            beleg().cjahrmonat = cjm;
            beleg().nbvnr = nbvnr;
        }
    }
    return xeditmodul::beginnedit(key, Value(kindnr));
}

bool emkindbetr::beginneditactiveset(qint64 kindnr)
{
    // Opens what is valid today, or starts a new agreement when the child has none.
    const qint64 key = beleg().getvaliddataset(kindnr, appContext().today());
    if (key > 0)
        return beginnedit(Value(key), kindnr);
    return beginnedit(Value(QStringLiteral("~NEW~")), kindnr);
}

void emkindbetr::setbeitragssatz(qint64 idnr)
{
    // Opens another record only after the current edit could be ended; if the user stays in it,
    // the record shown remains.
    if (idnr <= 0 || !endedit())
        return;
    beginnedit(Value(idnr), nkindnr);
}

bool emkindbetr::afternewdataset()
{
    // Works in stages: the start date for the intake, the standard template for an agreement of
    // its own, the dates when it follows another one, and the payer last. The stages for the
    // template and for the following agreement exclude each other through nbvnr.
    Record &r = ds();
    // The intake's agreement runs from the child's admission.
    if (lintake && beleg().nbvnr <= 0 && r.value(QStringLiteral("btyp")).toString().trimmed() == u"V" &&
        !r.value(QStringLiteral("gueltigvon")).toDate().isValid() && dkindaufnahme.isValid()) {
        r.set(QStringLiteral("gueltigvon"), Value(dkindaufnahme));
    }
    // A new agreement of its own starts on the standard template: its scheme and fee types,
    // the parents' fee subsidy only for a child entitled to it on the agreement's day.
    if (r.value(QStringLiteral("btyp")).toString().trimmed() == u"V" && beleg().nbvnr <= 0 &&
        r.value(QStringLiteral("bsmanr")).toInt() <= 0) {
        // Without a standard template the new agreement simply starts without a scheme.
        if (const qint64 vorlage = boBVorlage::getstandardvorlage(); vorlage > 0) {
            QueryResult child;
            const QDate born = readDataRows(QStringLiteral("ki"), QStringLiteral("%d\\kind k"),
                                            QStringLiteral("k.gebdatum"), QStringLiteral("k.kindnr = ?"),
                                            {Value(nkindnr)}, QString(), child) == ReadOutcome::Rows &&
                                       !child.isEmpty()
                                   ? child.value(0, QStringLiteral("gebdatum")).toDate()
                                   : QDate();
            const QDate from = bobuchungsfaktoren().getzuschussberechtigtab(born);
            // The entitlement counts from its first day on, so a reference date on that same day
            // already includes the subsidy.
            beleg().setbeitragsschema(vorlage, from.isValid() && from <= beleg().getbezugsdatum());
        }
    }
    if (r.value(QStringLiteral("btyp")).toString().trimmed() == u"V" && beleg().nbvnr > 0) {
        // A further agreement starts the day after the one shown and keeps the youth
        // office only while its approval still runs then.
        const QDate end = r.value(QStringLiteral("gueltigbis")).toDate();
        // An agreement ending on 31 July is followed by one from 1 August with an open end. If the
        // former one has no end, the start stays empty for the user to fill in.
        const QDate begin = end.isValid() ? end.addDays(1) : QDate();
        r.set(QStringLiteral("gueltigvon"), Value(begin));
        r.set(QStringLiteral("gueltigbis"), Value(QDate()));
        const QDate jaEnd = r.value(QStringLiteral("jazahltbis")).toDate();
        // An approval without an end stays. One that ends on the new first day stays as well, one
        // that ended the day before is removed, and so is a limited one when the start is still
        // unknown.
        if (jaEnd.isValid() && (!begin.isValid() || jaEnd < begin)) {
            // The whole group goes together, every field emptied in its own type, so that no
            // number, amount or reference of the youth office is left behind.
            for (const char *f : {"jazahlt", "jainbp", "jabetvar", "jazraus"})
                r.set(QString::fromLatin1(f), Value(false));
            for (const char *f : {"janr", "jafadnr", "jaobjnr"})
                r.set(QString::fromLatin1(f), Value(qint64(0)));
            r.set(QStringLiteral("jabetrag"), Value(Money()));
            r.set(QStringLiteral("jazahltvon"), Value(QDate()));
            r.set(QStringLiteral("jazahltbis"), Value(QDate()));
            r.set(QStringLiteral("jafadid"), Value(QString()));
            r.set(QStringLiteral("jaaz"), Value(QString()));
        }
    }
    // The intake sets the payer in any case. Otherwise it is set only when the record has none, so
    // that a payer already there is not replaced.
    if (lintake)
        beleg().setbeitragszahler(true);
    else if (r.value(QStringLiteral("bznr")).toInt() <= 0)
        beleg().setbeitragszahler();
    return xeditmodul::afternewdataset();
}

bool emkindbetr::afterinitdataset()
{
    // Set for the whole filling of the form, since the handlers of the controls would otherwise
    // store the values back and mark a freshly opened record as changed.
    m_loading = true;
    Record &r = ds();
    const bool agreement = r.value(QStringLiteral("btyp")).toString().trimmed() == u"V";
    // nbvnr is the agreement's number in both cases: the record's own for an agreement, the one it
    // refers to for a monthly voucher.
    nbvnr = agreement ? r.value(QStringLiteral("bgnr")).toInt() : r.value(QStringLiteral("bvnr")).toInt();
    const QDate due = r.value(QStringLiteral("faellig")).toDate();
    // An agreement shows just the day of the month, so a due date on the 15th gives 15 and a
    // missing one gives 0. A voucher shows the full date.
    if (agreement)
        cboFaellig->setValue(Value(qint64(due.isValid() ? due.day() : 0)));
    else
        txtFaellig->setValue(Value(due));
    nkindnr = r.value(QStringLiteral("kindnr")).toInt();
    setinputmask();
    const QString st = r.value(QStringLiteral("bstatus")).toString().trimmed();
    // An empty status appears as O in the box; the record itself is not changed by this.
    cboBelegStatus->setValue(Value(st.isEmpty() ? QStringLiteral("O") : st));
    setbelegpositionen();
    // An existing voucher keeps the row selected before, which lets the user stay on the same
    // position when changing between months.
    if (lnew || nbprow < 1)
        nbprow = 1;
    if (lnew)
        ctgBP->setCurrentCell(0, 0);
    beleg().bufferbelegpositioneno();
    m_loading = false;
    setpositionsdetails();
    setbelegnavigator(false);
    return xeditmodul::afterinitdataset();
}

// ---------------------------------------------------------------- saving

bool emkindbetr::validatebegin()
{
    if (m_loading)
        return true;
    const QDate von = txtGueltigVon->value().toDate();
    // An empty start is let through here and checked no further.
    if (!von.isValid())
        return true;
    // Starting on the day of admission itself is allowed.
    if (dkindaufnahme.isValid() && von < dkindaufnahme)
        return MsgInfo(QStringLiteral(
            "Der Beginn der Beitragsvereinbarung kann nicht vor dem Aufnahmedatum des Kindes liegen!"));
    if (!beleg().validatebelegzeitraum(von, txtGueltigBis->value().toDate()))
        return false;
    // The date goes into the record before the positions are set again, because they are worked
    // out from the record and not from the control. The tabs follow with the new period.
    ds().set(QStringLiteral("gueltigvon"), Value(von));
    setbelegpositionen();
    setbelegnavigator(true);
    return true;
}

bool emkindbetr::validateend()
{
    if (m_loading)
        return true;
    const QDate bis = txtGueltigBis->value().toDate();
    const QDate von = txtGueltigVon->value().toDate();
    // No end means open-ended, so there is nothing to compare.
    if (!bis.isValid())
        return true;
    if (von.isValid() && bis < von)
        return MsgInfo(QStringLiteral("Das Ende der Beitragsvereinbarung kann nicht vor dem Beginn liegen!"));
    // Just a hint: unlike a start before the admission, an end after the child's leaving does not
    // refuse the entry.
    if (dkindaustritt.isValid() && bis > dkindaustritt)
        MsgInfo(
            QStringLiteral("Das Ende der Beitragsvereinbarung liegt hinter dem Austrittsdatum des Kindes!"));
    if (!beleg().validatebelegzeitraum(von, bis))
        return false;
    ds().set(QStringLiteral("gueltigbis"), Value(bis));
    setbelegpositionen();
    setbelegnavigator(true);
    return true;
}

bool emkindbetr::beforesavedataset()
{
    // Entries still standing in cells or details are collected before anything is checked,
    // otherwise the check would judge an older state than the one the user sees. The payer data
    // follow, then the checks.
    storegrid();
    if (!lshowextendedgrid)
        storepositionsdetails();
    emBZahler->getbzdaten();
    // Passed on right before the check, so that it uses the dates the module holds at this moment.
    m_save->dkindaufnahme = dkindaufnahme;
    m_save->dkindaustritt = dkindaustritt;
    if (!m_save->validate(cboBelegStatus->value().toString(), int(cboFaellig->value().toInt())))
        return false;
    const bool agreement = ds().value(QStringLiteral("btyp")).toString().trimmed() == u"V";
    // A monthly voucher must secure its month before it is written; an agreement has no month and
    // skips this.
    if (!agreement && !beforesavebeleg())
        return false;
    if (agreement && lintake && !askforbeitragszahler())
        return false;
    return xeditmodul::beforesavedataset();
}

bool emkindbetr::askforbeitragszahler()
{
    // True lets the save go on, either because a payer is set or because the user accepts going
    // without one.
    if (ds().value(QStringLiteral("bznr")).toInt() > 0)
        return true;
    // Without a payer the fees can be neither billed to anyone nor debited: the user
    // decides, and who stays on the step finds the box in view.
    if (MsgNoYes(QStringLiteral("Für die Beitragsvereinbarung ist kein Beitragszahler angegeben. Ohne "
                                "Beitragszahler können die Beiträge nicht abgerechnet und nicht per "
                                "Lastschrift eingezogen werden.\n\nWählen Sie im Feld 'Beitragszahler' die "
                                "Bezugsperson, die die Beiträge bezahlt.\n\nMöchten Sie die "
                                "Beitragsvereinbarung trotzdem ohne Beitragszahler speichern?")))
        return true;
    QWidget *box = emBZahler->embz->txtBZ;
    // Goes through all scroll areas above the box, because with nested ones the inner area alone
    // might not bring it into view.
    for (QWidget *p = box->parentWidget(); p; p = p->parentWidget())
        if (auto *scroll = qobject_cast<QScrollArea *>(p))
            scroll->ensureWidgetVisible(box);
    box->setFocus();
    return false;
}

bool emkindbetr::beforesavebeleg()
{
    qint64 other = 0;
    // Of the three outcomes only Ok lets the save continue. The lock's key is then kept in
    // clockkey.
    switch (m_save->lockmonth(lnew, &other)) {
    case AgreementSave::Month::Ok:
        clockkey = m_save->lockkey();
        return true;
    case AgreementSave::Month::TakenMeanwhile:
        // The voucher that took the month is opened later through the event loop, when the running
        // save has returned. Opening it at once would exchange the record in the middle of its own
        // save. The number is captured by value, as the local variable is gone by then.
        QMetaObject::invokeMethod(
            ctgBP,
            [this, other] {
                lnew = false;
                beginnedit(Value(other), nkindnr);
                setbelegnavigator(true, true);
            },
            Qt::QueuedConnection);
        return false;
    case AgreementSave::Month::Refused:
        break;
    }
    return false;
}

bool emkindbetr::writedataset()
{
    const AgreementSave::Write done = m_save->write(lnew);
    // The question to the user does not turn this attempt into a success: whatever the answer, the
    // result is false and the save counts as not done.
    if (done == AgreementSave::Write::ChangedMeanwhile)
        offerstored();
    return done == AgreementSave::Write::Ok;
}

void emkindbetr::offerstored()
{
    // As for every record a user edits.
    EditModuleHost *h = host();
    // The captions come from the host, so that the message names fields as the form does; without
    // a host they are empty.
    const QString text = m_save->conflictmessage(
        [h](const QString &field) { return h ? h->fieldcaption(field) : QString(); }, true);
    // With No the user's entries stay in the form. With Yes the stored record is read again, and
    // the host follows only if that worked.
    if (!MsgYesNo(text)) {
        m_save->keepconflict();
        return;
    }
    if (refreshedit() && h)
        h->readagain();
}

bool emkindbetr::aftersavedataset()
{
    const Record &r = ds();
    nbvnr = r.value(QStringLiteral("btyp")).toString().trimmed() == u"V"
                ? r.value(QStringLiteral("bgnr")).toInt()
                : r.value(QStringLiteral("bvnr")).toInt();
    beleg().bufferbelegpositioneno();
    // The second flag makes the tabs read the vouchers again, so that one just created appears
    // among them.
    setbelegnavigator(false, true);
    // Stored with another workstation's changes: the form shows them, and a later save
    // starts from them.
    if (m_save->tookmeanwhile())
        refreshedit();
    return xeditmodul::aftersavedataset();
}

// ---------------------------------------------------------------- deleting

bool emkindbetr::deletebeleg()
{
    // Judged by the positions and not by the voucher's own status field: with T or A the voucher
    // stays.
    const QString ps = beleg().getpositionenstatus();
    if (ps == u"T" || ps == u"A")
        return MsgInfo(
            QStringLiteral("Ein bereits abgerechneter oder teilabgerechneter Beleg kann nicht mehr entfernt "
                           "werden!"));
    if (!MsgNoYes(QStringLiteral("Möchten Sie den angezeigten Monatsbeleg wirklich entfernen?")))
        return false;
    // A copy, because the month, the child and the period are still needed after the record is
    // deleted and another one is opened.
    const Record was = ds();
    const QString jm = formatJM(int(was.value(QStringLiteral("bjahr")).toInt()),
                                int(was.value(QStringLiteral("bmonat")).toInt()));
    if (!bo()->delete_())
        return false;
    // Logged only once the deletion has succeeded.
    changeLog().add(QStringLiteral("ki") + QString::number(was.value(QStringLiteral("kindnr")).toInt()),
                    QStringLiteral("DEL"),
                    QStringLiteral("Beitragsvereinbarung '") + cboBeitrsma_bs->currentText() +
                        QStringLiteral("' ") +
                        formatZeitraum(was.value(QStringLiteral("gueltigvon")).toDate(),
                                       was.value(QStringLiteral("gueltigbis")).toDate()) +
                        QStringLiteral(" gelöscht"));
    nbvnr = was.value(QStringLiteral("bvnr")).toInt();
    // Tabs read again: the month's other voucher opens, else a new one; unread, the agreement.
    QueryResult a;
    const bool read = readDataRows(QStringLiteral("bg"), QStringLiteral("%d\\bbeleg b"),
                                   QStringLiteral("b.gueltigvon, b.gueltigbis"), QStringLiteral("b.bgnr = ?"),
                                   {Value(nbvnr)}, QString(), a) == ReadOutcome::Rows;
    if (read)
        tabBelegNavigator->setbelegvorlage(
            nbvnr, QStringLiteral("V"), a.value(0, QStringLiteral("gueltigvon")).toDate(),
            a.value(0, QStringLiteral("gueltigbis")).toDate(), dkindaustritt, true);
    // Three cases: a number opens that voucher, a held 0 starts a new one for the same month, and
    // no value, when either read failed, falls back to the agreement. Comparing an empty optional
    // with 0 gives false, which keeps the last two apart.
    const std::optional<qint64> other = read ? tabBelegNavigator->getbelegnr(jm) : std::nullopt;
    const bool fresh = other == 0;
    beginnedit(fresh ? Value(QStringLiteral("~NEW~")) : Value(other ? *other : nbvnr), nkindnr,
               fresh ? jm : QString());
    // False on every path: another record is on display by now, and the ordinary deletion must not
    // go on with it.
    return false;
}

bool emkindbetr::beforedeletedataset()
{
    // A stored monthly voucher is deleted by deletebeleg, and false keeps the base class from
    // deleting once more. A voucher not yet saved takes the ordinary way.
    if (ds().value(QStringLiteral("btyp")).toString().trimmed() == u"B" && !lnew) {
        deletebeleg();
        return false;
    }
    // Record and scheme name are kept for the log entry, which is written when the form no longer
    // shows them.
    m_deleted = ds();
    m_deletedscheme = cboBeitrsma_bs->currentText();
    return xeditmodul::beforedeletedataset();
}

bool emkindbetr::afterdeletedataset()
{
    // Logs only a deletion really carried out on a stored agreement: the edit ended with D, the
    // kept copy has a number and the voucher is not a new one.
    if (m_deleted.isValid() && m_deleted.value(QStringLiteral("bgnr")).toInt() > 0 && cendaction == u"D" &&
        !bo()->lnew)
        changeLog().add(QStringLiteral("ki") +
                            QString::number(m_deleted.value(QStringLiteral("kindnr")).toInt()),
                        QStringLiteral("DEL"),
                        QStringLiteral("Beitragsvereinbarung '") + m_deletedscheme + QStringLiteral("' ") +
                            formatZeitraum(m_deleted.value(QStringLiteral("gueltigvon")).toDate(),
                                           m_deleted.value(QStringLiteral("gueltigbis")).toDate()) +
                            QStringLiteral(" gelöscht"));
    // Emptied so that a later call cannot log the same deletion again.
    m_deleted = Record();
    return xeditmodul::afterdeletedataset();
}

// ---------------------------------------------------------------- commands

void emkindbetr::onbelegselected(const QString &cjm, qint64 bgnr)
{
    // If the current edit cannot be ended, the selection has no effect. Otherwise a number opens
    // the voucher, and a month without a number starts a new one for it.
    if (!endedit())
        return;
    if (bgnr > 0)
        beginnedit(Value(bgnr), nkindnr);
    else if (!cjm.isEmpty())
        beginnedit(Value(QStringLiteral("~NEW~")), nkindnr, cjm);
    if (changed)
        changed();
}

void emkindbetr::pickschema()
{
    if (boBVorlage::getstandardvorlage() <= 0) {
        MsgInfo(QStringLiteral("Es ist noch keine Beitragsvorlage angelegt.\n\nBeitragsschemen und ihre "
                               "Vorlagen legen Sie unter Verwaltung > Stammdaten > Beitragsschemen an."));
        return;
    }
    Value picked;
    // A form that is missing and one left without a choice are treated alike: nothing changes.
    if (!openForm(QStringLiteral("frmselectbeitragsvorlage"), {}, &picked) || picked.toInt() <= 0)
        return;
    if (!beleg().setbeitragsschema(picked.toInt()))
        return;
    // The scheme was set in the record, so the box has to fetch it from there. The positions are
    // then worked out anew, and the details start again at the first one.
    cboBeitrsma_bs->pull();
    calcbeitrag();
    setbelegpositionen();
    setpositionsdetails(1);
    markchanged();
}

void emkindbetr::insertposition(bool insert)
{
    if (nbprow < 1)
        return;
    // Pending cells are stored while each row still belongs to its position; after the shift they
    // would land in a neighbouring one.
    storegrid();
    const bool done = insert ? beleg().insertbelegposition(nbprow) : beleg().deletebelegposition(nbprow);
    if (!done)
        return;
    // Inserting or deleting moves the contents of the rows that follow, so the positions are
    // marked as edited throughout instead of working out which ones moved.
    for (int r = 1; r <= boBBeleg::nposmax; ++r)
        beleg().opos(r).editstat = QStringLiteral("1");
    markchanged();
    calcbeitrag();
    fillbpgrid();
    setpositionsdetails();
    ctgBP->setCurrentCell(nbprow - 1, 0);
}

void emkindbetr::editbeitragsaenderung()
{
    // Open entries are settled first, because the form works from the stored vouchers and not from
    // what is being typed here.
    if (!endedit())
        return;
    // The form writes the vouchers itself: the record shown is read again as it left it.
    if (openForm(QStringLiteral("frmEditBeitragsAenderungen"), {ds().value(QStringLiteral("bgnr"))}))
        refreshedit();
}

void emkindbetr::editzahlungseingang()
{
    if (!endedit())
        return;
    if (openForm(QStringLiteral("frmEditZahlungseingang"), {ds().value(QStringLiteral("bgnr"))}))
        afterinitdataset();
}

void emkindbetr::editbeitragsposition(int index)
{
    Value result;
    // Has to live until the form has closed, since the form edits the voucher held here. The index
    // counts from 0, so index 2 opens position 3.
    const detail::VoucherInHand hand(beleg());
    if (!openForm(QStringLiteral("frmeditbeitragsposition"),
                  {ds().value(QStringLiteral("bgnr")), Value(qint64(index + 1))}, &result) ||
        !result.toBool())
        return;
    const QString st = ds().value(QStringLiteral("bstatus")).toString().trimmed();
    // The form may have changed the voucher's status along with the position, so the box is set
    // from the record again.
    cboBelegStatus->setValue(Value(st.isEmpty() ? QStringLiteral("O") : st));
    // The position was changed in the voucher held here: the grid shows it, and the record
    // is saved with it.
    fillbpgrid();
    setpositionsdetails(index + 1);
    refreshbetragsfelder();
    markchanged();
}

bool emkindbetr::setbelegstatus(const QString &value)
{
    const QString old = ds().value(QStringLiteral("bstatus")).toString().trimmed();
    // A refused change leaves the record alone, but the box already shows the new choice and has
    // to be put back to the old one. An empty old status appears as O.
    if (!AgreementStatus(beleg(), mayStatus()).setbelegstatus(value)) {
        m_loading = true;
        cboBelegStatus->setValue(Value(old.isEmpty() ? QStringLiteral("O") : old));
        m_loading = false;
        return false;
    }
    emBZahler->setbzbands();
    setpositionsdetails();
    // The positions are set again under the new status, which also fills the grid and the sums.
    setbelegpositionen();
    markchanged();
    return true;
}

bool emkindbetr::setposstatus(const QString &value)
{
    if (nbprow < 1 || nbprow > boBBeleg::nposmax)
        return false;
    const QString old = beleg().opos(nbprow).pstatus.trimmed();
    QString shown;
    if (!AgreementStatus(beleg(), mayStatus()).setposstatus(nbprow, value, &shown)) {
        m_loading = true;
        // After a refusal the rules may name the status to show. Without one the position's old
        // status returns, and if that is empty, O.
        emDetails->cboPosStatus->setValue(Value(!shown.isEmpty() ? shown
                                                : old.isEmpty()  ? QStringLiteral("O")
                                                                 : old));
        m_loading = false;
        return false;
    }
    // The voucher's status follows from its positions, so changing one of them can change the box
    // above as well.
    const QString vs = beleg().getpositionenstatus();
    m_loading = true;
    cboBelegStatus->setValue(Value(vs.isEmpty() ? QStringLiteral("O") : vs));
    m_loading = false;
    calcbeitrag();
    m_loading = true;
    ctgBP->setgridlineitems(nbprow);
    ctgBP->setgridlinestyles(nbprow);
    m_loading = false;
    setpositionsdetails();
    markchanged();
    return true;
}

// ---------------------------------------------------------------- views

QString emkindbetr::getbzahlercols()
{
    // Collects a letter for each payer that is set, the main payer's B in any case: with abznr 12,
    // wbznr 0 and janr 3 the result is "BAJ". The order of the letters is fixed as B, A, W, J.
    cbzc = QStringLiteral("B");
    if (ds().value(QStringLiteral("abznr")).toInt() > 0)
        cbzc += u'A';
    if (ds().value(QStringLiteral("wbznr")).toInt() > 0)
        cbzc += u'W';
    if (ds().value(QStringLiteral("janr")).toInt() > 0)
        cbzc += u'J';
    return cbzc;
}

void emkindbetr::refreshgridview()
{
    ctgBP->lshowextendedgrid = lshowextendedgrid;
    // The letters are worked out again only for the extended view; the other one passes on those
    // from the last time.
    if (lshowextendedgrid)
        getbzahlercols();
    showgridview(lshowextendedgrid, cbzc);
}

void emkindbetr::togglegridview()
{
    // What was entered in the view about to be left is taken over before the switch, since
    // storegrid reads the share columns only while the extended flag is set.
    if (lshowextendedgrid)
        storegrid();
    else
        storepositionsdetails();
    lshowextendedgrid = !lshowextendedgrid;
    storeViewFlag(viewSettingDefs().beitragspositionen, lshowextendedgrid);
    refreshgridview();
    // The details come back into view and must show the position as the grid has left it.
    if (!lshowextendedgrid)
        setpositionsdetails();
}

void emkindbetr::setinputmask()
{
    showmask(ds(), lmff);
    if (afterpagechanged)
        afterpagechanged();
}

void emkindbetr::setbelegnavigator(bool refresh, bool refreshbelege)
{
    const Record &r = ds();
    if (r.value(QStringLiteral("btyp")).toString().trimmed() == u"V") {
        // An agreement brings its own period, so the tabs can be set from the record without
        // reading anything else.
        tabBelegNavigator->setbelegvorlage(r.value(QStringLiteral("bgnr")).toInt(), QStringLiteral("V"),
                                           r.value(QStringLiteral("gueltigvon")).toDate(),
                                           r.value(QStringLiteral("gueltigbis")).toDate(), dkindaustritt,
                                           refresh || refreshbelege);
        return;
    }
    const qint64 agreement = r.value(QStringLiteral("bvnr")).toInt();
    // With the tabs already on this agreement only the active month changes. That saves a read on
    // each change of month; in this branch refreshbelege alone forces the tabs to be read again,
    // refresh has no effect.
    if (tabBelegNavigator->nbvnr == agreement && !refreshbelege) {
        tabBelegNavigator->setactivetab(formatJM(int(r.value(QStringLiteral("bjahr")).toInt()),
                                                 int(r.value(QStringLiteral("bmonat")).toInt())));
        return;
    }
    QueryResult a;
    if (readDataRows(QStringLiteral("bg"), QStringLiteral("%d\\bbeleg b"),
                     QStringLiteral("b.gueltigvon, b.gueltigbis"), QStringLiteral("b.bgnr = ?"),
                     {Value(agreement)}, QString(), a) != ReadOutcome::Rows)
        return;
    // The record is a monthly voucher, so the period for the tabs had to be read from its
    // agreement. If that read fails, the tabs stay as they are.
    tabBelegNavigator->setbelegvorlage(
        agreement, QStringLiteral("V"), a.value(0, QStringLiteral("gueltigvon")).toDate(),
        a.value(0, QStringLiteral("gueltigbis")).toDate(), dkindaustritt, true);
    // Comes after the tabs are built, as the month can be made active only among existing ones.
    tabBelegNavigator->setactivetab(formatJM(int(r.value(QStringLiteral("bjahr")).toInt()),
                                             int(r.value(QStringLiteral("bmonat")).toInt())));
}

void emkindbetr::showbezahltinfo()
{
    // The names are asked from the payer bands by the payer's index, so the output shows them as
    // the form does.
    agreementoutput::showpayershares(ds(), [this](int payer) { return emBZahler->getbzname(payer); });
}

} // namespace kita
