/*
 * Puts the record clipboard's operations behind the form factory, so that a caller can open them
 * by name like any other form. Operations without a window are plain functions wrapped in a small
 * form object whose run() calls them. The two paste dialogs share one course: the constructor
 * builds the controls, openWith reads the clipboard file and refuses to open without records, and
 * the import button turns the ticked boxes into a string of letters. That string and the chosen
 * date go to the import function, whose result becomes the form's return value before the dialog
 * closes.
 */
#include "admin/forms/clipboardforms.h"

#include "admin/clipboard.h"
#include "admin/masterdatatransfer.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/options.h"

#include <QLabel>
#include <QListWidget>
#include <QObject>
#include <QVBoxLayout>
#include <functional>

namespace kita {

namespace {

// An operation the lists reach by name, as a modal form without a window: it runs
// when opened and hands back its result.
class ProcedureForm : public QObject, public ManagedForm
{
public:
    using Run = std::function<Value(const QList<Value> &)>;
    // The parameters are fixed here, because run() takes none: an instance stands for one call
    // with one set of arguments.
    ProcedureForm(const QString &name, Run run, const QList<Value> &params)
        : m_name(name), m_run(std::move(run)), m_params(params)
    {
    }
    QString name() const override { return m_name; }
    QString caption() const override { return m_name; }
    bool isModal() const override { return true; }
    Value run() override { return m_run(m_params); }
    void activate() override {}
    // The object deletes itself, so it must have been created with new, as addProcedure does, and
    // must not be touched after this call.
    void release() override { delete this; }
    QObject *object() override { return this; }

private:
    QString m_name;
    Run m_run;
    QList<Value> m_params;
};

// Registers a creator under the name; the operation itself does not run until run() is called on
// the form the creator returns.
void addProcedure(FormFactory &factory, const QString &name, ProcedureForm::Run run)
{
    // Name and function are captured by value, so the creator does not depend on the arguments of
    // this call, and each form it makes gets its own copies.
    factory.add(name, [name, run](const QList<Value> &params) -> ManagedForm * {
        return new ProcedureForm(name, run, params);
    });
}

// The parent owns the label, so callers may drop the pointer. Word wrap lets the long sentences of
// these dialogs break instead of widening the window.
QLabel *label(const QString &name, const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setWordWrap(true);
    return l;
}

xcheckbox *checkbox(const QString &name, const QString &caption, QWidget *parent)
{
    auto *c = new xcheckbox(name, caption, parent);
    // As wide as its caption: a click beside it means nothing.
    c->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return c;
}

// Lists the children of "dk.txt" and pastes them with the chosen options.
class frmImportKinder : public xform
{
public:
    // Builds the controls without looking at the clipboard; the list stays empty and the header
    // general until prepareImport fills them.
    frmImportKinder()
    {
        lescapecloses = true;
        presetDialog(*this, QStringLiteral("frmImportKinder"), QStringLiteral("Kinder aus Ablage einfügen"),
                     Value(qint64(0)));
        setMinimumWidth(520);
        auto *lay = new QVBoxLayout(this);
        lblHeader = label(QStringLiteral("lblHeader"),
                          QStringLiteral("Die Daten von folgenden Kindern können importiert werden:"), this);
        lay->addWidget(lblHeader);
        lstKinder = new QListWidget(this);
        lstKinder->setObjectName(QStringLiteral("lstKinder"));
        // The list is for reading only. The import receives just the option letters and the date,
        // so a selection made here could not reach it.
        lstKinder->setSelectionMode(QAbstractItemView::NoSelection);
        lstKinder->setFocusPolicy(Qt::NoFocus);
        lay->addWidget(lstKinder, 1);
        lay->addWidget(label(QStringLiteral("lblSection"), QStringLiteral("Importeinstellungen"), this));
        // The options sit in a widget of their own with its own builder, which keeps their rows
        // apart from the header, the list and the buttons in the outer layout.
        auto *settings = new QWidget(this);
        lay->addWidget(settings);
        FormBuilder b(settings);
        txtStichtag = new xdatetextbox(QStringLiteral("txtStichtag"), settings);
        b.add(label(QStringLiteral("lblStichtag"),
                    QStringLiteral("Aufnahme der Kinder und ggf. Beginn der Buchungen setzen zum Stichtag"),
                    settings));
        b.add(txtStichtag);
        auto *always = checkbox(QStringLiteral("chkKinder"),
                                QStringLiteral("Kinder und Bezugspersonen importieren"), settings);
        // Ticked and disabled to show that this part is not optional. The box is kept in a local
        // variable because importKinder never asks for it and no letter stands for it.
        always->setChecked(true);
        always->setEnabled(false);
        b.add(always);
        chkBuchungen = &b.add(
            checkbox(QStringLiteral("chkBuchungen"), QStringLiteral("Buchungen importieren"), settings));
        chkGruppen = &b.add(checkbox(QStringLiteral("chkGruppen"),
                                     QStringLiteral("Gruppenzuordnungen importieren"), settings));
        chkMehrDaten =
            &b.add(checkbox(QStringLiteral("chkMehrDaten"),
                            QStringLiteral("Mehr Daten von bisheriger Einrichtung übernehmen"), settings));
        chkAktiv =
            &b.add(checkbox(QStringLiteral("chkAktiv"),
                            QStringLiteral("Kinder sofort in den aktiven Bestand übernehmen"), settings));
        // Hidden at first because it depends on chkMehrDaten, which starts unticked; the handler
        // connected below shows it.
        chkAktiv->setVisible(false);
        b.add(label(QStringLiteral("lblMehrDaten"),
                    QStringLiteral("In diesem Fall werden auch die Felder Anmeldedatum, Vertragsdatum, "
                                   "Austrittsdatum, Austrittsgrund, Symbol und Merkmale übernommen."),
                    settings));
        chkFadnr = &b.add(checkbox(QStringLiteral("chkFadnr"),
                                   QStringLiteral("Debitoren-/Finanzadressnummer übernehmen"), settings));
        // Hiding the box is not enough: importKinder looks at the tick and not at the visibility,
        // so a hidden but ticked chkAktiv would still add its letter. With both boxes ticked the
        // mode ends in "EA"; unticking chkMehrDaten takes away both letters.
        connect(chkMehrDaten, &QCheckBox::toggled, this, [this](bool on) {
            chkAktiv->setVisible(on);
            if (!on)
                chkAktiv->setChecked(false);
        });
        // The buttons come back in the order in which they are listed, and the connections below
        // rely on it: row[0] imports, row[1] cancels. Change the list and the indexes together.
        const QList<xbutton *> row =
            addButtonRow(lay, this,
                         {{QStringLiteral("cmdImport"), QStringLiteral("Kinder jetzt &importieren")},
                          {QStringLiteral("cmdAbbruch"), QStringLiteral("Abbruch"), QChar(), true}});
        connect(row[0], &QPushButton::clicked, this, [this] { importKinder(); });
        // Cancelling closes the form without touching ureturnvalue, so the value it was given
        // before stays.
        connect(row[1], &QPushButton::clicked, this, &xform::closeForm);
    }

    // The base opening first (rights), then the file: without children the form does not open.
    bool openWith(const QList<Value> &params) override { return xform::openWith(params) && prepareImport(); }

private:
    // Fills the dialog from the clipboard file and decides whether it opens. The result of MsgInfo
    // serves as the refusal, so one statement both tells the user and returns false.
    bool prepareImport()
    {
        // Two failures are told apart: opened is false when there was no file to read, while an
        // opened file that yields no lines gets a message of its own.
        const ClipboardChildren children = clipboardchildren();
        if (!children.opened)
            return MsgInfo(QStringLiteral("Es befinden sich keine Kinderdaten in der Ablage!"));
        if (children.lines.isEmpty())
            return MsgInfo(QStringLiteral("Es konnten keine Kinderdaten aus der Ablage eingelesen werden!"));
        lstKinder->addItems(children.lines);
        const int n = int(children.lines.size());
        // German needs its own wording for a single child. One line gives "des folgenden Kindes"
        // without a number; three lines give "Die Daten von folgenden 3 Kindern können importiert
        // werden:".
        lblHeader->setText(n == 1 ? QStringLiteral("Die Daten des folgenden Kindes können importiert werden:")
                                  : QStringLiteral("Die Daten von folgenden ") + QString::number(n) +
                                        QStringLiteral(" Kindern können importiert werden:"));
        // This box starts from the program option, unlike the other choices, which keep the state
        // the constructor gave them. The user's tick is not written back to the option here.
        chkFadnr->setChecked(opt::importfadnr());
        return true;
    }

    // Collects the ticked options as letters, runs the import and closes the dialog whatever the
    // result was; the caller learns it from the return value.
    void importKinder()
    {
        QString mode;
        // Takes mode by reference and appends to it, so the letters follow the order of the calls
        // below and not the order of ticking. Debtor number and groups ticked give "FG"; nothing
        // ticked leaves the string empty.
        const auto letter = [&mode](QCheckBox *box, QChar c) {
            if (box->isChecked())
                mode += c;
        };
        letter(chkFadnr, u'F');
        letter(chkBuchungen, u'B');
        letter(chkGruppen, u'G');
        letter(chkMehrDaten, u'E');
        letter(chkAktiv, u'A');
        // The result has to be stored before closeForm, since the closing form hands it back to
        // the caller.
        ureturnvalue = Value(importXmlKinder(mode, txtStichtag->value().toDate()));
        closeForm();
    }

    // Plain pointers without a delete: the widgets belong to their Qt parents and go with the
    // form.
    QLabel *lblHeader;
    QListWidget *lstKinder;
    xdatetextbox *txtStichtag;
    xcheckbox *chkBuchungen;
    xcheckbox *chkGruppen;
    xcheckbox *chkMehrDaten;
    xcheckbox *chkAktiv;
    xcheckbox *chkFadnr;
};

// Lists the staff members of "dm.txt" and pastes them with the chosen options.
class frmImportPersonal : public xform
{
public:
    // Built like the children's dialog but with its own options; here no box depends on another,
    // so no toggle handler is needed.
    frmImportPersonal()
    {
        lescapecloses = true;
        presetDialog(*this, QStringLiteral("frmImportPersonal"),
                     QStringLiteral("Personal aus Ablage einfügen"), Value(qint64(0)));
        setMinimumWidth(520);
        auto *lay = new QVBoxLayout(this);
        lblHeader = label(QStringLiteral("lblHeader"),
                          QStringLiteral("Die Daten von folgenden Personen können importiert werden:"), this);
        lay->addWidget(lblHeader);
        lstPersonen = new QListWidget(this);
        lstPersonen->setObjectName(QStringLiteral("lstPersonen"));
        lstPersonen->setSelectionMode(QAbstractItemView::NoSelection);
        lstPersonen->setFocusPolicy(Qt::NoFocus);
        lay->addWidget(lstPersonen, 1);
        lay->addWidget(label(QStringLiteral("lblSection"), QStringLiteral("Importeinstellungen"), this));
        auto *settings = new QWidget(this);
        lay->addWidget(settings);
        FormBuilder b(settings);
        txtStichtag = new xdatetextbox(QStringLiteral("txtStichtag"), settings);
        b.add(label(QStringLiteral("lblStichtag"),
                    QStringLiteral("Beginn der Anstellungen setzen zum Stichtag"), settings));
        b.add(txtStichtag);
        auto *always =
            checkbox(QStringLiteral("chkPersonal"), QStringLiteral("MitarbeiterInnen importieren"), settings);
        // Fixed on for the same reason as chkKinder in the children's dialog: the persons
        // themselves are always part of the import, and importPersonal does not read this box.
        always->setChecked(true);
        always->setEnabled(false);
        b.add(always);
        chkAnstellungen = &b.add(checkbox(QStringLiteral("chkAnstellungen"),
                                          QStringLiteral("Anstellungen importieren"), settings));
        chkGruppen = &b.add(checkbox(QStringLiteral("chkGruppen"),
                                     QStringLiteral("Gruppenzuordnungen importieren"), settings));
        chkTermine =
            &b.add(checkbox(QStringLiteral("chkTermine"), QStringLiteral("Fehlzeiten übernehmen"), settings));
        const QList<xbutton *> row =
            addButtonRow(lay, this,
                         {{QStringLiteral("cmdImport"), QStringLiteral("Personal jetzt &importieren")},
                          {QStringLiteral("cmdAbbruch"), QStringLiteral("Abbruch"), QChar(), true}});
        connect(row[0], &QPushButton::clicked, this, [this] { importPersonal(); });
        connect(row[1], &QPushButton::clicked, this, &xform::closeForm);
    }

    // The base opening first (rights), then the file: without persons the form does not open.
    bool openWith(const QList<Value> &params) override { return xform::openWith(params) && prepareImport(); }

private:
    // Fills the list and header from the staff file, or says why it cannot and returns false,
    // which makes openWith fail. No program option presets a box here.
    bool prepareImport()
    {
        const ClipboardChildren persons = clipboardstaff();
        if (!persons.opened)
            return MsgInfo(QStringLiteral("Es befinden sich keine Mitarbeiterdaten in der Ablage!"));
        if (persons.lines.isEmpty())
            return MsgInfo(
                QStringLiteral("Es konnten keine Mitarbeiterdaten aus der Ablage eingelesen werden!"));
        lstPersonen->addItems(persons.lines);
        const int n = int(persons.lines.size());
        // One person gets the singular sentence without a number; two give "Die Daten von
        // folgenden 2 Personen können importiert werden:".
        lblHeader->setText(n == 1 ? QStringLiteral("Die Daten der folgenden Person können importiert werden:")
                                  : QStringLiteral("Die Daten von folgenden ") + QString::number(n) +
                                        QStringLiteral(" Personen können importiert werden:"));
        return true;
    }

    // The letters belong to importXmlMitarb alone and must not be mixed up with those of the
    // children's import: "A" stands for the employments here but for chkAktiv there. Employments
    // and absences ticked give "AT".
    void importPersonal()
    {
        QString mode;
        if (chkAnstellungen->isChecked())
            mode += u'A';
        if (chkGruppen->isChecked())
            mode += u'G';
        if (chkTermine->isChecked())
            mode += u'T';
        ureturnvalue = Value(importXmlMitarb(mode, txtStichtag->value().toDate()));
        closeForm();
    }

    // As in the children's dialog, the fields hold only the widgets that are needed after
    // construction; Qt's parents own them.
    QLabel *lblHeader;
    QListWidget *lstPersonen;
    xdatetextbox *txtStichtag;
    xcheckbox *chkAnstellungen;
    xcheckbox *chkGruppen;
    xcheckbox *chkTermine;
};

} // namespace

// The strings are the keys under which callers ask for the operations, so their mixed spelling has
// to stay as it is. Exports return an empty Value, whereas the procedure imports pass on the
// result of the function they call.
void registerClipboardForms(FormFactory &factory)
{
    // QList::value(0) gives a default Value when the caller passed no parameter, where at(0) or
    // [0] would be out of range.
    addProcedure(factory, QStringLiteral("exportxmlkinder"), [](const QList<Value> &p) {
        exportxmlkinder(p.value(0).toString());
        return Value();
    });
    // Takes its parameter as a number, unlike the other exports here, which take text.
    addProcedure(factory, QStringLiteral("kind2xml"), [](const QList<Value> &p) {
        kind2xml(p.value(0).toInt());
        return Value();
    });
    addProcedure(factory, QStringLiteral("exportXMLGruppen"), [](const QList<Value> &p) {
        exportXMLGruppen(p.value(0).toString());
        return Value();
    });
    // The parameters are ignored, so a caller may pass none.
    addProcedure(factory, QStringLiteral("importXmlGruppen"),
                 [](const QList<Value> &) { return Value(importXmlGruppen()); });
    addProcedure(factory, QStringLiteral("exportXMLFunktionen"), [](const QList<Value> &p) {
        exportXMLFunktionen(p.value(0).toString());
        return Value();
    });
    addProcedure(factory, QStringLiteral("importXmlFunktionen"),
                 [](const QList<Value> &) { return Value(importXmlFunktionen()); });
    addProcedure(factory, QStringLiteral("exportxmlmitarb"), [](const QList<Value> &p) {
        exportxmlmitarb(p.value(0).toString());
        return Value();
    });
    // The dialogs are real windows and go through registerForm; from there openWith decides
    // whether they appear.
    registerForm<frmImportKinder>(factory, QStringLiteral("frmImportKinder"));
    registerForm<frmImportPersonal>(factory, QStringLiteral("frmImportPersonal"));
}

} // namespace kita
