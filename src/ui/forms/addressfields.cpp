/*
 * Builds the widgets that the edit forms of an address have in common and binds them to their data
 * fields; two further functions put an address on the clipboard and add search criteria to a
 * select form. No state is kept between calls: the widgets are created under the given parent or
 * frame and handed back by return value or through the caller's lists, so the form can go on
 * configuring them. Functions that take a FormBuilder also place their widgets, in the order they
 * are created, while the others leave the placing to the caller.
 */
#include "ui/forms/addressfields.h"

#include "data/record.h"
#include "ui/forms/addresscontrols.h"
#include "ui/forms/combos.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/itemseditbox.h"
#include "ui/forms/selectform.h"
#include "ui/forms/smallboxes.h"
#include "ui/statuscontrol.h"
#include "util/escape.h"
#include "util/messages.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QPushButton>
#include <tuple>

namespace kita {

xitemseditbox *categoriesbox(QWidget *parent)
{
    auto *box = new xitemseditbox(QStringLiteral("txtKategorien"), parent);
    box->category = QStringLiteral("%d\\kategori");
    box->catid = QStringLiteral("kg");
    box->tableid = QStringLiteral("ad");
    box->field = QStringLiteral("kategorien");
    box->m_cdsid = QStringLiteral("ad");
    box->cdsfield = QStringLiteral("kategorien");
    box->caption = QStringLiteral("Kategorien");
    box->captionnew = QStringLiteral("Neue Kategorie");
    box->text->setReadOnly(true);
    box->cmdPickItems->setText(QStringLiteral("Auswahl"));
    return box;
}

// The row member stays null here, since the boxes go straight under the given parent;
// salutationrow passes its own row widget as that parent and fills the member in itself.
SalutationRow salutationboxes(QWidget *parent, bool nodefault)
{
    SalutationRow s;
    s.anrede = new xvarcombobox(QStringLiteral("cboAnrede"), parent, QStringLiteral("anrede"));
    // The id of the list and the bound field differ for the title: the entries come from
    // "adrtitel", the value belongs to the field "titel".
    s.titel = new xvarcombobox(QStringLiteral("cboTitel"), parent, QStringLiteral("adrtitel"));
    for (auto [box, field] : {std::pair{s.anrede, "anrede"}, std::pair{s.titel, "titel"}}) {
        box->m_cdsid = QStringLiteral("ad");
        box->cdsfield = QString::fromLatin1(field);
        box->setEditable(true);
        if (nodefault)
            box->noDefault();
    }
    return s;
}

SalutationRow salutationrow(QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("AnredeTitel"));
    SalutationRow s = salutationboxes(row, false);
    s.row = row;
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    // The stretch factors divide spare width 3 to 2 in favour of the salutation.
    h->addWidget(s.anrede, 3);
    h->addWidget(s.titel, 2);
    return s;
}

void copyaddress(const Record &r)
{
    const auto v = [&r](const char *field) { return r.value(QString::fromLatin1(field)); };
    QStringList lines{v("anrede").toString().trimmed(), formatName(v("titel"), v("vorname"), v("name")),
                      v("strasse").toString().trimmed(), FormatOrt(v("lkz"), v("plz"), v("wohnort"))};
    // An empty string equals QString(), so this drops the lines without content: with no
    // salutation and no street, two lines are left instead of four with gaps.
    lines.removeAll(QString());
    QApplication::clipboard()->setText(lines.join(u'\n'));
    setStatusBarText(QStringLiteral("Adresse in Zwischenablage übernommen"));
}

void phonerows(FormBuilder &b, QWidget *frame, QList<xtxtteltyp *> &types, QList<xtextbox *> &numbers,
               const PhoneRowsSetup &setup)
{
    for (const auto &[n, kind] : {std::pair{1, "Tel-Arbeit"}, std::pair{2, "Handy"}}) {
        auto *type = new xtxtteltyp(QStringLiteral("txtTelTyp") + QString::number(n),
                                    QString::fromLatin1(kind), frame);
        // The place of the type within the address's field of types, counted from 1.
        type->nfieldidx = n;
        // Without a bound field the box takes no part in reading or writing the record; the form
        // has to fill and collect the types itself.
        if (!setup.boundTypes)
            type->cdsfield.clear();
        if (setup.typeLength > 0)
            type->setMaxLength(setup.typeLength);
        if (setup.typeTabStop)
            type->setFocusPolicy(Qt::StrongFocus);
        // Measured on the same sample text for both rows, so the two number boxes start at the
        // same position.
        type->setFixedWidth(type->fontMetrics().horizontalAdvance(QStringLiteral("Tel-Arbeit___")));
        auto *number = new xtextbox(QStringLiteral("txtVarTel") + QString::number(n), frame);
        number->maxLen(50);
        // An empty std::function must not be connected, as calling it would throw. textEdited
        // reports typing only, so filling the boxes with setText does not count as an edit. The
        // frame as context ends the connections when it is destroyed.
        if (setup.edited) {
            QObject::connect(type, &QLineEdit::textEdited, frame, setup.edited);
            QObject::connect(number, &QLineEdit::textEdited, frame, setup.edited);
        }
        if (setup.fullWidth) {
            b.row(QString(), {type, {number, 1}});
        } else {
            // The builder gets one widget for its field column, so type and number move from the
            // frame into a common row widget.
            auto *row = new QWidget(frame);
            auto *l = new QHBoxLayout(row);
            l->setContentsMargins(0, 0, 0, 0);
            type->setParent(row);
            number->setParent(row);
            l->addWidget(type);
            l->addWidget(number, 1);
            b.field(QString(), row);
        }
        // Both lists grow in step: the type and the number of a row have the same index, provided
        // the caller passes lists of equal length.
        types << type;
        numbers << number;
    }
}

NameBoxes namerows(FormBuilder &b, QWidget *frame, const NameRowsSetup &setup)
{
    NameBoxes n;
    // The two values give the order of the boxes. With firstNameFirst false they are {true,
    // false}, so the name comes first; with true they are {false, true} and the first name leads.
    for (const bool isName : {!setup.firstNameFirst, setup.firstNameFirst}) {
        auto *box = new xtextbox(isName ? QStringLiteral("txtName") : QStringLiteral("txtVorname"), frame);
        box->controlsource = isName ? QStringLiteral("name") : QStringLiteral("vorname");
        box->maxLen(setup.length);
        if (isName) {
            b.required(b.field(QStringLiteral("Name"), box),
                       QStringLiteral("Bitte geben Sie einen Namen an!"));
            n.name = box;
        } else {
            // The form's callback receives the finished box and returns the widget to place, which
            // therefore has to contain the box.
            b.field(QStringLiteral("Vorname"), setup.firstNameRow ? setup.firstNameRow(*box) : box);
            n.vorname = box;
        }
        // The lambda holds its own copy of the callback, because setup may be a temporary that is
        // gone when the check runs. A blank name ends the check before the callback, so changed
        // never receives a name of spaces only.
        box->check([isName, changed = setup.changed](InputControl &c) {
            if (isName && c.value().toString().trimmed().isEmpty())
                return MsgInfo(QStringLiteral("Bitte geben Sie einen Namen an!"));
            if (changed && c.valuechanged())
                changed(isName, c.value().toString());
            return true;
        });
    }
    return n;
}

xadressfinder &namefinder(FormBuilder &b, QWidget *frame, int length, std::function<void(qint64 adrnr)> taken)
{
    auto &finder = b.field(QStringLiteral("Name"), new xadressfinder(QStringLiteral("txtAdresse"), frame));
    finder.leditmode = true;
    finder.lalwaysselect = true;
    finder.cpicklistform = QStringLiteral("dpfAdressen");
    finder.txtName->setMaxLength(length);
    finder.txtVorname->setMaxLength(length);
    // The requirement is set on the name box alone, so the first name may stay empty.
    b.required(*finder.txtName, QStringLiteral("Bitte geben Sie einen Namen an!"));
    finder.onadresschanged = std::move(taken);
    return finder;
}

xplzorttextbox *placebox(QWidget *parent, const QString &name, bool wide)
{
    auto *ort = new xplzorttextbox(name, parent);
    // The width follows the box's own font through a long sample text, instead of a fixed number
    // of pixels.
    if (wide)
        ort->setMinimumWidth(
            ort->fontMetrics().horizontalAdvance(QStringLiteral("D - 86150 Augsburg-Haunstetten")));
    ort->bindFields(QStringLiteral("lkz"), QStringLiteral("plz"), QStringLiteral("wohnort"));
    return ort;
}

QList<xemailtextbox *> mailfields(FormBuilder &b, QWidget *frame)
{
    QList<xemailtextbox *> boxes;
    // The order here is the order in the returned list: index 0 is bound to email, index 1 to
    // email2.
    for (const auto &[name, caption, field] :
         {std::tuple{"txtEMail", "E-Mail", "email"}, std::tuple{"txtEMail2", "E-Mail 2", "email2"}}) {
        auto *mail =
            &b.field(QString::fromUtf8(caption), new xemailtextbox(QString::fromLatin1(name), frame));
        mail->setField(QString::fromLatin1(field));
        boxes << mail;
    }
    return boxes;
}

void addresscriteria(xselectform &f)
{
    // The field names carry the prefix "a.", so the form's query must use "a" as the alias of the
    // address table.
    f.addText(QStringLiteral("txtCaName"), QStringLiteral("Name"), QStringLiteral("a.name")).beginsWith();
    f.addText(QStringLiteral("txtCaVorname"), QStringLiteral("Vorname"), QStringLiteral("a.vorname"))
        .beginsWith();
    f.addText(QStringLiteral("txtCaStrasse"), QStringLiteral("Strasse"), QStringLiteral("a.strasse")).like();
    // Three criteria share one row and the caption of the first. A braced list is evaluated from
    // left to right, so they are also added in the order country, postcode, town.
    f.row({f.addText(QStringLiteral("txtCaLkz"), QStringLiteral("Wohnort"), QStringLiteral("a.lkz")),
           f.addText(QStringLiteral("txtCaPlz"), QString(), QStringLiteral("a.plz")),
           f.addText(QStringLiteral("txtCaWohnort"), QString(), QStringLiteral("a.wohnort")).like()});
}

} // namespace kita
