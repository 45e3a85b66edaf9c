// The address book: the numbers its forms hand back, the categories of an address,
// and the registration of its forms (one file each beside this one).

#include "children/forms/addressforms.h"

#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "util/appcontext.h"
#include "util/options.h"

#include <QTimer>
#include <QWidget>

namespace kita {

// These globals keep their value for the whole run of the program, so a number left by one form is
// still there when the next one opens. Resetting to 0 before opening is what lets an opener tell a
// new choice from an old one.
qint64 gnAdrNr = 0;
qint64 gnArztNr = 0;
qint64 gnFachdienstNr = 0;
qint64 gnArbGebNr = 0;

void postcodeRow(FormBuilder &b, QWidget *parent)
{
    auto *lkz = new xtextbox(QStringLiteral("txtLkz"), parent);
    lkz->controlsource = QStringLiteral("lkz");
    lkz->countrycode();
    auto *plz = new xtextbox(QStringLiteral("txtPlz"), parent);
    plz->controlsource = QStringLiteral("plz");
    auto *ort = new xtextbox(QStringLiteral("txtWohnort"), parent);
    ort->controlsource = QStringLiteral("wohnort");
    b.row(QStringLiteral("LKZ-PLZ, Ort"), {{lkz, 1}, {plz, 2}, {ort, 6}}, QStringLiteral("ctPlzOrt"));
}

QString categoriesShown(const QString &stored)
{
    // Blank parts are dropped, which also absorbs the outer semicolons of the stored form: ";A;B;"
    // splits into "", "A", "B", "" and comes out as "A; B".
    QStringList items;
    for (const QString &i : stored.split(u';'))
        if (!i.trimmed().isEmpty())
            items << i.trimmed();
    return items.join(QStringLiteral("; "));
}

QString categoriesStored(const QString &shown)
{
    // Each name brings its leading semicolon and the last one is closed below, so "A; B" becomes
    // ";A;B;" with every name delimited on both sides. Repeated names are kept.
    QString out;
    for (const QString &i : shown.split(u';'))
        if (!i.trimmed().isEmpty())
            out += u';' + i.trimmed();
    // Without any name the result stays empty instead of becoming a lone ";".
    return out.isEmpty() ? out : out + u';';
}

// The employer option is on.
bool detail::employersOn()
{
    return opt::arbeitgeber();
}

void detail::focusnew(QWidget *box)
{
    box->setFocus();
    // The zero timer fires once control is back in the event loop, repeating the focus after the
    // current opening code has run. With the box as context object, the call is dropped if the box
    // is destroyed first.
    QTimer::singleShot(0, box, [box] { box->setFocus(); });
}

void registerAddressForms(FormFactory &factory)
{
    detail::registerAddressEditForms(factory);
    detail::registerAddressLists(factory);
    detail::registerGuardianRelationForm(factory);
    detail::registerAddressSelectForm(factory);
    detail::registerAddressPickList(factory);
    detail::registerAddressRemovalForm(factory);
    detail::registerGroupForms(factory);
    detail::registerMergeForms(factory);
    detail::registerMunicipalForms(factory);
    detail::registerLookupForms(factory);
    detail::registerAddressBatchForms(factory);
}

} // namespace kita
