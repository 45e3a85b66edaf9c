// The fee journal over the positions of the monthly vouchers, and the list of positions
// still open within the months already billed.

#include "data/datareader.h"
#include "fees/feejournal.h"
#include "fees/feelookups.h"
#include "fees/forms/feeforms.h"
#include "ui/forms/areacombo.h"
#include "ui/forms/clickfilter.h"
#include "ui/forms/commandpanel.h"
#include "ui/forms/listremoval.h"
#include "ui/forms/selectform.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/formsregistry.h"
#include "ui/hooks.h"
#include "ui/selectdefinitions.h"
#include "ui/xformlogic.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/options.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

namespace kita {

namespace {

const QString kModule = QStringLiteral("bp");

// Tells the user about a missing right, unlike a bare userAllowed(), which is used where a button
// is only enabled or disabled. Callers just return on false.
bool mayDo(QChar right)
{
    if (userAllowed(kModule, right))
        return true;
    MsgInfo(noRightText());
    return false;
}

// The voucher and child of a position; false when it has none.
bool voucherOf(const Value &bpnr, qint64 &bgnr, qint64 &kindnr)
{
    // One false covers four cases: no key, a failed read, no matching position, and a voucher
    // number that is not positive. The callers' numbers are set only once a row was found.
    QueryResult r;
    if (bpnr.isNull() ||
        readDataRows(QStringLiteral("bp"),
                     QStringLiteral("%d\\bpos p JOIN %d\\bbeleg b ON b.bgnr = p.parentnr"),
                     QStringLiteral("p.parentnr, b.kindnr"), QStringLiteral("p.bpnr = ?"),
                     {Value(bpnr.toInt())}, QString(), r) != ReadOutcome::Rows ||
        r.rows.isEmpty())
        return false;
    bgnr = r.value(0, QStringLiteral("parentnr")).toInt();
    kindnr = r.value(0, QStringLiteral("kindnr")).toInt();
    return bgnr > 0;
}

// Turns the marked list keys into position numbers for feejournal, keeping their order and any
// duplicates.
QList<qint64> numbers(const QList<Value> &keys)
{
    QList<qint64> out;
    for (const Value &k : keys)
        out << k.toInt();
    return out;
}

// The search forms over the positions share their criteria and the way to a voucher.
class PositionList : public xselectform
{
public:
    // The lower-case form of the name is passed on as the second id, while the form itself keeps
    // the spelling given.
    PositionList(const QString &name, const QString &caption) : xselectform(name, name.toLower())
    {
        setWindowTitle(caption);
        setMinimumWidth(820);
        cmoduleid = kModule;
        cmoduleperm = QStringLiteral("l");
        slm->cmoduleid = kModule;
        slm->lmultipleviews = true;
        // Opening a row leads to the child record at the position's voucher, not to an editor of
        // the position. A request for a new entry is ignored, as positions are not created from
        // these lists.
        slm->editor = [this](const QString &, const Value &key, bool isNew) {
            if (!isNew)
                openVoucher(key, false);
        };
    }
    // The search published by publish() is held by feejournal, outside the form, so it is released
    // when the form goes.
    ~PositionList() override { feejournal::release(); }

    bool Init(bool skipAfterInit = false) override
    {
        if (!xselectform::Init(skipAfterInit))
            return false;
        // The buttons and the command panel may be absent, so each is tested after the base Init()
        // has run.
        if (cmdNew)
            cmdNew->hide();
        // The list's removal command is replaced by a message, so no position can be deleted
        // through it. The journal's deleteMonth() is a separate way and works on whole vouchers.
        replaceremoval(*this,
                       [] { MsgInfo(QStringLiteral("Beitragspositionen können nicht gelöscht werden!")); });
        if (cmp) {
            auto *billing = cmp->addbutton(QStringLiteral("cmdAbrechnung"), QStringLiteral("Abrechnung"),
                                           QStringLiteral("Beitragsabrechnung aufrufen"));
            // The right is tested twice: here for the look of the button, and again on the click,
            // where mayDo() also explains a refusal.
            billing->setEnabled(userAllowed(kModule, u'e'));
            connect(billing, &QPushButton::clicked, this, [] {
                if (mayDo(u'e'))
                    formsRegistry().doform(QStringLiteral("assBeitragserhebung"));
            });
        }
        return true;
    }

    bool search() override
    {
        // Published after each search, successful or not, so that the reports get the criteria now
        // in the boxes rather than those of an earlier search.
        const bool ok = xselectform::search();
        publish();
        return ok;
    }

protected:
    // The common criteria before and after the period of the form's own.
    void addHead()
    {
        addText(QStringLiteral("txtKind"), QStringLiteral("Kind"), QStringLiteral("k.fname")).beginsWith();
        addText(QStringLiteral("txtPosText"), QStringLiteral("Positionstext"), QStringLiteral("p.text"))
            .like();
    }
    void addPayer()
    {
        // The payer's number is offered only when an export is set; both a blank option and "0"
        // count as none.
        if (!opt::beitragsexport.value().toString().trimmed().isEmpty() &&
            opt::beitragsexport.value().toString().trimmed() != u"0")
            addText(QStringLiteral("txtFadNr"), getFADShortBez(), QStringLiteral("b.bzfadnr"))
                .field(QStringLiteral("b.bzfadnr"), QStringLiteral("N"));
        // The box is kept in a member because publish() passes its text to the reports. The name
        // is looked for in three fields, separated by semicolons.
        txtBZahler = addText(QStringLiteral("txtBZahler"), QStringLiteral("Beitragszahler"),
                             QStringLiteral("a.fname;a1.fname;a2.fname"))
                         .beginsWith()
                         .as<QLineEdit>();
    }
    void addFeeYear()
    {
        // The combo holds an empty row and the last ten years, in 2024 for instance 2024 down to
        // 2015. It is editable, so an older year can be typed.
        cboJahr = new QComboBox(this);
        cboJahr->setObjectName(QStringLiteral("cboBJahr"));
        cboJahr->setEditable(true);
        cboJahr->addItem(QString());
        const int year = appContext().today().year();
        for (int y = year; y > year - 10; --y)
            cboJahr->addItem(QString::number(y));
        // The first function adds the condition to the query, the second tells whether the
        // criterion is empty, the third resets it. They read the combo when they are called, so
        // the year in force is the one shown at the time of the search.
        addCriterion(
            cboJahr, QStringLiteral("Beitragsjahr"),
            [this](xdatareader &sql) {
                if (feeYear() <= 0)
                    return false;
                sql.addwherestr(QStringLiteral("b.bjahr = ?"), {Value(qint64(feeYear()))});
                return true;
            },
            [this] { return feeYear() <= 0; }, [this] { cboJahr->setCurrentIndex(0); });
    }
    // Returns 0 when there is no combo, when it is empty and when its text is not a number.
    // Callers treat everything up to 0 as "no year", so a typing error does not restrict the
    // search.
    int feeYear() const { return cboJahr ? cboJahr->currentText().trimmed().toInt() : 0; }

    // Looks a date box up by name, first the row and then the part within it. Both period rows of
    // the journal have parts of the same names, so searching for the part alone could find the
    // wrong one. Null when either is missing.
    xdatetextbox *periodBox(const QString &row, const QString &part) const
    {
        QWidget *w = findChild<QWidget *>(row);
        return w ? w->findChild<xdatetextbox *>(part) : nullptr;
    }
    // An invalid QDate empties its end of the period; pickRun() uses this to clear both ends.
    void setPeriod(const QString &row, const QDate &from, const QDate &to)
    {
        if (auto *v = periodBox(row, QStringLiteral("txtDatumVon")))
            v->setValue(Value(from));
        if (auto *b = periodBox(row, QStringLiteral("txtDatumbis")))
            b->setValue(Value(to));
    }

    // The period and payer of the search for the journal's reports.
    virtual void publish()
    {
        // Both lists have to name their fee period row "txtBZeitraum". Under another name the
        // boxes would not be found, and the dates would go out invalid without any message.
        const auto *v = periodBox(QStringLiteral("txtBZeitraum"), QStringLiteral("txtDatumVon"));
        const auto *b = periodBox(QStringLiteral("txtBZeitraum"), QStringLiteral("txtDatumbis"));
        // The fee year is passed along with the two dates, so feejournal::period() can settle on
        // one period from all three.
        const feejournal::Period p = feejournal::period(v ? v->value().toDate() : QDate(),
                                                        b ? b->value().toDate() : QDate(), feeYear());
        feejournal::publish(p, txtBZahler ? txtBZahler->text() : QString(), ltext);
    }

    // The child record at the position's voucher, or (journal) the payments received on it.
    void openVoucher(const Value &key, bool payments)
    {
        // The rights are tested before the selection, so a user without them learns that first,
        // whether or not a row is selected.
        if (!mayDo(u'v'))
            return;
        // Ends without a message, and applies only when a rights resolver is installed.
        if (uiHooks().rightsResolver && userAllowed(QStringLiteral("ki"), u'-'))
            return;
        if (key.isNull()) {
            MsgInfo(dataIdMessage(kModule, QStringLiteral("_noentryselected")));
            return;
        }
        qint64 bgnr = 0, kindnr = 0;
        if (!voucherOf(key, bgnr, kindnr))
            return;
        if (payments)
            formsRegistry().doform(QStringLiteral("frmEditZahlungseingang"), {Value(bgnr)});
        else
            formsRegistry().doform(QStringLiteral("frmkind"),
                                   {Value(kindnr), Value(QStringLiteral("g") + QString::number(bgnr))});
    }

    QComboBox *cboJahr = nullptr;
    QLineEdit *txtBZahler = nullptr;
    bool ltext = false;
};

// The journal of positions with its payment actions. Marked positions can be set to paid or taken
// back, a billing run can be picked as filter, and the unbilled vouchers of a month can be
// deleted.
class dsfbeitragsjournal : public PositionList
{
public:
    dsfbeitragsjournal()
        : PositionList(QStringLiteral("dsfbeitragsjournal"), QStringLiteral("Beitragsjournal"))
    {
        // Handed to feejournal::publish() with each search; the list of open positions leaves it
        // false.
        ltext = true;
        // Each list prints its own report of the positions.
        slm->creportid = QStringLiteral("bp;;0190");
        addHead();
        addPeriod(QStringLiteral("txtAusfdat"), QStringLiteral("Abrechung erstellt"))
            .field(QStringLiteral("p.ausfdat"), QStringLiteral("D"));
        auto run = addText(QStringLiteral("txtLaufNr"), QStringLiteral("Abrechnungslauf-Nr."),
                           QStringLiteral("p.abrlaufnr"))
                       .field(QStringLiteral("p.abrlaufnr"), QStringLiteral("N"));
        txtLaufNr = run.as<QLineEdit>();
        cmdLauf = new QPushButton(QStringLiteral("..."), this);
        cmdLauf->setObjectName(QStringLiteral("cmdLauf"));
        cmdLauf->setMaximumWidth(30);
        // The run number and the "..." button share one row. The button picks a run on a left
        // click and deletes a month's vouchers on a right click.
        row({run, SelectCriterion(cmdLauf)});
        addCombo(QStringLiteral("cboBartnr"), QStringLiteral("Beitragsart"), QStringLiteral("bi"))
            .field(QStringLiteral("p.bartnr"), QStringLiteral("N"));
        addPayer();
        addPeriod(QStringLiteral("txtBZeitraum"), QStringLiteral("Beitragszeitraum"))
            .field(QStringLiteral("l.ausfdatum"), QStringLiteral("D"));
        addText(QStringLiteral("txtBelegNr"), QStringLiteral("Belegnummer"), QStringLiteral("p.belegnr"))
            .field(QStringLiteral("p.belegnr"), QStringLiteral("N"));
        addFeeYear();
        addCombo(QStringLiteral("cboGemnr"), QStringLiteral("Gemeinde"), QStringLiteral("ge"))
            .field(QStringLiteral("b.gemnr"), QStringLiteral("N"));
        addArea();
        connect(cmdLauf, &QPushButton::clicked, this, [this] { pickRun(); });
        onRightClick(cmdLauf, [this](const QPoint &) { deleteMonth(); });
        // The third row of the search area turns the payment button into its opposite. This
        // connection is made in the constructor, before Init() creates the button, hence the null
        // test inside.
        if (cboSuchbereich)
            connect(cboSuchbereich, &QComboBox::currentIndexChanged, this, [this](int i) {
                ltakeback = i == 2;
                if (cmdZahlEingang)
                    cmdZahlEingang->setText(ltakeback ? QStringLiteral("Z-Eing.-zurücks.")
                                                      : QStringLiteral("&Zahl. Eingang"));
            });
    }

    bool Init(bool skipAfterInit = false) override
    {
        if (!PositionList::Init(skipAfterInit))
            return false;
        // Without a command panel there is nowhere to put the buttons. The form still opens, and
        // cmdZahlEingang stays null, which search() allows for.
        if (!cmp)
            return true;
        cmdZahlEingang = cmp->addbutton(QStringLiteral("cmdZahlEingang"), QStringLiteral("&Zahl. Eingang"),
                                        QStringLiteral("Ausgewählte Positionen als bezahlt kennzeichnen"));
        // Stays disabled until a search or a status change reports records, as there is nothing to
        // mark before that.
        cmdZahlEingang->setEnabled(false);
        connect(cmdZahlEingang, &QPushButton::clicked, this, [this] {
            // ltakeback is read at the click, so one connection serves both meanings of the
            // button.
            if (ltakeback)
                takeBack();
            else
                setPaid();
        });
        // A right click takes payments back whichever search area is chosen.
        onRightClick(cmdZahlEingang, [this](const QPoint &) { takeBack(); });
        const bool edit = userAllowed(kModule, u'e');
        auto *op = cmp->addbutton(QStringLiteral("cmdOffenePosten"), QStringLiteral("&Offene Posten"),
                                  QStringLiteral("Offene Posten anzeigen"));
        op->setEnabled(edit);
        connect(op, &QPushButton::clicked, this,
                [] { formsRegistry().doform(QStringLiteral("dsfOffenePosten")); });
        onRightClick(op, [](const QPoint &) { formsRegistry().doform(QStringLiteral("dsfbeitragsinbox")); });
        auto *inbox = cmp->addbutton(
            QStringLiteral("cmdOffPositionen"), QStringLiteral("Off. &Positionen"),
            QStringLiteral("Ermittelt Beitragspositionen, die im Abrechnungszeitraum noch offen sind."));
        inbox->setEnabled(edit);
        connect(inbox, &QPushButton::clicked, this,
                [] { formsRegistry().doform(QStringLiteral("dsfbeitragsinbox")); });
        // The edit button opens the child record on a left click and the payments received on the
        // voucher on a right click.
        if (cmdDsEdit)
            onRightClick(cmdDsEdit, [this](const QPoint &) { openVoucher(slm->currentKey(), true); });
        // Needs no null test, because the early return above guarantees that the button exists by
        // now.
        connect(slm, &xselectlistmodul::statusChanged, this,
                [this] { cmdZahlEingang->setEnabled(slm->nrecords > 0); });
        return true;
    }

    // Brings the payment button in line with the new result after the base class has searched and
    // published.
    bool search() override
    {
        const bool ok = PositionList::search();
        if (cmdZahlEingang)
            cmdZahlEingang->setEnabled(slm->nrecords > 0);
        return ok;
    }

private:
    void setPaid()
    {
        if (!mayDo(u'e'))
            return;
        if (MsgNoYes(
                QStringLiteral("Wollen Sie den Zahlungseingang für alle markierten Positionen setzen?"))) {
            const QString date =
                formsRegistry().doform(QStringLiteral("frmZahlungseingang")).toString().trimmed();
            // An empty text means that the date dialog gave no date; nothing is set then and no
            // message is sent.
            if (!date.isEmpty()) {
                // The text must have the form "dd.MM.yyyy", for example "05.03.2024"; any other
                // form gives an invalid QDate.
                feejournal::setpaid(numbers(slm->markedKeys()),
                                    QDate::fromString(date, QStringLiteral("dd.MM.yyyy")));
                formsRegistry().message(QStringLiteral("ZAHLEING"), QStringLiteral("SAVED"));
            }
        }
        // Also reached when the user declines, so the list is read again in either case.
        refresh();
    }

    void takeBack()
    {
        if (!mayDo(u'e'))
            return;
        if (MsgConfirmCheck(QStringLiteral("Wollen Sie den Zahlungseingang für alle markierten bezahlten "
                                           "Positionen zurücknehmen?"),
                            QStringLiteral("Bezahlt-Status zurücknehmen"),
                            QStringLiteral("Positionen ändern"))) {
            // A run that failed has told why; its count is not "none found".
            if (const int n = feejournal::takeback(numbers(slm->markedKeys())); n >= 0) {
                // Other forms are told that payments changed, as setPaid() does too. Zero
                // positions found also gets here and is reported with its own text; only a
                // negative count is left out.
                formsRegistry().message(QStringLiteral("ZAHLEING"), QStringLiteral("SAVED"));
                MsgInfo(feejournal::takebackText(n));
            }
        }
        refresh();
    }

    void refresh()
    {
        // The key is remembered before the list is read again, because the selection would
        // otherwise be lost. The marks are not restored here.
        const Value key = slm->currentKey();
        sm.select(QString(), true);
        slm->setCurrentKey(key);
    }

    void pickRun()
    {
        const qint64 run = formsRegistry().doform(QStringLiteral("dpfBLauf")).toInt();
        // Closing the run list without a choice gives no positive number, and the criteria stay as
        // they are.
        if (run <= 0)
            return;
        // Cleared before the run's date is read. If that read fails or finds no valid date, the
        // search goes by the run number alone and not by a period left from an earlier search.
        setPeriod(QStringLiteral("txtBZeitraum"), QDate(), QDate());
        txtLaufNr->setText(QString::number(run));
        QueryResult r;
        // Only the start of the period is set from the run's date; the end stays empty.
        if (readDataRows(QStringLiteral("bl"), QStringLiteral("%d\\blauf l"), QStringLiteral("l.ausfdatum"),
                         QStringLiteral("l.blnr = ?"), {Value(run)}, QString(), r) == ReadOutcome::Rows &&
            !r.rows.isEmpty() && r.value(0, QStringLiteral("ausfdatum")).toDate().isValid())
            setPeriod(QStringLiteral("txtBZeitraum"), r.value(0, QStringLiteral("ausfdatum")).toDate(),
                      QDate());
        // Calls the form's own search(), so the new period is also published for the reports.
        search();
    }

    // Only vouchers nothing was billed or paid on go; deleting billed ones would take what
    // the payers were sent out of the books.
    void deleteMonth()
    {
        // The user is asked twice: here about the action itself, and at the end with the number of
        // vouchers found. Nothing is deleted before the second answer.
        if (!MsgYesNo(QStringLiteral("Möchten Sie alle Beitragspositionen eines Monats löschen?")))
            return;
        // Deleting a month needs right '3', separate from the 'e' that the payment actions ask
        // for.
        if (!userAllowed(kModule, u'3')) {
            MsgInfo(noRightText());
            return;
        }
        const QString text =
            inputbox(QStringLiteral("Geben Sie den Monat und das Jahr im Format 'MM-JJJJ' an."),
                     QStringLiteral("Beitragspositionen löschen"));
        if (text.trimmed().isEmpty())
            return;
        int month = 0, year = 0;
        // The current year is passed to the parser along with the text. Text it rejects ends the
        // action before any voucher is looked up.
        if (!feejournal::parsemonth(text, appContext().today().year(), month, year)) {
            MsgInfo(QStringLiteral("Sie haben keine gültigen Angaben für den Monat und das Jahr gemacht!"));
            return;
        }
        const feejournal::MonthVouchers v = feejournal::monthvouchers(year, month);
        // The reader told the failure; nothing is known to be deletable.
        if (v.failed)
            return;
        // Three cases follow: no vouchers at all, only refused ones, and at least one deletable.
        // Only the last leads to the question.
        if (v.deletable.isEmpty() && v.refused.isEmpty()) {
            MsgInfo(QStringLiteral("Keine Belege für den angegebenen Zeitraum gefunden!"));
            return;
        }
        const QString kept = QString::number(v.refused.size()) +
                             QStringLiteral(" Beitragsbelege mit abgerechneten oder bezahlten Positionen "
                                            "werden nicht gelöscht.");
        if (v.deletable.isEmpty()) {
            MsgInfo(kept);
            return;
        }
        QString question = QStringLiteral("Zu dem angegebenen Zeitraum wurden ") +
                           QString::number(v.deletable.size()) + QStringLiteral(" Beitragsbelege gefunden.");
        // With 12 deletable and 3 refused vouchers the question names the 12 found and then adds
        // that 3 are not deleted. The refused ones are never passed to deletevouchers().
        if (!v.refused.isEmpty())
            question += u' ' + kept;
        question += QStringLiteral("\r\n\r\nSind Sie sicher, dass Sie diese Belege und die zugehörigen "
                                   "Positionen löschen wollen?");
        // The error box appears only after a confirmed deletion that failed; declining ends
        // quietly.
        if (MsgConfirm(question) && !feejournal::deletevouchers(v.deletable))
            MsgErr(QStringLiteral("Die Beitragsbelege konnten nicht gelöscht werden!"));
    }

    QLineEdit *txtLaufNr = nullptr;
    QPushButton *cmdLauf = nullptr;
    QPushButton *cmdZahlEingang = nullptr;
    bool ltakeback = false;
};

// Lists the positions not yet billed within the span of months already billed. The span is worked
// out at each opening and preset as the fee period, so the list appears already searched.
class dsfbeitragsinbox : public PositionList
{
public:
    dsfbeitragsinbox()
        : PositionList(QStringLiteral("dsfbeitragsinbox"),
                       QStringLiteral("Liste noch nicht abgerechneter Positionen"))
    {
        slm->creportid = QStringLiteral("bp;;0191");
        addHead();
        addCombo(QStringLiteral("cboBartnr"), QStringLiteral("Beitragsart"), QStringLiteral("bi"))
            .field(QStringLiteral("p.bartnr"), QStringLiteral("N"));
        addPayer();
        // Filters on the voucher's own start date, whereas the journal's row of the same name
        // filters on the date of the billing run.
        addPeriod(QStringLiteral("txtBZeitraum"), QStringLiteral("Beitragszeitraum"))
            .field(QStringLiteral("b.gueltigvon"), QStringLiteral("D"));
        addFeeYear();
        addCombo(QStringLiteral("cboBsmanr"), QStringLiteral("Beitragsschema"), QStringLiteral("bs"))
            .field(QStringLiteral("b.bsmanr"), QStringLiteral("N"));
        addText(QStringLiteral("txtKindId"), QStringLiteral("ID"), QStringLiteral("k.kindid"))
            .field(QStringLiteral("k.kindid"), QStringLiteral("N"));
    }

    bool openWith(const QList<Value> &params) override
    {
        QDate from, to;
        // The span is read before the base class opens the form. Without billed months there is
        // nothing to compare with, so the form does not open at all.
        const ReadOutcome billed = feejournal::billedspan(appContext().today(), from, to);
        // Unread, the reader's box has told it: no month is found to be unbilled.
        if (billed == ReadOutcome::Failed)
            return false;
        if (billed == ReadOutcome::None) {
            MsgInfo(QStringLiteral("Es konnten noch keine abgerechneten Monate ermittelt werden."));
            return false;
        }
        if (!PositionList::openWith(params))
            return false;
        // Set after the base openWith() and before search(), so the first result is already
        // limited to the billed span and publish() passes on these same dates.
        setPeriod(QStringLiteral("txtBZeitraum"), from, to);
        search();
        return true;
    }
};

} // namespace

namespace detail {
void registerJournalForms(FormFactory &factory)
{
    registerForm<dsfbeitragsjournal>(factory, QStringLiteral("dsfBeitragsjournal"));
    registerForm<dsfbeitragsinbox>(factory, QStringLiteral("dsfbeitragsinbox"));
}
} // namespace detail

} // namespace kita
