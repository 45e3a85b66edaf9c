/*
 * Builds a panel that shows one position of a fee document and lets its status and up to three
 * shares be edited. The base class creates the widgets and copies values between them and a
 * BelegPosition; the derived class picks the position from bo, decides what is visible and writes
 * edits back. Loading runs from setpositionsdetails through showvalues to layoutRows, and the
 * visibility set there also matters on the way back, because takeentries skips hidden boxes. Edits
 * recalculate the totals through bo before the panel is refreshed and the changed callback runs.
 * While m_loading is set, the signal handlers ignore what the panel does to its own fields.
 */
#include "fees/forms/positiondetails.h"

#include "data/datareader.h"
#include "fees/agreementstatus.h"
#include "fees/bbeleg.h"
#include "fees/feelookups.h"
#include "ui/forms/controls.h"
#include "ui/xformlogic.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/options.h"
#include "util/strings.h"

#include <QGridLayout>
#include <QLabel>

namespace kita {

namespace {

// The four signs are display texts only; setmodetexts ties them to the codes B, M, P and S that a
// position stores.
const QString kModeTip = QStringLiteral("'€' = Festbetrag in Euro\n'€/M' = Euro je Menge\n'%' = Prozentualer "
                                        "Anteil vom Restbetrag\n'=' = Restbetrag\n");

QLabel *label(const QString &name, const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

// Trims the text so that padded column values still match one-letter codes such as "V".
QString field(const boBBeleg &bb, const char *name)
{
    return bb.ds.value(QString::fromLatin1(name)).toString().trimmed();
}

// Billed (A) and paid (B) count as closed; open (O) and inactive (S) do not.
bool closed(const QString &status)
{
    return status == u"A" || status == u"B";
}

} // namespace

// Rows are handed out by a running counter, so optional blocks shift what follows. With firstRow 0
// and statusFirst set, the status block takes rows 0 and 1, the headings row 2, the shares rows 3
// to 6, the due date row 7 and the two payment dates rows 8 and 9, which leaves nextRow at 10.
positiondetailspanel::positiondetailspanel(const Style &style, QWidget *parent) : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    grid = new QGridLayout(this);
    grid->setContentsMargins(4, 4, 4, 4);
    int row = style.firstRow;
    // Captures row by reference, so the block moves the counter on by two wherever it is run,
    // before the headings or after the shares.
    const auto addStatusRows = [&] {
        lblPosStatus = label(QStringLiteral("lblPosStatus"), QStringLiteral("Status der Position"), this);
        cboPosStatus = new xcombobox(QStringLiteral("cboPosStatus"), this);
        cboPosStatus->setRows({{Value(QStringLiteral("O")), QStringLiteral("offen")},
                               {Value(QStringLiteral("S")), QStringLiteral("inaktiv")},
                               {Value(QStringLiteral("A")), QStringLiteral("abgerechnet")},
                               {Value(QStringLiteral("B")), QStringLiteral("bezahlt")}});
        grid->addWidget(lblPosStatus, row, 0);
        grid->addWidget(cboPosStatus, row++, 1, 1, 2);
        lblAbrArt = label(QStringLiteral("lblAbrArt"), QStringLiteral("Abrechnungsart"), this);
        txtAbrArt = new xtextbox(QStringLiteral("txtAbrArt"), this);
        txtAbrArt->setReadOnly(true);
        grid->addWidget(lblAbrArt, row, 0);
        grid->addWidget(txtAbrArt, row++, 1, 1, 2);
    };
    if (style.statusFirst)
        addStatusRows();
    lblH1 = label(QStringLiteral("lblH1"), QStringLiteral("Beitragszahler"), this);
    lblH2 = label(QStringLiteral("lblH2"), QStringLiteral("Betrag"), this);
    lblH3 = label(QStringLiteral("lblH3"), QStringLiteral("Modus"), this);
    lblH3->setToolTip(kModeTip);
    grid->addWidget(lblH1, row, 0);
    grid->addWidget(lblH2, row, 1);
    grid->addWidget(lblH3, row++, 2);
    // This order is the index used for the share arrays throughout: 0 JA, 1 WBZ, 2 ABZ, 3 BZ.
    const char *const names[4] = {"JA", "WBZ", "ABZ", "BZ"};
    for (int i = 0; i < 4; ++i, ++row) {
        const QString n = QString::fromLatin1(names[i]);
        lblAnteil[i] = label(QStringLiteral("lblAnteil") + n, style.captions.value(i), this);
        txtAnteil[i] = new xmoneytextbox(QStringLiteral("txtAnteil") + n, this);
        txtAnteil[i]->setReadOnly(true);
        grid->addWidget(lblAnteil[i], row, 0);
        grid->addWidget(txtAnteil[i], row, 1);
        // The fourth share is display only: the entry and mode arrays are used for indexes 0 to 2,
        // so loops over them must stop at 3. The continue still advances row.
        if (i == 3)
            continue;
        txtEAnteil[i] = new xmoneytextbox(QStringLiteral("txtEAnteil") + n, this);
        // The %1 in modeName is replaced by the share's suffix, so "cboModus%1" gives
        // "cboModusJA".
        cboModus[i] = new xcombobox(style.modeName.arg(n), this);
        cboModus[i]->setToolTip(kModeTip);
        // Shares its grid cell with the read-only txtAnteil box; showshare makes sure that only
        // one of the two is visible.
        grid->addWidget(txtEAnteil[i], row, 1);
        grid->addWidget(cboModus[i], row, 2);
    }
    setmodetexts({QStringLiteral("€"), QStringLiteral("€/M"), QStringLiteral("%"), QStringLiteral("=")});
    if (!style.statusFirst)
        addStatusRows();
    lblPFaellig = label(QStringLiteral("lblPFaellig"), QStringLiteral("Zur Zahlung fällig "), this);
    txtPFaellig = new xdatetextbox(QStringLiteral("txtPFaellig"), this);
    txtPFaellig->setReadOnly(true);
    grid->addWidget(lblPFaellig, row, 0);
    grid->addWidget(txtPFaellig, row, 1);
    // Just one of cboPFaellig and txtPFaelligTag is created, so code that serves both styles has
    // to test the pointer first. Either one sits in the due date's row, and row moves on only
    // here.
    if (style.dueDayList) {
        cboPFaellig = new xcombobox(QStringLiteral("cboPFaellig"), this);
        cboPFaellig->setRows(duedays());
        cboPFaellig->setEnabled(false);
        grid->addWidget(cboPFaellig, row++, 1, 1, 2);
    } else {
        txtPFaelligTag = new xtextbox(QStringLiteral("txtPFaelligTag"), this);
        txtPFaelligTag->setReadOnly(true);
        grid->addWidget(txtPFaelligTag, row++, 1);
    }
    lblBezahltam = label(QStringLiteral("lblBezahltam"), QStringLiteral("Bezahlt am"), this);
    txtBezahltam = new xdatetextbox(QStringLiteral("txtBezahltam"), this);
    txtBezahltam->setReadOnly(true);
    lblAusfDat = label(QStringLiteral("lblAusfDat"), QStringLiteral("Ausgeführt am"), this);
    txtAusfdat = new xdatetextbox(QStringLiteral("txtAusfdat"), this);
    txtAusfdat->setReadOnly(true);
    // Both dates always take the next two rows; paidFirst only swaps them. With row at 8 and
    // paidFirst set, the paid date goes to row 8 and the execution date to row 9.
    const int paid = style.paidFirst ? row : row + 1;
    const int done = style.paidFirst ? row + 1 : row;
    grid->addWidget(lblBezahltam, paid, 0);
    grid->addWidget(txtBezahltam, paid, 1);
    grid->addWidget(lblAusfDat, done, 0);
    grid->addWidget(txtAusfdat, done, 1);
    nextRow = row + 2;
}

// Yields 32 rows keyed by day number: 0 is the blank choice, 1 to 30 are plain days, and 31 stands
// for the last day of the month.
QList<QPair<Value, QString>> positiondetailspanel::duedays()
{
    QList<QPair<Value, QString>> rows{{Value(qint64(0)), QString()}};
    for (int d = 1; d <= 30; ++d)
        rows.append({Value(qint64(d)), QString::number(d) + QStringLiteral(". des Monats")});
    rows.append({Value(qint64(31)), QStringLiteral("Letzten des Monats")});
    return rows;
}

// Only the captions vary; the stored codes stay fixed and are matched by position, so texts must
// come in the order B, M, P, S. A list that is too short leaves the remaining captions empty,
// because value(i) returns an empty string past the end.
void positiondetailspanel::setmodetexts(const QStringList &texts)
{
    const QString letters[4] = {QStringLiteral("B"), QStringLiteral("M"), QStringLiteral("P"),
                                QStringLiteral("S")};
    QList<QPair<Value, QString>> rows;
    for (int i = 0; i < 4; ++i)
        rows.append({Value(letters[i]), texts.value(i)});
    for (xcombobox *box : cboModus)
        box->setRows(rows);
}

// With valid false the caller passes a default position, and status, billing type and modes are
// blanked instead of falling back to defaults.
void positiondetailspanel::showvalues(const BelegPosition &p, bool valid, bool agreement)
{
    if (valid) {
        const QString st = p.pstatus.trimmed();
        // Any status other than A, B or S, including an empty one, is displayed as open.
        cboPosStatus->setValue(Value(st == u"A" || st == u"B" || st == u"S" ? st : QStringLiteral("O")));
        txtAbrArt->setValue(Value(p.abrart == u"E"   ? QStringLiteral("Export")
                                  : p.abrart == u"D" ? QStringLiteral("DTA")
                                  : p.abrart == u"I" ? QStringLiteral("Intern")
                                                     : QString()));
    } else {
        cboPosStatus->setValue(Value(QString()));
        txtAbrArt->setValue(Value(QString()));
    }
    cboPosStatus->setEnabled(valid);
    showshares(p);
    const Money entered[3] = {p.ebetragja, p.ebetragwbz, p.ebetragabz};
    const QString modes[3] = {p.bmja, p.bmwbz, p.bmabz};
    for (int i = 0; i < 3; ++i) {
        txtEAnteil[i]->setValue(Value(entered[i]));
        const QString m = modes[i].trimmed();
        // An empty stored mode is shown as B, a fixed amount in euros. takeentries makes the same
        // substitution, so merely displaying the default does not register as an edit.
        cboModus[i]->setValue(Value(!valid ? QString() : m.isEmpty() ? QStringLiteral("B") : m));
    }
    txtPFaellig->setValue(Value(p.faellig));
    // For an agreement only the day of the due date counts: the 15th becomes "15. des Monats" and
    // the 31st "Letzten des Monats". Day 0 means no agreement or no valid date and leaves the
    // field blank.
    const int day = agreement && p.faellig.isValid() ? p.faellig.day() : 0;
    if (cboPFaellig)
        cboPFaellig->setValue(Value(qint64(day)));
    if (txtPFaelligTag)
        txtPFaelligTag->setValue(Value(day == 0    ? QString()
                                       : day == 31 ? QStringLiteral("Letzten des Monats")
                                                   : QString::number(day) + QStringLiteral(". des Monats")));
    txtAusfdat->setValue(Value(p.ausfdat));
    txtBezahltam->setValue(Value(p.bezahltam));
}

// Kept apart from showvalues so that recalculated shares can be redrawn without touching the entry
// boxes the user is working in.
void positiondetailspanel::showshares(const BelegPosition &p)
{
    txtAnteil[0]->setValue(Value(p.betragja));
    txtAnteil[1]->setValue(Value(p.betragwbz));
    txtAnteil[2]->setValue(Value(p.betragabz));
    txtAnteil[3]->setValue(Value(p.betragbz));
}

// A visible share shows either the calculated amount or the entry box with its mode, never both.
// For index 3 entry must be false, since it has no entry box to show instead.
void positiondetailspanel::showshare(int i, bool shown, bool entry)
{
    lblAnteil[i]->setVisible(shown);
    txtAnteil[i]->setVisible(shown && !entry);
    if (i < 3) {
        txtEAnteil[i]->setVisible(shown && entry);
        cboModus[i]->setVisible(shown && entry);
    }
}

// Copies entries into p only where they differ and returns whether anything changed, so the caller
// can skip recalculation after a field was merely visited.
bool positiondetailspanel::takeentries(BelegPosition &p) const
{
    Money *entered[3] = {&p.ebetragja, &p.ebetragwbz, &p.ebetragabz};
    QString *mode[3] = {&p.bmja, &p.bmwbz, &p.bmabz};
    bool any = false;
    for (int i = 0; i < 3; ++i) {
        // isHidden reports the widget's own hidden flag, so the test also works while the whole
        // panel is not on screen. A hidden or unreadable amount leaves both the stored amount and
        // its mode untouched.
        if (txtEAnteil[i]->isHidden() || !txtEAnteil[i]->readable())
            continue;
        const Money v = txtEAnteil[i]->value().toMoney();
        if (v != *entered[i]) {
            *entered[i] = v;
            any = true;
        }
        const QString m = cboModus[i]->value().toString().trimmed();
        const QString was = mode[i]->trimmed().isEmpty() ? QStringLiteral("B") : mode[i]->trimmed();
        // An empty combo selection never overwrites a stored mode. A stored blank compared with a
        // chosen B counts as equal, while choosing P stores P and reports a change.
        if (!m.isEmpty() && m != was) {
            *mode[i] = m;
            any = true;
        }
    }
    return any;
}

// Captions are left empty here because layoutRows sets the label texts from the payers' names.
embeitragspositionsdetails::embeitragspositionsdetails(QWidget *parent)
    : positiondetailspanel({0, true, true, QStringLiteral("cboModus%1"), {}, false}, parent)
{
    setObjectName(QStringLiteral("embeitragspositionsdetails"));
    txtAbrArt->setStyleSheet(QStringLiteral("background: transparent"));
    // The first free row takes up the spare height, which keeps the fields together at the top.
    grid->setRowStretch(nextRow, 1);
    for (int i = 0; i < 3; ++i) {
        connect(txtEAnteil[i], &QLineEdit::editingFinished, this, [this] {
            if (!m_loading)
                storepositionsdetails(true);
        });
        connect(cboModus[i], &QComboBox::activated, this, [this] {
            if (!m_loading)
                storepositionsdetails(true);
        });
    }
    connect(cboPosStatus, &QComboBox::activated, this, [this] {
        if (!m_loading)
            setposstatus(cboPosStatus->value().toString());
    });
}

// nidx counts the payers the other way round from the share index: layoutRows passes 4 - i, so 4
// is the youth welfare office and 1 the share at index 3. A failed or empty lookup gives a generic
// name, for example "Beitragszahler 2", so the label is never blank.
QString embeitragspositionsdetails::getbzname(int nidx, qint64 nadrnr) const
{
    QueryResult r;
    if (nidx == 4) {
        QString bez;
        if (readDataRows(QStringLiteral("ja"), QStringLiteral("%d\\jugamt j"), QStringLiteral("j.bez"),
                         QStringLiteral("j.janr = ?"), {Value(nadrnr)}, QString(), r) == ReadOutcome::Rows)
            bez = r.value(0, QStringLiteral("bez")).toString().trimmed();
        return bez.isEmpty() ? QStringLiteral("Jugendamt") : bez;
    }
    if (readDataRows(QStringLiteral("ad"), QStringLiteral("%d\\adressen a"),
                     QStringLiteral("a.name, a.vorname"), QStringLiteral("a.adrnr = ?"), {Value(nadrnr)},
                     QString(), r) != ReadOutcome::Rows ||
        r.isEmpty())
        return QStringLiteral("Beitragszahler ") + QString::number(nidx);
    QString name = cwc(r.value(0, QStringLiteral("name")).toString().trimmed(),
                       r.value(0, QStringLiteral("vorname")).toString().trimmed(), QStringLiteral(" "));
    // The relation to the child, from the child's guardian link to this address.
    QueryResult link;
    if (bo && readDataRows(QStringLiteral("eb"), QStringLiteral("%d\\erzber e"),
                           QStringLiteral("e.bezzukind"), QStringLiteral("e.kindnr = ? AND e.adrnr = ?"),
                           {bo->ds.value(QStringLiteral("kindnr")), Value(nadrnr)}, QStringLiteral("e.lfdnr"),
                           link) == ReadOutcome::Rows) {
        // The first link row supplies the relation; a value of "Mutter" appends " (Mutter)" to the
        // name.
        const QString relation = link.value(0, QStringLiteral("bezzukind")).toString().trimmed();
        if (!relation.isEmpty())
            name += QStringLiteral(" (") + relation + u')';
    }
    return name;
}

// A positive nrow selects a new position; otherwise the current one is loaded again, as
// setposstatus does after a status change.
void embeitragspositionsdetails::setpositionsdetails(int nrow)
{
    if (nrow > 0)
        nbprow = nrow;
    // The previous flag is saved and put back instead of being cleared, so a nested call does not
    // end the loading state of its caller.
    const bool was = m_loading;
    m_loading = true;
    const bool valid = bo && nbprow >= 1 && nbprow <= boBBeleg::nposmax;
    BelegPosition empty;
    const BelegPosition &p = valid ? bo->opos(nbprow) : empty;
    if (valid) {
        const QString st = p.pstatus.trimmed();
        // Remembers the status as displayed, with unknown values as O, so that setposstatus can
        // return the combo box to it after a refusal.
        m_oldstatus = st == u"A" || st == u"B" || st == u"S" ? st : QStringLiteral("O");
        if (setcaption)
            setcaption(QStringLiteral("Details zur Position ") + QString::number(nbprow) +
                       QStringLiteral(" - ") + p.text.trimmed());
    } else {
        m_oldstatus.clear();
    }
    showvalues(p, valid, bo && field(*bo, "btyp") == u"V");
    layoutRows();
    m_loading = was;
}

// Starts from everything hidden and shows what applies, so nothing from the previous position
// stays visible. Without a document only the status and the first two headings remain.
void embeitragspositionsdetails::layoutRows()
{
    // Only direct children are hidden. Hiding the inner widgets of a control as well would leave
    // them hidden when the control itself is shown again.
    for (QWidget *w : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        w->hide();
    lblPosStatus->show();
    cboPosStatus->show();
    lblH1->show();
    lblH2->show();
    if (!bo)
        return;
    const bool valid = nbprow >= 1 && nbprow <= boBBeleg::nposmax;
    BelegPosition empty;
    const BelegPosition &p = valid ? bo->opos(nbprow) : empty;
    const bool agreement = field(*bo, "btyp") == u"V";
    // Positions of an agreement can be edited whatever their status; in other documents a position
    // must be neither of type V nor closed.
    const bool editable = valid && (agreement || (p.ptyp != u"V" && !closed(p.pstatus)));
    const bool shows[4] = {istrue(bo->ds.value(QStringLiteral("jazahlt"))),
                           bo->ds.value(QStringLiteral("wbznr")).toInt() > 0,
                           bo->ds.value(QStringLiteral("abznr")).toInt() > 0, true};
    const char *keys[4] = {"janr", "wbznr", "abznr", "bznr"};
    const char *inbp[3] = {"jainbp", "wbzinbp", "abzinbp"};
    bool anyMode = false, anyInbp = false;
    for (int i = 0; i < 4; ++i) {
        // Runs before the skip below, so a share that is not displayed still counts towards
        // anyInbp.
        if (i < 3)
            anyInbp = anyInbp || istrue(bo->ds.value(QString::fromLatin1(inbp[i])));
        if (!shows[i])
            continue;
        lblAnteil[i]->setText(getbzname(4 - i, bo->ds.value(QString::fromLatin1(keys[i])).toInt()));
        // A share gets an entry box only if the position is editable and the document's flag for
        // that payer is set. The test i < 3 must come first, because inbp has three elements.
        const bool entry = i < 3 && editable && istrue(bo->ds.value(QString::fromLatin1(inbp[i])));
        showshare(i, true, entry);
        anyMode = anyMode || entry;
    }
    lblH3->setVisible(anyMode);
    const bool qarn = istrue(opt::lqarn.value());
    if (qarn || anyInbp) {
        // A position that is not closed can show when payment is due, as a day of the month for
        // agreements and as a date otherwise; a closed one shows when it was paid and executed.
        if (!closed(p.pstatus)) {
            if (opt::beitragsartfaelligkeiten()) {
                lblPFaellig->show();
                (agreement ? static_cast<QWidget *>(txtPFaelligTag) : txtPFaellig)->show();
            }
        } else {
            for (QWidget *w : {static_cast<QWidget *>(lblBezahltam), static_cast<QWidget *>(txtBezahltam),
                               static_cast<QWidget *>(lblAusfDat), static_cast<QWidget *>(txtAusfdat)})
                w->show();
        }
    }
    lblAbrArt->setVisible(qarn);
    txtAbrArt->setVisible(qarn);
}

// Writes the visible entries into the current position. The totals are recalculated before the
// shares are redrawn, otherwise the boxes would show the old amounts.
void embeitragspositionsdetails::storepositionsdetails(bool refresh)
{
    if (!bo || nbprow < 1 || nbprow > boBBeleg::nposmax)
        return;
    BelegPosition &p = bo->opos(nbprow);
    const bool any = takeentries(p);
    if (!any)
        return;
    // Set only after a real change, so leaving a field unaltered does not mark the position as
    // edited.
    p.editstat = QStringLiteral("1");
    calcbeitrag();
    markchanged();
    if (refresh) {
        const bool was = m_loading;
        m_loading = true;
        showshares(p);
        m_loading = was;
    }
}

void embeitragspositionsdetails::calcbeitrag()
{
    if (bo)
        bo->calcsummen();
}

void embeitragspositionsdetails::markchanged()
{
    if (changed)
        changed();
}

// Leaves the decision to AgreementStatus, which also receives the user's permission. On refusal
// the combo box goes back to the status reported in shown, or to m_oldstatus if none was given,
// and nothing is recalculated.
void embeitragspositionsdetails::setposstatus(const QString &value)
{
    if (!bo || nbprow < 1 || nbprow > boBBeleg::nposmax)
        return;
    QString shown;
    if (!AgreementStatus(*bo, userAllowed(QStringLiteral("bp"), u'3')).setposstatus(nbprow, value, &shown)) {
        const bool was = m_loading;
        m_loading = true;
        cboPosStatus->setValue(Value(shown.isEmpty() ? m_oldstatus : shown));
        m_loading = was;
        return;
    }
    m_oldstatus = value;
    calcbeitrag();
    // The full reload is needed because the new status can change which fields are editable and
    // which dates are displayed.
    setpositionsdetails();
    markchanged();
}

} // namespace kita
