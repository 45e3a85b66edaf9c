// The duty kinds: their list with the ordering dialog, their edit form with the colour
// box, and the colour picker the colour box opens.

#include "data/bo.h"
#include "data/datareader.h"
#include "staff/bodiensta.h"
#include "staff/forms/rosterforms.h"
#include "staff/roster/dienstarten.h"
#include "ui/forms/clickfilter.h"
#include "ui/forms/combos.h"
#include "ui/forms/commandpanel.h"
#include "ui/forms/editmodulframe.h"
#include "ui/forms/emform.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/listform.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/forms/smallcontrols.h"
#include "ui/formsregistry.h"
#include "util/identity.h"
#include "util/messages.h"
#include "util/prompter.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace kita {

namespace {

// ---------------------------------------------------------------- ordering

class frmdienstartord : public xform
{
public:
    // Lets the user drag the duty kinds into order; the positions are written by store, not while
    // dragging.
    frmdienstartord()
    {
        presetDialog(*this, QStringLiteral("frmdienstartord"), QStringLiteral("Dienstarten ordnen"));
        auto *lay = new QVBoxLayout(this);
        lay->addWidget(new QLabel(QStringLiteral("Legen Sie die Reihenfolge der Dienstarten fest."), this));
        lstArten = new QListWidget(this);
        lstArten->setObjectName(QStringLiteral("lstArten"));
        lstArten->setDragDropMode(QAbstractItemView::InternalMove);
        lstArten->setDefaultDropAction(Qt::MoveAction);
        lstArten->setMinimumSize(260, 260);
        lay->addWidget(lstArten, 1);
        QueryResult r;
        // The order of the kinds listed: none listed (the reader told it), none is reordered.
        std::ignore =
            readDataRows(QStringLiteral("da"), QStringLiteral("%d\\diensta"), QStringLiteral("idnr, bez"),
                         QString(), {}, QStringLiteral("ordnr, bez"), r);
        for (const auto &row : r.rows) {
            auto *item = new QListWidgetItem(row.value(1).toString().trimmed(), lstArten);
            // The id travels with the item when it is dragged, so store can tell the record from
            // the item at any position.
            item->setData(Qt::UserRole, row.value(0).toInt());
        }
        const QList<xbutton *> b =
            addButtonRow(lay, this,
                         {{QStringLiteral("cmdUebernehmen"), QStringLiteral("Übernehmen")},
                          {QStringLiteral("cmdSchliessen"), QStringLiteral("Schließen")},
                          {QStringLiteral("cmdAbbruch"), QStringLiteral("Abbruch"), QChar(), true}});
        cmdUebernehmen = b[0];
        // The button's enabled state doubles as the change flag: a moved row sets it, store clears
        // it, and Schließen stores only while it is set.
        cmdUebernehmen->setEnabled(false);
        connect(lstArten->model(), &QAbstractItemModel::rowsMoved, this,
                [this] { cmdUebernehmen->setEnabled(true); });
        connect(cmdUebernehmen, &QPushButton::clicked, this, [this] { store(); });
        connect(b[1], &QPushButton::clicked, this, [this] {
            if (cmdUebernehmen->isEnabled())
                store();
            closeForm();
        });
        // Drops only the moves made since the last Übernehmen; an order already stored stays.
        connect(b[2], &QPushButton::clicked, this, [this] { closeForm(); });
    }

private:
    // Numbers all items from 1 without gaps, whether they were moved or not. With the ids 7, 3, 9
    // from top to bottom, 7 gets 1, 3 gets 2 and 9 gets 3.
    void store()
    {
        bodiensta bo;
        for (int i = 0; i < lstArten->count(); ++i)
            bo.setfield(Value(lstArten->item(i)->data(Qt::UserRole).toLongLong()), QStringLiteral("ordnr"),
                        Value(qint64(i + 1)));
        cmdUebernehmen->setEnabled(false);
    }

    QListWidget *lstArten = nullptr;
    xbutton *cmdUebernehmen = nullptr;
};

// ---------------------------------------------------------------- list

class dlfdienstarten : public xlistform
{
public:
    // Ties the list to its edit form and business object by name; ceditform has to equal the name
    // under which demdiensta is registered at the end.
    dlfdienstarten() : xlistform(QStringLiteral("dlfDienstArten"))
    {
        cmoduleid = QStringLiteral("dp");
        slm->cmoduleid = QStringLiteral("dp");
        slm->ceditform = QStringLiteral("demdiensta");
        slm->cbo = QStringLiteral("bodiensta");
        cmdOrdnen = cmp->addbutton(QStringLiteral("cmdOrdnen"), QStringLiteral("&Ordnen"),
                                   QStringLiteral("Reihenfolge der Dienstarten bestimmen"));
        cmdOrdnen->setEnabled(false);
        connect(cmdOrdnen, &QPushButton::clicked, this, [this] {
            // The search after the dialog reads the list again, so that it shows the order just
            // stored.
            formsRegistry().doform(QStringLiteral("frmdienstartord"));
            search();
        });
        // Keeps the button in step with the selection: it starts disabled and is usable only while
        // the list reports a selected entry.
        connect(slm, &xselectlistmodul::statusChanged, this,
                [this] { cmdOrdnen->setEnabled(slm->lselectedentry); });
    }

    // The question comes up only while the table is empty. Answering no creates nothing, so it is
    // asked again at the next opening as long as no kind exists.
    bool Init(bool skipAfterInit = false) override
    {
        // An empty table is offered the usual kinds before the list is built.
        if (bodienstarten::countdienstarten() == 0 &&
            MsgYesNo(QStringLiteral("Bislang sind keine Dienstarten angelegt. Soll ") +
                     identity::appName.toString() +
                     QStringLiteral(" eine Liste mit gängigen Dienstarten vorgeben?")))
            bodienstarten::createstandarddienstarten();
        return xlistform::Init(skipAfterInit);
    }

private:
    QPushButton *cmdOrdnen = nullptr;
};

// ---------------------------------------------------------------- edit form

const QList<QPair<Value, QString>> kForms{
    {Value(QStringLiteral("AK")), QStringLiteral("unmittelbare Tätigkeit UT")},
    {Value(QStringLiteral("VZ")), QStringLiteral("mittelbare Tätigkeit MT")},
    {Value(QStringLiteral("P")), QStringLiteral("Pausenzeit")}};

class demdiensta : public xemform
{
public:
    // Builds the controls first and binds them with bindControls at the end, when the time boxes
    // exist too. The colour box is given no field here; the two hooks below carry its value
    // between the dataset and the box.
    demdiensta() : xemform(makeBo())
    {
        ccaption = QStringLiteral("Dienstart");
        cname = QStringLiteral("demdiensta");
        cmoduleid = QStringLiteral("da");
        cmoduleperm = QStringLiteral("v");
        lmodal = true;
        xeditmodulframe *frame = emframe();
        FormBuilder b(frame, QStringLiteral("diensta"));
        b.logHeader(QStringLiteral("Dienstart"), QStringLiteral("hdrDienstart"));
        txtBez = &b.text(QStringLiteral("txtBez"), QStringLiteral("Bezeichnung"), QStringLiteral("bez"));
        txtBez->setMaxLength(40);
        b.text(QStringLiteral("txtId"), QStringLiteral("Kennzeichen"), QStringLiteral("id")).setMaxLength(2);
        txtColor = &b.field(QString(), new xtxtcolor(QStringLiteral("txtColor"), frame,
                                                     QStringLiteral("Hintergrundfarbe der Dienstart")));
        b.combo(QStringLiteral("cboTyp"), QStringLiteral("Arbeitszeitform"), QStringLiteral("typ"), kForms);
        auto *times = new QWidget(frame);
        auto *h = new QHBoxLayout(times);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(new QLabel(QStringLiteral("von"), times));
        h->addWidget(timeBox(QStringLiteral("cboBegzeit"), QStringLiteral("begzeit"), times));
        h->addWidget(new QLabel(QStringLiteral("bis"), times));
        h->addWidget(timeBox(QStringLiteral("cboEndzeit"), QStringLiteral("endzeit"), times));
        h->addStretch(1);
        b.field(QStringLiteral("Zeitraumvorgabe:"), times);
        b.stretch();
        frame->bindControls();

        // Brings the stored colour into the box each time a dataset has been set up; without it
        // the box would go on showing the colour of the record before.
        em()->sethook(xeditmodul::Hook::AfterInitDataset, [this](xeditmodul &m) {
            txtColor->setcolor(int(m.ds().value(QStringLiteral("bcolor")).toInt()));
            if (m.lnew)
                txtBez->setFocus();
            return true;
        });
        // The counterpart of the hook above: the box's colour is put into the dataset before
        // saving, otherwise a newly picked colour would be lost.
        em()->sethook(xeditmodul::Hook::BeforeSaveDataset, [this](xeditmodul &m) {
            m.ds().set(QStringLiteral("bcolor"), Value(qint64(txtColor->getcolor())));
            return true;
        });
    }

protected:
    // Sets the focus again once the form appears, for a new record only; the hook's call may have
    // come before the form was visible.
    void showEvent(QShowEvent *event) override
    {
        xemform::showEvent(event);
        if (em()->lnew)
            txtBez->setFocus();
    }

private:
    // Static because it is called for the base class's argument, before any part of this object is
    // constructed. Both switches are set before the object is handed over.
    static std::unique_ptr<xbo> makeBo()
    {
        auto bo = std::make_unique<bodiensta>();
        bo->lbufferoriginal = true;
        bo->llogdatachange = true;
        return bo;
    }
    // The two boxes share one line of the form and so are not made by the builder's own methods;
    // they carry their dataset and field names themselves.
    static QWidget *timeBox(const QString &name, const QString &field, QWidget *parent)
    {
        auto *box = new xtimecombobox(name, 0, 0, parent);
        box->m_cdsid = QStringLiteral("da");
        box->cdsfield = field;
        box->controlsource = field;
        return box;
    }

    xtextbox *txtBez = nullptr;
    xtxtcolor *txtColor = nullptr;
};

// ---------------------------------------------------------------- colour picker

// One field of the picker: a framed fill that reports clicks and double clicks.
class ColourField : public QFrame
{
public:
    // The object name must be set before the fill, because restyle puts it into the style sheet's
    // selector.
    ColourField(const QString &name, const QColor &fill, QWidget *parent) : QFrame(parent)
    {
        setObjectName(name);
        setFixedSize(34, 24);
        setFill(fill);
    }
    void setFill(const QColor &fill)
    {
        m_fill = fill;
        restyle();
    }
    QColor fill() const { return m_fill; }
    void setBorder(const QColor &border)
    {
        m_border = border;
        restyle();
    }
    QColor border() const { return m_border; }
    std::function<void()> clicked, doubleClicked;

protected:
    // On a double click the release of the first click arrives earlier, so clicked runs before
    // doubleClicked. The check for an empty function matters: shpAndere has no doubleClicked, and
    // calling an empty std::function throws.
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        if (e->button() == Qt::LeftButton && clicked)
            clicked();
    }
    void mouseDoubleClickEvent(QMouseEvent *e) override
    {
        if (e->button() == Qt::LeftButton && doubleClicked)
            doubleClicked();
    }

private:
    // The selector with the object name limits the style to this frame. Both colours are written
    // each time, since a new sheet replaces the old one; the fill 195, 210, 151 is written as
    // #c3d297.
    void restyle()
    {
        setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 2px solid %3; }")
                          .arg(objectName(), m_fill.name(), m_border.name()));
    }
    QColor m_fill, m_border = Qt::white;
};

class frmSelectBackColor : public xform
{
public:
    // Takes the colour to start with as the first parameter, 0 when there is none. The result is
    // the colour number taken, or -1 when the form is left without taking one.
    explicit frmSelectBackColor(const QList<Value> &params)
    {
        presetDialog(*this, QStringLiteral("frmSelectBackColor"),
                     QStringLiteral("Hintergrundfarbe auswählen"), Value(qint64(-1)));
        auto *lay = new QVBoxLayout(this);
        lay->addWidget(new QLabel(QStringLiteral("Wählen Sie die gewünschte Farbe aus"), this));
        auto *grid = new QGridLayout;
        static const int presets[16][3] = {
            {195, 210, 151}, {215, 227, 188}, {188, 188, 188}, {255, 251, 142},
            {251, 213, 181}, {250, 190, 140}, {178, 160, 197}, {229, 185, 183},
            {183, 221, 232}, {141, 179, 226}, {146, 208, 80},  {255, 192, 0},
            {255, 153, 204}, {204, 255, 204}, {255, 255, 153}, {204, 204, 255}};
        for (int i = 0; i < 16; ++i) {
            const QColor c(presets[i][0], presets[i][1], presets[i][2]);
            auto *f = new ColourField(QStringLiteral("shpColor%1").arg(i + 1), c, this);
            f->clicked = [this, c] { setcolor(number(c), false); };
            f->doubleClicked = [this, c] { setcolor(number(c), true); };
            // Two rows of eight: preset 11 has i = 10 and lands in row 1, column 2, both counted
            // from 0.
            grid->addWidget(f, i / 8, i % 8);
            aPresets << f;
        }
        lay->addLayout(grid);
        auto *extra = new QHBoxLayout;
        shpKeine = new ColourField(QStringLiteral("shpKeineFarbe"), Qt::white, this);
        shpKeine->clicked = [this] { setcolor(number(Qt::white), false); };
        shpKeine->doubleClicked = [this] { setcolor(number(Qt::white), true); };
        shpAndere = new ColourField(QStringLiteral("shpAndereFarbe"), Qt::white, this);
        // A text instead of a number makes setcolor open the system's dialog. The colour picked
        // there is only selected; Übernehmen still has to take it.
        shpAndere->clicked = [this] { setcolor(QString(), false); };
        extra->addWidget(shpKeine);
        extra->addWidget(labelFor(QStringLiteral("Keine Farbe"), shpKeine));
        extra->addSpacing(12);
        extra->addWidget(shpAndere);
        extra->addWidget(labelFor(QStringLiteral("Andere Farbe"), shpAndere));
        extra->addStretch(1);
        lay->addLayout(extra);
        const QList<xbutton *> b =
            addButtonRow(lay, this,
                         {{QStringLiteral("cmdUebernehmen"), QStringLiteral("Übernehmen")},
                          {QStringLiteral("cmdAbbruch"), QStringLiteral("Abbruch"), QChar(), true}});
        connect(b[0], &QPushButton::clicked, this, [this] { setcolor(nactivecolor, true); });
        connect(b[1], &QPushButton::clicked, this, [this] {
            ureturnvalue = Value(qint64(-1));
            closeForm();
        });
        // Must follow the creation of all fields, as setactiveelement sets the borders of every
        // one of them.
        setcolor(params.isEmpty() ? 0 : params.first().toInt(), false);
        ureturnvalue = Value(qint64(-1));
    }

    // A number selects that colour; a text opens the system's colour dialog on the selected one.
    void setcolor(const Value &colour, bool take)
    {
        if (colour.isString()) {
            const QString picked =
                prompter().chooseColor(QStringLiteral("Andere Farbe"), rostercolor(nactivecolor).name());
            // An invalid answer, such as from a cancelled dialog, leaves the earlier selection in
            // place.
            if (QColor(picked).isValid())
                nactivecolor = number(QColor(picked));
        } else {
            nactivecolor = colour.toInt();
        }
        setactiveelement(nactivecolor);
        if (take) {
            ureturnvalue = Value(nactivecolor);
            closeForm();
        }
    }
    // Leaves exactly one field with a black border: the matching preset, else shpKeine for 0 or
    // white, else shpAndere, which then takes on the colour as its fill. When a preset matches,
    // shpAndere keeps the fill of an earlier choice.
    void setactiveelement(qint64 colour)
    {
        const QColor grey(192, 192, 192);
        bool found = false;
        for (ColourField *f : aPresets) {
            const bool hit = number(f->fill()) == colour;
            f->setBorder(hit ? QColor(Qt::black) : QColor(Qt::white));
            found = found || hit;
        }
        shpKeine->setBorder(grey);
        shpAndere->setBorder(grey);
        if (found)
            return;
        if (colour == 0 || colour == number(Qt::white)) {
            shpKeine->setBorder(Qt::black);
        } else {
            shpAndere->setFill(rostercolor(colour));
            shpAndere->setBorder(Qt::black);
        }
    }

    qint64 nactivecolor = 0;
    QList<ColourField *> aPresets;
    ColourField *shpKeine = nullptr;
    ColourField *shpAndere = nullptr;

private:
    // Red is the lowest byte, blue the highest: 195, 210, 151 gives 195 + 53760 + 9895936 =
    // 9949891. Results run from 0 to 16777215 for white, so -1 stays free for no choice.
    static qint64 number(const QColor &c) { return c.red() + 256 * c.green() + 65536 * c.blue(); }
    // Makes the text beside a field act like the field. The handlers are looked up at the click,
    // so the label needs no change when the field's are set later, and a missing one is passed
    // over.
    QLabel *labelFor(const QString &text, ColourField *field)
    {
        auto *l = new QLabel(text, this);
        onClick(l, [field] {
            if (field->clicked)
                field->clicked();
        });
        onDoubleClick(l, [field] {
            if (field->doubleClicked)
                field->doubleClicked();
        });
        return l;
    }
};

} // namespace

// The names are the link between the forms: the list opens "frmdienstartord" and "demdiensta" by
// them, so a change here has to be made there as well. The picker is registered with a function of
// its own because it needs the parameter list.
void registerDienstartForms(FormFactory &factory)
{
    registerForm<dlfdienstarten>(factory, QStringLiteral("dlfDienstArten"));
    registerForm<frmdienstartord>(factory, QStringLiteral("frmdienstartord"));
    registerForm(factory, QStringLiteral("frmSelectBackColor"),
                 [](const QList<Value> &p) { return new frmSelectBackColor(p); });
    xemform::registerForm(
        factory, QStringLiteral("demdiensta"), [] { return new demdiensta(); }, true);
}

} // namespace kita
