// The weighting block of a booking: the flags by the child's age and school.

#include "children/forms/weightingblock.h"

#include "children/bookingrules.h"
#include "children/childrules.h"
#include "children/childsave.h"
#include "children/childsearch.h"
#include "children/forms/addressforms.h"
#include "children/forms/childmodules_p.h"
#include "children/forms/intakeforms.h"
#include "children/forms/kindformtree.h"
#include "children/forms/vaccinationmodule.h"
#include "data/boenv.h"
#include "data/odbc.h"
#include "data/pdef.h"
#include "kitayear/engineoptions.h"
#include "reports/xllreport.h"
#include "ui/forms/combos.h"
#include "ui/forms/editmodulframe.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/itemseditbox.h"
#include "ui/forms/selectors.h"
#include "ui/forms/smallboxes.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"
#include "users/xuser.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/messages.h"
#include "util/prompter.h"

#include <QLabel>
#include <QVBoxLayout>

namespace kita {

using namespace detail;

// Edits the flags of a booking that decide its weighting, and keeps them consistent with the
// child's age, school status and the options. Record and birth date are fetched through the two
// functions passed in, so the block keeps no copy of either. A click first adjusts dependent flags
// in the record; togglegewichtung then clears those that no longer fit, sets what is visible and
// enabled, and pulls the bound boxes from the record. The constructor does not run
// togglegewichtung, so the owner calls it once a record is there, and again when the start or
// birth date changes.
emgewichtung::emgewichtung(QWidget *parent, std::function<Record *()> record, std::function<QDate()> birth)
    : xinputcontainer(parent), m_record(std::move(record)), m_birth(std::move(birth))
{
    setObjectName(QStringLiteral("ctGew"));
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(new xinputheader(QStringLiteral("Angaben zur Gewichtung"), this));
    const auto box = [&](const char *name, const char *caption, const char *field) {
        auto *b = new xcheckbox(QString::fromLatin1(name), QString::fromUtf8(caption), this);
        b->controlsource = QString::fromLatin1(field);
        lay->addWidget(b);
        return b;
    };
    chbKrippenk =
        box("chbKrippenk", "Krippenkind - Faktor 2.0 bis zum Ende des Betreuungsjahres", "krippenk");
    cmdFixUnter3 = new xbutton(QStringLiteral("cmdFixUnter3"), QStringLiteral("..."), this);
    cmdFixUnter3->setToolTip(QStringLiteral("Ausnahme für Förderung mit Faktor 2,0 setzen."));
    cmdFixUnter3->setMaximumWidth(30);
    lay->addWidget(cmdFixUnter3);
    // Has no controlsource and stays disabled: togglegewichtung derives it from birth date and
    // booking start, and no field of the record is behind it.
    chbUnterdrei = new xcheckbox(QStringLiteral("chbUnterdrei"),
                                 QStringLiteral("Zu Beginn der Betreuungsbuchung unter 3 Jahre alt"), this);
    chbUnterdrei->setEnabled(false);
    lay->addWidget(chbUnterdrei);
    chbSchulk = box("chbSchulk", "Schulkind", "schulkind");
    // A caption in front of a box, as one row that shows or hides with it.
    const auto row = [&](const char *name, const char *caption, QWidget *w) {
        auto *r = new QWidget(this);
        r->setObjectName(QString::fromLatin1(name));
        auto *h = new QHBoxLayout(r);
        h->setContentsMargins(0, 0, 0, 0);
        auto *l = new QLabel(QString::fromUtf8(caption), r);
        l->setMinimumWidth(80);
        h->addWidget(l);
        // The box was created as a child of the block and moves into the row, so hiding the row
        // hides it too. It is still found by the recursive findChildren in togglegewichtung.
        w->setParent(r);
        h->addWidget(w, 1);
        lay->addWidget(r);
        return r;
    };
    cboSchule_su = new xcombobox(QStringLiteral("cboSchule_su"), this);
    cboSchule_su->controlsource = QStringLiteral("schule");
    fillschulen();
    rowSchule = row("ctSchule", "Schule", cboSchule_su);
    // Belongs to rowSchule from the start, so it disappears with the row for a child who is not at
    // school.
    cmdEditSchule = new xbutton(QStringLiteral("cmdEditSchule"), QStringLiteral("..."), rowSchule);
    cmdEditSchule->setToolTip(QStringLiteral("Schule bearbeiten oder neue anlegen."));
    cmdEditSchule->setMaximumWidth(30);
    rowSchule->layout()->addWidget(cmdEditSchule);
    connect(cmdEditSchule, &QPushButton::clicked, this, [this] { editschule(); });
    txtKlasse = new xtextbox(QStringLiteral("txtKlasse"), this);
    txtKlasse->controlsource = QStringLiteral("klassebez");
    txtKlasse->maxLen(10);
    rowKlasse = row("ctKlasse", "Klasse", txtKlasse);
    cboEinschul = new xcombobox(QStringLiteral("cboEinschul"), this);
    cboEinschul->controlsource = QStringLiteral("einschul");
    cboEinschul->setRows({{Value(QStringLiteral("r")), QStringLiteral("regulär")},
                          {Value(QStringLiteral("v")), QStringLiteral("vorzeitig")},
                          {Value(QStringLiteral("z")), QStringLiteral("zurückgestellt")}});
    cboEinschul->setToolTip(QStringLiteral("Information zur Einschulung des Kindes"));
    rowEinschul = row("ctEinschul", "Einschulung", cboEinschul);
    chbVorschulKind = box("chbVorschulKind", "Vorschulkind", "vorschulk");
    chbVorschule =
        box("chbVorschule", "Zuschuss zum Elternbeitrag für Vorschulkind (KiBiG.web)", "vorschule");
    chbVorkurs = box("chbVorkurs", "Vorkurs", "vorkurs");
    chbBehindert =
        box("chbBehindert", "Kind erhält Eingliederungshilfe - Faktor 4,5 (Nachweis)", "behindert");
    chbBehindert->setToolTip(
        QStringLiteral("Behinderung oder von Behinderung bedroht (Förderung mit Faktor 4,5)"));
    chbFBezirk = box("chbFBezirk", "Bezirksförderung", "fbezirk");
    chbMigration =
        box("chbMigration", "Migration (beide Eltern nichtdeutschsprachiger Herkunft)", "migration");
    // Each box writes its field at once, then the block follows the new state.
    const auto after = [this](xcheckbox *b, std::function<void(bool)> extra) {
        // clicked is emitted for the user's clicks, not for setChecked, so the pulls in
        // togglegewichtung do not call this again. extra runs first because togglegewichtung works
        // on the flags as the record then holds them.
        connect(b, &QCheckBox::clicked, this, [this, extra](bool on) {
            if (extra)
                extra(on);
            togglegewichtung();
        });
    };
    // krippenk and schulkind exclude each other: ticking this one clears schulkind, and
    // setschulkind clears krippenk the other way round.
    after(chbKrippenk, [this](bool on) {
        if (on)
            setflag("schulkind", false);
    });
    after(chbSchulk, [this](bool on) {
        if (on)
            setschulkind();
    });
    after(chbVorschule, [this](bool on) {
        if (on)
            setflag("vorschulk", true);
    });
    after(chbVorkurs, nullptr);
    // Only a proposal: togglegewichtung runs next and clears fbezirk again if bezirksfoerderung
    // does not hold.
    after(chbBehindert, [this](bool on) {
        if (on)
            setflag("fbezirk", true);
    });
    after(chbMigration, nullptr);
    connect(cmdFixUnter3, &QPushButton::clicked, this, [this] {
        if (editBookingFlags(
                rec(), QStringLiteral("sdemFixUnter3"), QStringLiteral("Förderung mit Faktor 2.0"),
                {{QStringLiteral("fixunter3"),
                  QStringLiteral("Für dieses Kind liegt eine Ausnahme zur Förderung mit Faktor 2,0 vor")}}))
            togglegewichtung();
    });
}

void emgewichtung::fillschulen()
{
    // The row with 0 and no text lets the user choose no school, and it is there even if the table
    // has no rows.
    QList<QPair<Value, QString>> schools{{Value(qint64(0)), QString()}};
    QueryResult r;
    // A choice: schools that cannot be read (told) offer only the empty row.
    if (readChildRows(QStringLiteral("su"), QStringLiteral("%d\\schule s"),
                      QStringLiteral("s.sunr, s.bez, s.name"), QString(), {}, QStringLiteral("s.bez, s.name"),
                      r) == ReadOutcome::Rows)
        for (const auto &x : r.rows) {
            // The short label is preferred; a school whose bez is blank is listed by its name.
            const QString bez = x.at(1).toString().trimmed();
            schools << qMakePair(Value(x.at(0).toInt()), bez.isEmpty() ? x.at(2).toString().trimmed() : bez);
        }
    cboSchule_su->setRows(schools);
}

// The nearest xform above the block decides, looked up at each call, so it follows the place where
// the block is embedded. Without such a form editing is allowed.
bool emgewichtung::mayedit() const
{
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *f = qobject_cast<xform *>(w))
            return f->allowed(u'e');
    return true;
}

void emgewichtung::editschule()
{
    if (!mayedit())
        return;
    const qint64 selected = rec().value(QStringLiteral("schule")).toInt();
    // gnsunr is how the school form hands back the number it saved. It is cleared before the call
    // so that an older number is not taken for a result, and after it so that none is left for the
    // next reader.
    gnsunr = 0;
    formsRegistry().doform(QStringLiteral("demschule"),
                           {selected > 0 ? Value(selected) : Value(QStringLiteral("~NEW~"))});
    const qint64 saved = gnsunr;
    gnsunr = 0;
    // Nothing saved, or the school already chosen: the booking keeps its value and is not reported
    // as changed.
    if (saved <= 0 || saved == selected)
        return;
    // The list is reloaded before the pull, because a newly created school has to be among the
    // rows before the combo box can show it.
    fillschulen();
    rec().set(QStringLiteral("schule"), Value(saved));
    cboSchule_su->pull();
    if (onchanged)
        onchanged();
}

bool emgewichtung::flag(const char *f) const
{
    return rec().value(QString::fromLatin1(f)).toBool();
}

// Writes only to the record; the box shows the new value after the next pull, which
// togglegewichtung does at its end.
void emgewichtung::setflag(const char *f, bool on)
{
    rec().set(QString::fromLatin1(f), Value(on));
}

// A school child can be neither in the crèche nor preschool flags nor in the Vorkurs. schulkind
// itself is not set here, as the clicked box writes its own field.
void emgewichtung::setschulkind()
{
    for (const char *f : {"krippenk", "vorschule", "vorschulk", "vorkurs"})
        setflag(f, false);
}

// True when the third birthday falls in the month in which the booking starts, and krippenk is
// set. With a birthday on the 20th and a start on the 15th, the child is 2 on the last day of the
// month before and 3 at the end of this one. A birthday on the 1st of the next month gives 2 at
// both ends and no exception. Without a valid start or birth date the answer is false.
bool emgewichtung::validausnahmeu3() const
{
    const QDate von = rec().value(QStringLiteral("belvon")).toDate();
    const QDate birth = m_birth();
    if (!flag("krippenk") || !von.isValid() || !birth.isValid())
        return false;
    const QDate first(von.year(), von.month(), 1);
    return getAlter(birth, first.addDays(-1)) == 2 && getAlter(birth, DateLastDayOfMonth(von)) == 3;
}

void emgewichtung::togglegewichtung()
{
    const QDate von = rec().value(QStringLiteral("belvon")).toDate();
    const QDate birth = m_birth();
    // -1 means no booking start: chbUnterdrei is then unticked, chbSchulk disabled and chbKrippenk
    // left enabled.
    int age = -1, preAge = -1;
    if (von.isValid()) {
        age = getAlter(birth, von);
        preAge = getAlter(birth, getEndOfDivaJahr(von).addDays(30));
    }
    chbUnterdrei->setChecked(age >= 0 && age <= 2);
    const bool schulkind = flag("schulkind");
    const bool regular = !chbUnterdrei->isChecked() && !flag("krippenk") && !schulkind;
    // At exactly 3 the flag may stay, since the factor runs on to the end of the care year; from 4
    // on it is removed and the box locked.
    if (age > 3)
        setflag("krippenk", false);
    chbKrippenk->setEnabled(age <= 3);
    // Follows the clearing of krippenk because validausnahmeu3 reads that flag; unticking krippenk
    // therefore drops the exception in the same pass.
    if (!validausnahmeu3())
        setflag("fixunter3", false);
    cmdFixUnter3->setVisible(validausnahmeu3());
    chbKrippenk->setText(
        flag("fixunter3")
            ? QStringLiteral("Krippenkind - Faktor 2.0 bis zum Ende der Betreuungsjahres (Ausnahme)")
            : QStringLiteral("Krippenkind - Faktor 2.0 bis zum Ende des Betreuungsjahres"));
    // preAge is the age 30 days after the end of the year that getEndOfDivaJahr gives for the
    // start. 6 or more makes a preschool child, and so does a vorschule flag already set.
    bool preschool = flag("vorschule") || preAge >= 6;
    // Early enrolment lowers the limit by one year: with preAge 5, "v" counts as preschool while
    // "r" and "z" do not; with 4, none does.
    if (!preschool && preAge > 4 && rec().value(QStringLiteral("einschul")).toString() == u"v")
        preschool = true;
    if (!preschool) {
        setflag("vorschule", false);
        setflag("vorschulk", false);
    }
    chbVorschule->setEnabled(preschool);
    chbVorschulKind->setEnabled(preschool);
    chbSchulk->setEnabled(age >= 5);
    rowEinschul->setVisible(regular);
    // Depends on the booking's start, not on today, so older bookings still show the box. A start
    // on the cut-off day itself already hides it.
    chbVorschule->setVisible(regular && von.isValid() && von < QDate(2019, 4, 1));
    chbVorschulKind->setVisible(regular);
    rowSchule->setVisible(schulkind);
    rowKlasse->setVisible(schulkind);
    if (schulkind)
        setflag("vorkurs", false);
    chbVorkurs->setVisible(!schulkind);
    // The district funding needs the behindert flag, the option and the user's cdioezese to agree.
    // If they do not, the box is hidden and its flag cleared below, so no hidden tick remains in
    // the record.
    const bool bezirk = bezirksfoerderung(flag("behindert"), engineopt::bezirk(), currentUser().cdioezese);
    chbFBezirk->setVisible(bezirk);
    cmdEditSchule->setEnabled(mayedit());
    if (!bezirk)
        setflag("fbezirk", false);
    // Has to follow all setflag calls above, which changed only the record; pulling earlier would
    // leave boxes showing flags that were cleared afterwards. Unbound controls such as
    // chbUnterdrei are skipped.
    for (QWidget *w : findChildren<QWidget *>())
        if (InputControl *c = inputControlOf(w); c && c->isBound())
            c->pull();
    // Called last, so the owner's handler finds record and boxes in agreement.
    if (afterrefresh)
        afterrefresh();
}

} // namespace kita
