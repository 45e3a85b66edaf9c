// The removal dialog of an address: mark as dropped, or delete for good.

#include "children/addressmerge.h"
#include "children/childbos.h"
#include "children/forms/addressforms.h"
#include "data/connection.h"
#include "data/cursors.h"
#include "data/datareader.h"
#include "data/odbc.h"
#include "ui/criteria.h"
#include "ui/forms/addresscontrols.h"
#include "ui/forms/bankcontrols.h"
#include "ui/forms/combos.h"
#include "ui/forms/commandpanel.h"
#include "ui/forms/criteriawidgets.h"
#include "ui/forms/emform.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/itemseditbox.h"
#include "ui/forms/selectform.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/forms/smallboxes.h"
#include "ui/formsregistry.h"
#include "util/appcontext.h"
#include "util/globals.h"
#include "util/messages.h"
#include "util/prompter.h"

#include <QLabel>
#include <QVBoxLayout>

namespace kita {

namespace {

// The removal dialog: mark as dropped with date and reason, or delete for good.
class frmadrdelarv : public xform
{
public:
    // The buttons answer through ureturnvalue: "A#date#reason" to mark as dropped, "D" to delete.
    // Abbruch leaves the value that presetDialog was given, so the caller can tell the three apart
    // from the text alone.
    explicit frmadrdelarv(const QString &address)
    {
        lescapecloses = true;
        presetDialog(*this, QStringLiteral("frmadrdelarv"), QStringLiteral("Adresse entfernen"),
                     Value(QString()));
        auto *lay = new QVBoxLayout(this);
        auto *c = new xinputcontainer(this);
        lay->addWidget(c);
        FormBuilder b(c);
        auto *adr = new QLabel(address, c);
        adr->setObjectName(QStringLiteral("lblAdresse"));
        b.field(QStringLiteral("Adresse:"), adr);
        auto *text =
            new QLabel(QStringLiteral("Sie können die oben genannte Adresse als Wegfall markieren oder "
                                      "die Daten unwiederbringlich löschen. "),
                       c);
        text->setWordWrap(true);
        b.add(text);
        auto *note = new QLabel(
            QStringLiteral("Ist eine Adresse als Arzt oder Mitarbeiter noch zugeordnet, so kann diese nicht "
                           "gelöscht werden."),
            c);
        note->setWordWrap(true);
        b.add(note);
        txtDatum = new xdatetextbox(QStringLiteral("txtWegfallam"), c);
        // Today is offered as the date of the drop; the user may change it before confirming.
        txtDatum->setValue(Value(appContext().today()));
        b.field(QStringLiteral("Wegfall am"), txtDatum);
        txtGrund = new xtextbox(QStringLiteral("txtGrund"), c);
        b.field(QStringLiteral("Grund"), txtGrund);
        // The handlers below address the buttons by position, in the order of this list.
        // Reordering the entries without the connects would put deletion behind the wrong caption.
        const QList<xbutton *> row =
            addButtonRow(lay, this,
                         {{QStringLiteral("cmdWegfall"), QStringLiteral("&Wegfall")},
                          {QStringLiteral("cmdLoeschen"), QStringLiteral("&Löschen")},
                          {QStringLiteral("cmdCancel"), QStringLiteral("Abbruch"), QChar(), true}});
        connect(row[0], &QPushButton::clicked, this, [this] {
            // The result is set before the form closes. With 5 March 2024 and the reason " Umzug "
            // it becomes "A#05.03.2024#Umzug": day and month always have two digits and the reason
            // is trimmed.
            ureturnvalue = Value(QStringLiteral("A#") +
                                 txtDatum->value().toDate().toString(QStringLiteral("dd.MM.yyyy")) + u'#' +
                                 txtGrund->text().trimmed());
            closeForm();
        });
        connect(row[1], &QPushButton::clicked, this, [this] {
            // Deletion carries neither date nor reason, whatever the two fields hold.
            ureturnvalue = Value(QStringLiteral("D"));
            closeForm();
        });
        connect(row[2], &QPushButton::clicked, this, [this] { closeForm(); });
    }

private:
    xdatetextbox *txtDatum;
    xtextbox *txtGrund;
};

} // namespace

// Walks through the marked rows of the list one by one and opens the removal dialog for each, so
// every address can get a different answer. who supplies the text shown for a key and must be set,
// since it is called unchecked; take is an optional filter, and an empty one lets every key
// through.
void removemarkedaddresses(xselectform &list, const QString &none,
                           const std::function<QString(const Value &)> &who,
                           const std::function<bool(const Value &)> &take)
{
    // The keys are fetched once into a local list, so the loop does not depend on what happens to
    // the marks while addresses are removed.
    const QList<Value> keys = list.slm->markedKeys();
    if (keys.isEmpty()) {
        MsgInfo(none);
        return;
    }
    for (const Value &k : keys) {
        // A key that take turns down is skipped before its dialog opens; the remaining keys still
        // get their turn.
        if (take && !take(k))
            continue;
        // The argument list has to match the constructor of the form registered under this name:
        // one text, the address to show.
        const QString answer =
            formsRegistry().doform(QStringLiteral("frmadrdelarv"), {Value(who(k))}).toString();
        QString error;
        // The answer is passed on as it came, also after Abbruch. A failure is shown only when it
        // brings a text, and it does not stop the loop: the next marked address is still asked
        // about.
        if (!applyaddressremoval(k.toInt(), answer, &error) && !error.isEmpty())
            MsgInfo(error);
    }
}

// Builds the display name "surname, first name". Name "Muster" and first name "Eva" give "Muster,
// Eva"; with a blank first name it stays "Muster", without the comma.
QString addressname(const Value &adrnr)
{
    QueryResult r;
    // Only the name a question shows: without it (the reader told why) the question still asks.
    std::ignore = readDataRows(QStringLiteral("ad"), QStringLiteral("%d\\adressen a"),
                               QStringLiteral("a.name, a.vorname"), QStringLiteral("a.adrnr = ?"), {adrnr},
                               QString(), r);
    // Covers an unknown number as well as a failed read, because the outcome of the read is
    // dropped above.
    if (r.isEmpty())
        return QString();
    QString who = r.rows.at(0).at(0).toString().trimmed();
    if (const QString first = r.rows.at(0).at(1).toString().trimmed(); !first.isEmpty())
        who += QStringLiteral(", ") + first;
    return who;
}

void detail::registerAddressRemovalForm(FormFactory &factory)
{
    // removemarkedaddresses() asks for the form by this very name, so both strings have to change
    // together.
    registerForm<frmadrdelarv, QString>(factory, QStringLiteral("frmadrdelarv"));
}

} // namespace kita
