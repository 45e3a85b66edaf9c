// The edit modules of an employment and an interruption of employment of the staff record.

#include "children/childbos.h"
#include "children/forms/weektimespanel.h"
#include "data/changelog.h"
#include "data/connection.h"
#include "data/datareader.h"
#include "data/odbc.h"
#include "data/session.h"
#include "staff/forms/staffmodules.h"
#include "staff/forms/staffmodules_p.h"
#include "staff/staffrecord.h"
#include "ui/forms/addressfields.h"
#include "ui/forms/clickfilter.h"
#include "ui/forms/combos.h"
#include "ui/forms/editmodulframe.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/selectors.h"
#include "ui/forms/smallboxes.h"
#include "ui/formsregistry.h"
#include "ui/stafflinelogic.h"
#include "ui/statuscontrol.h"
#include "ui/xformlogic.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/escape.h"
#include "util/messages.h"
#include "util/moneytext.h"
#include "util/options.h"
#include "util/params.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>
#include <cmath>
#include <tuple>

namespace kita {

using namespace staffforms;

// ---------------------------------------------------------------- employment

emanstellung::emanstellung() : xeditmodul(std::make_unique<boanstell>())
{
    lallcontrolsinmodul = true;
    cmoduleid = QStringLiteral("mi");
    cdefaultinputvaluekey = QStringLiteral("emAnstellung");
}

// Builds two columns with one FormBuilder each and keeps pointers to the controls the other
// methods read, show or hide. The calculated boxes, chkGeschuetzt, the three cboMb and emWT get no
// field name here: afterinitdataset and the calc methods fill them, and beforesavedataset carries
// over those that are stored. A new control without a field needs the same two steps.
void emanstellung::build(xeditmodulframe *frame)
{
    QWidget *body = bodyOf(frame);
    auto *outer = new QHBoxLayout(body);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *left = new QWidget(body);
    auto *right = new QWidget(body);
    outer->addWidget(left, 1);
    outer->addWidget(right, 1);
    FormBuilder b(left, QStringLiteral("anstell"));
    b.logHeader(QStringLiteral("Anstellung lt. Arbeitsvertrag"));
    txtBeginn =
        &b.date(QStringLiteral("txtBeginn"), QStringLiteral("Anstellung ab"), QStringLiteral("beginndat"));
    txtBeginn->must();
    txtEnde = &b.date(QStringLiteral("txtEnde"), QStringLiteral("Anstellung bis"), QStringLiteral("enddat"));
    cboQualifik = &b.combo(QStringLiteral("cboQualifik"), QStringLiteral("Anstellung als"),
                           QStringLiteral("qualifik"), rowsOf(qualifikationen()));
    cboQualifik->setMaxVisibleItems(15);
    cboQualifik->must();
    lblNote = noteLabel(b, QStringLiteral("lblNote"));
    lblNote->setText(QStringLiteral("Anstellung nicht im Anstellungsschlüssel berücksichtigt!"));
    b.combo(QStringLiteral("cboVertragart"), QStringLiteral("Art des Vertrags"), QStringLiteral("vertragart"),
            rowsOf(vertragsarten()));
    b.field(QStringLiteral("txtUrlaub"), QStringLiteral("Urlaub"), QStringLiteral("urlaub"));
    chkErsatz = &b.check(QStringLiteral("chkErsatz"), QStringLiteral("Ersatzkraft für Fehlzeitausgleich"),
                         QStringLiteral("ersatzkr"));
    chkBonus = &b.check(QStringLiteral("chkBonus"), QStringLiteral("Anstellung für Personalbonus"),
                        QStringLiteral("persbonus"));
    // Created by hand because it has no boolean field of its own: afterinitdataset ticks it when
    // status is "P", and beforesavedataset writes "P" or an empty status back.
    chkGeschuetzt =
        new xcheckbox(QStringLiteral("chkGeschuetzt"), QStringLiteral("Anstellung geschützt"), left);
    b.add(chkGeschuetzt);
    cboBeginnmode = &b.combo(QStringLiteral("cboBeginnmode"), QStringLiteral("Abrechnen ab"),
                             QStringLiteral("beginnmode"), rowsOf(beginnmodes(), false));
    cboBeginnmode->noDefault();
    // The label is looked up by name and may come back null, which is why refreshinfo and
    // showcredit test the label pointers before using them.
    lblBeginnmode = b.container()->findChild<QLabel *>(QStringLiteral("lblBeginnmode"));
    cboEndmode = &b.combo(QStringLiteral("cboEndmode"), QStringLiteral("Abrechnen bis"),
                          QStringLiteral("endmode"), rowsOf(endmodes(), false));
    cboEndmode->noDefault();
    lblEndmode = b.container()->findChild<QLabel *>(QStringLiteral("lblEndmode"));
    b.header(QStringLiteral("Arbeitszeiten"));
    txtArbzeit = b.control<xmoneytextbox>(QStringLiteral("txtArbzeit"), QStringLiteral("arbzeit"));
    txtArbzeit->must();
    // Qt emits textEdited only for input by the user, not for text set by the program. Hours
    // written from the times therefore leave the flag alone, while the first keystroke makes the
    // hours the user's own.
    QObject::connect(txtArbzeit, &QLineEdit::textEdited, txtArbzeit, [this] { m_hoursfromtimes = false; });
    // The arrow beside the hours opens the creditable hours.
    auto *arrow = b.newLabel(QStringLiteral("lblArrow"), QStringLiteral("▸"));
    arrow->setToolTip(
        QStringLiteral("Wenn nur ein Teil der Wochenarbeitszeit für die Förderung anrechenbar ist, "
                       "klicken Sie hier und geben dann die anrechenbaren Stunden an."));
    arrow->setCursor(Qt::PointingHandCursor);
    b.row(QStringLiteral("Wochenarbeitszeit"), {{txtArbzeit, 1}, arrow}, QStringLiteral("ctArbzeit"));
    txtArbzeitb =
        &b.money(QStringLiteral("txtArbzeitb"), QStringLiteral("anrechenbar"), QStringLiteral("arbzeitb"));
    lblArbzeitb = b.container()->findChild<QLabel *>(QStringLiteral("lblArbzeitb"));
    // The arrow only opens the line. It is hidden again by showcredit(false), when a record
    // without creditable hours is loaded or the bonus box is clicked off while arbzeitb is zero.
    onClick(arrow, [this] { showcredit(true); });
    cntKonflikt = &b.label(QStringLiteral("cntKonflikt"));
    lblKonflikt = static_cast<QLabel *>(cntKonflikt);
    lblKonflikt->setWordWrap(true);
    lblKonflikt->setStyleSheet(QStringLiteral("color: #b00000;"));
    lblKonflikt->hide();
    b.header(QStringLiteral("Anmerkungen"));
    b.textBlocks(QStringLiteral("edtBemerk"), QStringLiteral("Anmerkungen"), QStringLiteral("bemerk"),
                 QStringLiteral("AANMERK"), 3, QStringLiteral("A"));
    b.stretch();

    FormBuilder r(right, QStringLiteral("anstell"));
    r.header(QStringLiteral("Angaben zur Statistik"));
    r.label(QStringLiteral("lblArbbereich"), QStringLiteral("Arbeitsbereich mit (vertraglich) vereinbartem "
                                                            "Beschäftigungsumfang"))
        .setWordWrap(true);
    const QString tip = QStringLiteral(
        "Für Personen in Leitungsfunktionen ist nur dann Schlüsselnummer 4 anzugeben, wenn sie für diese "
        "Leitungsfunktionen von anderen Tätigkeiten freigestellt sind, andernfalls ist der entsprechende "
        "Arbeitsbereich anzugeben");
    const auto areas = rowsOf(arbeitsbereiche());
    cboArbbereich = &r.combo(QStringLiteral("cboArbbereich"), QStringLiteral("Arbeitsbereich 1"),
                             QStringLiteral("arbbereich"), areas);
    cboArbbereich->setToolTip(tip);
    // Read-only because it is the remainder calcarbeitszeit works out: with 39 weekly hours and 9
    // in arbzeitab2 it shows 30. The remainder itself is not stored.
    txtBereich1 = new xtextbox(QStringLiteral("txtBereich1"), right);
    txtBereich1->setReadOnly(true);
    r.field(QStringLiteral("Wochenstunden"), txtBereich1);
    cboArbbereic2 = &r.combo(QStringLiteral("cboArbbereic2"), QStringLiteral("Arbeitsbereich 2"),
                             QStringLiteral("arbbereic2"), areas);
    cboArbbereic2->setToolTip(tip);
    r.label(QStringLiteral("lblSofern"), QStringLiteral("(sofern vorhanden)"));
    txtArbzeitab2 = &r.money(QStringLiteral("txtArbzeitab2"), QStringLiteral("Wochenstunden "),
                             QStringLiteral("arbzeitab2"));
    chkStatHide = &r.check(QStringLiteral("chkStatHide"), QStringLiteral("Nicht in Statistik"),
                           QStringLiteral("stathide"));
    lblGruppenhinweis = &r.label(QStringLiteral("lblGruppenhinweis"));
    lblGruppenhinweis->setWordWrap(true);
    lblGruppenhinweis->setStyleSheet(QStringLiteral("color: #b00000;"));
    lblGruppenhinweis->hide();
    cntBereiche = new QWidget(right);
    cntBereiche->setObjectName(QStringLiteral("cntBereiche"));
    {
        FormBuilder e(cntBereiche, QStringLiteral("anstell"));
        e.header(QStringLiteral("Einrichtungsbereich"));
        // The first area takes whatever hours the other two leave, so its box is read-only and
        // unbound, while rows 2 and 3 are bound to mbstd2 and mbstd3. The chosen areas themselves
        // go to mbnr1 to mbnr3 in beforesavedataset.
        for (int i = 0; i < 3; ++i) {
            cboMb[i] =
                new cboselectmanbereich(QStringLiteral("cboMb") + QString::number(i + 1), cntBereiche, true);
            cboMb[i]->lplacedinform = false;
            e.field(QStringLiteral("Einrichtungsbereich"), cboMb[i]);
            if (i == 0) {
                txtMbstd1 = new xtextbox(QStringLiteral("txtMbstd1"), cntBereiche);
                txtMbstd1->setReadOnly(true);
                e.field(QStringLiteral("Wochenstunden"), txtMbstd1);
            } else {
                (i == 1 ? txtMbstd2 : txtMbstd3) = &e.money(
                    QStringLiteral("txtMbstd") + QString::number(i + 1), QStringLiteral("Wochenstunden"),
                    QStringLiteral("mbstd") + QString::number(i + 1));
            }
        }
    }
    r.add(cntBereiche);
    r.header(QStringLiteral("Wochenarbeitszeiten"));
    emWT = &r.add(new emweektimes(right, true));
    emWT->setObjectName(QStringLiteral("emWT"));
    // An employment's times are its own: no templates, only the copy of Monday.
    for (const char *name : {"cmdNewFormat", "Xbutton1"})
        if (QWidget *w = emWT->findChild<QWidget *>(QString::fromLatin1(name)))
            w->hide();
    lblGesamt = &r.label(QStringLiteral("lblGesamt"));
    // Keeps the total in minutes for onchanged and shows it as hours. The multiplication by the
    // scale comes before the division by 60, otherwise the fraction of an hour would be lost: 2310
    // minutes give 38.5, not 38. The cast to qint64 keeps the product out of int range trouble.
    emWT->aftercalc = [this](int minutes) {
        m_wtminutes = minutes;
        lblGesamt->setText(QStringLiteral("Gesamtstunden: ") +
                           YToC(Value(Money::fromUnits(qint64(minutes) * Money::kScale / 60)), true));
    };
    // Stores the times on every change, then decides about the weekly hours. They follow the times
    // while they are zero or came from the times earlier; a total of zero minutes changes nothing,
    // so clearing the times does not clear the hours.
    emWT->onchanged = [this] {
        ds().set(QStringLiteral("zeiten"), Value(emWT->gettimes()));
        // Working times entered without weekly hours give the hours, to the cent; hours
        // the user typed stay as typed.
        if (m_wtminutes > 0 &&
            (m_hoursfromtimes || ds().value(QStringLiteral("arbzeit")).toMoney().isZero())) {
            // Rounded to the nearest cent: 2315 minutes are 38.5833 hours and become 38.58.
            const Value hours(Money::fromCents(qint64(std::llround(m_wtminutes * 100.0 / 60.0))));
            ds().set(QStringLiteral("arbzeit"), hours);
            txtArbzeit->setValue(hours);
            // Without the flag the next change of the times would find hours that are no longer
            // zero, take them for typed ones and stop updating them.
            m_hoursfromtimes = true;
            // Both remainders depend on the weekly hours and have to be worked out again. They run
            // quietly, since a message box after each change of a time would interrupt the entry.
            calcarbeitszeit(false);
            calcbereichsstunden(false);
        }
        if (host())
            if (auto *c = inputControlOf(txtArbzeit))
                c->userChanged();
    };
    r.stretch();

    // The new date comes from the control and the other one from the record;
    // validateanstellzeitraum writes both back. Called with false it only shows the hint and
    // returns true, so a conflict does not hold the user in the field.
    txtBeginn->check([this](InputControl &c) {
        return validateanstellzeitraum(c.value().toDate(), ds().value(QStringLiteral("enddat")).toDate(),
                                       false);
    });
    // The order of the dates is tested only when both are set, so an open end passes. An end on
    // the day of the beginning is allowed.
    txtEnde->check([this](InputControl &c) {
        const QDate end = c.value().toDate(), begin = ds().value(QStringLiteral("beginndat")).toDate();
        if (end.isValid() && begin.isValid() && end < begin)
            return MsgInfo(QStringLiteral("Das Ende der Anstellung kann nicht vor dem Beginn liegen!"));
        return validateanstellzeitraum(begin, end, false);
    });
    // activated is emitted only for a choice by the user, not when a record is loaded. The push
    // has to come first because refreshinfo reads the qualification from the record, not from the
    // combo.
    QObject::connect(cboQualifik, qOverload<int>(&QComboBox::activated), frame, [this] {
        cboQualifik->push();
        refreshinfo();
    });
    for (xcombobox *area : {cboArbbereich, cboArbbereic2})
        QObject::connect(area, qOverload<int>(&QComboBox::activated), frame, [this, area] {
            area->push();
            showgruppenhinweis();
        });
    // The beginning mode is itself an input of anstellinfo, so a new choice can change which other
    // controls are shown.
    QObject::connect(cboBeginnmode, qOverload<int>(&QComboBox::activated), frame, [this] {
        cboBeginnmode->push();
        refreshinfo();
    });
    for (xmoneytextbox *box : {txtArbzeit, txtArbzeitab2, txtArbzeitb})
        box->check([this](InputControl &) { return calcarbeitszeit(true); });
    for (xmoneytextbox *box : {txtMbstd2, txtMbstd3})
        box->check([this](InputControl &) { return calcbereichsstunden(true); });
    // toggled also fires when the box is set by the program, but not when the state stays the
    // same. For that case afterinitdataset sets the must state of the end date itself.
    QObject::connect(chkErsatz, &QCheckBox::toggled, frame, [this](bool on) { txtEnde->must(on); });
    // clicked does not fire for setChecked, so taking the tick back below does not run this
    // handler a second time.
    QObject::connect(chkBonus, &QCheckBox::clicked, frame, [this](bool on) {
        // The confirmation is asked for only if the bonus is not already set in dso. Removing the
        // tick of such a bonus and setting it again asks nothing.
        if (on && !bo()->dso.valueOr(QStringLiteral("persbonus"), Value(false)).toBool()) {
            const bool confirmed = formsRegistry().doform(QStringLiteral("frmPersonalBonusInfo")).toBool();
            if (!confirmed) {
                chkBonus->setChecked(false);
                // The tick was taken back by the program, so the record is brought in line with
                // the box explicitly.
                chkBonus->push();
            }
        }
        // Creditable hours that are already entered stay visible even without the bonus, so that a
        // value in the record is not hidden from the user.
        showcredit(chkBonus->isChecked() || !ds().value(QStringLiteral("arbzeitb")).toMoney().isZero());
    });
}

// Gives the staff member as one line, "name first name, street, town". The result is empty when
// there is no address number yet, when the address cannot be read and when no row is found;
// callers cannot tell these cases apart.
QString emanstellung::getmabinfo() const
{
    QueryResult r;
    const qint64 adrnr = bo()->ds.value(QStringLiteral("adrnr")).toInt();
    if (adrnr <= 0 ||
        readDataRows(QStringLiteral("ad"), QStringLiteral("%d\\adressen a"),
                     QStringLiteral("a.name, a.vorname, a.strasse, a.wohnort"), QStringLiteral("a.adrnr = ?"),
                     {Value(adrnr)}, QString(), r) != ReadOutcome::Rows)
        return QString();
    const auto f = [&r](int i) { return r.rows.at(0).at(i).toString().trimmed(); };
    QStringList parts{(f(0) + u' ' + f(1)).trimmed(), f(2), f(3)};
    // Drops the empty parts before joining, so that a missing street gives "name, town" and not
    // two commas in a row.
    parts.removeAll(QString());
    return parts.join(QStringLiteral(", "));
}

// The statistics report a person of a group-bound working area only with a group; the
// assignment is made on the staff member's group page, which the hint names.
void emanstellung::showgruppenhinweis()
{
    // Reads only the record, so a changed combo must be pushed before the call. The hint needs an
    // area with code 01 or 02 and no current group; a code that arbeitsbereiche() does not list
    // leaves the area empty and shows no hint.
    const Record &r = ds();
    QString area;
    // The first matching field wins: if both areas are group-bound, the hint names area 1. The
    // text found doubles as the mark that a group is needed at all.
    for (const char *field : {"arbbereich", "arbbereic2"}) {
        const QString code = r.value(QString::fromLatin1(field)).toString().trimmed();
        if (area.isEmpty() && (code == u"01" || code == u"02"))
            for (const auto &[k, text] : arbeitsbereiche())
                if (k == code)
                    area = text;
    }
    // Stays false when the query is skipped for a person without an address number and when the
    // read fails, so in both cases the hint appears.
    bool assigned = false;
    const qint64 adrnr = r.value(QStringLiteral("adrnr")).toInt();
    if (!area.isEmpty() && adrnr > 0) {
        QueryResult g;
        // An assignment counts if its end is missing, stored as an empty date, or not before
        // today; one that ends today still counts. Its beginning is not tested. Only groups of typ
        // '1' are considered.
        assigned = readDataRows(QStringLiteral("gl"),
                                QStringLiteral("%d\\grultg l join %d\\gruppe g on g.grunr = l.grunr"),
                                QStringLiteral("l.idnr"),
                                QStringLiteral("l.adrnr = ? and g.typ = '1' and (l.glbis is null or "
                                               "l.glbis = ? or l.glbis >= ?)"),
                                {Value(adrnr), Value(QDate()), Value(appContext().today())}, QString(),
                                g) == ReadOutcome::Rows &&
                   g.size() > 0;
    }
    lblGruppenhinweis->setVisible(!area.isEmpty() && !assigned);
    if (!area.isEmpty() && !assigned)
        lblGruppenhinweis->setText(
            QStringLiteral("Hinweis: Im Arbeitsbereich '") + area +
            QStringLiteral("' wird die Person in der Statistik der Kinder- und Jugendhilfe nur mit einer "
                           "Gruppe gemeldet. Sie ist keiner Gruppe zugeordnet: Legen Sie unter "
                           "'Gruppe(n)' eine neue Gruppenzuordnung an."));
}

// Changes visibility only; the value of arbzeitb stays in the record when the line is hidden.
void emanstellung::showcredit(bool on)
{
    txtArbzeitb->setVisible(on);
    if (lblArbzeitb)
        lblArbzeitb->setVisible(on);
}

// Brings the form in line with the record: anstellinfo decides from six fields which controls
// apply. It has to run after each change of one of these fields, and after the change is in the
// record. It is not a pure display step, since it may also fill the two billing modes.
void emanstellung::refreshinfo()
{
    Record &r = ds();
    const AnstellInfo i = anstellinfo(
        r.value(QStringLiteral("qualifik")).toString(), r.value(QStringLiteral("ersatzkr")).toBool(),
        r.value(QStringLiteral("beginndat")).toDate(), r.value(QStringLiteral("enddat")).toDate(),
        r.value(QStringLiteral("beginnmode")).toString(), r.value(QStringLiteral("persbonus")).toBool());
    if (i.defaultmodes) {
        // Only an empty mode gets the default, a chosen one is kept. The combos do not notice a
        // change made directly in the record, hence the pulls that follow.
        for (const char *f : {"beginnmode", "endmode"})
            if (r.value(QString::fromLatin1(f)).toString().trimmed().isEmpty())
                r.set(QString::fromLatin1(f), Value(QStringLiteral("E")));
        cboBeginnmode->pull();
        cboEndmode->pull();
    }
    lblNote->setVisible(i.note);
    // Shown when the substitute rule applies. Otherwise it is hidden if the note is shown, and
    // without the note it appears only when already ticked, so that an existing tick can still be
    // seen and removed.
    chkErsatz->setVisible(i.substitute || (i.note ? false : r.value(QStringLiteral("ersatzkr")).toBool()));
    chkBonus->setVisible(i.bonus);
    for (QWidget *w : {static_cast<QWidget *>(lblBeginnmode), static_cast<QWidget *>(cboBeginnmode)})
        if (w)
            w->setVisible(i.beginnmode);
    for (QWidget *w : {static_cast<QWidget *>(lblEndmode), static_cast<QWidget *>(cboEndmode)})
        if (w)
            w->setVisible(i.endmode);
    // Only opens the line and never closes it, so a line the user opened with the arrow survives a
    // refresh.
    if (i.creditable)
        showcredit(true);
    showgruppenhinweis();
}

// Compares the period with those loaded into boMAA, so getanstelldaten must have run for this
// person. With lmsg false the result is always true and a conflict shows only as the red hint.
// With lmsg true the user is asked whether to change the period: yes returns false and stops the
// save, no returns true and accepts the overlap.
bool emanstellung::validateanstellzeitraum(const QDate &dbeginn, const QDate &dend, bool lmsg)
{
    lblKonflikt->hide();
    Record &r = ds();
    // A substitute is exempt from the conflict test, so its period may overlap others.
    if (!r.value(QStringLiteral("ersatzkr")).toBool() &&
        boMAA.iszeitraumkonflikt(dbeginn, dend, getAnstellFEZ(r.value(QStringLiteral("qualifik")).toString()),
                                 r.value(QStringLiteral("idnr")).toInt())) {
        lblKonflikt->setText(QStringLiteral("Hinweis: ") + boMAA.ckonflikttext);
        lblKonflikt->show();
        if (lmsg)
            return !MsgYesNo(QStringLiteral("Ungültiger Anstellungszeitraum:\n") + boMAA.ckonflikttext +
                             QStringLiteral("\n\nWollen Sie den Zeitraum ändern?"));
    }
    // In the quiet mode the dates are stored even with a conflict. They must be in the record
    // before refreshinfo, which reads them from there.
    r.set(QStringLiteral("beginndat"), Value(dbeginn));
    r.set(QStringLiteral("enddat"), Value(dend));
    refreshinfo();
    return true;
}

// Checks the hours and shows what is left for area 1. The weekly hours themselves are checked only
// with lmsg true; the hours of area 2 are checked in both modes, because a remainder makes sense
// only if they fit into the total.
bool emanstellung::calcarbeitszeit(bool lmsg)
{
    const Record &r = ds();
    const Money total = r.value(QStringLiteral("arbzeit")).toMoney();
    QString msg = lmsg ? checkWochenarbeitszeit(r.value(QStringLiteral("arbzeit"))) : QString();
    if (msg.isEmpty())
        msg = checkArbeitsbereich2(total, r.value(QStringLiteral("arbzeitab2")).toMoney());
    if (!msg.isEmpty()) {
        // In the quiet mode a problem is no failure: the old remainder stays in the box and the
        // message waits for the next check with lmsg true.
        if (lmsg)
            return MsgInfo(msg);
        return true;
    }
    txtBereich1->setText(YToC(Value(total - r.value(QStringLiteral("arbzeitab2")).toMoney()), true));
    return true;
}

// Works out the hours of the first area, for example 39 - 10 - 5 = 24. It relies on m_hasareas,
// which afterinitdataset sets before the call. As in calcarbeitszeit, problems are told and
// refused only with lmsg true.
bool emanstellung::calcbereichsstunden(bool lmsg)
{
    Record &r = ds();
    // Without areas the whole block is hidden, so hours left in mbstd2 and mbstd3 could be neither
    // seen nor corrected but would still count in the check below.
    if (!m_hasareas) {
        r.set(QStringLiteral("mbstd2"), Value(Money()));
        r.set(QStringLiteral("mbstd3"), Value(Money()));
    }
    const Money total = r.value(QStringLiteral("arbzeit")).toMoney();
    const Money s2 = r.value(QStringLiteral("mbstd2")).toMoney(),
                s3 = r.value(QStringLiteral("mbstd3")).toMoney();
    const QString msg = checkBereichsstunden(total, s2, s3);
    if (!msg.isEmpty())
        return lmsg ? MsgInfo(msg) : true;
    txtMbstd1->setText(YToC(Value(total - s2 - s3), true));
    return true;
}

// Prefills a new employment from the earlier one named by nanstellnr, which has to be set before
// the new record is created. If that employment cannot be read, the record stays as the base class
// made it.
bool emanstellung::afternewdataset()
{
    if (!xeditmodul::afternewdataset())
        return false;
    if (nanstellnr > 0) {
        boanstell old;
        if (old.read(Value(nanstellnr)))
            copyFollowUp(old.ds, ds());
    }
    // The number holds for one new record only; left standing, it would prefill the next one too.
    nanstellnr = 0;
    return true;
}

// Fills the form from the record, and the order matters: the periods are read before they are
// compared, m_hasareas is set before calcbereichsstunden, and refreshinfo comes after showcredit.
// All checks run quietly, since opening a record should not raise questions.
bool emanstellung::afterinitdataset()
{
    // Loaded hours count as typed, so a later change of the times does not replace them unless
    // they are zero.
    m_hoursfromtimes = false;
    Record &r = ds();
    // Periods that cannot be read (told) show no conflict here; the save reads them again.
    std::ignore = boMAA.getanstelldaten(r.value(QStringLiteral("adrnr")).toInt());
    validateanstellzeitraum(r.value(QStringLiteral("beginndat")).toDate(),
                            r.value(QStringLiteral("enddat")).toDate(), false);
    calcarbeitszeit(false);
    emWT->settimes(r.value(QStringLiteral("zeiten")).toString());
    txtEnde->must(r.value(QStringLiteral("ersatzkr")).toBool());
    showcredit(!r.value(QStringLiteral("arbzeitb")).toMoney().isZero());
    chkGeschuetzt->setChecked(r.value(QStringLiteral("status")).toString().trimmed() == u"P");
    // The visibility also decides about saving: beforesavedataset touches status only when this
    // box is visible.
    chkGeschuetzt->setVisible(opt::anstellungenschuetzen());
    m_hasareas = cboMb[0]->setbereiche();
    cntBereiche->setVisible(m_hasareas);
    for (int i = 0; i < 3; ++i)
        cboMb[i]->setvalue(r.value(QStringLiteral("mbnr") + QString::number(i + 1)).toInt());
    calcbereichsstunden(false);
    // Repeated although validateanstellzeitraum has called it already: showcredit above may have
    // hidden the creditable hours that anstellinfo asks for.
    refreshinfo();
    return xeditmodul::afterinitdataset();
}

// Tests the required entries first and stops at the first one that fails. Only then are the values
// of the unbound controls copied to the record, so that the retroactive warning compares the
// record as it will be saved. The base class comes last.
bool emanstellung::beforesavedataset()
{
    Record &r = ds();
    const QDate begin = r.value(QStringLiteral("beginndat")).toDate(),
                end = r.value(QStringLiteral("enddat")).toDate();
    if (!begin.isValid()) {
        txtBeginn->setFocus();
        return MsgInfo(QStringLiteral("Bitte legen Sie den Beginn der Anstellung fest!"));
    }
    if (end.isValid() && end < begin)
        return MsgInfo(QStringLiteral("Das Ende der Anstellung kann nicht vor dem Beginn liegen!"));
    // The periods as they stand now: ones that cannot be read (told) are no absence of
    // conflicts, and the save is refused.
    if (boMAA.getanstelldaten(r.value(QStringLiteral("adrnr")).toInt()) == ReadOutcome::Failed ||
        !validateanstellzeitraum(begin, end, true))
        return false;
    // Unlike other employments, a substitute cannot be left open-ended.
    if (r.value(QStringLiteral("ersatzkr")).toBool() && !end.isValid()) {
        txtEnde->setFocus();
        return MsgInfo(
            QStringLiteral("Bitte geben Sie bei einer Anstellung als 'Ersatzkraft für Fehlzeitausgleich' "
                           "das Ende der Anstellung an!"));
    }
    if (r.value(QStringLiteral("qualifik")).toString().trimmed().isEmpty()) {
        cboQualifik->setFocus();
        return MsgInfo(QStringLiteral("Wählen Sie einen Eintrag im Feld 'Anstellung als' aus!"));
    }
    if (r.value(QStringLiteral("arbzeit")).toMoney().isZero()) {
        txtArbzeit->setFocus();
        return MsgInfo(QStringLiteral("Bitte geben Sie die vereinbarte Wochenarbeitszeit an!"));
    }
    if (!calcarbeitszeit(true) || !calcbereichsstunden(true))
        return false;
    // When the box is hidden, status keeps what the record holds. When it is visible, a missing
    // tick empties the field.
    if (chkGeschuetzt->isVisible())
        r.set(QStringLiteral("status"), Value(chkGeschuetzt->isChecked() ? QStringLiteral("P") : QString()));
    r.set(QStringLiteral("zeiten"), Value(emWT->gettimes()));
    for (int i = 0; i < 3; ++i)
        r.set(QStringLiteral("mbnr") + QString::number(i + 1), Value(cboMb[i]->getvalue()));
    // A new employment has no earlier state to compare with. For an existing one, answering no to
    // the warning refuses the save.
    if (!lnew) {
        const QString warning = retroactiveWarning(bo()->dso, r, appContext().today());
        if (!warning.isEmpty() && !MsgYesNo(warning))
            return false;
    }
    return xeditmodul::beforesavedataset();
}

bool emanstellung::beforedeletedataset()
{
    // Keeps a copy for the log text, which afterdeletedataset writes once the deletion is through.
    // A new record leaves an empty Record, which isn't valid and so produces no log entry.
    m_deleted = lnew ? Record() : bo()->dso;
    return xeditmodul::beforedeletedataset();
}

bool emanstellung::afterdeletedataset()
{
    if (m_deleted.isValid()) {
        // The key carries the same number twice, once for each module: address 17 gives
        // "ad17;mi17".
        const QString adrnr = QString::number(m_deleted.value(QStringLiteral("adrnr")).toInt());
        xchangelog().add(QStringLiteral("ad") + adrnr + QStringLiteral(";mi") + adrnr, QStringLiteral("DEL"),
                         anstellDeleteText(m_deleted));
        // Emptied so that the same deletion cannot be logged again.
        m_deleted = Record();
    }
    return xeditmodul::afterdeletedataset();
}

// ---------------------------------------------------------------- interruption

emanstellunterbrechung::emanstellunterbrechung() : xeditmodul(std::make_unique<boanstell>())
{
    lallcontrolsinmodul = true;
    cmoduleid = QStringLiteral("mi");
    cdefaultinputvaluekey = QStringLiteral("emAnstellUnterbrechung");
    // Unlike emanstellung, the methods below work on ds() alone: there is no comparison with dso
    // before the save and no log entry of their own after a deletion.
    bo()->lbufferoriginal = false;
    bo()->llogdatachange = false;
}

void emanstellunterbrechung::build(xeditmodulframe *frame)
{
    FormBuilder b(frame, QStringLiteral("anstell"));
    b.logHeader(QStringLiteral("Anstellungsunterbrechung"));
    txtBeginn =
        &b.date(QStringLiteral("txtBeginn"), QStringLiteral("Unterbrechung ab"), QStringLiteral("beginndat"));
    txtBeginn->must();
    txtEnde =
        &b.date(QStringLiteral("txtEnde"), QStringLiteral("Unterbrechung bis"), QStringLiteral("enddat"));
    // An interruption is kept in the same kind of record as an employment, and its reason takes
    // the place of the qualification. Code that reads qualifik has to know which of the two it has
    // before it.
    b.combo(QStringLiteral("cboGrund"), QStringLiteral("Grund"), QStringLiteral("qualifik"),
            rowsOf(unterbrechungsgruende()))
        .must();
    b.textBlocks(QStringLiteral("edtBemerk"), QStringLiteral("Anmerkungen"), QStringLiteral("bemerk"),
                 QStringLiteral("AANMERK"), 3, QStringLiteral("R"));
    lblKonflikt = &b.label(QStringLiteral("cntKonflikt"));
    // Both members point to the same widget here.
    cntKonflikt = lblKonflikt;
    lblKonflikt->setWordWrap(true);
    lblKonflikt->setStyleSheet(QStringLiteral("color: #b00000;"));
    lblKonflikt->hide();
    b.stretch();
    // As in emanstellung, leaving a date field never refuses a conflict, it only shows the hint;
    // the question comes at the save.
    txtBeginn->check([this](InputControl &c) {
        return validateanstellzeitraum(c.value().toDate(), ds().value(QStringLiteral("enddat")).toDate(),
                                       false);
    });
    txtEnde->check([this](InputControl &c) {
        const QDate end = c.value().toDate(), begin = ds().value(QStringLiteral("beginndat")).toDate();
        if (end.isValid() && begin.isValid() && end < begin)
            return MsgInfo(QStringLiteral("Das Ende der Anstellung kann nicht vor dem Beginn liegen!"));
        return validateanstellzeitraum(begin, end, false);
    });
}

// The counterpart of the method in emanstellung, with the same answers: quiet calls return true,
// and a yes to changing the period returns false. It always compares under the key "U" instead of
// one derived from qualifik, knows no exemption for substitutes and has no other controls to
// refresh.
bool emanstellunterbrechung::validateanstellzeitraum(const QDate &dbeginn, const QDate &dend, bool lmsg)
{
    lblKonflikt->hide();
    Record &r = ds();
    if (boMAA.iszeitraumkonflikt(dbeginn, dend, QStringLiteral("U"),
                                 r.value(QStringLiteral("idnr")).toInt())) {
        lblKonflikt->setText(QStringLiteral("Hinweis: ") + boMAA.ckonflikttext);
        lblKonflikt->show();
        if (lmsg)
            return !MsgYesNo(QStringLiteral("Ungültiger Zeitraum:\n") + boMAA.ckonflikttext +
                             QStringLiteral("\n\nWollen Sie den Zeitraum ändern?"));
        return true;
    }
    // Reached only when the period is free of conflicts; the branch above returns before it.
    r.set(QStringLiteral("beginndat"), Value(dbeginn));
    r.set(QStringLiteral("enddat"), Value(dend));
    return true;
}

bool emanstellunterbrechung::afterinitdataset()
{
    const Record &r = ds();
    // Periods that cannot be read (told) show no conflict here; the save reads them again.
    std::ignore = boMAA.getanstelldaten(r.value(QStringLiteral("adrnr")).toInt());
    validateanstellzeitraum(r.value(QStringLiteral("beginndat")).toDate(),
                            r.value(QStringLiteral("enddat")).toDate(), false);
    return xeditmodul::afterinitdataset();
}

// Needs a beginning and a reason, while the end may stay open. The periods are read again here
// because those loaded with the form may be out of date by the time of the save.
bool emanstellunterbrechung::beforesavedataset()
{
    const Record &r = ds();
    const QDate begin = r.value(QStringLiteral("beginndat")).toDate(),
                end = r.value(QStringLiteral("enddat")).toDate();
    if (!begin.isValid())
        return MsgInfo(QStringLiteral("Bitte legen Sie den Beginn der Fehlzeit fest!"));
    if (end.isValid() && end < begin)
        return MsgInfo(QStringLiteral("Das Ende der Fehlzeit kann nicht vor dem Beginn liegen!"));
    // The periods as they stand now: ones that cannot be read (told) are no absence of
    // conflicts, and the save is refused.
    if (boMAA.getanstelldaten(r.value(QStringLiteral("adrnr")).toInt()) == ReadOutcome::Failed ||
        !validateanstellzeitraum(begin, end, true))
        return false;
    // The reason is tested after the conflict question, so a user who accepts an overlap can still
    // be sent back for a missing reason.
    if (r.value(QStringLiteral("qualifik")).toString().trimmed().isEmpty())
        return MsgInfo(QStringLiteral("Bitte wählen Sie einen Grund für die Anstellungsunterbrechung aus!"));
    return xeditmodul::beforesavedataset();
}

} // namespace kita
