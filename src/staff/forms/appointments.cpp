// The appointment edit module, its modal form and the appointment search.

#include "staff/forms/appointments.h"

#include "children/forms/childselectors.h"
#include "children/stafffunctions.h"
#include "data/cursors.h"
#include "data/session.h"
#include "kitayear/kijas.h"
#include "ui/forms/combos.h"
#include "ui/forms/commandpanel.h"
#include "ui/forms/editmodulframe.h"
#include "ui/forms/emform.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/selectform.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/formsregistry.h"
#include "ui/xformlogic.h"
#include "util/appcontext.h"
#include "util/globals.h"
#include "util/messages.h"
#include "util/options.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace kita {

namespace {

const char16_t *const kAllTypes = u"ZYKUFGMSLCBEARW";

// Pairs of type letter and caption, in the order of kAllTypes; staffTypes leaves just the types
// ismabtermintype accepts.
QList<QPair<Value, QString>> typeRows(bool staffTypes)
{
    const bokaltermtypes tt;
    QList<QPair<Value, QString>> rows;
    for (const QChar c : QString::fromUtf16(kAllTypes)) {
        if (staffTypes && !ismabtermintype(QString(c)))
            continue;
        rows << qMakePair(Value(QString(c)), tt.gettermtypetext(QString(c)));
    }
    return rows;
}

QDate dateOf(const Record &r, const char *field)
{
    return r.value(QString::fromLatin1(field)).toDate();
}

} // namespace

// One text shared by the caller and the edit module: the caller fills it before the form opens,
// for example with "_adrnr=17", afternewdataset applies it to new records, and the caller clears
// it. Reading does not empty it, so several new entries made in one go get the same values.
QString &emtermin::handover()
{
    static QString text;
    return text;
}

emtermin::emtermin() : xeditmodul(std::make_unique<boTermin>())
{
    lallcontrolsinmodul = true;
    cmoduleid = QStringLiteral("te");
    cdefaultinputvaluekey = QStringLiteral("emTermin");
    bo()->llogdatachange = true;
}

// Creates the controls and connects their events. It has to run before a record is loaded, because
// the other methods use the control pointers set here. cboMA and cboTerminSubTyp get no field
// here: fillstaff and takestaff carry the staff number, afterinitdataset and beforesavedataset the
// subtype.
void emtermin::build(xeditmodulframe *frame)
{
    FormBuilder b(frame, QStringLiteral("termin"));
    b.logHeader(QStringLiteral("Termin"));
    lblStatus = &b.label(QStringLiteral("lblStatus"), QStringLiteral("Neuen Termin anlegen"));
    QFont bold = lblStatus->font();
    bold.setBold(true);
    lblStatus->setFont(bold);
    txtDatum = &b.date(QStringLiteral("txtDatum"), QStringLiteral("Beginn"), QStringLiteral("beginndat"));
    txtDatum->must();
    txtDatum->nminusyears = 50;
    txtDatum->nplusyears = 10;
    txtEndDatum = &b.date(QStringLiteral("txtEndDatum"), QStringLiteral("Ende"), QStringLiteral("enddat"));
    txtEndDatum->nminusyears = 50;
    lblOneDay = &b.label(QStringLiteral("lblOneDay"), QStringLiteral(" Dies ist ein eintägiger Termin"));
    lblOneDay->hide();
    chbGanztag =
        &b.check(QStringLiteral("chbGanztag"), QStringLiteral("Ganztägig"), QStringLiteral("ganztag"));
    const auto time = [&](const QString &name, const QString &field) {
        auto *c = new xtimecombobox(name, 0, 0, frame);
        c->controlsource = field;
        return &b.field(QStringLiteral("Zeit"), c);
    };
    txtBeginnum = time(QStringLiteral("txtBeginnum"), QStringLiteral("beginnzeit"));
    txtEndeum = time(QStringLiteral("txtEndeum"), QStringLiteral("endzeit"));
    cboTyp_tt =
        &b.combo(QStringLiteral("cboTyp_tt"), QStringLiteral("Typ"), QStringLiteral("typ"), typeRows(false));
    cboTyp_tt->setMaxVisibleItems(11);
    cboTerminSubTyp =
        &b.field(QStringLiteral("Ausprägung"), new cbosubtermintyp(QStringLiteral("cboTerminSubTyp"), frame));
    cboTerminSubTyp->setMaxVisibleItems(12);
    cboMA = &b.field(QStringLiteral("MitarbeiterIn"), new cbomitarbeiter(QStringLiteral("cboMA"), frame));
    cboMA->setMaxVisibleItems(15);
    cboMA->lstichtag = true;
    chbFehlzeit =
        &b.check(QStringLiteral("chbFehlzeit"), QStringLiteral("Fehlzeit"), QStringLiteral("fehlzeit"));
    txtBetreff = &b.textBlocks(QStringLiteral("txtBetreff"), QStringLiteral("Betreff"),
                               QStringLiteral("betreff"), QStringLiteral("TERMBETR"), 1, QStringLiteral("C"));
    txtBetreff->ccaption = QStringLiteral("Termin - Betreff");
    txtBetreff->Text->must();
    Xedittextbs1 = &b.textBlocks(QStringLiteral("Xedittextbs1"), QStringLiteral("Text"),
                                 QStringLiteral("text"), QStringLiteral("TERMTEXT"), 4, QStringLiteral("C"));
    Xedittextbs1->ccaption = QStringLiteral("Termin - Text");
    chbFix = &b.check(QStringLiteral("chbFix"), QStringLiteral("geschützt"), QStringLiteral("fix"));
    chbFix->setToolTip(QStringLiteral("Termin beim Import von Fehlzeiten nicht überschreiben"));
    chbFix->setVisible(opt::importfehlzeiten());
    cmdCopyToMAB = b.buttons({ButtonDef{QStringLiteral("cmdCopyToMAB"), QStringLiteral("Termin übertragen"),
                                        QChar(), false, true, false,
                                        QStringLiteral("Termin auf weitere MitarbeiterInnen übertragen")}})
                       .first();
    txtKonflikt = &b.notice(QStringLiteral("txtKonflikt"), 3);
    b.stretch();
    // findChild gives null when no such label exists, so refreshinputcontrols tests these four
    // pointers before use.
    lblMA = frame->findChild<QLabel *>(QStringLiteral("lblMA"));
    lblSubTyp = frame->findChild<QLabel *>(QStringLiteral("lblTerminSubTyp"));
    lblZeit1 = frame->findChild<QLabel *>(QStringLiteral("lblBeginnum"));
    lblZeit2 = frame->findChild<QLabel *>(QStringLiteral("lblEndeum"));

    // activated fires on a choice by the user, not on setCurrentIndex from code. The push comes
    // first because ontypechange reads the type from the record.
    QObject::connect(cboTyp_tt, qOverload<int>(&QComboBox::activated), frame, [this] {
        cboTyp_tt->push();
        ontypechange();
    });
    // This check can switch the absence flag on but never off; ontypechange sets it either way.
    cboTyp_tt->check([this](InputControl &) {
        const QString t = typ();
        if (ismabtermintype(t) && !isfortbildungohnefehlzeit(t, dateOf(ds(), "beginndat"))) {
            ds().set(QStringLiteral("fehlzeit"), Value(true));
            chbFehlzeit->pull();
        }
        refreshinputcontrols();
        return true;
    });
    QObject::connect(chbGanztag, &QCheckBox::clicked, frame, [this] {
        chbGanztag->push();
        refreshinputcontrols();
    });
    QObject::connect(cboMA, qOverload<int>(&QComboBox::activated), frame, [this] { takestaff(); });
    // The new begin goes into the record first, since the calls below read it there. For F and L
    // the absence flag is worked out again from the date. fillstaff runs before the conflict
    // check, because that check copies the combo's staff number back into the record.
    txtDatum->check([this](InputControl &c) {
        ds().set(QStringLiteral("beginndat"), c.value());
        const QString t = typ();
        if (t == u"F" || t == u"L") {
            ds().set(QStringLiteral("fehlzeit"), Value(!isfortbildungohnefehlzeit(t, c.value().toDate())));
            chbFehlzeit->pull();
        }
        fillstaff();
        validateterminkonflikt(true);
        return true;
    });
    // An end on the day of the begin passes, an earlier one is refused; an emptied end is stored
    // as null, which the form treats as a single day.
    txtEndDatum->check([this](InputControl &c) {
        const QDate end = c.value().toDate(), begin = dateOf(ds(), "beginndat");
        if (end.isValid() && begin.isValid() && end < begin)
            return MsgInfo(QStringLiteral("Das Ende kann nicht vor dem Beginn sein!"));
        ds().set(QStringLiteral("enddat"), end.isValid() ? Value(end) : Value());
        validateterminkonflikt(true);
        fillstaff();
        return true;
    });
    QObject::connect(cmdCopyToMAB, &QPushButton::clicked, frame, [this] { copytoothers(); });
}

QString emtermin::typ()
{
    return ds().value(QStringLiteral("typ")).toString().trimmed().toUpper();
}

void emtermin::settyplist(bool staffTypes)
{
    if (m_stafftypes == staffTypes)
        return;
    m_stafftypes = staffTypes;
    cboTyp_tt->setRows(typeRows(staffTypes));
    cboTyp_tt->pull();
}

// Brings the visible and enabled state in line with the record and can be called repeatedly. The
// closing times Z and Y are forced to all-day, which writes to the record too, and hide the
// absence box, the staff combo and the transfer button.
void emtermin::refreshinputcontrols()
{
    const QString t = typ();
    const bool closing = t == u"Z" || t == u"Y";
    if (closing && !ds().value(QStringLiteral("ganztag")).toBool()) {
        ds().set(QStringLiteral("ganztag"), Value(true));
        chbGanztag->pull();
    }
    chbGanztag->setEnabled(!closing);
    for (QWidget *w : {static_cast<QWidget *>(chbFehlzeit), static_cast<QWidget *>(cboMA),
                       static_cast<QWidget *>(cmdCopyToMAB)})
        w->setVisible(!closing);
    if (lblMA)
        lblMA->setVisible(!closing);
    const bool allday = ds().value(QStringLiteral("ganztag")).toBool();
    for (QWidget *w : {static_cast<QWidget *>(txtBeginnum), static_cast<QWidget *>(txtEndeum),
                       static_cast<QWidget *>(lblZeit1), static_cast<QWidget *>(lblZeit2)})
        if (w)
            w->setVisible(!allday);
    // A type that counts as an absence by itself locks the box, except L and A, where the user may
    // still decide.
    chbFehlzeit->setEnabled(!isterminartfehlzeit(t) || t == u"L" || t == u"A");
    lblOneDay->setVisible(dateOf(ds(), "beginndat").isValid() && !dateOf(ds(), "enddat").isValid() && allday);
    // The subtypes show only for a type that has several.
    if (lblSubTyp)
        lblSubTyp->setVisible(cboTerminSubTyp->hassubtypes());
}

bool emtermin::isterminartfehlzeit(const QString &typIn)
{
    // An empty argument stands for the type in the form. The kita:: in the call is needed because
    // this method hides the free function of the same name.
    const QString t = typIn.isEmpty() ? typ() : typIn;
    return kita::isterminartfehlzeit(t, ds().value(QStringLiteral("ganztag")).toBool(),
                                     dateOf(ds(), "beginndat"));
}

// Expects the chosen type to be in the record already. The caption becomes the subject just when
// that is empty and the type is not S, so a second change of type leaves the subject of the first
// in place.
void emtermin::ontypechange()
{
    const QString t = typ();
    if (ismabtermintype(t)) {
        ds().set(QStringLiteral("fehlzeit"), Value(!isfortbildungohnefehlzeit(t, dateOf(ds(), "beginndat"))));
        chbFehlzeit->pull();
    }
    cboTerminSubTyp->setsubtyps(t);
    cboTerminSubTyp->reset();
    if (!t.isEmpty() && t != u"S" && ds().value(QStringLiteral("betreff")).toString().trimmed().isEmpty()) {
        ds().set(QStringLiteral("betreff"), Value(cboTyp_tt->currentText()));
        txtBetreff->Text->pull();
    }
    refreshinputcontrols();
}

// Carries the combo's staff number into the record, the opposite way to fillstaff. The combo must
// hold the right person by then, or the stored number is overwritten.
void emtermin::takestaff()
{
    const QString t = typ();
    // A closing time belongs to no staff member, whatever the hidden combo still shows.
    const qint64 adrnr = t == u"Z" || t == u"Y" ? 0 : cboMA->getvalue();
    ds().set(QStringLiteral("adrnr"), Value(adrnr));
}

// Loads the combo for the period of the appointment and selects the record's staff member; without
// an end the period is the begin day alone.
void emtermin::fillstaff()
{
    const QDate b = dateOf(ds(), "beginndat"), e = dateOf(ds(), "enddat");
    cboMA->setvalue(ds().value(QStringLiteral("adrnr")).toInt(), b, e.isValid() ? e : b);
}

// With lmsgonly the conflicts are listed in the notice and their number is returned; otherwise the
// user is asked about each one and the result is how many were declined: three conflicts with two
// yes answers give 1. 0 also stands for a missing begin or staff member, where nothing is checked,
// and -1 for conflicts that could not be read, which stops a save.
int emtermin::validateterminkonflikt(bool lmsgonly)
{
    refreshinputcontrols();
    takestaff();
    const Record &r = ds();
    const QDate begin = dateOf(r, "beginndat"), end = dateOf(r, "enddat");
    const qint64 adrnr = r.value(QStringLiteral("adrnr")).toInt();
    if (!begin.isValid() || adrnr <= 0)
        return 0;
    // The appointment's own key goes along so that its stored row is not taken for a conflict with
    // itself; a new record has no row yet and passes -1.
    const std::optional<QList<TerminKonflikt>> conflicts =
        terminkonflikte(adrnr, begin, end, lnew ? -1 : r.value(QStringLiteral("termid")).toInt());
    if (!conflicts) {
        // The reader told it; no conflict is claimed or denied.
        txtKonflikt->hide();
        return -1;
    }
    const QList<TerminKonflikt> &found = *conflicts;
    if (lmsgonly) {
        QStringList lines;
        for (const TerminKonflikt &k : found)
            lines << k.firstline();
        txtKonflikt->setPlainText(lines.join(u'\n'));
        txtKonflikt->setVisible(!found.isEmpty());
        return int(found.size());
    }
    int open = 0;
    for (const TerminKonflikt &k : found) {
        // A yes is carried out at once, before this appointment is saved.
        if (MsgYesNo(k.prompt()))
            resolveterminkonflikt(k, begin, end);
        else
            ++open;
    }
    return open;
}

bool emtermin::afternewdataset()
{
    if (!xeditmodul::afternewdataset())
        return false;
    if (!handover().isEmpty()) {
        bo()->setcallervalues(handover());
        // The handed-over values may include the type, so the absence flag is derived after they
        // are set.
        ds().set(QStringLiteral("fehlzeit"), Value(isfehlzeittermintype(typ())));
    }
    return true;
}

// The order matters: fillstaff sets the combo from the record before validateterminkonflikt, which
// copies the combo back through takestaff; the other way round a stored staff number could be
// overwritten. The notice is hidden first because the check returns without touching it when the
// begin or the staff member is missing.
bool emtermin::afterinitdataset()
{
    lblStatus->setText(lnew ? QStringLiteral("Neuen Termin anlegen") : QStringLiteral("Termin ändern"));
    if (ds().value(QStringLiteral("adrnr")).toInt() > 0)
        settyplist(true);
    fillstaff();
    cboTerminSubTyp->setvalue(ds().value(QStringLiteral("subtyp")).toString().trimmed(), typ());
    txtKonflikt->hide();
    refreshinputcontrols();
    validateterminkonflikt(true);
    if (lnew && host())
        txtDatum->setFocus();
    return xeditmodul::afterinitdataset();
}

// Field checks come first and the conflict questions last, because a yes there is carried out
// immediately and should not happen for an entry that a missing field would stop. Returning false
// keeps the record unsaved.
bool emtermin::beforesavedataset()
{
    Record &r = ds();
    r.set(QStringLiteral("subtyp"), Value(cboTerminSubTyp->getvalue()));
    const QDate begin = dateOf(r, "beginndat"), end = dateOf(r, "enddat");
    if (!begin.isValid()) {
        txtDatum->setFocus();
        return MsgInfo(QStringLiteral("Bitte geben Sie den Beginn des Termins an!"));
    }
    // An end before the begin would make a period no reader can use.
    if (end.isValid() && end < begin) {
        txtEndDatum->setFocus();
        return MsgInfo(QStringLiteral("Das Ende kann nicht vor dem Beginn sein!"));
    }
    if (r.value(QStringLiteral("betreff")).toString().trimmed().isEmpty())
        return MsgInfo(QStringLiteral("Bitte geben Sie einen Betreff an!"));
    takestaff();
    if (ismabtermintype(typ()) && r.value(QStringLiteral("adrnr")).toInt() <= 0) {
        cboMA->setFocus();
        return MsgInfo(
            QStringLiteral("Bitte ordnen Sie den Termin einer Mitarbeiterin oder einem Mitarbeiter zu!"));
    }
    if (!cboTerminSubTyp->validatesubtype(cboTyp_tt->currentText())) {
        cboTerminSubTyp->setFocus();
        return false;
    }
    const Record &o = bo()->dso;
    // The conflict questions come for a new record or a changed period, compared with the earlier
    // values in dso. Correcting the subject asks nothing, while giving an open appointment an end
    // does. Two empty ends compare equal, as invalid dates do.
    const bool moved = lnew || !o.isValid() ||
                       o.valueOr(QStringLiteral("beginndat"), Value()).toDate() != begin ||
                       o.valueOr(QStringLiteral("enddat"), Value()).toDate() != end;
    // Conflicts that cannot be read keep the entry in the editor, unsaved.
    const int open = moved ? validateterminkonflikt(false) : 0;
    if (open < 0)
        return false;
    if (open > 0 &&
        !MsgYesNo(QStringLiteral("Sie haben nicht alle Terminkonflikte aufgelöst.\nWollen Sie diesen Termin "
                                 "trotzdem speichern?")))
        return false;
    return xeditmodul::beforesavedataset();
}

// Saves first, since copyterminto is given just the key of this appointment; a refused save ends
// the transfer. The copies also need the user right n for te.
void emtermin::copytoothers()
{
    if (!savedataset())
        return;
    if (!userAllowed(QStringLiteral("te"), u'n')) {
        MsgInfo(noRightText());
        return;
    }
    // The selection form returns the name of a cursor with the chosen staff, or an empty text,
    // which ends the transfer.
    const QString picked = formsRegistry().doform(QStringLiteral("dpfMitarbeiter")).toString().trimmed();
    if (picked.isEmpty() ||
        !MsgYesNo(
            QStringLiteral("Wollen Sie eine Kopie dieses Termines für alle ausgewählten MitarbeiterInnen "
                           "erstellen?")))
        return;
    QList<qint64> staff;
    if (Session *s = currentSession()) {
        QueryResult rows;
        if (cursor::read(s->connection(), picked, rows))
            for (int i = 0; i < rows.size(); ++i)
                staff << rows.value(i, QStringLiteral("c_id")).toString().trimmed().toLongLong();
        // This drop follows whether or not the read worked; after a failed read staff stays empty.
        cursor::drop(s->connection(), picked);
    }
    const int n = copyterminto(getkey().toInt(), staff);
    MsgInfo(QStringLiteral("Dieser Termin wurde auf ") + QString::number(n) +
            QStringLiteral(" weitere MitarbeiterInnen übertragen."));
}

// ---------------------------------------------------------------- forms

namespace {

// The dialog around emtermin. Its constructor hands the module to xemform and then builds the
// controls into the form's frame, so that they exist before a record is loaded.
class demTermin : public xemform
{
public:
    demTermin() : xemform(std::make_unique<emtermin>())
    {
        ccaption = QStringLiteral("Termin");
        cname = QStringLiteral("demTermin");
        cmoduleid = QStringLiteral("te");
        cmoduleperm = QStringLiteral("v");
        setMinimumWidth(620);
        static_cast<emtermin *>(em())->build(emframe());
        captionfor = [this](xemform &) {
            return ccaption + (em()->lnew ? QStringLiteral(" hinzufügen") : QStringLiteral(" bearbeiten"));
        };
    }
};

// The appointment search, whose list module opens hits in demTermin. The range presets merely fill
// the two date boxes; the search reads the boxes, so dates typed by hand count just the same.
class dsfTermine : public xselectform
{
public:
    dsfTermine() : xselectform(QStringLiteral("dsfTermine"), QStringLiteral("dsftermine"))
    {
        setWindowTitle(QStringLiteral("Termine suchen"));
        setMinimumWidth(690);
        cmoduleid = QStringLiteral("te");
        slm->cmoduleid = QStringLiteral("te");
        slm->ceditform = QStringLiteral("demTermin");
        sm.lmsgonnouserselection = false;
        auto *row = new QWidget(this);
        row->setObjectName(QStringLiteral("szrDtBeginndat"));
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        // The presets of the range, with the Didi years.
        m_range = new xcombodaterange(QStringLiteral("cboZeitraum"), row);
        m_range->lselectkitajahre = true;
        m_range->start();
        h->addWidget(m_range);
        m_from = new xdatetextbox(QStringLiteral("txtVon"), row);
        m_to = new xdatetextbox(QStringLiteral("txtBis"), row);
        m_range->ondaterangechange = [this](const QDate &begin, const QDate &end) {
            m_from->setValue(Value(begin));
            m_to->setValue(Value(end));
        };
        h->addWidget(new QLabel(QStringLiteral("von"), row));
        h->addWidget(m_from);
        h->addWidget(new QLabel(QStringLiteral("bis"), row));
        h->addWidget(m_to);
        xdatetextbox *f = m_from, *t = m_to;
        // Three functions make up the criterion: add the condition, tell whether it is empty,
        // reset it. With both dates given, an appointment matches when it begins in the range or
        // began earlier and ends on or after the first day: for 1 to 10 September, 28 August to 3
        // September is found, 28 to 30 August is not. An earlier begin without an end does not
        // match, since a comparison with null is not true in SQL.
        addCriterion(
            row, QStringLiteral("Datum"),
            [f, t](xdatareader &dr) {
                const QDate s = f->value().toDate(), e = t->value().toDate();
                if (!s.isValid() && !e.isValid())
                    return false;
                if (s.isValid() && e.isValid())
                    dr.addwherestr(QStringLiteral("((t.beginndat >= ? AND t.beginndat <= ?) OR "
                                                  "(t.beginndat < ? AND t.enddat >= ?))"),
                                   {Value(s), Value(e), Value(s), Value(s)});
                else if (s.isValid())
                    dr.addwherestr(QStringLiteral("(t.beginndat >= ? OR t.enddat >= ?)"),
                                   {Value(s), Value(s)});
                else
                    dr.addwherestr(QStringLiteral("t.beginndat <= ?"), {Value(e)});
                return true;
            },
            [f, t] { return !f->value().toDate().isValid() && !t->value().toDate().isValid(); },
            [this, f, t] {
                m_range->setCurrentIndex(0);
                f->setValue(Value());
                t->setValue(Value());
            });
        addText(QStringLiteral("txtCtBetreff"), QStringLiteral("Betreff"), QStringLiteral("t.betreff"))
            .like();
        addText(QStringLiteral("txtCtText"), QStringLiteral("Text"), QStringLiteral("t.text")).like();
        QList<QPair<Value, QString>> staff;
        // The wide span of years is meant to bring in former staff too, so that their old
        // appointments can be searched.
        for (const auto &[key, name] : mitarbeiterImZeitraum(QDate(1900, 1, 1), QDate(2099, 12, 31)))
            staff << qMakePair(Value(key), name);
        addValues(QStringLiteral("cboNtAdrNr_br"), QStringLiteral("MitarbeiterIn"), QStringLiteral("t.adrnr"),
                  staff);
        addValues(QStringLiteral("cboCtTyp_tt"), QStringLiteral("Termintyp"), QStringLiteral("t.typ"),
                  typeRows(false));
        // After a search the two dates are left as globals under the form's name; the destructor
        // releases them by that prefix.
        slm->afterrequery = [this] {
            globals().declare(QStringLiteral("dsfTermine.DatumVon"), m_from->value());
            globals().declare(QStringLiteral("dsfTermine.DatumBis"), m_to->value());
        };
        // The week calendar on the chosen entry's day; a "Ds" button, so only with an entry.
        cmdDsKalender = cmp->addbutton(QStringLiteral("cmdDsKalender"), QStringLiteral("&Kalender"));
        connect(cmdDsKalender, &QPushButton::clicked, this, [this] { showkalender(); });
    }
    ~dsfTermine() override
    {
        for (const QString &name : globals().declaredNames())
            if (name.startsWith(QStringLiteral("dsfTermine"), Qt::CaseInsensitive))
                globals().release(name);
    }
    // Opens with the current Kitajahr and searches at once. Without the preset DK the range is
    // computed: on 15 March 2024 it runs from 1 September 2023 to 31 August 2024, on 1 September
    // 2024 it starts that same day.
    bool Init(bool skipAfterInit = false) override
    {
        if (!xselectform::Init(skipAfterInit))
            return false;
        // "Dieses Kitajahr": from 1 September, of this year once August is over.
        const int dk = m_range->findData(QStringLiteral("DK"));
        if (dk >= 0) {
            m_range->setCurrentIndex(dk);
            m_range->calcdaterange();
            m_range->daterangechange();
        } else {
            const QDate today = appContext().today();
            const int y = today.month() >= 9 ? today.year() : today.year() - 1;
            m_from->setValue(Value(QDate(y, 9, 1)));
            m_to->setValue(Value(QDate(y + 1, 8, 31)));
        }
        search();
        return true;
    }

    QPushButton *cmdDsKalender = nullptr;

private:
    // Reads the chosen entry from the table for its begin and opens the calendar there; without a
    // choice, a readable row or a begin nothing happens.
    void showkalender()
    {
        const Value key = slm->currentKey();
        boTermin termin;
        if (key.isNull() || !termin.read(key))
            return;
        const QDate begin = termin.ds.value(QStringLiteral("beginndat")).toDate();
        if (begin.isValid())
            formsRegistry().doform(QStringLiteral("frmweekkal"), {Value(begin)});
    }

    xcombodaterange *m_range = nullptr;
    xdatetextbox *m_from = nullptr, *m_to = nullptr;
};

} // namespace

// Other code opens the forms by the names given here: demTermin is the edit form of this search
// and of the absence list.
void registerAppointmentForms(FormFactory &factory)
{
    registerForm<dsfTermine>(factory, QStringLiteral("dsfTermine"));
    xemform::registerForm(
        factory, QStringLiteral("demTermin"), [] { return new demTermin(); }, true);
}

} // namespace kita
