/*
 * Asks for a period and a kind of day and passes the answer on as one string: a code letter and
 * two dates, joined by "#". select() makes and runs the dialog, ok() checks the input and builds
 * the string, and parseautomengenpar() takes it apart again for the caller. The string is the sole
 * link between the two ends, so its order, separator and date format must change in both together.
 */
#include "fees/forms/automengen.h"

#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "util/dates.h"
#include "util/messages.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kita {

frmsetautomengenpar::frmsetautomengenpar()
{
    presetDialog(*this, QStringLiteral("frmsetautomengenpar"),
                 QStringLiteral("Mengen aus Anwesenheitsliste ermitteln"), Value(QString()));
    lautocenter = true;
    auto *lay = new QVBoxLayout(this);
    lblText = new QLabel(
        QStringLiteral("Bitte wählen Sie den gewünschten Zeitraum innerhalb eines Kitajahres an."), this);
    lblText->setObjectName(QStringLiteral("lblText"));
    lblText->setWordWrap(true);
    lay->addWidget(lblText);
    auto *grid = new QGridLayout;
    lay->addLayout(grid);
    txtVon = new xdatetextbox(QStringLiteral("txtVon"), this);
    txtBis = new xdatetextbox(QStringLiteral("txtBis"), this);
    grid->addWidget(new QLabel(QStringLiteral("Zeitraum"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("von"), this), 0, 1);
    grid->addWidget(txtVon, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("bis"), this), 0, 3);
    grid->addWidget(txtBis, 0, 4);
    txtVon->setValue(Value(QDate()));
    txtBis->setValue(Value(QDate()));
    optArt = new xoptiongroup(QStringLiteral("optArt"),
                              {QStringLiteral("Anwesenheit der Kinder im angegebenen Zeitraum"),
                               QStringLiteral("entschuldigte Abwesenheit im angegebenen Zeitraum")},
                              this);
    optArt->setTitle(QStringLiteral("Menge ergibt sich aus:"));
    optArt->setValue(Value(qint64(1)));
    lay->addWidget(optArt);
    lay->addStretch(1);
    OkCancelRow row;
    row.cancel.name = QStringLiteral("cmdAbbruch");
    row.cancel.caption = QStringLiteral("Abbruch");
    const OkCancel b = addOkCancel(lay, this, row);
    cmdOK = b.ok;
    cmdAbbruch = b.cancel;
    connect(cmdOK, &QPushButton::clicked, this, [this] { ok(); });
    connect(cmdAbbruch, &QPushButton::clicked, this, &xform::closeForm);
}

QString frmsetautomengenpar::select()
{
    auto *f = new frmsetautomengenpar;
    // A dialog whose Init fails is not opened, so it is deleted here. The caller then gets the
    // same empty string as after a cancel.
    if (!f->Init()) {
        delete f;
        return QString();
    }
    return f->openWindow().toString();
}

void frmsetautomengenpar::ok()
{
    txtVon->left();
    txtBis->left();
    const QDate von = txtVon->value().toDate(), bis = txtBis->value().toDate();
    if (!von.isValid() || !bis.isValid()) {
        MsgInfo(QStringLiteral("Bitte geben Sie eine vollständigen Zeitraum an!"));
        return;
    }
    if (bis < von) {
        MsgInfo(QStringLiteral("Das Ende des Zeitraums kann icht vor dem Beginn liegen!"));
        return;
    }
    // The beginnings of the two Kita years are compared, not the calendar years of von and bis
    // themselves.
    if (getbeginnofkitajahr(von).year() != getbeginnofkitajahr(bis).year()) {
        MsgInfo(QStringLiteral("Der Zeitraum muss innerhalb eines Kitajahres liegen!"));
        return;
    }
    // Choice 2 gives "e", every other value "+". With the preset choice 1, 3 to 14 March 2025
    // becomes "+#03.03.2025#14.03.2025".
    const QChar art = optArt->value().toInt() == 2 ? u'e' : u'+';
    ureturnvalue = Value(QString(art) + u'#' + fd4(von) + u'#' + fd4(bis));
    closeForm();
}

// An empty result splits into one part and fails at the count. The fields of par are filled before
// the last check, so they mean nothing after false. The order of the dates is not checked again
// here.
bool parseautomengenpar(const QString &result, AutoMengenPar *par)
{
    const QStringList parts = result.split(u'#');
    if (parts.size() != 3 || parts[0].size() != 1)
        return false;
    par->art = parts[0].at(0);
    par->von = QDate::fromString(parts[1], QStringLiteral("dd.MM.yyyy"));
    par->bis = QDate::fromString(parts[2], QStringLiteral("dd.MM.yyyy"));
    return (par->art == u'+' || par->art == u'e') && par->von.isValid() && par->bis.isValid();
}

} // namespace kita
