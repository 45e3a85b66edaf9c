/*
 * Asks for a reference date, loads the settlement figures that belong to it and previews or prints
 * them. Both buttons lead to ausgabe, which gets the figures through getdaten; validating the date
 * there also hands the date, funding year, base value and disability factor to boZSAbr. The loaded
 * figures are kept until the date falls into another funding year or month.
 */
#include "funding/forms/auswertfolgeantrag.h"

#include "funding/fundingsettings.h"
#include "funding/zuschussabrechnung.h"
#include "kitayear/foerderwerte.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "util/appcontext.h"
#include "util/messages.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <optional>

namespace kita {

namespace {

// The month of the Didi year, September first.
int kitamonat(const QDate &d)
{
    // September gives (9 + 3) % 12 + 1 = 1, January 5 and August 12.
    return (d.month() + 3) % 12 + 1;
}

} // namespace

frmauswertfolgeantrag::frmauswertfolgeantrag()
{
    cname = QStringLiteral("frmauswertfolgeantrag");
    setObjectName(cname);
    setWindowTitle(QStringLiteral("Auswertung für (Folge-)Antrag auf Abschlag"));
    cmoduleid = QStringLiteral("abrech");
    lautocenter = true;
    auto *lay = new QVBoxLayout(this);
    auto *info =
        new QLabel(QStringLiteral("Sie können hier eine Auswertung für einen (Folge-)Antrag auf Abschlag in "
                                  "KiBiG.web erstellen und die ermittelten Werte ggf. manuell in KiBiG.web "
                                  "erfassen."),
                   this);
    info->setWordWrap(true);
    lay->addWidget(info);
    auto *grid = new QGridLayout;
    lay->addLayout(grid);
    grid->addWidget(new QLabel(QStringLiteral("Stichtag der Angaben"), this), 0, 0);
    txtStichtag = new xdatetextbox(QStringLiteral("txtStichtag"), this);
    // The check writes into boZSAbr, which Init creates, so it must not run before Init.
    txtStichtag->check([this](InputControl &) { return checkstichtag(); });
    grid->addWidget(txtStichtag, 0, 1);
    chkKinder = new xcheckbox(QStringLiteral("chkKinder"),
                              QStringLiteral("Anzahl der Kinder in den Förderkategorien"), this);
    chkPersonal = new xcheckbox(QStringLiteral("chkPersonal"), QStringLiteral("Personalwochenstunden"), this);
    grid->addWidget(chkKinder, 1, 0, 1, 2);
    grid->addWidget(chkPersonal, 2, 0, 1, 2);
    const QList<xbutton *> b =
        addButtonRow(lay, this,
                     {{QStringLiteral("cmdPreview"), QStringLiteral("Druckvorschau")},
                      {QStringLiteral("cmdPrint"), QStringLiteral("Auswertung drucken")},
                      {QStringLiteral("cmdCancel"), QStringLiteral("Schließen"), QChar(), true}});
    cmdPreview = b[0];
    cmdPrint = b[1];
    cmdCancel = b[2];
    connect(cmdPreview, &QPushButton::clicked, this, [this] { ausgabe(true); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { ausgabe(false); });
    connect(cmdCancel, &QPushButton::clicked, this, &xform::closeForm);
}

// Defined here because the header only declares bozuschussabrechnung, and the unique_ptr needs the
// full type to delete it.
frmauswertfolgeantrag::~frmauswertfolgeantrag() = default;

bool frmauswertfolgeantrag::Init(bool skipAfterInit)
{
    if (!xform::Init(skipAfterInit))
        return false;
    // Created before the date is set, since the date's check stores its results in it.
    boZSAbr = std::make_unique<bozuschussabrechnung>();
    txtStichtag->setValue(Value(appContext().today()));
    chkKinder->setChecked(true);
    chkPersonal->setChecked(true);
    return true;
}

bool frmauswertfolgeantrag::checkstichtag()
{
    const QDate d = txtStichtag->value().toDate();
    if (!d.isValid())
        return MsgInfo(QStringLiteral("Bitte geben Sie einen Stichtag an!"));
    const int year = appContext().today().year();
    // Two years back and one ahead are accepted: in 2024 that is 2022 to 2025.
    if (d.year() < year - 2 || d.year() > year + 1)
        return MsgInfo(QStringLiteral("Kein gültiger Stichtag angegeben!"));
    // Stored only after both tests, so a rejected date leaves the settlement's previous date and
    // year in place.
    boZSAbr->dstichtag = d;
    // The funding year is named after the year of its September: 31 August 2023 belongs to 2022, 1
    // September 2023 to 2023.
    setfoerderjahr(d.month() < 9 ? d.year() - 1 : d.year());
    return true;
}

void frmauswertfolgeantrag::setfoerderjahr(int year)
{
    boZSAbr->nabryear = year;
    boZSAbr->nbasiswert = getBasisWert(year);
    const QString factor = contextText(fundingSettingDefs().behindert).trimmed();
    const std::optional<Money> m = Money::parse(factor);
    // A setting that cannot be read as a number falls back to 4.5.
    boZSAbr->nbehindertfaktor = m ? m->toDouble() : 4.5;
}

bool frmauswertfolgeantrag::getdaten()
{
    if (!txtStichtag->validate())
        return false;
    const int month = kitamonat(boZSAbr->dstichtag);
    // Figures are reused within a month: going from 3 to 20 October loads nothing, though boZSAbr
    // already has the new date.
    if (nfoerderjahr == boZSAbr->nabryear && nkitamonat == month)
        return true;
    if (!boZSAbr->getabrechnungsdaten(true)) {
        // No month has the number 0, so the next call cannot match and loads again.
        nfoerderjahr = nkitamonat = 0;
        return MsgInfo(QStringLiteral("Es konnten keine Daten ermittelt werden!"));
    }
    nfoerderjahr = boZSAbr->nabryear;
    nkitamonat = month;
    return true;
}

void frmauswertfolgeantrag::ausgabe(bool preview)
{
    if (!getdaten())
        return;
    // With neither box ticked nothing is printed, although the figures have been loaded.
    if (chkKinder->isChecked() || chkPersonal->isChecked())
        boZSAbr->printkibigprotokoll(preview, chkKinder->isChecked(), chkPersonal->isChecked());
}

void registerAuswertFolgeantragForm(FormFactory &factory)
{
    registerForm<frmauswertfolgeantrag>(factory, QStringLiteral("frmauswertfolgeantrag"));
}

} // namespace kita
