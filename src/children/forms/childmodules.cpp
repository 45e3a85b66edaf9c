#include "children/forms/childmodules.h"

#include "children/bookingrules.h"
#include "children/childrules.h"
#include "children/childsave.h"
#include "children/childsearch.h"
#include "children/forms/addressforms.h"
#include "children/forms/intakeforms.h"
#include "children/forms/kindformtree.h"
#include "children/forms/vaccinationmodule.h"
#include "children/hooks.h"
#include "data/boenv.h"
#include "data/changelog.h"
#include "data/mandef.h"
#include "data/odbc.h"
#include "data/pdef.h"
#include "data/session.h"
#include "kitayear/engineoptions.h"
#include "reports/reportpar.h"
#include "reports/xllreport.h"
#include "ui/forms/bankcontrols.h"
#include "ui/forms/combos.h"
#include "ui/forms/editmodulframe.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/itemseditbox.h"
#include "ui/forms/sdemform.h"
#include "ui/forms/selectors.h"
#include "ui/forms/smallboxes.h"
#include "ui/formsregistry.h"
#include "ui/notavailable.h"
#include "ui/statuscontrol.h"
#include "users/xuser.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/escape.h"
#include "util/messages.h"
#include "util/params.h"
#include "util/prompter.h"
#include "util/strings.h"
#include "util/times.h"

#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kita {

namespace {
const char *const kDays[] = {"", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};
const char *const kDayNames[] = {"", "Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag"};

QLabel *label(const QString &name, const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

void colour(QLabel *l, bool red)
{
    l->setStyleSheet(red ? QStringLiteral("color: rgb(255, 0, 0);")
                         : QStringLiteral("color: rgb(0, 128, 0);"));
}

// The municipalities by their designation (the office's name where a record has
// none), their number as the value, after the empty row.
QList<QPair<Value, QString>> gemeinden()
{
    // No municipality is the empty row.
    QList<QPair<Value, QString>> rows{{Value(qint64(0)), QString()}};
    QueryResult r;
    if (readChildRows(QStringLiteral("ge"), QStringLiteral("%d\\gemeinde g"),
                      QStringLiteral("g.gemnr, g.bez, g.name"), QString(), {},
                      QStringLiteral("g.bez, g.name"), r))
        for (const auto &row : r.rows) {
            const QString bez = row.at(1).toString().trimmed();
            rows << qMakePair(Value(row.at(0).toInt()), bez.isEmpty() ? row.at(2).toString().trimmed() : bez);
        }
    return rows;
}

// The meal types by name, their number as the value.
QList<QPair<Value, QString>> essenarten()
{
    QList<QPair<Value, QString>> rows;
    QueryResult r;
    if (readChildRows(QStringLiteral("ea"), QStringLiteral("%d\\essenart a"), QStringLiteral("a.eanr, a.bez"),
                      QString(), {}, QStringLiteral("a.bez"), r))
        for (const auto &row : r.rows)
            rows << qMakePair(Value(row.at(0).toInt()), row.at(1).toString().trimmed());
    return rows;
}

// A list read again, the shown value kept.
void refill(xcombobox *box, const QList<QPair<Value, QString>> &rows)
{
    const Value shown = box->value();
    box->setRows(rows);
    box->setValue(shown);
}

// A modal sub-editor of a few flags of the record; true when the user changed one.
bool editFlags(Record &record, const QString &caption, const QList<QPair<QString, QString>> &flags)
{
    auto *f = new xsubemform(&record);
    presetDialog(*f, QStringLiteral("sdemBuchungsflags"), caption, Value(false));
    auto *lay = new QVBoxLayout(f->c1);
    for (const auto &flag : flags) {
        auto *b = new xcheckbox(QStringLiteral("chk") + flag.first, flag.second, f->c1);
        b->controlsource = flag.first;
        lay->addWidget(b);
    }
    return f->edit();
}

bool logEntry(const QString &key, const QString &type, const QString &text)
{
    return changeLog().add(key, type, text);
}

// The form that holds w counts as changed.
void markEdited(QWidget *w)
{
    for (; w; w = w->parentWidget())
        if (auto *f = qobject_cast<xform *>(w)) {
            f->editaction();
            return;
        }
}

// A click on a label runs an action.
class LabelClick : public QObject
{
public:
    LabelClick(QObject *parent, std::function<void()> action) : QObject(parent), m_action(std::move(action))
    {
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease) {
            m_action();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_action;
};
} // namespace

// ---------------------------------------------------------------- week times

emweektimes::emweektimes(QWidget *parent, bool showHours) : xinputcontainer(parent)
{
    setObjectName(QStringLiteral("emWT"));
    bowt.Init();
    nmintime = bowt.nmintime;
    nmaxtime = bowt.nmaxtime;
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(label(QStringLiteral("Xlabel6"), QStringLiteral("von"), this), 0, 1);
    grid->addWidget(label(QStringLiteral("Xlabel7"), QStringLiteral("bis"), this), 0, 2);
    grid->addWidget(label(QStringLiteral("Xlabel8"), QStringLiteral("von"), this), 0, 3);
    grid->addWidget(label(QStringLiteral("Xlabel9"), QStringLiteral("bis"), this), 0, 4);
    QLabel *hours = label(QStringLiteral("Xlabel10"), QStringLiteral("Stunden"), this);
    grid->addWidget(hours, 0, 5);
    hours->setVisible(showHours);
    // Saturday's row is always there and shown while Saturday is an active weekday.
    for (int r = 1; r <= 6; ++r) {
        QLabel *day = label(r == 6 ? QStringLiteral("lblSa") : QStringLiteral("Xlabel") + QString::number(r),
                            QString::fromLatin1(kDayNames[r]), this);
        m_days[r] = day;
        grid->addWidget(day, r, 0);
        for (int c = 1; c <= 4; ++c) {
            const QString name = QStringLiteral("cbo") + QString::fromLatin1(kDays[r]) +
                                 QString::number((c + 1) / 2) +
                                 (c % 2 ? QStringLiteral("von") : QStringLiteral("bis"));
            auto *box = new xtimetextbox(name, this);
            box->setMaximumWidth(70);
            m_box[r][c] = box;
            box->check([this, r, c](InputControl &ctl) {
                if (m_loading || !ctl.valuechanged())
                    return true;
                const QString t = static_cast<xtimetextbox &>(ctl).text().trimmed();
                const QString prev = c == 1 ? QStringLiteral("0") : m_box[r][c - 1]->text().trimmed();
                if (!validatetime(t, prev))
                    return false;
                bowt.setcell(r, c, t);
                calc();
                if (onchanged)
                    onchanged();
                return true;
            });
            grid->addWidget(box, r, c);
        }
        auto *h = new xtextbox(
            r == 5 ? QStringLiteral("txtStdFr")
                   : (r == 6 ? QStringLiteral("txtStdSa") : QStringLiteral("Xtextbox") + QString::number(r)),
            this);
        h->setReadOnly(true);
        h->setMaximumWidth(50);
        h->setVisible(showHours);
        m_hours[r] = h;
        grid->addWidget(h, r, 5);
    }
    auto *fill = new xbutton(QStringLiteral("cmdFillTimes"), QStringLiteral("Mo→"), this);
    fill->setToolTip(QStringLiteral("Montagszeiten auf Rest der Woche übertragen"));
    connect(fill, &QPushButton::clicked, this, [this] { fillrestofweek(); });
    auto *save = new xbutton(QStringLiteral("cmdNewFormat"), QStringLiteral("+"), this);
    save->setToolTip(QStringLiteral("Zeiten als Vorlage speichern"));
    connect(save, &QPushButton::clicked, this, [this] { newtemplate(); });
    auto *load = new xbutton(QStringLiteral("Xbutton1"), QStringLiteral("..."), this);
    load->setToolTip(QStringLiteral("Vorlage für Zeiten auswählen"));
    connect(load, &QPushButton::clicked, this, [this] { choosetemplate(); });
    for (xbutton *b : {fill, save, load})
        b->setMaximumWidth(40);
    grid->addWidget(fill, 1, 6);
    grid->addWidget(save, 2, 6);
    grid->addWidget(load, 3, 6);
    m_showhours = showHours;
    Init();
}

void emweektimes::Init()
{
    nmintime = bowt.nmintime;
    nmaxtime = bowt.nmaxtime;
    if (nweekdays < 6)
        nweekdays = engineopt::nwochentage();
    const bool saturday = nweekdays > 5;
    // With seven days the panel still shows Saturday only; the object sums all seven.
    if (saturday)
        bowt.nweekdays = nweekdays;
    m_days[6]->setVisible(saturday);
    for (int c = 1; c <= 4; ++c)
        m_box[6][c]->setVisible(saturday);
    m_hours[6]->setVisible(saturday && m_showhours);
}

bool emweektimes::validatetime(const QString &time, const QString &previous)
{
    const int t = timetonum(time);
    const int p = timetonum(previous);
    if (t > 0 && (t < nmintime || t > nmaxtime))
        return MsgInfo(
            QStringLiteral("Die angegebene Zeit ist außerhalb der vorgegebenen Grenzen\nBitte geben Sie eine "
                           "Uhrzeit zwischen ") +
            FormatTime(nmintime) + QStringLiteral(" Uhr und ") + FormatTime(nmaxtime) +
            QStringLiteral(" Uhr an."));
    if (t > 0 && p > 0 && t < p)
        return MsgInfo(QStringLiteral("Die angegebene Uhrzeit ist kleiner als die vorher angegebene."));
    return true;
}

void emweektimes::settimes(const QString &text)
{
    bowt.strtotimes(text);
    calc();
}

void emweektimes::calc()
{
    const int minutes = bowt.summinutes();
    if (aftercalc)
        aftercalc(minutes);
    refresh();
}

void emweektimes::refresh()
{
    m_loading = true;
    for (int r = 1; r <= 6; ++r) {
        if (!m_hours[r])
            continue;
        for (int c = 1; c <= 4; ++c) {
            m_box[r][c]->setValue(Value(bowt.cell(r, c).trimmed()));
            m_box[r][c]->oldvalue = m_box[r][c]->value();
        }
        m_hours[r]->setValue(Value(QString::number(bowt.adayhour[size_t(r)], 'f', 1).replace(u'.', u',')));
    }
    m_loading = false;
}

void emweektimes::setenabled(bool on)
{
    for (int r = 1; r <= 6; ++r)
        for (int c = 1; c <= 4; ++c)
            if (m_box[r][c])
                m_box[r][c]->setReadOnly(!on);
}

void emweektimes::settemplate(const QString &name)
{
    if (name.trimmed().isEmpty())
        return;
    const QString text = GetManDef(name.trimmed(), QStringLiteral("TTP"));
    if (text.trimmed().isEmpty())
        return;
    if (ontemplate)
        ontemplate(name.trimmed());
    settimes(text);
    if (onchanged)
        onchanged();
}

void emweektimes::newtemplate()
{
    const QString name =
        showInputBox(QStringLiteral(
                         "Geben Sie eine Bezeichnung für die neue Vorlage an, unter der die angegenen Zeiten "
                         "gespeichert werden sollen."),
                     QStringLiteral("Neue Vorlage erstellen"), QString(), 40)
            .trimmed();
    if (name.isEmpty())
        return;
    if (!GetManDef(name, QStringLiteral("TTP")).isEmpty() &&
        !MsgNoYes(QStringLiteral(
            "Vorlage mit dieser Bezeichnung existiert bereits!\nWollen Sie die bestehende Vorlage "
            "überschreiben?")))
        return;
    setManDef(name, QStringLiteral("TTP"), bowt.timestostr());
}

void emweektimes::choosetemplate()
{
    settemplate(formsRegistry()
                    .doform(QStringLiteral("frmselectvorlage"), {Value(QStringLiteral("TTP"))})
                    .toString());
}

void emweektimes::fillrestofweek()
{
    if (!bowt.isemptyrestofweek() &&
        !MsgYesNo(QStringLiteral(
            "Wollen Sie die für den Montag angegebenen Zeiten auf den Rest der Woche übertragen?")))
        return;
    bowt.fillrestofweek();
    calc();
    if (onchanged)
        onchanged();
}

// ---------------------------------------------------------------- weighting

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
        w->setParent(r);
        h->addWidget(w, 1);
        lay->addWidget(r);
        return r;
    };
    cboSchule_su = new xcombobox(QStringLiteral("cboSchule_su"), this);
    cboSchule_su->controlsource = QStringLiteral("schule");
    fillschulen();
    rowSchule = row("ctSchule", "Schule", cboSchule_su);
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
        connect(b, &QCheckBox::clicked, this, [this, extra](bool on) {
            if (extra)
                extra(on);
            togglegewichtung();
        });
    };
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
    after(chbBehindert, [this](bool on) {
        if (on)
            setflag("fbezirk", true);
    });
    after(chbMigration, nullptr);
    connect(cmdFixUnter3, &QPushButton::clicked, this, [this] {
        if (editFlags(
                rec(), QStringLiteral("Förderung mit Faktor 2.0"),
                {{QStringLiteral("fixunter3"),
                  QStringLiteral("Für dieses Kind liegt eine Ausnahme zur Förderung mit Faktor 2,0 vor")}}))
            togglegewichtung();
    });
}

void emgewichtung::fillschulen()
{
    QList<QPair<Value, QString>> schools{{Value(qint64(0)), QString()}};
    QueryResult r;
    if (readChildRows(QStringLiteral("su"), QStringLiteral("%d\\schule s"),
                      QStringLiteral("s.sunr, s.bez, s.name"), QString(), {}, QStringLiteral("s.bez, s.name"),
                      r))
        for (const auto &x : r.rows) {
            const QString bez = x.at(1).toString().trimmed();
            schools << qMakePair(Value(x.at(0).toInt()), bez.isEmpty() ? x.at(2).toString().trimmed() : bez);
        }
    cboSchule_su->setRows(schools);
}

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
    gnsunr = 0;
    formsRegistry().doform(QStringLiteral("demschule"),
                           {selected > 0 ? Value(selected) : Value(QStringLiteral("~NEW~"))});
    const qint64 saved = gnsunr;
    gnsunr = 0;
    if (saved <= 0 || saved == selected)
        return;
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

void emgewichtung::setflag(const char *f, bool on)
{
    rec().set(QString::fromLatin1(f), Value(on));
}

void emgewichtung::setschulkind()
{
    for (const char *f : {"krippenk", "vorschule", "vorschulk", "vorkurs"})
        setflag(f, false);
}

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
    int age = -1, preAge = -1;
    if (von.isValid()) {
        age = getAlter(birth, von);
        preAge = getAlter(birth, getEndOfDivaJahr(von).addDays(30));
    }
    chbUnterdrei->setChecked(age >= 0 && age <= 2);
    const bool schulkind = flag("schulkind");
    const bool regular = !chbUnterdrei->isChecked() && !flag("krippenk") && !schulkind;
    if (age > 3)
        setflag("krippenk", false);
    chbKrippenk->setEnabled(age <= 3);
    if (!validausnahmeu3())
        setflag("fixunter3", false);
    cmdFixUnter3->setVisible(validausnahmeu3());
    chbKrippenk->setText(
        flag("fixunter3")
            ? QStringLiteral("Krippenkind - Faktor 2.0 bis zum Ende der Betreuungsjahres (Ausnahme)")
            : QStringLiteral("Krippenkind - Faktor 2.0 bis zum Ende des Betreuungsjahres"));
    bool preschool = flag("vorschule") || preAge >= 6;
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
    chbVorschule->setVisible(regular && von.isValid() && von < QDate(2019, 4, 1));
    chbVorschulKind->setVisible(regular);
    rowSchule->setVisible(schulkind);
    rowKlasse->setVisible(schulkind);
    if (schulkind)
        setflag("vorkurs", false);
    chbVorkurs->setVisible(!schulkind);
    const bool bezirk = bezirksfoerderung(flag("behindert"), engineopt::bezirk(), currentUser().cdioezese);
    chbFBezirk->setVisible(bezirk);
    cmdEditSchule->setEnabled(mayedit());
    if (!bezirk)
        setflag("fbezirk", false);
    for (QWidget *w : findChildren<QWidget *>())
        if (InputControl *c = inputControlOf(w); c && c->isBound())
            c->pull();
    if (afterrefresh)
        afterrefresh();
}

// ---------------------------------------------------------------- booking

embuchung::embuchung() : xeditmodul(std::make_unique<bobelegung>())
{
    lallcontrolsinmodul = true;
    cdefaultinputvaluekey = QStringLiteral("emBelegung");
    cmoduleid.clear();
    bokb = &m_ownbokb;
    nviewjahr = appContext().today().year();
}

bool embuchung::flag(const char *f) const
{
    return const_cast<embuchung *>(this)->ds().value(QString::fromLatin1(f)).toBool();
}

void embuchung::build(xeditmodulframe *frame)
{
    FormBuilder b(frame, QStringLiteral("belegung"));
    b.header(QStringLiteral("Buchung"));
    // A cooperative all-day facility books short terms of its own, by operating weeks.
    const bool koop = engineopt::einrart() == u"P";
    QList<QPair<Value, QString>> kinds{{Value(QStringLiteral("0")), QStringLiteral("Standard-/Regelbuchung")},
                                       {Value(QStringLiteral("A")), QStringLiteral("Alternativbuchung-1")},
                                       {Value(QStringLiteral("B")), QStringLiteral("Alternativbuchung-2")},
                                       {Value(QStringLiteral("K")), QStringLiteral("Kurzzeitbuchung")}};
    if (koop)
        kinds << qMakePair(Value(QStringLiteral("P")), QStringLiteral("Kurzzeitb. (koop. Ganztagesbetr.)"));
    kinds << qMakePair(Value(QStringLiteral("F")), QStringLiteral("Ferienbuchung-1"))
          << qMakePair(Value(QStringLiteral("G")), QStringLiteral("Ferienbuchung-2"))
          << qMakePair(Value(QStringLiteral("H")), QStringLiteral("Ferienbuchung-3"));
    cboBuchungsart = &b.combo(QStringLiteral("cboBuchungsart"), QStringLiteral("Buchungsart"),
                              QStringLiteral("art"), kinds);
    b.required(*cboBuchungsart, QStringLiteral("Bitte wählen Sie eine Buchungsart aus!"));
    txtBelVon = &b.date(QStringLiteral("txtBelVon"), QStringLiteral("von"), QStringLiteral("belvon"));
    txtBelVon->must();
    txtBelBis = &b.date(QStringLiteral("txtBelBis"), QStringLiteral("bis"), QStringLiteral("belbis"));
    cboBereich =
        &b.field(QStringLiteral("Bereich"), new cboselectmanbereich(QStringLiteral("cboBereich"), frame));
    // The area has its row only where the client has areas.
    if (QWidget *l = frame->findChild<QWidget *>(QStringLiteral("lblBereich")))
        l->setVisible(!cboBereich->isHidden());
    {
        // A municipality missing from the list is added right here.
        auto *row = new QWidget(frame);
        row->setObjectName(QStringLiteral("ctGemeinde"));
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        cboGemeinde_ge = new xcombobox(QStringLiteral("cboGemeinde_ge"), row);
        cboGemeinde_ge->controlsource = QStringLiteral("gemnr");
        cboGemeinde_ge->setRows(gemeinden());
        h->addWidget(cboGemeinde_ge, 1);
        cmdEditGemeinde = new xbutton(QStringLiteral("cmdEditGemeinde"), QStringLiteral("..."), row);
        cmdEditGemeinde->setToolTip(QStringLiteral("Gemeinde bearbeiten oder neue anlegen."));
        cmdEditGemeinde->setFixedWidth(
            cmdEditGemeinde->fontMetrics().horizontalAdvance(QStringLiteral(".......")) + 8);
        h->addWidget(cmdEditGemeinde);
        b.field(QStringLiteral("Zuschussgemeinde"), row);
        QObject::connect(cmdEditGemeinde, &QPushButton::clicked, frame, [this, frame] {
            if (editgemeinde())
                markEdited(frame);
        });
    }
    b.text(QStringLiteral("txtBez"), QStringLiteral("Zeitbeschr."), QStringLiteral("bez")).maxLen(40);
    b.check(QStringLiteral("chbMittag"), QStringLiteral("Mittagsverpflegung durch die Einrichtung"),
            QStringLiteral("mittagvpfl"));
    b.check(QStringLiteral("chbPlSplitt"), QStringLiteral("Platzsplitting mit anderem Kind"),
            QStringLiteral("plsplitt"));
    ctBuTage = new QWidget(frame);
    ctBuTage->setObjectName(QStringLiteral("ctBuTage"));
    {
        auto *l = new QHBoxLayout(ctBuTage);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(new QLabel(QStringLiteral("Buchungstage"), ctBuTage));
        txtBuTage = new xspinner(QStringLiteral("txtBuTage"), ctBuTage);
        txtBuTage->setRange(0, 366);
        txtBuTage->controlsource = QStringLiteral("butage");
        l->addWidget(txtBuTage);
        lblBuTageJahr = label(QStringLiteral("lblBuTageJahr"), QString(), ctBuTage);
        l->addWidget(lblBuTageJahr);
        cboBuchungsTageArt = new xcombobox(QStringLiteral("cboBuchungsTageArt"), ctBuTage);
        QList<QPair<Value, QString>> modes{
            {Value(QStringLiteral("B")),
             QStringLiteral("Buchungstage entspr. Betriebstagen im Buchungszeitraum")}};
        if (koop)
            modes << qMakePair(Value(QStringLiteral("P")),
                               QStringLiteral("Buchungstage entspr. Betriebswochen im Buchungszeitraum"));
        modes << qMakePair(Value(QStringLiteral("K")),
                           QStringLiteral("Buchungstage werden im Buchungskalender festgelegt"))
              << qMakePair(Value(QStringLiteral("M")),
                           QStringLiteral("Buchungstage werden pauschal festgelegt"));
        cboBuchungsTageArt->setRows(modes);
        cboBuchungsTageArt->controlsource = QStringLiteral("btmode");
        l->addWidget(cboBuchungsTageArt, 1);
    }
    b.add(ctBuTage);
    ctPAnteil = new QWidget(frame);
    ctPAnteil->setObjectName(QStringLiteral("ctPAnteil"));
    {
        auto *l = new QHBoxLayout(ctPAnteil);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(
            new QLabel(QStringLiteral("Anteil dieser Buchung an der Gesamtbuchungszeit"), ctPAnteil));
        auto *s = new xspinner(QStringLiteral("txtPAnteil"), ctPAnteil);
        s->setRange(0, 99);
        s->controlsource = QStringLiteral("panteil");
        l->addWidget(s);
        l->addWidget(new QLabel(QStringLiteral("%"), ctPAnteil));
    }
    b.add(ctPAnteil);
    b.header(QStringLiteral("Zeiten"));
    emWT = &b.add(new emweektimes(frame, true));
    lblGesTime = &b.add(label(QStringLiteral("lblGesTime"), QString(), frame));
    lblAverageTime = &b.add(label(QStringLiteral("lblAverageTime"), QString(), frame));
    b.header(QStringLiteral("Buchungszeitfaktor"));
    ogrZKManu = &b.options(QStringLiteral("ogrZKManu"), QString(), QString(),
                           {QStringLiteral("aus Zeiten ermitteln"), QStringLiteral("manuell festlegen")});
    QList<QPair<Value, QString>> kats;
    for (int k = 1; k <= 12; ++k)
        kats << qMakePair(Value(qint64(k)), emWT->bowt.getbelzeitstr(k, QStringLiteral("L"), 12));
    cboBuZeitKat_zk =
        &b.combo(QStringLiteral("cboBuZeitKat_zk"), QStringLiteral("Kategorie"), QString(), kats);
    b.stretch();
    // The weighting and funding column stands beside the booking as one block, so
    // that its rows do not stretch the rows at the left.
    auto *right = new QWidget(frame);
    right->setObjectName(QStringLiteral("ctRechts"));
    auto *rl = new QVBoxLayout(right);
    rl->setContentsMargins(0, 0, 0, 0);
    ctGew = new emgewichtung(
        right, [this] { return &ds(); }, [this] { return dkindgebdatum; });
    rl->addWidget(ctGew);
    FormBuilder r(right, QStringLiteral("belegung"));
    r.header(QStringLiteral("Förderung"));
    lblFoerderText = &r.add(label(QStringLiteral("lblFoerderText"), QString(), right));
    lblFoerderText->setWordWrap(true);
    lblFoerderStatus = &r.add(label(QStringLiteral("lblFoerderStatus"), QString(), right));
    lblFoerderStatus->setWordWrap(true);
    lblKeinEBZuschuss = &r.add(
        label(QStringLiteral("lblKeinEBZuschuss"), QStringLiteral("Kein Elternbeitragszuschuss"), right));
    cmdSonderfall = &r.add(new xbutton(QStringLiteral("cmdSonderfall"), QStringLiteral("Sonderfall"), right));
    r.header(QStringLiteral("Anmerkungen zur Buchung"));
    r.memo(QStringLiteral("edtBemerk"), QString(), QStringLiteral("bemerk"));
    r.stretch();
    if (auto *g = qobject_cast<QGridLayout *>(frame->layout())) {
        g->addWidget(right, 0, 2, g->rowCount(), 1);
        g->setColumnStretch(2, 1);
    }

    emWT->aftercalc = [this](int minutes) {
        const BookingHours h = bookingHours(minutes, boBF);
        lblGesTime->setText(h.weekly);
        lblAverageTime->setText(h.average);
        nzeitkat = h.zeitkat;
        setzeitkat();
        setgewichtung();
    };
    emWT->ontemplate = [this](const QString &name) { ds().set(QStringLiteral("bez"), Value(name)); };
    QObject::connect(cmdSonderfall, &QPushButton::clicked, frame, [this] { sonderfall(); });
    ctGew->afterrefresh = [this] {
        setgewkat();
        showfoerderstatus();
    };
    // Templates, the Monday copy and a school chosen in the school form change the booking.
    const auto edited = [frame] { markEdited(frame); };
    emWT->onchanged = edited;
    ctGew->onchanged = edited;
    for (QRadioButton *r : ogrZKManu->findChildren<QRadioButton *>())
        QObject::connect(r, &QRadioButton::clicked, frame,
                         [this] { setzeitkatmodus(ogrZKManu->value().toInt() == 2); });
    QObject::connect(cboBuZeitKat_zk, qOverload<int>(&QComboBox::activated), frame, [this] {
        ds().set(QStringLiteral("buzeitkat"), Value(cboBuZeitKat_zk->value().toInt()));
        showfoerderstatus();
    });
    QObject::connect(cboBuchungsart, qOverload<int>(&QComboBox::activated), frame, [this] {
        const QString art = cboBuchungsart->value().toString();
        if (art == u"K" || art == u"P")
            setbutagemodus(QStringLiteral("B"));
        else if (art == u"F" || art == u"G" || art == u"H")
            setbutagemodus(QStringLiteral("K"));
        togglebuchungsart(art);
    });
    QObject::connect(cboBuchungsTageArt, qOverload<int>(&QComboBox::activated), frame,
                     [this] { setbutagemodus(cboBuchungsTageArt->value().toString()); });
    txtBelVon->check([this](InputControl &c) {
        const QDate von = c.value().toDate();
        if (!von.isValid())
            return true;
        if (!validatebuchungszeitraum(von, ds().value(QStringLiteral("belbis")).toDate()))
            return false;
        setgewichtung();
        return true;
    });
    txtBelBis->check([this](InputControl &c) {
        const QDate bis = c.value().toDate();
        if (!bis.isValid())
            return true;
        if (!validatebuchungszeitraum(ds().value(QStringLiteral("belvon")).toDate(), bis))
            return false;
        setgewichtung();
        return true;
    });
}

void embuchung::setreferenzdatum()
{
    const QDate today = appContext().today();
    QDate start = today;
    if (nviewjahr > 0 && nviewjahr < today.year())
        start = QDate(nviewjahr, 12, 31);
    else if (nviewjahr > today.year())
        start = QDate(nviewjahr, 1, 1);
    QDate beg = ds().value(QStringLiteral("belvon")).toDate();
    if (!beg.isValid())
        beg = dkindaufnahme.isValid() ? dkindaufnahme : start;
    QDate end = ds().value(QStringLiteral("belbis")).toDate();
    if (!end.isValid())
        end = start;
    if (dkindaustritt.isValid() && dkindaustritt < end)
        end = dkindaustritt;
    dreferenzdatum = getDateInZeitraum(start, beg, end);
    loadbuchungsdaten(false);
}

void embuchung::loadbuchungsdaten(bool reload)
{
    const int year = dreferenzdatum.year() - 1;
    const qint64 kindnr = ds().value(QStringLiteral("kindnr")).toInt();
    if (reload || year != nkitajahr || bokb->nkindnr != kindnr) {
        nkitajahr = year;
        bokb->getbuchungsdaten(nkitajahr, kindnr);
    }
}

void embuchung::setgewkat()
{
    const QString art = ds().value(QStringLiteral("art")).toString();
    if (isBasisBuchung(art) || art.isEmpty())
        ngewkat =
            boBF.getintgewfaktor(dreferenzdatum, dkindgebdatum, flag("behindert"), flag("migration"),
                                 flag("schulkind"), flag("krippenk"), flag("keinunter3"), flag("fixunter3"));
    else
        ngewkat =
            int(bokb->getmonatsgewichtung(bokb->okj.getmonatimkitajahr(dreferenzdatum, true), false).toInt());
    ngewalter = boBF.getgewalter(dreferenzdatum, dkindgebdatum, flag("krippenk"), flag("fixunter3"));
}

bool embuchung::isfoerderung() const
{
    return isFoerderung(int(const_cast<embuchung *>(this)->ds().value(QStringLiteral("buzeitkat")).toInt()),
                        ngewalter, flag("schulkind"), flag("foerdja"), flag("foerdnein"));
}

void embuchung::setgewichtung()
{
    ctGew->togglegewichtung();
}

void embuchung::showfoerderstatus()
{
    const FundingStatus s =
        fundingStatus(int(ds().value(QStringLiteral("buzeitkat")).toInt()), ngewkat, ngewalter,
                      flag("schulkind"), flag("foerdja"), flag("foerdnein"), boBF, emWT->bowt);
    lfoerderfaehig = s.foerderfaehig;
    lblFoerderText->setText(s.text);
    lblFoerderStatus->setText(s.status);
    colour(lblFoerderStatus, s.red);
    cmdSonderfall->setVisible(s.sonderfall);
    lblKeinEBZuschuss->setVisible(flag("keinebzus"));
}

void embuchung::setzeitkat()
{
    if (!flag("zkmanu")) {
        ds().set(QStringLiteral("buzeitkat"), Value(qint64(nzeitkat)));
        if (nzeitkat > 0)
            cboBuZeitKat_zk->setValue(Value(qint64(nzeitkat)));
        else
            cboBuZeitKat_zk->setCurrentIndex(-1);
    }
}

void embuchung::setzeitkatmodus(bool manual)
{
    ds().set(QStringLiteral("zkmanu"), Value(manual));
    ogrZKManu->setValue(Value(qint64(manual ? 2 : 1)));
    cboBuZeitKat_zk->setEnabled(manual);
    emWT->setenabled(!manual);
    if (manual) {
        const int k = int(ds().value(QStringLiteral("buzeitkat")).toInt());
        if (k > 0)
            cboBuZeitKat_zk->setValue(Value(qint64(k)));
    }
    setzeitkat();
}

void embuchung::setbutagemodus(const QString &mode)
{
    txtBuTage->setEnabled(mode == u"M");
    ds().set(QStringLiteral("btmode"), Value(mode));
    cboBuchungsTageArt->setValue(Value(mode));
    setbutage();
}

void embuchung::setbutage()
{
    const QString mode = ds().value(QStringLiteral("btmode")).toString();
    const QDate von = ds().value(QStringLiteral("belvon")).toDate();
    if ((mode == u"B" || mode == u"P") && von.isValid()) {
        const QDate bis = ds().value(QStringLiteral("belbis")).toDate();
        const int days = bokb->okj.getbetriebstage(von, bis.isValid() ? bis : bokb->okj.dkitajahrend);
        // By weeks: the whole weeks of the period's operating days, the same at every opening.
        ds().set(QStringLiteral("butage"), Value(qint64(mode == u"P" ? days / 5 : days)));
    } else if (mode == u"K") {
        const int idx = bokb->getbuchungsidx(ds().value(QStringLiteral("idnr")).toInt());
        ds().set(QStringLiteral("butage"), Value(qint64(idx > 0 ? bokb->getbuchungstage(idx) : 0)));
    }
    txtBuTage->pull();
    lblBuTageJahr->setText(QStringLiteral("in ") + QString::number(dreferenzdatum.year()));
}

void embuchung::togglebuchungsart(const QString &art)
{
    ctPAnteil->setVisible(art == u"A" || art == u"B");
    ctBuTage->setVisible(!art.isEmpty() && QStringLiteral("KPFGH").contains(art));
    ctGew->setVisible(art.isEmpty() || isBasisBuchung(art));
}

bool embuchung::validatebuchungvonbis(const QDate &von, const QDate &bis, bool finalTest)
{
    const QString m = bookingPeriodMessage(von, bis, finalTest, dkindaufnahme, dkindaustritt, cportal);
    return m.isEmpty() || MsgInfo(m);
}

bool embuchung::validatebuchungszeitraum(const QDate &von, const QDate &bis)
{
    if (!validatebuchungvonbis(von, bis, false))
        return false;
    const QString m = bookingConflictMessage(boKBN, von, bis, ds().value(QStringLiteral("art")).toString(),
                                             ds().value(QStringLiteral("idnr")).toInt(), flag("schulkind"));
    if (!m.isEmpty())
        return MsgInfo(m);
    ds().set(QStringLiteral("belvon"), Value(von));
    ds().set(QStringLiteral("belbis"), Value(bis));
    setreferenzdatum();
    setbutage();
    return true;
}

void embuchung::refreshlists()
{
    refill(cboGemeinde_ge, gemeinden());
    ctGew->fillschulen();
}

bool embuchung::editgemeinde()
{
    // Only a booking the user may store takes another municipality.
    if (!allowed(u'e', false) && !(lnew && allowed(u'n', false)))
        return false;
    const qint64 before = cboGemeinde_ge->value().toInt();
    gngemnr = 0;
    formsRegistry().doform(QStringLiteral("demgemeinde"),
                           {before > 0 ? Value(before) : Value(QStringLiteral("~NEW~"))});
    const qint64 back = gngemnr;
    gngemnr = 0;
    // The list again in any case: a municipality may have been added or renamed.
    refill(cboGemeinde_ge, gemeinden());
    if (back <= 0 || back == before)
        return false;
    cboGemeinde_ge->setValue(Value(back));
    ds().set(QStringLiteral("gemnr"), Value(back));
    return true;
}

bool embuchung::afterreaddataset()
{
    refreshlists();
    return xeditmodul::afterreaddataset();
}

bool embuchung::afternewdataset()
{
    // Lookups added since the form was built are offered to the booking.
    refreshlists();
    if (ds().value(QStringLiteral("gemnr")).toInt() == 0)
        ds().set(QStringLiteral("gemnr"), Value(nkindgemnr));
    ds().set(QStringLiteral("art"), Value(QStringLiteral("0")));
    ds().set(QStringLiteral("btmode"), Value(QStringLiteral("B")));
    return xeditmodul::afternewdataset();
}

bool embuchung::afterinitdataset()
{
    boKBN.getbuchungsdaten(ds().value(QStringLiteral("kindnr")).toInt());
    setreferenzdatum();
    setbutagemodus(ds().value(QStringLiteral("btmode")).toString().trimmed().isEmpty()
                       ? QStringLiteral("B")
                       : ds().value(QStringLiteral("btmode")).toString());
    emWT->settimes(ds().value(QStringLiteral("zeiten")).toString());
    setzeitkatmodus(flag("zkmanu"));
    setgewichtung();
    togglebuchungsart(ds().value(QStringLiteral("art")).toString());
    cboBereich->setvalue(ds().value(QStringLiteral("mbnr")).toInt());
    return xeditmodul::afterinitdataset();
}

bool embuchung::beforesavedataset()
{
    if (!emWT->validtimes())
        return false;
    emWT->calc();
    ds().set(QStringLiteral("zkmanu"), Value(ogrZKManu->value().toInt() == 2));
    ds().set(QStringLiteral("zeiten"), Value(emWT->gettimes()));
    ds().set(QStringLiteral("zeitkat"), Value(emWT->bowt.getbelzeitid(emWT->bowt.summinutes())));
    setgewichtung();
    ds().set(QStringLiteral("mbnr"), Value(cboBereich->getvalue()));
    if (!validatebuchungvonbis(ds().value(QStringLiteral("belvon")).toDate(),
                               ds().value(QStringLiteral("belbis")).toDate(), true))
        return false;
    if (static_cast<bobelegung *>(bo())->isbuchungwithsamebeginn())
        return MsgInfo(
            QStringLiteral("Es existiert bereits eine Betreuungsbuchung, die ab demselben Datum beginnt!"));
    const QString art = ds().value(QStringLiteral("art")).toString();
    if (isBasisBuchung(art)) {
        if (ds().value(QStringLiteral("gemnr")).toInt() == 0 && isfoerderung() &&
            engineopt::einrart() != u"M")
            // Without any municipality the user learns where one is added.
            return MsgInfo(QStringLiteral("Bitte geben Sie die Zuschussgemeinde an!") +
                           (cboGemeinde_ge->count() > 1
                                ? QString()
                                : QStringLiteral("\n\nEine neue Gemeinde legen Sie mit der Schaltfläche "
                                                 "'...' neben der Zuschussgemeinde an.")));
    }
    return xeditmodul::beforesavedataset();
}

void embuchung::sonderfall()
{
    const bool changed =
        lfoerderfaehig
            ? editFlags(ds(), QStringLiteral("Sonderfall"),
                        {{QStringLiteral("foerdnein"),
                          QStringLiteral(
                              "Dieses Kind trotzdem nicht in die Berechnung der Förderung mit einbeziehen")},
                         {QStringLiteral("keinebzus"), QStringLiteral("Kein Elternbeitragszuschuss")}})
            : editFlags(
                  ds(), QStringLiteral("Sonderfall"),
                  {{QStringLiteral("foerdja"),
                    QStringLiteral("Dieses Kind trotzdem in die Berechnung der Förderung mit einbeziehen")},
                   {QStringLiteral("keinebzus"), QStringLiteral("Kein Elternbeitragszuschuss")}});
    if (changed)
        setgewichtung();
}

bool embuchung::writedataset()
{
    m_before = lnew ? bo()->createdsobject() : bo()->dso;
    // The overlap rules against the bookings stored now, not the list read when the
    // booking was opened: another workstation may have saved one meanwhile.
    return writeBookingChecked(*bo(), flag("schulkind"));
}

bool embuchung::aftersavedataset()
{
    portalRegister(QStringLiteral("belegung"), ds().value(QStringLiteral("kindnr")).toInt(), ds(), m_before);
    loadbuchungsdaten(true);
    boKBN.getbuchungsdaten(ds().value(QStringLiteral("kindnr")).toInt());
    return xeditmodul::aftersavedataset();
}

bool embuchung::confirmdelete()
{
    const QDate von = bo()->dso.value(QStringLiteral("belvon")).toDate();
    const QDate today = appContext().today();
    if (lnew || !von.isValid() || von >= today)
        return xeditmodul::confirmdelete();
    QString text;
    if (von < getBeginnOfDivaJahr(today))
        text = QStringLiteral(
            "Diese Buchung war bereits in einem früheren Didi-Jahr gültig. Wenn Sie diese Buchung "
            "entfernen, hat das möglicherweise Auswirkungen auf die Zuschussabrechnung und Förderung "
            "eines abgelaufenen Betreuungsjahres.");
    else if (von < QDate(today.year(), today.month(), 1))
        text = QStringLiteral("Wenn Sie diese Buchung entfernen, hat das möglicherweise Auswirkungen auf die "
                              "Zuschussabrechnung und Förderung zurückliegender Monate.");
    else
        return xeditmodul::confirmdelete();
    return MsgConfirm(text + QStringLiteral("\n\nWollen Sie die Buchung trotzdem entfernen?"),
                      QStringLiteral("Buchung entfernen"));
}

bool embuchung::afterdeletedataset()
{
    if (!lnew) {
        const Record &r = bo()->dso;
        logEntry(QStringLiteral("ki") + QString::number(r.value(QStringLiteral("kindnr")).toInt()),
                 QStringLiteral("DEL"),
                 boBF.getartbez(r.value(QStringLiteral("art")).toString()) + u' ' +
                     formatZeitraum(r.value(QStringLiteral("belvon")).toDate(),
                                    r.value(QStringLiteral("belbis")).toDate()) +
                     QStringLiteral(" gelöscht"));
    }
    return xeditmodul::afterdeletedataset();
}

} // namespace kita

namespace kita {

// ---------------------------------------------------------------- booking calendar

embuchungskalender::embuchungskalender(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("emBuchungskalender"));
    auto *lay = new QVBoxLayout(this);
    auto *nav = new QHBoxLayout;
    lblCaption = label(QStringLiteral("lblCaption"), QString(), this);
    lblCaption->setCursor(Qt::PointingHandCursor);
    auto *prev = new xbutton(QStringLiteral("cmdPrev"), QStringLiteral("<<"), this);
    auto *next = new xbutton(QStringLiteral("cmdNext"), QStringLiteral(">>"), this);
    for (xbutton *b : {prev, next})
        b->setMaximumWidth(40);
    nav->addWidget(prev);
    nav->addWidget(lblCaption, 1);
    nav->addWidget(next);
    lay->addLayout(nav);
    // Every step stores the marks first, then shows the year in its default mode.
    lblCaption->installEventFilter(new LabelClick(lblCaption, [this] {
        savekalender();
        initbuchungsjahr(appContext().today().year(), cmode, nkindnr, QString(), true);
    }));
    connect(prev, &QPushButton::clicked, this, [this] {
        if (njahr <= 2004)
            return;
        savekalender();
        const bool skip = njahr - 1 == engineopt::verlfbjahr() && cmode != u"K";
        initbuchungsjahr(njahr - (skip ? 2 : 1), cmode, nkindnr, QString(), true);
    });
    connect(next, &QPushButton::clicked, this, [this] {
        if (njahr >= appContext().today().year() + 2)
            return;
        savekalender();
        const bool skip = njahr + 1 == engineopt::verlfbjahr() && cmode != u"K";
        initbuchungsjahr(njahr + (skip ? 2 : 1), cmode, nkindnr, QString(), true);
    });
    grid = new QTableWidget(this);
    grid->setObjectName(QStringLiteral("grdKalender"));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    grid->verticalHeader()->hide();
    grid->setColumnCount(32);
    QStringList caps{QStringLiteral("Monat")};
    for (int d = 1; d <= 31; ++d)
        caps << QString::number(d);
    grid->setHorizontalHeaderLabels(caps);
    for (int d = 1; d <= 31; ++d)
        grid->setColumnWidth(d, 24);
    lay->addWidget(grid, 1);
    auto *row = new QHBoxLayout;
    lstBuArten = new QListWidget(this);
    lstBuArten->setObjectName(QStringLiteral("lstBuArten"));
    lstBuArten->setMaximumHeight(110);
    row->addWidget(lstBuArten);
    auto *right = new QVBoxLayout;
    lblBuArt = label(QStringLiteral("lblBuArt"), QString(), this);
    lblBuArt->setAutoFillBackground(true);
    lblBuArt->setMinimumWidth(220);
    // A click on the active kind stores the calendar at once.
    lblBuArt->installEventFilter(new LabelClick(lblBuArt, [this] { savekalender(); }));
    right->addWidget(lblBuArt);
    cntFerien = new QWidget(this);
    cntFerien->setObjectName(QStringLiteral("cntFerien"));
    auto *fl = new QGridLayout(cntFerien);
    const struct
    {
        const char *name, *caption, *key;
    } holidays[] = {{"chkSommer", "Sommerferien", "S"},
                    {"chkHerbst", "Herbstferien", "H"},
                    {"chkWeihnacht", "Weihnachtsferien", "W"},
                    {"chkFasching", "Faschingsferien", "F"},
                    {"chkOstern", "Osterferien", "O"},
                    {"chkPfingst", "Pfingstferien", "P"},
                    {"chkAlle", "Alle Ferien", ""}};
    int i = 0;
    for (const auto &h : holidays) {
        auto *b = new xcheckbox(QString::fromLatin1(h.name), QString::fromLatin1(h.caption), cntFerien);
        const QString key = QString::fromLatin1(h.key);
        connect(b, &QCheckBox::clicked, this, [this, key](bool on) {
            if (key.isEmpty())
                for (const char *k : {"S", "H", "W", "F", "O", "P"})
                    boKB.setferienbuchung(QString::fromLatin1(k), caktbuchungsart, on);
            else
                boKB.setferienbuchung(key, caktbuchungsart, on);
            if (onchanged)
                onchanged();
            setferienbuchunginfo();
            showkalender();
        });
        ferienBoxes << b;
        fl->addWidget(b, i / 2, i % 2);
        ++i;
    }
    lblFerienInfo = label(QStringLiteral("lblFerienInfo"), QString(), cntFerien);
    fl->addWidget(lblFerienInfo, 4, 0, 1, 2);
    right->addWidget(cntFerien);
    row->addLayout(right, 1);
    lay->addLayout(row);
    connect(grid, &QTableWidget::cellClicked, this, [this](int r, int c) { setbuchungofday(c, r + 1); });
    connect(lstBuArten, &QListWidget::currentRowChanged, this, [this](int r) {
        if (!m_refreshing && r >= 0)
            setactivebuchungsart(lstBuArten->item(r)->data(Qt::UserRole).toString());
    });
}

void embuchungskalender::initbuchungsjahr(int year, const QString &mode, qint64 kindnr, const QString &name,
                                          bool lsetdefaultmode)
{
    cmode = mode.isEmpty() ? QStringLiteral("B") : mode;
    njahr = year > 0 ? year : getBeginnOfDivaJahr(appContext().today()).year();
    int start = cmode == u"K" ? njahr - 1 : njahr;
    int shown = njahr;
    if (lsetdefaultmode) {
        // From the first year of the extended holiday settlement on, calendar years; the
        // year of the change itself as its 16 months where the settlement says so.
        const int verl = engineopt::verlfbjahr();
        if (njahr >= verl) {
            start = njahr - 1;
            const bool extended =
                start == verl && engineopt::text("ferienabrmode").trimmed().toUpper().startsWith(u'V');
            cmode = extended ? QStringLiteral("V") : QStringLiteral("K");
            if (extended)
                shown = start;
        } else {
            start = njahr;
            cmode = QStringLiteral("B");
        }
    }
    lblCaption->setText(QStringLiteral("Buchungskalender ") + getJahrStr(shown, cmode));
    nkindnr = kindnr;
    if (!name.isEmpty())
        ckindname = name;
    boKB.getbuchungsdaten(start, nkindnr, QString(), cmode, cmode);
    boKB.okj.setferien();
    filllistbuchungsarten();
    showkalender();
}

void embuchungskalender::filllistbuchungsarten()
{
    m_refreshing = true;
    lstBuArten->clear();
    for (const QChar a : boKB.cbuchungsarten) {
        const QString text = boKB.getartbez(QString(a));
        if (text.isEmpty())
            continue;
        auto *item = new QListWidgetItem(text, lstBuArten);
        item->setData(Qt::UserRole, QString(a));
    }
    m_refreshing = false;
    if (lstBuArten->count() > 0) {
        lstBuArten->setCurrentRow(0);
        setactivebuchungsart(lstBuArten->item(0)->data(Qt::UserRole).toString());
    } else {
        setactivebuchungsart(QString());
    }
}

void embuchungskalender::setactivebuchungsart(const QString &art)
{
    caktbuchungsart = art;
    const int c = boKB.getartcolor(art);
    lblBuArt->setText(boKB.getartbez(art));
    lblBuArt->setStyleSheet(QStringLiteral("background: rgb(%1, %2, %3); padding: 4px;")
                                .arg(c & 0xff)
                                .arg((c >> 8) & 0xff)
                                .arg((c >> 16) & 0xff));
    cntFerien->setVisible(!art.isEmpty() && QStringLiteral("KFGH").contains(art));
    setferienbuchunginfo();
}

void embuchungskalender::setferienbuchunginfo()
{
    if (caktbuchungsart.isEmpty() || !QStringLiteral("KFGH").contains(caktbuchungsart))
        return;
    int days, months, kat;
    if (caktbuchungsart == u"K") {
        boKB.getkurzzeitbuchungen();
        days = boKB.nkbtage, months = boKB.nkbmonate, kat = boKB.nkbzeitfaktor;
    } else {
        boKB.getferienbuchungen();
        days = boKB.nfbtage, months = boKB.nfbmonate, kat = boKB.nfbzeitfaktor;
    }
    lblFerienInfo->setText(QStringLiteral("Buchungstage: ") + QString::number(days) +
                           QStringLiteral(" -> Abrechnungsmonate: ") + QString::number(months) +
                           QStringLiteral("  (") + boKB.obf.getzeitkatbez(kat, QStringLiteral("K")) + u')');
    int ticked = 0;
    const char *keys[] = {"S", "H", "W", "F", "O", "P"};
    for (int i = 0; i < 6; ++i) {
        const int st = boKB.getferienbuchungsstatus(QString::fromLatin1(keys[i]), caktbuchungsart);
        ferienBoxes[i]->setChecked(st > 0);
        ferienBoxes[i]->setStyleSheet(st == 1 ? QStringLiteral("color: rgb(128, 128, 128);")
                                              : QStringLiteral("color: rgb(0, 0, 0);"));
        ticked += st > 0 ? 1 : 0;
    }
    ferienBoxes[6]->setChecked(ticked == 6);
}

void embuchungskalender::showkalender()
{
    grid->setRowCount(0);
    int pos = boKB.nbegday;
    for (int m = boKB.nbegmonth; m <= boKB.nendmonth; ++m) {
        const int row = grid->rowCount();
        grid->insertRow(row);
        const int month = boKB.okj.getkalendermonat(m);
        auto *name = new QTableWidgetItem(QLocale(QLocale::German).standaloneMonthName(month));
        grid->setItem(row, 0, name);
        const int days = boKB.okj.gettagedesmonats(m);
        for (int d = 1; d <= days; ++d)
            showkalendertag(row, d, pos++);
    }
}

void embuchungskalender::showkalendertag(int row, int day, int pos)
{
    auto *item = new QTableWidgetItem;
    const QString type = boKB.okj.gettagart(pos);
    int c;
    QString text;
    if (!type.isEmpty() && QStringLiteral("-=*#§").contains(type)) {
        static const bokaltermtypes types;
        c = types.gettermtypecolor(type);
    } else {
        const QString art = boKB.getactivebuchungsart(pos);
        if (!art.isEmpty() && QStringLiteral("0ABKFGH").contains(art)) {
            c = boKB.getartcolor(art);
            text = art == u"0" ? QString() : art;
        } else {
            c = rgb(255, 255, 255);
        }
    }
    item->setBackground(QColor(c & 0xff, (c >> 8) & 0xff, (c >> 16) & 0xff));
    item->setText(text);
    item->setTextAlignment(Qt::AlignCenter);
    grid->setItem(row, day, item);
}

void embuchungskalender::setbuchungofday(int day, int row)
{
    if (day < 1 || row < 1 || row > grid->rowCount())
        return;
    const int month = row + boKB.nbegmonth - 1;
    if (day > boKB.okj.gettagedesmonats(month))
        return;
    const QDate date(boKB.okj.getkalenderjahr(month), boKB.okj.getkalendermonat(month), day);
    const int pos = boKB.okj.gettagimkitajahr(date);
    // Weekends, holidays and closing days take no mark: it could never apply.
    const QString type = boKB.okj.gettagart(pos);
    if (!type.isEmpty() && QStringLiteral("-=*#§").contains(type))
        return;
    boKB.setactivebuchungsart(pos, caktbuchungsart, true);
    setferienbuchunginfo();
    showkalendertag(row - 1, day, pos);
    if (onchanged)
        onchanged();
}

void embuchungskalender::printkalender()
{
    setStatusBarText(QStringLiteral("Ausgabe wird vorbereitet..."));
    const auto done = qScopeGuard([] { setStatusBarText(QString()); });
    if (!llstart())
        return;
    xllreport *ll = goLL();
    xReportPar par;
    par.listtitel = lblCaption->text();
    par.listuntertitel = QStringLiteral("Kind: ") + ckindname;
    const auto number = [](const QColor &c) {
        return QString::number(c.red() + 256 * c.green() + 65536 * c.blue());
    };
    const QString white = number(QColor(255, 255, 255));
    if (ll->open(QStringLiteral("jahreskalender.lst"))) {
        ll->definerepvars(par);
        ll->definefield(QStringLiteral("jk.nr"), QString());
        ll->definefield(QStringLiteral("jk.label"), QString());
        for (int d = 1; d <= 31; ++d) {
            ll->definefield(QStringLiteral("jk.t") + QString::number(d), QString());
            ll->definefield(QStringLiteral("jk.tc") + QString::number(d), white);
        }
        // The legend: the first four booking kinds with their colours.
        for (int i = 1; i <= 4; ++i) {
            ll->definevar(QStringLiteral("kl.l") + QString::number(i), QString());
            ll->definevar(QStringLiteral("kl.lc") + QString::number(i), white);
        }
        for (int i = 0; i < qMin(4, lstBuArten->count()); ++i) {
            const int c = boKB.getartcolor(lstBuArten->item(i)->data(Qt::UserRole).toString());
            ll->definevar(QStringLiteral("kl.l") + QString::number(i + 1), lstBuArten->item(i)->text());
            ll->definevar(QStringLiteral("kl.lc") + QString::number(i + 1), QString::number(c));
        }
        if (ll->printbeginn(true)) {
            ll->printvars();
            for (int row = 0; row < grid->rowCount(); ++row) {
                ll->definefield(QStringLiteral("jk.nr"), QString::number(row + 1));
                ll->definefield(QStringLiteral("jk.label"),
                                grid->item(row, 0) ? grid->item(row, 0)->text() : QString());
                for (int d = 1; d <= 31; ++d) {
                    const QTableWidgetItem *cell = grid->item(row, d);
                    // Days a month does not have print grey.
                    const QColor back = cell && cell->background().style() != Qt::NoBrush
                                            ? cell->background().color()
                                            : QColor(128, 128, 128);
                    ll->definefield(QStringLiteral("jk.t") + QString::number(d),
                                    cell ? cell->text() : QString());
                    ll->definefield(QStringLiteral("jk.tc") + QString::number(d), number(back));
                }
                ll->printfields();
            }
            ll->printend();
        }
    }
    llend();
}

bool embuchungskalender::savekalender(const QString &prompt)
{
    if (prompt.trimmed().toUpper() == u"PROMPT" &&
        !MsgYesNo(QStringLiteral("Wollen Sie die Änderungen im Buchungskalender speichern?")))
        return true;
    return boKB.savebuchungskalender();
}

} // namespace kita

namespace kita {

// ---------------------------------------------------------------- guardian

emadr::emadr() : xeditmodul(std::make_unique<boadresse>())
{
    lallcontrolsinmodul = true;
    adresse().cadrtype = QStringLiteral("E");
}

emerzber::emerzber() : xeditmodul(std::make_unique<boerzber>())
{
    lallcontrolsinmodul = true;
    cdefaultinputvaluekey = QStringLiteral("emErzBer");
}

void emerzber::build(xeditmodulframe *frame)
{
    auto adr = std::make_unique<emadr>();
    emAdr = adr.get();
    FormBuilder b(frame, QStringLiteral("erzber"));
    b.header(QStringLiteral("Bezugsperson"));
    // The shipped relations; a relation typed that is not among them is kept.
    auto *bezug = new xvarcombobox(QStringLiteral("cboBezugzukind"), frame, QStringLiteral("bezugzukind"));
    bezug->m_cdsid = QStringLiteral("eb");
    bezug->cdsfield = QStringLiteral("bezzukind");
    bezug->setEditable(true);
    bezug->lineEdit()->setMaxLength(20);
    b.field(QStringLiteral("Bezug zum Kind"), bezug);
    auto &sorge = b.check(QStringLiteral("chkErzber"), QStringLiteral("Personensorgeberechtigt"),
                          QStringLiteral("erzber"));
    chkAlleinsorg = &b.check(QStringLiteral("chkAlleinsorg"), QStringLiteral("Alleinsorgeberechtigt"),
                             QStringLiteral("alleinsorg"));
    chkAlleinerz = &b.check(QStringLiteral("chkAlleinerz"), QStringLiteral("Alleinerziehend"),
                            QStringLiteral("alleinerz"));
    b.check(QStringLiteral("chkPost"), QStringLiteral("Post"), QStringLiteral("post"));
    // How a person relates to this child is never a user's default.
    for (QWidget *w : frame->findChildren<QWidget *>())
        if (InputControl *c = inputControlOf(w))
            c->lsetdefaultvalue = false;
    // The payer mark only shows what the fee agreements say; it is never stored.
    chbBeitrzahler = &b.field(QString(), new QCheckBox(QStringLiteral("BZ"), frame));
    chbBeitrzahler->setObjectName(QStringLiteral("chbBeitrzahler"));
    chbBeitrzahler->setAttribute(Qt::WA_TransparentForMouseEvents);
    chbBeitrzahler->setFocusPolicy(Qt::NoFocus);
    QObject::connect(&sorge, &QCheckBox::clicked, frame, [this] { togglesorgerecht(); });
    adrFrame = new xeditmodulframe(std::move(adr), frame);
    adrFrame->setObjectName(QStringLiteral("emAdr"));
    FormBuilder a(adrFrame, QStringLiteral("adressen"));
    a.header(QStringLiteral("Name und Adresse"));
    {
        // The salutation and title lists of the address form; a typed value is kept.
        auto *row = new QWidget(adrFrame);
        row->setObjectName(QStringLiteral("ctAnredeTitel"));
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        cboAnrede = new xvarcombobox(QStringLiteral("cboAnrede"), row, QStringLiteral("anrede"));
        cboTitel = new xvarcombobox(QStringLiteral("cboTitel"), row, QStringLiteral("adrtitel"));
        for (auto [box, field] : {std::pair{cboAnrede, "anrede"}, std::pair{cboTitel, "titel"}}) {
            box->m_cdsid = QStringLiteral("ad");
            box->cdsfield = QString::fromLatin1(field);
            box->setEditable(true);
            box->lsetdefaultvalue = false;
        }
        h->addWidget(cboAnrede, 3);
        h->addWidget(cboTitel, 2);
        a.field(QStringLiteral("Anrede/Titel"), row);
    }
    a.required(a.text(QStringLiteral("txtName"), QStringLiteral("Name"), QStringLiteral("name")).maxLen(35),
               QStringLiteral("Bitte geben Sie einen Namen an!"));
    auto &vorname = *new xtextbox(QStringLiteral("txtVorname"), adrFrame);
    vorname.controlsource = QStringLiteral("vorname");
    vorname.maxLen(35);
    {
        // Beside the first name, out of the tab order: copy, references, the address's change
        // history, DORAZEDE.
        auto *row = new QWidget(adrFrame);
        row->setObjectName(QStringLiteral("ctVorname"));
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(4);
        vorname.setParent(row);
        h->addWidget(&vorname, 1);
        const QList<xbutton *> buttons =
            addButtonRow(h, row,
                         {{QStringLiteral("cmdCopyAdr"), QString(), QChar(), false, true, false,
                           QStringLiteral("Adresse in Zwischenablage einfügen")},
                          {QStringLiteral("cmdInfoAdr"), QStringLiteral("i"), u'e', false, true, false,
                           QStringLiteral("Informationen zu den zum Kind gespeicherten Daten aufrufen")},
                          {QStringLiteral("cmdDorazedeAdr"), QStringLiteral("DORAZEDE"), u'e', false, true,
                           false, QStringLiteral("Datenabgleich mit DORAZEDE")}});
        cmdCopy = buttons.value(0);
        cmdInfo = buttons.value(1);
        cmdDorazede = buttons.value(2);
        cmdCopy->setIcon(row->style()->standardIcon(QStyle::SP_FileIcon));
        for (xbutton *x : buttons) {
            x->setFocusPolicy(Qt::NoFocus);
            x->setFixedWidth(x->fontMetrics().horizontalAdvance(x->text() + QStringLiteral("....")) + 8);
        }
        h->insertWidget(h->indexOf(cmdDorazede), new xlogindicator(row));
        // The link to DORAZEDE is offered only where the controller runs.
        const ChildrenHooks &hooks = childrenHooks();
        cmdDorazede->setVisible(hooks.dorazedeActive && hooks.dorazedeActive());
        QObject::connect(cmdCopy, &QPushButton::clicked, adrFrame, [this] { copyadresse(); });
        QObject::connect(cmdInfo, &QPushButton::clicked, adrFrame, [this] {
            emAdr->adresse().showreferenzen(emAdr->getkey().toInt(), QStringLiteral("E"));
        });
        QObject::connect(cmdDorazede, &QPushButton::clicked, adrFrame, [this] { dorazedemenu(); });
        a.field(QStringLiteral("Vorname"), row);
    }
    a.text(QStringLiteral("txtStrasse"), QStringLiteral("Strasse"), QStringLiteral("strasse"));
    for (InputControl *box :
         {static_cast<InputControl *>(adrFrame->findChild<xtextbox *>(QStringLiteral("txtName"))),
          static_cast<InputControl *>(&vorname)}) {
        const bool isName = box != &vorname;
        box->check([this, isName](InputControl &c) {
            if (isName && c.value().toString().trimmed().isEmpty())
                return MsgInfo(QStringLiteral("Bitte geben Sie einen Namen an!"));
            if (emAdr->lnew && c.valuechanged()) {
                const Record &r = emAdr->ds();
                findadresse(isName ? c.value().toString() : r.value(QStringLiteral("name")).toString(),
                            isName ? r.value(QStringLiteral("vorname")).toString() : c.value().toString());
            }
            return true;
        });
    }
    auto *ort = new xplzorttextbox(QStringLiteral("txtOrt"), adrFrame);
    ort->bindFields(QStringLiteral("lkz"), QStringLiteral("plz"), QStringLiteral("wohnort"));
    ort->setMinimumWidth(
        ort->fontMetrics().horizontalAdvance(QStringLiteral("D - 86150 Augsburg-Haunstetten")));
    a.field(QStringLiteral("L-PLZ, Ort"), ort);
    a.text(QStringLiteral("txtOrtsteil"), QStringLiteral("Ortsteil"), QStringLiteral("ortsteil"));
    a.header(QStringLiteral("Kontakt"));
    a.text(QStringLiteral("txtTelefon"), QStringLiteral("Telefon"), QStringLiteral("telefon")).maxLen(30);
    // The type stands in front of each further number, where a caption would be.
    const auto phone = [&](int n, const QString &type, xtxtteltyp **typeBox, xtextbox **number) {
        auto *row = new QWidget(adrFrame);
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        *typeBox = new xtxtteltyp(QStringLiteral("txtTelTyp") + QString::number(n), type, row);
        (*typeBox)->nfieldidx = n;
        (*typeBox)->setFixedWidth(
            (*typeBox)->fontMetrics().horizontalAdvance(QStringLiteral("Tel-Arbeit__")));
        *number = new xtextbox(QStringLiteral("txtVarTel") + QString::number(n), row);
        (*number)->maxLen(50);
        h->addWidget(*typeBox);
        h->addWidget(*number, 1);
        a.add(row);
    };
    phone(1, QStringLiteral("Tel-Arbeit"), &txtTelTyp1, &txtVarTel1);
    phone(2, QStringLiteral("Handy"), &txtTelTyp2, &txtVarTel2);
    for (const auto &[name, caption, field] :
         {std::tuple{"txtEMail", "E-Mail", "email"}, std::tuple{"txtEMail2", "E-Mail 2", "email2"}}) {
        auto *mail =
            &a.field(QString::fromUtf8(caption), new xemailtextbox(QString::fromLatin1(name), adrFrame));
        mail->setField(QString::fromLatin1(field));
        // The input keeps the name the box had as a plain text box.
        mail->text->setObjectName(QStringLiteral("txtEmail") + QString::fromLatin1(name).mid(8));
    }
    a.text(QStringLiteral("txtBriefanr"), QStringLiteral("Briefanrede"), QStringLiteral("briefanr"))
        .setStatusTip(QStringLiteral("Geben Sie eine Briefanrede an, wenn bei dieser Person nicht die "
                                     "Standardbriefanrede verwendet werden soll."));
    auto *gebRow = new QWidget(adrFrame);
    gebRow->setObjectName(QStringLiteral("ctGebDatum"));
    auto *gebLayout = new QHBoxLayout(gebRow);
    gebLayout->setContentsMargins(0, 0, 0, 0);
    auto &geb = *new xdatetextbox(QStringLiteral("txtGebDatum"), gebRow);
    geb.controlsource = QStringLiteral("gebdatum");
    geb.lsetdefaultvalue = false;
    lblGebDatumAlter = new QLabel(gebRow);
    lblGebDatumAlter->setObjectName(QStringLiteral("lblAlter"));
    lblGebDatumAlter->setMinimumWidth(
        lblGebDatumAlter->fontMetrics().horizontalAdvance(QStringLiteral("(99)")));
    gebLayout->addWidget(&geb, 1);
    gebLayout->addWidget(lblGebDatumAlter);
    a.field(QStringLiteral("Geburtstag"), gebRow);
    geb.check([this](InputControl &c) {
        const QDate d = c.value().toDate();
        if (!d.isValid()) {
            showalter(d);
            return true;
        }
        const QDate today = appContext().today();
        if (d > today)
            return MsgInfo(QStringLiteral("Das Geburtsdatum kann nicht in der Zukunft liegen!"));
        const int age = getAlter(d, today);
        if (age > 120)
            return MsgInfo(QStringLiteral("Das Geburtsdatum kann nicht soweit zurückliegen!"));
        if (age < 12)
            return MsgInfo(QStringLiteral("Das Alter der Bezugsperson muss mindestens 12 Jahre sein!"));
        if (age < 16)
            MsgInfo(QStringLiteral(
                "Entsprechend dem angegebenen Geburtsdatum ist die Bezugsperson jünger als 16 Jahre."));
        showalter(d);
        return true;
    });
    a.header(QStringLiteral("Familienstand, Religion ..."));
    for (const auto &[name, caption] :
         {std::pair{"cbo_ad_famstand_fs", "Familienstand"}, std::pair{"cbo_ad_konfess_ko", "Konfession"},
          std::pair{"cbo_ad_staatsang_st", "Staatsangeh."}, std::pair{"cbo_ad_doppstaat_st", "2. Staatsang."},
          std::pair{"cbo_ad_herkunft_st", "Herkunftsnat."}})
        a.field(QString::fromUtf8(caption),
                new xuniversalcombobox(QString::fromLatin1(name), adrFrame, QString(), false));
    if (auto *h = adrFrame->findChild<QWidget *>(QStringLiteral("cbo_ad_herkunft_st")))
        h->setStatusTip(QStringLiteral("Wählen Sie die Herkunftsnationalität aus"));
    // The second column stands beside the first as one block, so that the tall bank box
    // does not stretch the rows at the left.
    auto *right = new QWidget(adrFrame);
    right->setObjectName(QStringLiteral("ctAdrRechts"));
    FormBuilder r(right, QStringLiteral("adressen"));
    r.header(QStringLiteral("Sonstiges"));
    // A caption in front of a box as one row, shown or hidden as a whole.
    const auto row = [&](const QString &name, QLabel **caption, QList<QWidget *> boxes) {
        auto *rw = new QWidget(adrFrame);
        rw->setObjectName(name);
        auto *h = new QHBoxLayout(rw);
        h->setContentsMargins(0, 0, 0, 0);
        *caption = new QLabel(rw);
        (*caption)->setMinimumWidth(90);
        h->addWidget(*caption);
        for (QWidget *w : boxes) {
            w->setParent(rw);
            h->addWidget(w, w == boxes.first() ? 1 : 0);
        }
        r.add(rw);
        return rw;
    };
    cboarbgeb_ar = new xuniversalcombobox(QStringLiteral("cboarbgeb_ar"), adrFrame);
    cboarbgeb_ar->m_cdsid = QStringLiteral("ad");
    cboarbgeb_ar->cdsfield = QStringLiteral("arbeitgeb");
    cmdArbGeb = new xbutton(QStringLiteral("cmdArbGeb"), QStringLiteral("..."), adrFrame);
    cmdArbGeb->setMaximumWidth(30);
    QLabel *lblArbGeb = nullptr;
    rowArbGeb = row(QStringLiteral("ctArbGeb"), &lblArbGeb, {cboarbgeb_ar, cmdArbGeb});
    lblArbGeb->setObjectName(QStringLiteral("lblArbGeb"));
    QObject::connect(cmdArbGeb, &QPushButton::clicked, adrFrame, [this] { editarbeitgeber(); });
    r.text(QStringLiteral("txtBeruf"), QStringLiteral("Beruf"), QStringLiteral("beruf")).lsetdefaultvalue =
        false;
    {
        // The honorary office: the titles already used by other addresses offered.
        auto *rw = new QWidget(adrFrame);
        rw->setObjectName(QStringLiteral("ctEhrenamt"));
        auto *h = new QHBoxLayout(rw);
        h->setContentsMargins(0, 0, 0, 0);
        chkEhrenamtl = new xcheckbox(QStringLiteral("chkEhrenamtl"), QStringLiteral("Ehrenamt"), rw);
        chkEhrenamtl->controlsource = QStringLiteral("ehrenamtl");
        chkEhrenamtl->setToolTip(QStringLiteral("Bezugsperson ist in der Einrichtung ehrenamtlich tätig"));
        chkEhrenamtl->setMinimumWidth(90);
        cboEhrenamt = new xlookupcombobox(QStringLiteral("cboEhrenamt"), QStringLiteral("ad"),
                                          QStringLiteral("%d\\adressen"), QStringLiteral("ehrenamt"), rw);
        cboEhrenamt->m_cdsid = QStringLiteral("ad");
        cboEhrenamt->cdsfield = QStringLiteral("ehrenamt");
        cboEhrenamt->setEditable(true);
        h->addWidget(chkEhrenamtl);
        h->addWidget(cboEhrenamt, 1);
        r.add(rw);
        QObject::connect(chkEhrenamtl, &QCheckBox::toggled, cboEhrenamt, &QWidget::setEnabled);
    }
    r.header(QStringLiteral("Bankverbindung"));
    cntBank = &r.add(new xbanktextbox(QStringLiteral("cntBank"), adrFrame));
    cntBank->ccdsid = QStringLiteral("ad");
    cntBank->showsepa(true);
    cntBank->showpick(true);
    cntBank->lhidektoblz = true;
    cntBank->txtName->maxLen(27);
    // The module's second column is narrower than the address form's bank row: the
    // name box gives way rather than running past the column's edge.
    cntBank->setMinimumWidth(0);
    cntBank->txtName->setMinimumWidth(60);
    if (auto *l = cntBank->findChild<QLabel *>(QStringLiteral("lblName")))
        l->setText(QStringLiteral("Bankname"));
    // A person's own account data are no defaults either.
    for (xtextbox *t : {cntBank->txtBLZ, cntBank->txtName, cntBank->txtKontoNr})
        t->lsetdefaultvalue = false;
    cntBank->setMinimumWidth(320);
    cntBank->txtBIC->setMinimumWidth(110);
    // A click on "Konto-Nr" or "BLZ" goes to the IBAN, one on "IBAN" back to the old account.
    for (const char *n : {"lblBLZ", "lblKontoNr", "lblIBAN"})
        if (auto *l = cntBank->findChild<QLabel *>(QString::fromLatin1(n)))
            l->installEventFilter(new LabelClick(
                l, [this, iban = qstrcmp(n, "lblIBAN") == 0] { cntBank->togglektoblz(!iban); }));
    chkKontoinh = &r.add(new xcheckbox(QStringLiteral("chkKontoinh"),
                                       QStringLiteral("Abweichenden Kontoinhaber angeben"), adrFrame));
    QObject::connect(chkKontoinh, &QCheckBox::clicked, adrFrame, [this](bool on) {
        if (on)
            togglekontoinhaber(QStringLiteral("x"));
    });
    txtKontoinh = new xtextbox(QStringLiteral("txtKontoinh"), adrFrame);
    txtKontoinh->controlsource = QStringLiteral("kontoinh");
    txtKontoinh->maxLen(50);
    txtKontoinh->lsetdefaultvalue = false;
    txtKontoinh->setStatusTip(
        QStringLiteral("Geben Sie einen Kontoinhaber (Name und Vorname) an, wenn dieser "
                       "nicht mit der erfassten Person identisch ist."));
    row(QStringLiteral("ctKontoinh"), &lblKontoinh, {txtKontoinh});
    lblKontoinh->setText(QStringLiteral("Kontoinhaber"));
    r.header(QStringLiteral("Kategorien"));
    txtKategorien = &r.add(new xitemseditbox(QStringLiteral("txtKategorien"), adrFrame));
    txtKategorien->category = QStringLiteral("%d\\kategori");
    txtKategorien->catid = QStringLiteral("kg");
    txtKategorien->tableid = QStringLiteral("ad");
    txtKategorien->field = QStringLiteral("kategorien");
    txtKategorien->m_cdsid = QStringLiteral("ad");
    txtKategorien->cdsfield = QStringLiteral("kategorien");
    txtKategorien->caption = QStringLiteral("Kategorien");
    txtKategorien->captionnew = QStringLiteral("Neue Kategorie");
    txtKategorien->cmdPickItems->setText(QStringLiteral("Auswahl"));
    txtKategorien->setStatusTip(
        QStringLiteral("Klicken Sie auf 'Auswahl' und ordnen Sie die gewünschten Kategorien zu."));
    txtKategorien->setFixedHeight(txtKategorien->fontMetrics().height() * 2 + 10);
    r.header(QStringLiteral("Notizen"));
    r.memo(QStringLiteral("edtBemerkung"), QString(), QStringLiteral("bemerkung"));
    r.stretch();
    a.stretch();
    if (auto *g = qobject_cast<QGridLayout *>(adrFrame->layout())) {
        g->addWidget(right, 0, 2, g->rowCount(), 1);
        g->setColumnMinimumWidth(1, 170);
        g->setColumnStretch(1, 1);
        g->setColumnStretch(2, 1);
    }
    adrFrame->bindControls();
    emAdr->sethook(xeditmodul::Hook::AfterInitDataset, [this](xeditmodul &m) {
        setarbeitgeberoption();
        const QString numbers = m.ds().value(QStringLiteral("telnum")).toString();
        txtVarTel1->setValue(Value(GetParam(numbers, 1, QStringLiteral("|"))));
        txtVarTel2->setValue(Value(GetParam(numbers, 2, QStringLiteral("|"))));
        for (xtextbox *t : {txtVarTel1, txtVarTel2})
            t->oldvalue = t->value();
        cboEhrenamt->setEnabled(m.ds().value(QStringLiteral("ehrenamtl")).toBool());
        showalter(m.ds().value(QStringLiteral("gebdatum")).toDate());
        toggledorazedestatus();
        togglekontoinhaber(m.ds().value(QStringLiteral("kontoinh")).toString());
        return true;
    });
    emAdr->sethook(xeditmodul::Hook::BeforeSaveDataset, [this](xeditmodul &m) {
        m.ds().set(QStringLiteral("telnum"),
                   Value::memo(txtVarTel1->text().trimmed() + u'|' + txtVarTel2->text().trimmed() + u'|'));
        return true;
    });
    b.add(adrFrame);
    b.stretch();
}

void emerzber::togglekontoinhaber(const QString &kontoinh)
{
    const bool shown = !kontoinh.trimmed().isEmpty();
    chkKontoinh->setChecked(false);
    chkKontoinh->setVisible(!shown);
    txtKontoinh->parentWidget()->setVisible(shown);
}

void emerzber::showalter(const QDate &gebdatum)
{
    const int years = gebdatum.isValid() ? getAlter(gebdatum, appContext().today()) : 0;
    lblGebDatumAlter->setText(years >= 1 ? QStringLiteral("(%1)").arg(years) : QString());
}

void emerzber::setarbeitgeberoption()
{
    const bool on = appContext().option(QStringLiteral("arbeitgeber")).toBool();
    rowArbGeb->setVisible(on);
    // With the employer the row is needed for it; the age beside the birth date goes.
    lblGebDatumAlter->setVisible(!on);
    if (!on)
        return;
    QString caption = appContext().option(QStringLiteral("arbeitgeberlabel")).toString().trimmed();
    if (caption.isEmpty())
        caption = QStringLiteral("Arbeitgeber");
    rowArbGeb->findChild<QLabel *>(QStringLiteral("lblArbGeb"))->setText(caption);
    cmdArbGeb->setEnabled(allowed(u'e', false));
}

void emerzber::editarbeitgeber()
{
    if (!allowed(u'e', false))
        return;
    const qint64 previous = cboarbgeb_ar->value().toString().trimmed().toLongLong();
    gnArbGebNr = 0;
    formsRegistry().doform(QStringLiteral("demArbGeber"),
                           {previous > 0 ? Value(previous) : Value(QStringLiteral("~NEW~"))});
    const qint64 chosen = gnArbGebNr > 0 ? gnArbGebNr : previous;
    gnArbGebNr = 0;
    cboarbgeb_ar->fill(QStringLiteral("ar"));
    cboarbgeb_ar->setValue(chosen > 0 ? Value(QString::number(chosen)) : Value(QString()));
    if (chosen == previous)
        return;
    emAdr->ds().set(QStringLiteral("arbeitgeb"), Value(chosen));
    markEdited(adrFrame);
}

void emerzber::togglesorgerecht()
{
    const bool custody = ds().value(QStringLiteral("erzber")).toBool();
    if (!custody) {
        ds().set(QStringLiteral("alleinsorg"), Value(false));
        ds().set(QStringLiteral("alleinerz"), Value(false));
        chkAlleinsorg->pull();
        chkAlleinerz->pull();
    }
    chkAlleinsorg->setEnabled(custody);
    chkAlleinerz->setEnabled(custody);
}

namespace {
// The pick list of addresses: the first preselected, its key or 0 when none is chosen.
class dpfAdressen : public xform
{
public:
    explicit dpfAdressen(const QueryResult &rows)
    {
        presetDialog(*this, QStringLiteral("dpfAdressen"), QStringLiteral("Adresse auswählen"),
                     Value(qint64(0)));
        setMinimumSize(460, 300);
        auto *lay = new QVBoxLayout(this);
        list = new QListWidget(this);
        list->setObjectName(QStringLiteral("lstAdressen"));
        for (const auto &r : rows.rows) {
            auto *item = new QListWidgetItem(
                cwc(r.at(1).toString().trimmed() + u',', r.at(2).toString().trimmed()) +
                    QStringLiteral("  ") + r.at(3).toString().trimmed() + u' ' + r.at(4).toString().trimmed(),
                list);
            item->setData(Qt::UserRole, r.at(0).toInt());
        }
        list->setCurrentRow(0);
        lay->addWidget(list, 1);
        addOkCancel(lay, *this, [this] { choose(); });
        connect(list, &QListWidget::itemDoubleClicked, this, [this] { choose(); });
    }
    QListWidget *list;

private:
    void choose()
    {
        if (QListWidgetItem *item = list->currentItem())
            ureturnvalue = Value(item->data(Qt::UserRole).toLongLong());
        closeForm();
    }
};
} // namespace

void emerzber::findadresse(const QString &nameIn, const QString &vornameIn)
{
    const QString name = nameIn.trimmed();
    const QString vorname = vornameIn.trimmed();
    if (name.isEmpty())
        return;
    QueryResult r;
    QString where = QStringLiteral("upper(a.name) LIKE ?");
    Params params{name.toUpper() + u'%'};
    if (!vorname.isEmpty()) {
        where += QStringLiteral(" AND upper(a.vorname) LIKE ?");
        params << vorname.toUpper() + u'%';
    }
    if (!readChildRows(QStringLiteral("ad"), QStringLiteral("%d\\adressen a"),
                       QStringLiteral("a.adrnr, a.name, a.vorname, a.strasse, a.wohnort"), where, params,
                       QStringLiteral("a.name, a.vorname"), r))
        return;
    auto *pick = new dpfAdressen(r);
    ManagedForm *f = pick->shell();
    const qint64 chosen = f->run().toInt();
    f->release();
    if (chosen > 0)
        afteradresschanged(chosen);
}

void emerzber::afteradresschanged(qint64 adrnr)
{
    if (!emAdr->lnew)
        return;
    emAdr->endedit(QStringLiteral("UNDO"));
    emAdr->beginnedit(Value(adrnr));
}

bool emerzber::afterreaddataset()
{
    emAdr->beginnedit(ds().value(QStringLiteral("adrnr")));
    return xeditmodul::afterreaddataset();
}

bool emerzber::afternewdataset()
{
    // The address's lookups (marital status, nationality, employer ...) as they are now.
    for (xuniversalcombobox *box : adrFrame->findChildren<xuniversalcombobox *>())
        box->fill(QString());
    emAdr->beginnedit(Value(QStringLiteral("~NEW~")));
    // A new guardian's address starts as the child's address.
    if (!cclipboard.isEmpty()) {
        emAdr->bo()->setcallervalues(cclipboard);
        adrFrame->setallds(emAdr->bo()->cdsid, emAdr->ds(), true);
    }
    return xeditmodul::afternewdataset();
}

bool emerzber::afterinitdataset()
{
    chbBeitrzahler->setChecked(!lnew && isEBBeitragszahler(ds().value(QStringLiteral("kindnr")).toInt(),
                                                           ds().value(QStringLiteral("adrnr")).toInt()));
    togglesorgerecht();
    return xeditmodul::afterinitdataset();
}

void emerzber::copyadresse()
{
    const Record &r = emAdr->ds();
    const auto v = [&r](const char *field) { return r.value(QString::fromLatin1(field)); };
    QStringList lines{v("anrede").toString().trimmed(), formatName(v("titel"), v("vorname"), v("name")),
                      v("strasse").toString().trimmed(), FormatOrt(v("lkz"), v("plz"), v("wohnort"))};
    lines.removeAll(QString());
    QApplication::clipboard()->setText(lines.join(u'\n'));
    setStatusBarText(QStringLiteral("Adresse in Zwischenablage übernommen"));
}

void emerzber::toggledorazedestatus()
{
    cmdDorazede->setToolTip(emAdr->adresse().getdorazedestatusinfo());
}

bool emerzber::dorazedemenu()
{
    const ChildrenHooks &h = childrenHooks();
    if (!h.dorazedeActive || !h.dorazedeActive() || !emAdr->endedit())
        return false;
    const Record &a = emAdr->ds();
    const QString guid = a.value(QStringLiteral("klguid")).toString().trimmed();
    const bool excluded = a.value(QStringLiteral("klstatus")).toString().trimmed() == u"P";
    QList<MenuEntry> entries;
    QStringList actions;
    const auto add = [&](const QString &caption, const QString &action) {
        entries << MenuEntry{caption};
        actions << action;
    };
    if (guid.isEmpty()) {
        add(QStringLiteral("Daten der Bezugsperson nach DORAZEDE übertragen"), QStringLiteral("KLEXPORT"));
        if (excluded)
            add(QStringLiteral("Bezugsperson in Abgleich mit DORAZEDE einschließen"),
                QStringLiteral("KLUNPROTECT"));
        else
            add(QStringLiteral("Bezugsperson von Abgleich mit DORAZEDE ausnehmen"),
                QStringLiteral("KLPROTECT"));
    } else {
        add(QStringLiteral("Daten der Bezugsperson in DORAZEDE aktualisieren"), QStringLiteral("KLUPDATE"));
        if (excluded)
            add(QStringLiteral("Daten der Bezugsperson in DORAZEDE belassen"), QStringLiteral("KLUNPROTECT"));
        else
            add(QStringLiteral("Verbindung der Bezugsperson zu DORAZEDE entfernen"),
                QStringLiteral("KLDELETE"));
    }
    entries << MenuEntry{QString(), true, true};
    actions << QString();
    add(QStringLiteral("Info zu Verknüpfung in DORAZEDE anzeigen"), QStringLiteral("KLINFO"));
    const int chosen = prompter().chooseMenu(entries);
    const QString action = chosen >= 0 && chosen < actions.size() ? actions.at(chosen) : QString();
    const qint64 adrnr = emAdr->getkey().toInt();
    const qint64 kindnr = ds().value(QStringLiteral("kindnr")).toInt();
    const auto call = [&](const QString &name) {
        if (!h.dorazedeErzber)
            return showNotAvailable();
        return h.dorazedeErzber(name, adrnr, kindnr, guid);
    };
    // The controller changes the stored address; it is read again to show its identity.
    const auto reread = [&] {
        const bool was = emAdr->lreread;
        emAdr->lreread = true;
        emAdr->beginnedit(Value(adrnr));
        emAdr->lreread = was;
        toggledorazedestatus();
    };
    if (action == u"KLEXPORT" || action == u"KLUPDATE") {
        if (call(action == u"KLEXPORT" ? QStringLiteral("adderzber") : QStringLiteral("updateerzber")))
            reread();
    } else if (action == u"KLPROTECT" || action == u"KLUNPROTECT") {
        emAdr->ds().set(QStringLiteral("klstatus"),
                        Value(action == u"KLPROTECT" ? QStringLiteral("P") : QString()));
        toggledorazedestatus();
        markEdited(adrFrame);
    } else if (action == u"KLDELETE") {
        if (MsgConfirmCheck(QStringLiteral("Sind Sie sicher, dass Sie die Verbindung dieser Bezugsperson zu "
                                           "DORAZEDE entfernen wollen?"),
                            QStringLiteral("Verbindung zu Bezugsperson in DORAZEDE entfernen")) &&
            call(QStringLiteral("removeerzber"))) {
            MsgInfo(
                QStringLiteral("Bitte beachten Sie, dass die Bezugsperson über die Schnittstelle nicht aus "
                               "DORAZEDE gelöscht wird.\n\nWenn Sie die Bezugsperson mit allen zugehörigen "
                               "Daten in DORAZEDE entfernen wollen, müssen Sie die Entfernen-Funktion in "
                               "DORAZEDE nutzen."));
            reread();
        }
    } else if (action == u"KLINFO") {
        MsgInfo(emAdr->adresse().getdorazedestatusinfo());
    }
    return true;
}

bool emerzber::writedataset()
{
    // The address and the link are stored together or not at all.
    Connection *c = currentSession() ? &currentSession()->connection() : nullptr;
    if (bo()->cmode == u"o")
        c = serverConnection();
    if (!c || !c->begin(Connection::TransactionMode::Immediate))
        return false;
    if (!emAdr->endedit()) {
        c->rollback();
        return false;
    }
    ds().set(QStringLiteral("adrnr"), emAdr->getkey());
    const Record before = lnew ? bo()->createdsobject() : bo()->dso;
    if (!bo()->write()) {
        c->rollback();
        return false;
    }
    if (!c->commit())
        return false;
    portalRegister(QStringLiteral("erzber"), ds().value(QStringLiteral("kindnr")).toInt(), ds(), before);
    return true;
}

// ---------------------------------------------------------------- group and meal periods

emzuordnung::emzuordnung(bool gruppe)
    : xeditmodul(gruppe ? std::unique_ptr<xbo>(std::make_unique<bogruki>())
                        : std::unique_ptr<xbo>(std::make_unique<boessenbuc>())),
      lgruppe(gruppe)
{
    lallcontrolsinmodul = true;
    cmoduleid.clear();
}

void emzuordnung::build(xeditmodulframe *frame)
{
    FormBuilder b(frame, lgruppe ? QStringLiteral("gruki") : QStringLiteral("essenbuc"));
    b.header(lgruppe ? QStringLiteral("Gruppenzuordnungen bearbeiten")
                     : QStringLiteral("Essensbuchung bearbeiten"));
    if (lgruppe) {
        // All groups by name; archived ones only as the current group, or after a double
        // click on the caption.
        auto *gruppe = new cboselectgruppe(QStringLiteral("cboGruppe"), frame, true);
        gruppe->controlsource = refField();
        cboRef = &b.field(QStringLiteral("Gruppe / Aktionsgruppe"), gruppe);
        for (auto *l : frame->findChildren<QLabel *>())
            if (l->buddy() == gruppe)
                gruppe->setcaptionlabel(l);
    } else {
        cboRef =
            &b.combo(QStringLiteral("cboeanr_ea"), QStringLiteral("Essensart"), refField(), essenarten());
    }
    txtVon = &b.date(lgruppe ? QStringLiteral("txtGKVon") : QStringLiteral("txtESVon"),
                     QStringLiteral("Zuordnung von"), vonField());
    txtBis = &b.date(lgruppe ? QStringLiteral("txtGKBis") : QStringLiteral("txtESBis"), QStringLiteral("bis"),
                     bisField());
    if (!lgruppe)
        for (const auto &d : {std::pair{"chkEsMo", "Montag"},
                              {"chkEsDi", "Dienstag"},
                              {"chkEsMi", "Mittwoch"},
                              {"chkEsDo", "Donnerstag"},
                              {"chkEsFr", "Freitag"}})
            b.check(QString::fromLatin1(d.first), QString::fromLatin1(d.second),
                    QStringLiteral("es") + QString::fromLatin1(d.first).mid(5).toLower());
    b.memo(QStringLiteral("edtBemerk"),
           lgruppe ? QStringLiteral("Anmerkung zur Gruppenzuordnung")
                   : QStringLiteral("Anmerkung zur Essensbuchung"),
           QStringLiteral("bemerk"));
    ctKonflikt = new QWidget(frame);
    ctKonflikt->setObjectName(QStringLiteral("ctKonflikt"));
    auto *kl = new QVBoxLayout(ctKonflikt);
    kl->setContentsMargins(0, 0, 0, 0);
    txtKonflikt = label(QStringLiteral("txtKonflikt"), QString(), ctKonflikt);
    txtKonflikt->setWordWrap(true);
    txtKonflikt->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0);"));
    kl->addWidget(txtKonflikt);
    b.add(ctKonflikt);
    ctKonflikt->hide();
    b.stretch();
    const QString what = lgruppe ? QStringLiteral("Gruppenzuordnung") : QStringLiteral("Essensbuchung");
    txtVon->check([this, what](InputControl &c) {
        const QDate d = c.value().toDate();
        if (d.isValid() && dkindaufnahme.isValid() && d < dkindaufnahme)
            return MsgInfo(QStringLiteral("Der Beginn der ") + what +
                           QStringLiteral(" kann nicht vor dem\nAufnahmedatum (") + DateToC(dkindaufnahme) +
                           QStringLiteral(") des Kindes liegen!"));
        ds().set(vonField(), Value(d));
        showkonflikte();
        return true;
    });
    txtBis->check([this, what](InputControl &c) {
        const QDate d = c.value().toDate();
        const QDate von = ds().value(vonField()).toDate();
        if (d.isValid() && von.isValid() && d < von)
            return MsgInfo(QStringLiteral("Das Ende des Zeitraums kann nicht vor dem Beginn liegen!"));
        if (d.isValid() && dkindaustritt.isValid() && d > dkindaustritt)
            return MsgInfo(QStringLiteral("Das Ende der ") + what +
                           QStringLiteral(" kann nicht hinter dem\nAustrittsdatum (") +
                           DateToC(dkindaustritt) + QStringLiteral(") des Kindes liegen!"));
        ds().set(bisField(), Value(d));
        showkonflikte();
        return true;
    });
    QObject::connect(cboRef, qOverload<int>(&QComboBox::activated), frame, [this] {
        ds().set(refField(), cboRef->value());
        showkonflikte();
    });
}

void emzuordnung::setgruppe(qint64 grunr)
{
    cgrutyp.clear();
    QueryResult r;
    if (grunr > 0 &&
        readChildRows(QStringLiteral("gr"), QStringLiteral("%d\\gruppe g"), QStringLiteral("g.typ"),
                      QStringLiteral("g.grunr = ?"), {grunr}, QString(), r))
        cgrutyp = r.rows.at(0).at(0).toString().trimmed();
}

void emzuordnung::showkonflikte()
{
    ctKonflikt->hide();
    if (lgruppe) {
        setgruppe(ds().value(QStringLiteral("grunr")).toInt());
        if (cgrutyp == u"A")
            return;
    }
    const PeriodKind kind = lgruppe ? PeriodKind::Gruppe : PeriodKind::Essen;
    QStringList lines;
    for (const PeriodConflict &c : storedPeriodConflicts(
             kind, ds().value(QStringLiteral("kindnr")).toInt(), ds().value(bo()->ckeyfield).toInt(),
             ds().value(vonField()).toDate(), ds().value(bisField()).toDate()))
        lines << periodWarning(kind, c.action);
    txtKonflikt->setText(lines.join(u'\n'));
    ctKonflikt->setVisible(!lines.isEmpty());
}

bool emzuordnung::afternewdataset()
{
    // Groups and meal types added since the form was built are offered.
    if (lgruppe)
        static_cast<cboselectgruppe *>(cboRef)->filllist();
    else
        refill(cboRef, essenarten());
    return xeditmodul::afternewdataset();
}

bool emzuordnung::afterinitdataset()
{
    showkonflikte();
    return xeditmodul::afterinitdataset();
}

bool emzuordnung::beforesavedataset()
{
    const QString what = lgruppe ? QStringLiteral("Gruppenzuordnung") : QStringLiteral("Essensbuchung");
    if (ds().value(refField()).toInt() <= 0)
        return MsgInfo(lgruppe ? QStringLiteral("Sie haben keine Gruppe ausgewählt!")
                               : QStringLiteral("Sie haben keine Essensart ausgewählt!"));
    const QDate von = ds().value(vonField()).toDate();
    const QDate bis = ds().value(bisField()).toDate();
    if (!von.isValid())
        return MsgInfo(QStringLiteral("Bitte geben Sie den Beginn der ") + what + QStringLiteral(" ein!"));
    if (dkindaufnahme.isValid() && von < dkindaufnahme)
        return MsgInfo(QStringLiteral("Der Beginn der ") + what +
                       QStringLiteral(" kann nicht vor dem\nAufnahmedatum (") + DateToC(dkindaufnahme) +
                       QStringLiteral(") des Kindes liegen!"));
    if (bis.isValid() && dkindaustritt.isValid() && bis > dkindaustritt)
        return MsgInfo(QStringLiteral("Das Ende der ") + what +
                       QStringLiteral(" kann nicht hinter dem\nAustrittsdatum (") + DateToC(dkindaustritt) +
                       QStringLiteral(") des Kindes liegen!"));
    if (lgruppe) {
        setgruppe(ds().value(QStringLiteral("grunr")).toInt());
        ds().set(QStringLiteral("typ"), Value(cgrutyp));
    }
    return xeditmodul::beforesavedataset();
}

bool emzuordnung::writedataset()
{
    const qint64 kindnr = ds().value(QStringLiteral("kindnr")).toInt();
    const QDate von = ds().value(vonField()).toDate();
    const QDate bis = ds().value(bisField()).toDate();
    const bool moved =
        lnew || von != bo()->dso.value(vonField()).toDate() || bis != bo()->dso.value(bisField()).toDate();
    const Record before = lnew ? bo()->createdsobject() : bo()->dso;
    // Action groups never conflict; otherwise the stored periods as they are now, asked
    // about before the save's transaction and applied inside it.
    const PeriodSave saved = savePeriodChecked(
        *bo(), lgruppe ? PeriodKind::Gruppe : PeriodKind::Essen, kindnr, ds().value(bo()->ckeyfield).toInt(),
        von, bis, moved && !(lgruppe && cgrutyp == u"A"), [this] { return bo()->write(); });
    if (saved == PeriodSave::Unresolved) {
        // Nothing of the accepted resolutions stays when the save is refused.
        showkonflikte();
        return MsgInfo(QStringLiteral("Sie haben nicht alle Zuordnungskonflikte aufgelöst.\n") +
                       (lgruppe ? QStringLiteral("Die Gruppenzuordnung kann so nicht angelegt werden!")
                                : QStringLiteral("Die Essensbuchung kann so nicht angelegt werden!")));
    }
    if (saved != PeriodSave::Saved)
        return false;
    if (lgruppe)
        portalRegister(QStringLiteral("gruki"), kindnr, ds(), before);
    if (!lgruppe && lnew)
        logEntry(QStringLiteral("ki") + QString::number(kindnr), QStringLiteral("INS"),
                 QStringLiteral("Neue Essensbuchung '") + cboRef->currentText() + QStringLiteral("' ") +
                     formatZeitraum(von, bis));
    showkonflikte();
    return true;
}

bool emzuordnung::afterdeletedataset()
{
    if (!lnew) {
        const Record &r = bo()->dso;
        const QString period = formatZeitraum(r.value(vonField()).toDate(), r.value(bisField()).toDate());
        logEntry(QStringLiteral("ki") + QString::number(r.value(QStringLiteral("kindnr")).toInt()),
                 lgruppe ? QStringLiteral("INS") : QStringLiteral("DEL"),
                 (lgruppe ? QStringLiteral("Gruppenzuordnung '") : QStringLiteral("Essensbuchung '")) +
                     cboRef->currentText() + QStringLiteral("' ") + period + QStringLiteral(" gelöscht"));
    }
    return xeditmodul::afterdeletedataset();
}

} // namespace kita

namespace kita {

// ---------------------------------------------------------------- booking status

embuchungsstatus::embuchungsstatus(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("emBuchungsstatus"));
    auto *lay = new QVBoxLayout(this);
    auto *nav = new QHBoxLayout;
    lblCaption = label(QStringLiteral("lblCaption"), QString(), this);
    auto *prev = new xbutton(QStringLiteral("cmdPrev"), QStringLiteral("<<"), this);
    auto *next = new xbutton(QStringLiteral("cmdNext"), QStringLiteral(">>"), this);
    nav->addWidget(prev);
    nav->addWidget(lblCaption, 1);
    nav->addWidget(next);
    lay->addLayout(nav);
    grid = new QTableWidget(0, 6, this);
    grid->setObjectName(QStringLiteral("grdStatus"));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setAlternatingRowColors(true);
    grid->verticalHeader()->hide();
    grid->setHorizontalHeaderLabels({QStringLiteral("Monat"), QStringLiteral("Gemeinde"),
                                     QStringLiteral("Gewichtung"), QStringLiteral("Zeitkategorie"),
                                     QStringLiteral("Kurzzeitb."), QStringLiteral("Förderung")});
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setColumnWidth(0, 140);
    grid->setColumnWidth(1, 160);
    grid->setColumnWidth(2, 140);
    lay->addWidget(grid, 1);
    for (int i = 0; i < 4; ++i) {
        info << label(QStringLiteral("lblInfo") + QString::number(i + 1), QString(), this);
        info.last()->setWordWrap(true);
        lay->addWidget(info.last());
    }
    lblCaption->setCursor(Qt::PointingHandCursor);
    lblCaption->installEventFilter(new LabelClick(lblCaption, [this] {
        initbuchungsjahr(appContext().today().year(),
                         cmode == u"B" ? QStringLiteral("K") : QStringLiteral("B"), nkindnr);
    }));
    connect(prev, &QPushButton::clicked, this, [this] {
        if (njahr > 2004)
            initbuchungsjahr(njahr - 1, cmode, nkindnr);
    });
    connect(next, &QPushButton::clicked, this, [this] {
        if (njahr < appContext().today().year() + 2)
            initbuchungsjahr(njahr + 1, cmode, nkindnr);
    });
}

void embuchungsstatus::initbuchungsjahr(int year, const QString &mode, qint64 kindnr)
{
    cmode = mode.isEmpty() ? QStringLiteral("B") : mode;
    njahr = year > 0 ? year : getBeginnOfDivaJahr(appContext().today()).year();
    nkindnr = kindnr;
    lblCaption->setText(QStringLiteral("Buchungsstatus ") + getJahrStr(njahr, cmode));
    boKB.getbuchungsdaten(cmode == u"K" ? njahr - 1 : njahr, kindnr, QString(), QString(), QString(),
                          cmode == u"B" ? 12 : 0);
    showstatus();
}

QString embuchungsstatus::getgemeinde(qint64 gemnr)
{
    if (gemnr <= 0)
        return QString();
    if (gemnr != ngemnr) {
        QueryResult r;
        cgemeinde = readChildRows(QStringLiteral("ge"), QStringLiteral("%d\\gemeinde g"),
                                  QStringLiteral("g.bez, g.name"), QStringLiteral("g.gemnr = ?"), {gemnr},
                                  QString(), r)
                        ? r.rows.at(0).at(0).toString().trimmed()
                        : QString();
        if (cgemeinde.isEmpty() && !r.isEmpty())
            cgemeinde = r.rows.at(0).at(1).toString().trimmed();
        ngemnr = gemnr;
    }
    return cgemeinde;
}

void embuchungsstatus::showstatus()
{
    grid->setRowCount(0);
    const int from = cmode == u"B" ? 1 : 5;
    const int to = cmode == u"B" ? 12 : 16;
    const auto at = [](const auto &v, int m) {
        using T = std::decay_t<decltype(v[0])>;
        return size_t(m) < v.size() ? T(v[size_t(m)]) : T();
    };
    for (int m = from; m <= to; ++m) {
        const int row = grid->rowCount();
        grid->insertRow(row);
        const QString month = QLocale(QLocale::German).standaloneMonthName(boKB.okj.getkalendermonat(m)) +
                              u' ' + QString::number(boKB.okj.getkalenderjahr(m));
        const int gew = at(boKB.agf, m);
        const int kat = at(boKB.abf, m);
        const int kuz = at(boKB.abff, m);
        const QString foerd = at(boKB.afoerd, m);
        const QStringList cells{month,
                                getgemeinde(at(boKB.agem, m)),
                                gew > 0 ? boKB.obf.getgewbez(gew) : QString(),
                                boKB.obf.getzeitkatbez(kat, QStringLiteral("N")),
                                kuz > 0 ? boKB.obf.getzeitkatbez(kuz, QStringLiteral("N")) : QString(),
                                QString(foerd == u"J"   ? QStringLiteral("JA")
                                        : foerd == u"N" ? QStringLiteral("Nein")
                                                        : QString())};
        for (int c = 0; c < cells.size(); ++c)
            grid->setItem(row, c, new QTableWidgetItem(cells.at(c)));
    }
    for (QLabel *l : info)
        l->clear();
    const auto months = [](int n) {
        return n > 1 ? QStringLiteral("Es werden ") + QString::number(n) + QStringLiteral(" Kalendermonate")
                     : QStringLiteral("Es wird ein Kalendermonat");
    };
    if (boKB.nfbtage > 0) {
        info[0]->setText(
            QStringLiteral("Es wurde mind. eine Kurzzeit-/Ferienbuchung innerhalb einer Regelbuchung "
                           "festgelegt."));
        info[1]->setText(
            boKB.nfbtage < 15
                ? QStringLiteral("Der Gesamtzeitraum umfasst weniger als 15 Betriebstage. Es erfolgt keine "
                                 "besondere Berücksichtigung bei der Abrechnung.")
                : QStringLiteral("Der Gesamtzeitraum umfasst ") + QString::number(boKB.nfbtage) +
                      QStringLiteral(" Betriebstage. ") + months(boKB.nfbmonate) +
                      QStringLiteral(" mit der höheren Zeitkategorie ") +
                      boKB.obf.getzeitkatbez(boKB.nfbzeitfaktor, QStringLiteral("K")) +
                      QStringLiteral(" abgerechnet."));
    }
    if (boKB.nkbtage > 0) {
        info[2]->setText(
            QStringLiteral("Es wurde mind. eine Kurzzeitbuchung außerhalb einer Regelbuchung festgelegt."));
        info[3]->setText(
            boKB.nkbtage < 15
                ? QStringLiteral("Der Gesamtzeitraum umfasst weniger als 15 Betriebstage. Es erfolgt keine "
                                 "Berücksichtigung bei der Abrechnung.")
                : QStringLiteral("Der Gesamtzeitraum umfasst ") + QString::number(boKB.nkbtage) +
                      QStringLiteral(" Betriebstage. ") + months(boKB.nkbmonate) +
                      QStringLiteral(" in der Zeitkategorie ") +
                      boKB.obf.getzeitkatbez(boKB.nkbzeitfaktor, QStringLiteral("K")) +
                      QStringLiteral(" abgerechnet."));
    }
}

} // namespace kita
