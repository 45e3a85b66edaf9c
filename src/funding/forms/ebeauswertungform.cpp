/*
 * Builds the dialog that picks year, months and filters and hands them to a boEBEAuswertung
 * object, which does the evaluation itself. The constructor creates the controls and connections;
 * Init then makes the evaluation object and sets the starting values. Choosing another year
 * refills both month lists through setmonate. The start button runs startauswertung, which first
 * copies the choices with setauswertparams and goes on only when that returns true.
 */
#include "funding/forms/ebeauswertungform.h"

#include "funding/ebeauswertung.h"
#include "ui/forms/combos.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "util/dates.h"
#include "util/messages.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kita {

frmebeauswertung::frmebeauswertung()
{
    presetDialog(*this, QStringLiteral("frmebeauswertung"),
                 QStringLiteral("Auswertung für Elternbeitragsersatzmonate"));
    cmoduleid = QStringLiteral("abrech");
    auto *lay = new QVBoxLayout(this);
    auto *info =
        new QLabel(QStringLiteral("Sie können hier eine Auswertung der Elternbeiträge für Kinder und "
                                  "Monate machen, in denen die Elternbeitragserstattung in Anspruch "
                                  "genommen wurde."),
                   this);
    info->setWordWrap(true);
    lay->addWidget(info);
    auto *grid = new QGridLayout;
    lay->addLayout(grid);
    grid->addWidget(new QLabel(QStringLiteral("Erstattungsjahr"), this), 0, 0);
    cboJahr = new xcombobox(QStringLiteral("cboJahr"), this);
    // setmonate tests for 2020 and gives any other year the months January to May, so a further
    // year added here may need its own range there.
    cboJahr->setRows(
        {{Value(qint64(2020)), QStringLiteral("2020")}, {Value(qint64(2021)), QStringLiteral("2021")}});
    grid->addWidget(cboJahr, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Erstattungsmonat(e)"), this), 1, 0);
    cboMonatVon = new xcombobox(QStringLiteral("cboMonatVon"), this);
    grid->addWidget(cboMonatVon, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("-"), this), 1, 2);
    cboMonatBis = new xcombobox(QStringLiteral("cboMonatBis"), this);
    grid->addWidget(cboMonatBis, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Auswertung einschränken auf"), this), 2, 0, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("Beitragsschema"), this), 3, 0);
    cboBeitrsma_bs = new xuniversalcombobox(QStringLiteral("cboBeitrsma_bs"), this);
    grid->addWidget(cboBeitrsma_bs, 3, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Beitragsbereich"), this), 4, 0);
    cboBereich = new xcombobox(QStringLiteral("cboBereich"), this);
    cboBereich->setRows({{Value(QString()), QString()},
                         {Value(QStringLiteral("B")), QStringLiteral("Bildung/Betreuung")},
                         {Value(QStringLiteral("V")), QStringLiteral("Verpflegung")},
                         {Value(QStringLiteral("S")), QStringLiteral("Sonstige")}});
    grid->addWidget(cboBereich, 4, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Zuschuss-Gemeinde"), this), 5, 0);
    cboGemeinde_ge = new xuniversalcombobox(QStringLiteral("cboGemeinde_ge"), this);
    grid->addWidget(cboGemeinde_ge, 5, 1, 1, 3);
    chkSoll = new xcheckbox(QStringLiteral("chkSoll"), QStringLiteral("Reguläre Elternbeiträge"), this);
    chkIst =
        new xcheckbox(QStringLiteral("chkIst"), QStringLiteral("Tatsächlich erhobene Elternbeiträge"), this);
    grid->addWidget(chkSoll, 6, 0, 1, 4);
    grid->addWidget(chkIst, 7, 0, 1, 4);
    const QList<xbutton *> b =
        addButtonRow(lay, this,
                     {{QStringLiteral("cmdStart"), QStringLiteral("Auswertung starten")},
                      {QStringLiteral("cmdCancel"), QStringLiteral("Schließen"), QChar(), true}});
    cmdStart = b[0];
    cmdCancel = b[1];
    // Exactly one kind of evaluation is chosen: a click on one box sets the other opposite.
    connect(chkSoll, &QCheckBox::clicked, this, [this](bool on) { chkIst->setChecked(!on); });
    // setChecked does not emit clicked, so the two handlers do not call each other in a loop.
    // Clicking the box that is already ticked unticks it and ticks the other one.
    connect(chkIst, &QCheckBox::clicked, this, [this](bool on) { chkSoll->setChecked(!on); });
    // activated comes from a choice by the user, not from a change made in code, which is why Init
    // has to call setmonate itself.
    connect(cboJahr, qOverload<int>(&QComboBox::activated), this,
            [this] { setmonate(int(cboJahr->value().toInt())); });
    connect(cmdStart, &QPushButton::clicked, this, [this] { startauswertung(); });
    connect(cmdCancel, &QPushButton::clicked, this, &xform::closeForm);
}

frmebeauswertung::~frmebeauswertung() = default;

bool frmebeauswertung::Init(bool skipAfterInit)
{
    if (!xform::Init(skipAfterInit))
        return false;
    oEBEA = std::make_unique<boEBEAuswertung>();
    cboJahr->setValue(Value(qint64(2021)));
    setmonate(2021);
    // Index -1 leaves both filters without a selection, which setauswertparams turns into the
    // number 0.
    cboBeitrsma_bs->setCurrentIndex(-1);
    cboGemeinde_ge->setCurrentIndex(-1);
    cboBereich->setCurrentIndex(0);
    chkSoll->setChecked(true);
    chkIst->setChecked(false);
    return true;
}

// Refilling drops the earlier month choice and selects the whole span again. 2020 gives April to
// June, three rows with index 2 as the end; 2021 gives January to May, five rows with index 4.
void frmebeauswertung::setmonate(int njahr)
{
    const int first = njahr == 2020 ? 4 : 1, last = njahr == 2020 ? 6 : 5;
    QList<QPair<Value, QString>> rows;
    for (int m = first; m <= last; ++m)
        rows << qMakePair(Value(qint64(m)), cnmonat(m) + u' ' + QString::number(njahr));
    cboMonatVon->setRows(rows);
    cboMonatBis->setRows(rows);
    cboMonatVon->setCurrentIndex(0);
    cboMonatBis->setCurrentIndex(int(rows.size()) - 1);
}

bool frmebeauswertung::setauswertparams()
{
    boEBEAuswertung &e = *oEBEA;
    e.njahr = int(cboJahr->value().toInt());
    e.nmonatvon = int(cboMonatVon->value().toInt());
    e.nmonatbis = int(cboMonatBis->value().toInt());
    // Both months belong to the same year, so comparing their numbers is enough. May to April (5,
    // 4) is refused, while a single month such as 4 to 4 passes.
    if (e.nmonatbis < e.nmonatvon) {
        MsgInfo(QStringLiteral("Der Endmonat kann nicht vor dem Beginnmonat sein!"));
        return false;
    }
    // No selection gives 0, and so does text that is not a number, because toLongLong returns 0
    // when it cannot convert.
    const auto number = [](const xcomboboxext *c) {
        return c->currentIndex() >= 0 ? c->value().toString().trimmed().toLongLong() : qint64(0);
    };
    e.setbeitragsschema(number(cboBeitrsma_bs));
    e.cbbereich = cboBereich->value().toString().trimmed();
    e.setgemeinde(number(cboGemeinde_ge));
    return true;
}

// Only chkIst is read, as chkSoll holds the opposite. Init must have run before, since oEBEA is
// created there and is dereferenced without a check.
void frmebeauswertung::startauswertung()
{
    if (setauswertparams())
        oEBEA->doauswertung(chkIst->isChecked());
}

void registerEbeAuswertungForm(FormFactory &factory)
{
    registerForm<frmebeauswertung>(factory, QStringLiteral("frmebeauswertung"));
}

} // namespace kita
