// The lists of the SEPA mandates, payments and runs, and the pick of a run.

#include "sepa/forms/sepaforms_p.h"
#include "sepa/forms/sepapages.h"
#include "sepa/xsepa.h"
#include "ui/criteria.h"
#include "ui/forms/commandpanel.h"
#include "ui/forms/controls.h"
#include "ui/forms/selectform.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/formsregistry.h"
#include "ui/selectdefinitions.h"
#include "ui/xformlogic.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/options.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTreeWidget>

namespace kita {

namespace {

// The criterion of a date range on one field.
SelectCriterion periodCriterion(xselectform &f, const QString &name, const QString &caption,
                                const QString &field)
{
    // Both date boxes sit in one row widget, since addCriterion takes a single widget per
    // criterion. The name goes to the row, and the boxes add "Von" and "Bis" to it.
    auto *row = new QWidget(&f);
    row->setObjectName(name);
    auto *lay = new QHBoxLayout(row);
    lay->setContentsMargins(0, 0, 0, 0);
    auto *von = new xdatetextbox(name + QStringLiteral("Von"), row);
    auto *bis = new xdatetextbox(name + QStringLiteral("Bis"), row);
    lay->addWidget(new QLabel(QStringLiteral("von"), row));
    lay->addWidget(von);
    lay->addWidget(new QLabel(QStringLiteral("bis"), row));
    lay->addWidget(bis);
    auto c = std::make_unique<xperiodcriterion>(name, field);
    c->cwherefield = field;
    // The plain pointer is taken before the move, because c is empty afterwards. The form's
    // criterion then owns the object, and the first callback reaches it through raw.
    xperiodcriterion *raw = c.get();
    return f.addCriterion(
        row, caption, std::move(c),
        [raw, von, bis] {
            // Copies what the user entered into the criterion; an empty box gives a null date for
            // that end of the range. The second callback clears both boxes again.
            raw->from = von->value().toDate();
            raw->to = bis->value().toDate();
        },
        [von, bis] {
            von->setValue(Value(QDate()));
            bis->setValue(Value(QDate()));
        });
}

// The run number: the text of the box nr, placed in the select area as widget.
SelectCriterion runNumberCriterion(xselectform &f, QWidget *widget, xtextbox *nr, const QString &caption)
{
    // The widget and the box are separate parameters so the box may sit inside a larger row.
    // runListCriteria has no such row and passes the same box for both.
    auto c = std::make_unique<xstextcriterion>(QStringLiteral("txtSepaNr"), QStringLiteral("a.sepanr"));
    c->cwherefield = QStringLiteral("a.sepanr");
    c->cwherefieldtype = QStringLiteral("N");
    xstextcriterion *raw = c.get();
    return f.addCriterion(
        widget, caption, std::move(c), [raw, nr] { raw->text = nr->text(); }, [nr] { nr->clear(); });
}

// The criteria of a list of runs: their execution date and their number.
void runListCriteria(xselectform &f)
{
    periodCriterion(f, QStringLiteral("txtDatum"), QStringLiteral("Ausführungsdatum"),
                    QStringLiteral("a.datum"));
    auto *nr = new xtextbox(QStringLiteral("txtSepaNr"), &f);
    runNumberCriterion(f, nr, nr, QStringLiteral("SEPA-Nr."));
}

SelectCriterion textCriterion(xselectform &f, const QString &name, const QString &caption,
                              const QString &field)
{
    return f.addText(name, caption, field).like();
}

// The mandate, payment and run lists share their set-up and show neither the
// list's New nor its Edit button.
class sepaList : public xselectform
{
public:
    // The module id goes to the form and to its list module slm, and the two must agree. Both
    // flags are set here, so the derived lists add just their criteria and their editor.
    sepaList(const QString &name, const QString &title, const QString &moduleId) : xselectform(name, name)
    {
        setWindowTitle(title);
        cmoduleid = moduleId;
        slm->cmoduleid = moduleId;
        linitialselect = true;
        lrefreshonactive = true;
    }

    bool Init(bool skipAfterInit = false) override
    {
        // The base class comes first and a failure ends here. The buttons are looked at afterwards
        // and tested for null, as a form may come without them.
        if (!xselectform::Init(skipAfterInit))
            return false;
        if (cmdNew)
            cmdNew->hide();
        if (cmdDsEdit)
            cmdDsEdit->hide();
        return true;
    }
};

class dsfSMandate : public sepaList
{
public:
    dsfSMandate()
        : sepaList(QStringLiteral("dsfSMandate"), QStringLiteral("SEPA Lastschriftmandate"), kPaymentRights)
    {
        // Names the form in which a mandate of the list is opened.
        slm->ceditform = QStringLiteral("demSMandat");
        periodCriterion(*this, QStringLiteral("txtErstellt"), QStringLiteral("Erstellt"),
                        QStringLiteral("a.gueltigab"));
        textCriterion(*this, QStringLiteral("txtReferenz"), QStringLiteral("Mandatsreferenz"),
                      QStringLiteral("a.referenz"));
        textCriterion(*this, QStringLiteral("txtZahler"), QStringLiteral("Zahlungspfichtiger"),
                      QStringLiteral("b.fname"));
    }
};

// ---------------------------------------------------------------- run lists

class dsfsepa : public sepaList
{
public:
    dsfsepa() : sepaList(QStringLiteral("dsfsepa"), QStringLiteral("SEPA-Läufe"), kPaymentRights)
    {
        runListCriteria(*this);
        // An editor that does nothing: opening a row of this list has no effect, as a run is not
        // edited here.
        slm->editor = [](const QString &, const Value &, bool) {};
    }
};

// The pick of one run: double-click or "Übernehmen" hands back its number; runs can
// be removed here, and in central mode their cover sheets printed again.
class dpfSEPA : public xselectform
{
public:
    dpfSEPA() : xselectform(QStringLiteral("dpfSEPA"), QStringLiteral("dpfSEPA"), true)
    {
        setWindowTitle(QStringLiteral("SEPA-Lauf auswählen"));
        cmoduleid = kPaymentRights;
        // Set by hand because this class does not derive from sepaList; allowed() in reprint
        // belongs to the same form.
        slm->cmoduleid = cmoduleid;
        linitialselect = true;
        runListCriteria(*this);
        auto *remove = cmp->addbutton(QStringLiteral("cmdDsDelete"), QStringLiteral("&Entfernen"));
        connect(remove, &QPushButton::clicked, this, [this] { slm->delete_(); });
        cmdBegleitzettel =
            cmp->addbutton(QStringLiteral("cmdDsBegleitzettel"), QStringLiteral("&Begleitzettel"),
                           QStringLiteral("Begleitzettel-Druck für gewählten SEPA-Lauf wiederholen "));
        connect(cmdBegleitzettel, &QPushButton::clicked, this, [this] { reprint(); });
        // Cover sheets exist in central mode, which the letter Z in the option stands for in
        // either case: "lz" shows the button, "L" hides it.
        cmdBegleitzettel->setVisible(opt::dtamode.value().toString().toUpper().contains(u'Z'));
    }

    bool Init(bool skipAfterInit = false) override
    {
        // Nothing below may touch the list if the base class could not set up the form.
        if (!xselectform::Init(skipAfterInit))
            return false;
        // Several runs may be marked for removal; the pick takes the current one.
        slm->lstList->setSelectionMode(QAbstractItemView::ExtendedSelection);
        slm->lautofocus = false;
        return true;
    }

private:
    // Prints the cover sheets of one run again. Right, selection and confirmation are checked in
    // this order, and the first one that fails ends the method without printing.
    void reprint()
    {
        // The button stays visible without the right, so the right is checked on the click and its
        // lack is explained.
        if (!allowed(u'e')) {
            MsgOk(noRightText());
            return;
        }
        // The list allows several marked rows for the sake of removal, but a reprint needs exactly
        // one. None and several therefore get separate messages.
        const QList<Value> keys = slm->markedKeys();
        if (keys.isEmpty()) {
            MsgInfo(dataIdMessage(QStringLiteral("za"), QStringLiteral("_noentryselected")));
            return;
        }
        if (keys.size() > 1) {
            MsgInfo(QStringLiteral("Bitte markieren Sie genau einen SEPA-Lauf!"));
            return;
        }
        if (!MsgYesNo(QStringLiteral(
                "Wollen Sie für den markierten SEPA-Lauf den Druck des/der Begleitzettel wiederholen?")))
            return;
        // A fresh writer is enough, because the run is given by its number and nothing is carried
        // over from an assistant.
        xsepa writer;
        // False means that nothing could be printed for this run, and the user is told so.
        if (!writer.printallbegleitzettel(keys.first().toInt()))
            MsgInfo(
                QStringLiteral("Der Begleitzettel kann für diesen SEPA-Lauf nicht mehr gedruckt werden!"));
    }

    QPushButton *cmdBegleitzettel;
};

} // namespace

void registerSepaListForms(FormFactory &factory)
{
    // The three lists take no start argument, unlike the file assistant. The names given here are
    // the ones the forms are opened by.
    registerForm<dsfSMandate>(factory, QStringLiteral("dsfSMandate"));
    registerForm<dsfsepa>(factory, QStringLiteral("dsfsepa"));
    registerForm<dpfSEPA>(factory, QStringLiteral("dpfSEPA"));
}

} // namespace kita
