/*
 * Runs the entry of one month's variable fees on top of the shared fee grid. It alternates between
 * a selection state, where schema and month are chosen, and an entry state, where the grid is open
 * for editing. ermitteln takes the month's lock, has run determine the positions and fills the
 * grid from the fee cursor; finish saves or discards and returns to the selection state. A
 * non-empty m_lockkey marks the entry state, and entering, finish and release go by it. Edits
 * travel from the cells to the cursor through store, and from there to the vouchers through save.
 */
#include "fees/forms/varfeesform.h"

#include "data/catalogue.h"
#include "data/connection.h"
#include "data/cursors.h"
#include "data/datareader.h"
#include "data/dataservices.h"
#include "data/lock.h"
#include "data/record.h"
#include "data/session.h"
#include "fees/forms/automengen.h"
#include "fees/forms/feeforms.h"
#include "reports/xsreport.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/selectors.h"
#include "ui/xformlogic.h"
#include "util/appcontext.h"
#include "util/globals.h"
#include "util/messages.h"
#include "util/moneytext.h"
#include "util/options.h"
#include "util/strings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kita {

namespace {

// Cursor that print fills from the grid and hands to the report. A leftover of the same name is
// dropped before a new one is created.
const QString kPrint = QStringLiteral("curVBP");

bool optionOn(const OptionName &name)
{
    return istrue(name.value());
}

} // namespace

// The base constructor has already built grid, combos and buttons when this body runs; the body
// adds the selection row, the hints and the bottom row, then rewires the two buttons that end the
// editing.
frmeditnewvarbeitraege::frmeditnewvarbeitraege() : frmeditvarbeitraege(run)
{
    presetDialog(*this, QStringLiteral("frmeditnewvarbeitraege"),
                 QStringLiteral("Variable Beiträge bearbeiten"), Value(QString()), true);
    // The cast relies on the base constructor having installed a QVBoxLayout; another layout type
    // there would break the inserts below.
    auto *v = static_cast<QVBoxLayout *>(layout());
    auto *top = new QHBoxLayout;
    v->insertLayout(0, top);
    cboSchema = new xcombobox(QStringLiteral("cboSchema"), this);
    cboMonat = new xselectyearmonth(QStringLiteral("cboMonat"), this);
    top->addWidget(new QLabel(QStringLiteral("Beitragsschema"), this));
    top->addWidget(cboSchema, 1);
    top->addWidget(new QLabel(QStringLiteral("Beitrag für"), this));
    top->addWidget(cboMonat);
    cmdErmitteln = new xbutton(QStringLiteral("cmdErmitteln"), QStringLiteral("&Beiträge ermitteln"), this);
    top->addWidget(cmdErmitteln);
    pnlInfo = new QWidget(this);
    pnlInfo->setObjectName(QStringLiteral("pnlInfo"));
    auto *info = new QVBoxLayout(pnlInfo);
    for (const char *text : {"Wählen Sie das Beitragschema aus und geben Sie den Monat an, zu dem Sie die "
                             "variablen Beiträge ermitteln und bearbeiten wollen.",
                             "Klicken Sie dann auf 'Beiträge ermitteln' und wählen Sie die zu bearbeitende "
                             "Beitragsart aus."}) {
        auto *l = new QLabel(QString::fromUtf8(text), pnlInfo);
        l->setWordWrap(true);
        info->addWidget(l);
    }
    // Index 1 puts the hints directly under the selection row inserted at 0 and above the base
    // form's own rows.
    v->insertWidget(1, pnlInfo);
    auto *bottom = new QHBoxLayout;
    v->addLayout(bottom);
    bottom->addStretch(1);
    const QList<xbutton *> b =
        addButtonRow(bottom, this,
                     {{QStringLiteral("cmdDrucken"), QStringLiteral("&Drucken")},
                      {QStringLiteral("cmdSchliessen"), QStringLiteral("&Schließen")}});
    cmdDrucken = b[0];
    cmdSchliessen = b[1];

    // If the schemas cannot be read the list stays empty, and ermitteln then refuses to start for
    // want of a schema.
    QueryResult r;
    QList<QPair<Value, QString>> schemas;
    if (readDataRows(QStringLiteral("bs"), QStringLiteral("%d\\beitrsma s"),
                     QStringLiteral("s.bsmanr, s.bez"), QString(), {}, QStringLiteral("s.bez"),
                     r) == ReadOutcome::Rows)
        for (int i = 0; i < r.size(); ++i)
            schemas.append({r.value(i, QStringLiteral("bsmanr")),
                            r.value(i, QStringLiteral("bez")).toString().trimmed()});
    cboSchema->setRows(schemas);
    // No schema is preselected, so the user has to pick one; ermitteln tests for the index below
    // 0.
    cboSchema->setCurrentIndex(-1);
    const QDate today = appContext().today();
    cboMonat->fill(today.addDays(-365), today.addDays(365));
    cboMonat->setValue(Value(today.toString(QStringLiteral("yyyyMM"))));

    // The shared grid's own ends close it; here they end the entry and keep the form.
    disconnect(cmdUebernehmen, &QPushButton::clicked, this, nullptr);
    disconnect(cmdAbbruch, &QPushButton::clicked, this, nullptr);
    // Has to follow the disconnects, which remove whatever this form has connected to the clicked
    // signal of the two buttons. Übernehmen saves without a question, Abbruch asks first.
    connect(cmdUebernehmen, &QPushButton::clicked, this, [this] { finish(false); });
    connect(cmdAbbruch, &QPushButton::clicked, this, [this] { finish(true); });
    // Closes at once when no entry is open. Otherwise the form stays if the user cancels or the
    // saving fails.
    connect(cmdSchliessen, &QPushButton::clicked, this, [this] {
        if (!entering() || finish(true))
            closeForm();
    });
    connect(cmdErmitteln, &QPushButton::clicked, this, [this] { ermitteln(); });
    connect(cmdDrucken, &QPushButton::clicked, this, [this] { print(); });
    selectionstate();
}

frmeditnewvarbeitraege::~frmeditnewvarbeitraege()
{
    // Whatever way the window went, the month is free again.
    release();
}

// Puts the form back to choosing schema and month. The grid is emptied without storing it, so
// whoever wants to keep the edits has to call save first, as finish does.
void frmeditnewvarbeitraege::selectionstate()
{
    {
        const QSignalBlocker quiet(grdBeitraege);
        grdBeitraege->setRowCount(0);
    }
    ldatachanged = false;
    {
        // Without the blocker, resetting the combo would run fillgrid through the base form's
        // connection.
        const QSignalBlocker quiet(cboBeitragsart);
        cboBeitragsart->setRows({{Value(QStringLiteral("000000")), QString()}});
        cboBeitragsart->setCurrentIndex(0);
    }
    cboBeitragsart->setEnabled(false);
    cboGruppe->setEnabled(false);
    setbuttons();
    sums();
    // setbuttons knows nothing of cmdUebernehmen, cmdAbbruch and cmdDrucken, so these are switched
    // off here along with the others.
    for (xbutton *b :
         {cmdNull, cmdBetrag, cmdMenge, cmdAuto, cmdImport, cmdUebernehmen, cmdAbbruch, cmdDrucken})
        b->setEnabled(false);
    cboSchema->setEnabled(true);
    cboMonat->setEnabled(true);
    cmdErmitteln->setVisible(true);
    pnlInfo->setVisible(true);
    lblGesamt->setVisible(false);
}

// Checks the input, locks the month, determines the positions and opens the grid. The input checks
// come before the lock, so a refused choice leaves nothing to give back.
bool frmeditnewvarbeitraege::ermitteln()
{
    if (cboSchema->currentIndex() < 0 || cboSchema->value().toInt() <= 0)
        return MsgErr(QStringLiteral("Bitte wählen Sie ein Beitragsschema aus!"));
    const QString ym = cboMonat->value().toString().trimmed();
    // The month value is read as yyyyMM: 202402 gives year 2024 and month 2. Years from last year
    // to next year are accepted.
    const int year = ym.left(4).toInt(), month = ym.mid(4, 2).toInt();
    const int now = appContext().today().year();
    if (ym.size() != 6 || year < now - 1 || year > now + 1 || month < 1 || month > 12)
        return MsgErr(QStringLiteral("Bitte wählen Sie einen geeigneten Abrechnungsmonat aus!"));
    // Last day of the month, reached through the first of the next one: 2024-02-01 becomes
    // 2024-03-01 and then 2024-02-29.
    const QDate day = QDate(year, month, 1).addMonths(1).addDays(-1);
    // The key carries the month but not the schema, for example BA202402, so two schemas of one
    // month share a lock. A key already held is not requested again.
    if (m_lockkey.isEmpty()) {
        const QString key = QStringLiteral("BA") + ym;
        if (!applicationLock().set(key))
            return false;
        m_lockkey = key;
    }
    cboSchema->setEnabled(false);
    cboMonat->setEnabled(false);
    cmdErmitteln->setVisible(false);
    pnlInfo->setVisible(false);

    run.parameters.llogkinderohnebeitrag = false;
    run.parameters.nbeitragsschema = cboSchema->value().toInt();
    run.parameters.cbeitragsschemaname = cboSchema->currentText().trimmed();
    run.parameters.dfaelligdate = run.parameters.daktivdate = run.parameters.dbeitragdate = day;
    run.parameters.czahlart = QStringLiteral("A");
    run.parameters.cabrartfilter.clear();
    // The parameter is the reverse of the option: with the option on, nothing is excluded.
    run.parameters.lexcludeferienbuchungen = !optionOn(opt::beitragmitferienbuchung);
    // Billed and paid positions are shown too, read-only.
    run.parameters.labrechnungsmodus = false;
    // A failed run and a run without children end alike: cursor and lock are given back and the
    // selection returns before the message appears.
    if (!run.getbeitragsdaten(run.parameters.nbeitragsschema, day, true) || run.totals.ngesamtkinder <= 0) {
        release();
        selectionstate();
        return MsgErr(QStringLiteral(
            "Für das angegebene Schema konnten zu dem Stichtag keine Beiträge ermittelt werden!"));
    }
    filltypes();
    cboBeitragsart->setEnabled(true);
    cboGruppe->setEnabled(true);
    for (xbutton *b : {cmdUebernehmen, cmdAbbruch, cmdDrucken})
        b->setEnabled(true);
    {
        // The first real fee type is chosen silently, since index 0 is the empty entry. The
        // explicit fillgrid below then loads the grid once, whether or not the index changed.
        const QSignalBlocker quiet(cboBeitragsart);
        if (cboBeitragsart->count() > 1)
            cboBeitragsart->setCurrentIndex(1);
    }
    fillgrid();
    return true;
}

// Takes the cells into the cursor first and then writes the cursor's changed positions. This also
// covers fee types edited earlier, because fillgrid stores them on a switch and leaves
// ldatachanged set.
bool frmeditnewvarbeitraege::save()
{
    store();
    if (ldatachanged) {
        // On failure ldatachanged stays true, so the next attempt writes again.
        if (!run.writechangedpositions())
            return MsgErr(QStringLiteral("Die geänderten Beiträge konnten nicht gespeichert werden!"));
        ldatachanged = false;
    }
    ureturnvalue = Value(QStringLiteral("1"));
    return true;
}

// The single way out of an entry for Übernehmen, Abbruch, Schließen and the closing of the window.
// Lock and cursor are kept whenever it returns false, so the user can go on editing.
bool frmeditnewvarbeitraege::finish(bool ask)
{
    if (!entering())
        return true;
    // Changes already in the cursor settle the question; otherwise store(false) compares the cells
    // with the cursor without writing, so a later No has nothing to undo.
    const bool changed = ldatachanged || store(false);
    if (changed) {
        bool write = true;
        if (ask) {
            switch (MsgYesNoCancel(QStringLiteral("Sie haben die Beitragsdaten geändert.\n\nWollen Sie die "
                                                  "gänderten Daten speichern?"))) {
            case YesNoCancel::Yes:
                break;
            case YesNoCancel::No:
                write = false;
                break;
            case YesNoCancel::Cancel:
                return false;
            }
        }
        if (write && !save())
            return false;
    }
    // The lock goes only after saving or discarding is settled, so the month stays held while
    // vouchers are written.
    release();
    selectionstate();
    return true;
}

// Can be called repeatedly: the empty key ends the second call, as when the destructor follows a
// finished entry.
void frmeditnewvarbeitraege::release()
{
    if (m_lockkey.isEmpty())
        return;
    // The fee cursor is this entry's only while it holds the month.
    if (Session *s = currentSession(); s && s->isOpen() && run.ccursorname.exists(s->connection()))
        run.ccursorname.drop(s->connection());
    // The cursor is dropped before the lock is freed, and clearing the key ends the entry state.
    applicationLock().free(m_lockkey);
    m_lockkey.clear();
}

// Once Schließen has ended the entry, finish returns true here without asking again.
bool frmeditnewvarbeitraege::queryUnload()
{
    return finish(true);
}

// Prints what the cells show, including edits not yet stored, by copying the grid into a cursor of
// its own.
void frmeditnewvarbeitraege::print()
{
    Session *s = currentSession();
    if (!s || !s->isOpen())
        return;
    Connection &c = s->connection();
    if (cursor::exists(c, kPrint))
        cursor::drop(c, kPrint);
    if (!cursor::createEmpty(c, kPrint,
                             {{QStringLiteral("nr"), u'I'},
                              {QStringLiteral("kindname"), u'C', 50},
                              {QStringLiteral("bart"), u'C', 40},
                              // as the grid shows it, with its decimals
                              {QStringLiteral("menge"), u'C', 10},
                              {QStringLiteral("ebetrag"), u'Y'},
                              {QStringLiteral("betrag"), u'Y'}}))
        return;
    // The amounts go in as money rather than text; a cell that cannot be parsed counts as 0.
    const auto money = [this](int row, int col) {
        return Value(Money::parse(grdBeitraege->item(row, col)->text()).value_or(Money()));
    };
    bool written = true;
    for (int i = 0; written && i < grdBeitraege->rowCount(); ++i)
        written = cursor::append(c, kPrint,
                                 {{QStringLiteral("nr"), Value(qint64(i + 1))},
                                  {QStringLiteral("kindname"), Value(grdBeitraege->item(i, 1)->text())},
                                  {QStringLiteral("bart"), Value(grdBeitraege->item(i, 2)->text())},
                                  {QStringLiteral("menge"), Value(grdBeitraege->item(i, 3)->text())},
                                  {QStringLiteral("ebetrag"), money(i, 4)},
                                  {QStringLiteral("betrag"), money(i, 5)}});
    if (!written) {
        // A list short of a row would print as the grid.
        qCWarning(lcData, "Die Liste der variablen Beiträge konnte nicht aufbereitet werden: %s",
                  qUtf8Printable(c.lastError()));
        cursor::drop(c, kPrint);
        MsgErr(QStringLiteral("Die Liste der variablen Beiträge konnte nicht aufbereitet werden. Die Liste "
                              "wird nicht gedruckt."));
        return;
    }
    // The report date is passed as a global variable. It is declared after the last early return,
    // so each declare is matched by the release below.
    const QString var = QStringLiteral("gdbeitragsdatum");
    globals().declare(var, Value(run.parameters.dbeitragdate));
    // The list of the grid as shown, on the program's own layout.
    xsreport rep;
    rep.setlisttitel(QStringLiteral("Variable Beiträge ") + cboBeitragsart->currentText().trimmed(),
                     QStringLiteral("Beitragsdatum: ") +
                         run.parameters.dbeitragdate.toString(QStringLiteral("dd.MM.yyyy")));
    rep.report(QStringLiteral("variablebeitraege"), kPrint, true);
    globals().release(var);
    if (cursor::exists(c, kPrint))
        cursor::drop(c, kPrint);
}

namespace detail {
// Also registers the parameter dialog that setautomengen opens from the grid.
void registerVarFeesForm(FormFactory &factory)
{
    registerForm<frmeditnewvarbeitraege>(factory, QStringLiteral("frmeditnewvarbeitraege"));
    registerForm<frmsetautomengenpar>(factory, QStringLiteral("frmsetautomengenpar"));
}
} // namespace detail

} // namespace kita
