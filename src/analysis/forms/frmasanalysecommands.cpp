// The overview's command bar: the screens it opens on its own settlement data, its
// print and its exports.
#include "analysis/forms/analysemodell.h"
#include "analysis/forms/belegungsanalyseform.h"
#include "analysis/forms/fehlzeitenkalender.h"
#include "analysis/forms/frmasanalyse.h"
#include "analysis/forms/monatsanalyseform.h"
#include "analysis/forms/platzanalyseforms.h"
#include "analysis/forms/smextanalyse.h"
#include "funding/abrechnungsdaten.h"
#include "funding/foerderdaten.h"
#include "kitayear/belegungsdaten.h"
#include "ui/forms/analysejahrselector.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/infohead.h"
#include "ui/formsregistry.h"
#include "users/xuser.h"
#include "util/messages.h"
#include "util/options.h"

#include <QBoxLayout>
#include <QMenu>
#include <QStyle>

namespace kita {

namespace {

// Appends to the row, so the order of the calls in addcommands is the order on screen.
xbutton *command(QBoxLayout *row, QWidget *parent, const QString &name, const QString &caption)
{
    auto *b = new xbutton(name, caption, parent);
    row->addWidget(b);
    return b;
}

// The handler is copied into the connection, and the connection ends with the context object, so
// it cannot run on a destroyed form.
void onrightclick(xbutton *b, QObject *context, const std::function<void()> &act)
{
    b->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(b, &QWidget::customContextMenuRequested, context, [act] { act(); });
}

bool regionF()
{
    return currentUser().cdioezese.trimmed().toUpper() == u"F";
}

} // namespace

// Several buttons carry a second action on the right mouse button: absence times also opens the
// place analysis, print the open tables, export the JSON output and occupancy the monthly
// analysis.
void frmasanalyse::addcommands(QBoxLayout *row)
{
    cmdEBErstattung = command(row, this, QStringLiteral("cmdEBErstattung"), QStringLiteral("&EB-Erstattung"));
    cmdFehlzeiten = command(row, this, QStringLiteral("cmdFehlzeiten"), QStringLiteral("&Fehlzeiten"));
    cmdBeitragsanalyse =
        command(row, this, QStringLiteral("cmdBeitragsanalyse"), QStringLiteral("Beitra&gsanalyse"));
    cmdPrint = command(row, this, QStringLiteral("cmdPrint"), QStringLiteral("&Drucken"));
    cmdExport = command(row, this, QStringLiteral("cmdExport"), QString());
    cmdExport->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    cmdExport->setToolTip(QStringLiteral("Analysetabelle nach Excel exportieren"));
    cmdBelegung = command(row, this, QStringLiteral("cmdBelegung"), QStringLiteral("&Belegung"));
    cmdBelegungMenu = command(row, this, QStringLiteral("cmdBelegungMenu"), QString());
    cmdBelegungMenu->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    cmdBelegungMenu->setToolTip(QStringLiteral("Belegungsauswertung auswählen"));
    cmdModell = command(row, this, QStringLiteral("cmdModell"), QStringLiteral("&Analysemodell erstellen"));
    cmdCancel = command(row, this, QStringLiteral("cmdCancel"), QStringLiteral("Schließen"));
    cmdCancel->setShortcut(QKeySequence(Qt::Key_Escape));

    mnuBelegung = new QMenu(this);
    mnuBelegung->setObjectName(QStringLiteral("mnuBelegung"));
    mnuBelegung->addAction(QStringLiteral("Belegungsanalyse"), this, [this] { showbelegungsanalyse(); });
    mnuBelegung->addAction(QStringLiteral("Belegung nach Zeitkategorie und Gewichtung"), this,
                           [this] { showmonatsanalyse(true); });
    // The action is kept in a local pointer because its visibility is decided again later.
    QAction *eingruppierung =
        mnuBelegung->addAction(QStringLiteral("Kinderzahlen für Eingruppierung Didi-Leitung"), this,
                               [this] { showeingruppierung(); });
    // Evaluated whenever the menu is about to open, so the entry follows the user's region and the
    // option as they stand at that moment.
    connect(mnuBelegung, &QMenu::aboutToShow, this,
            [eingruppierung] { eingruppierung->setVisible(!regionF() && !opt::lqarn.value().toBool()); });

    connect(cmdCancel, &QPushButton::clicked, this, [this] { closeForm(); });
    connect(cmdEBErstattung, &QPushButton::clicked, this, [this] { showebfoerderungcorona(); });
    connect(cmdFehlzeiten, &QPushButton::clicked, this, [this] { showfehlzeiten(); });
    onrightclick(cmdFehlzeiten, this, [this] { showplatzanalyse(); });
    connect(cmdBeitragsanalyse, &QPushButton::clicked, this, [this] { showbeitragsanalyse(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { reports(); });
    onrightclick(cmdPrint, this, [] { showOpenTables(); });
    connect(cmdExport, &QPushButton::clicked, this, [this] { smanalyse->exporttocalc(); });
    onrightclick(cmdExport, this, [this] { smanalyse->exporttojson(); });
    connect(cmdBelegung, &QPushButton::clicked, this, [this] { showbelegungsanalyse(); });
    // Passes false, which opens the monthly analysis with an empty mode; the menu entry for the
    // same screen passes the overview's mode.
    onrightclick(cmdBelegung, this, [this] { showmonatsanalyse(false); });
    connect(cmdModell, &QPushButton::clicked, this, [this] { createanalysemodell(); });
    connect(cmdBelegungMenu, &QPushButton::clicked, this, [this] {
        // Translates the button's lower left corner to screen coordinates, so the menu drops down
        // directly beneath it.
        mnuBelegung->popup(cmdBelegungMenu->mapToGlobal(QPoint(0, cmdBelegungMenu->height())));
    });
}

void frmasanalyse::updatecommands()
{
    // A year is named after the calendar year it starts in: 2019 contains April to June 2020, and
    // 2020 contains January and February 2021. For other years the tooltip gets the second text,
    // but the button is hidden then.
    cmdEBErstattung->setVisible(njahr == 2019 || njahr == 2020);
    cmdEBErstattung->setToolTip(
        njahr == 2019
            ? QStringLiteral("Anzeige der staatlichen Übernahme der Elternbeiträge für April, Mai und Juni "
                             "2020 (Beitragserstattung Corona-Pandemie)")
            : QStringLiteral("Anzeige der staatlichen Übernahme der Elternbeiträge für Januar und Februar "
                             "2021 (Beitragserstattung Corona-Pandemie)"));
    cmdBeitragsanalyse->setVisible(currentUser().allowed(QStringLiteral("analyse"), QStringLiteral("1")));
}

// Takes over the screen passed in: it is deleted here if Init fails, otherwise opened. In either
// successful case the overview is synchronised once the screen is done.
void frmasanalyse::runscreen(xform *screen)
{
    if (!screen->Init()) {
        delete screen;
        return;
    }
    // For a modal screen the refresh directly follows openWindow; for the others it has to wait
    // for the screen's destruction.
    if (screen->lmodal) {
        screen->openWindow();
        refreshanalyse();
        return;
    }
    // Drops entries that have become null, so the list does not grow with screens already closed.
    m_screens.removeAll(nullptr);
    m_screens.append(screen);
    // With this form as the context, a screen that outlives the overview no longer calls back into
    // it.
    connect(screen, &QObject::destroyed, this, [this] { refreshanalyse(); });
    screen->openWindow();
}

// Opened screens share the overview's settlement data and can leave it at another year or mode. If
// the overview shows 2022 and the data now stands at 2021, the selector is moved to 2021 and the
// overview is shown again; if both agree, nothing is redrawn.
void frmasanalyse::refreshanalyse()
{
    // Without settlement data there is nothing to compare.
    if (!boADA)
        return;
    if (boADA->nabrjahr != njahr || boADA->cabrmode != smanalyse->cmode) {
        selAJ->set(boADA->nabrjahr, boADA->cabrmode);
        showanalyse(njahr, false);
    }
}

void frmasanalyse::reports()
{
    // The button is disabled while printing, so a further click cannot start a second print in the
    // meantime.
    cmdPrint->setEnabled(false);
    smanalyse->printanalyse();
    cmdPrint->setEnabled(true);
}

void frmasanalyse::showebfoerderungcorona()
{
    formsRegistry().doform(QStringLiteral("frmShowFoerderungCorona"), {Value(qint64(njahr))});
}

void frmasanalyse::showfehlzeiten()
{
    // The screen receives a raw pointer to the overview's own data; ownership stays with boADA.
    // That sharing is what makes refreshanalyse necessary afterwards.
    runscreen(new frmfehlzeitenkalender(boADA.get(), njahr, smanalyse->cmode, QStringLiteral("STD")));
}

void frmasanalyse::showplatzanalyse()
{
    // Hands over only the booking data, not the whole settlement object.
    runscreen(new frmshowplatzanalyse(boADA->bd.get(), njahr, smanalyse->cmode));
}

void frmasanalyse::showbelegungsanalyse()
{
    runscreen(new frmasextanalyse(boADA.get(), njahr, smanalyse->cmode));
}

void frmasanalyse::showmonatsanalyse(bool withmode)
{
    // An empty string stands for no preset mode.
    runscreen(new frmasmonanalyse(boADA.get(), njahr, withmode ? smanalyse->cmode : QString()));
}

void frmasanalyse::showeingruppierung()
{
    runscreen(new frmshowplaetzeeingruppierung(boADA->bd.get(), njahr, smanalyse->cmode));
}

void frmasanalyse::showbeitragsanalyse()
{
    // Restricted to a client area, the fee overview covers that area; else the group.
    const qint64 area = bereichsfilter();
    // The number and the letter after it belong together: area 12 is passed as 12 with "B", while
    // area 0 in group 3 is passed as 3 with "G".
    formsRegistry().doform(QStringLiteral("frmHaushaltsplan"),
                           {Value(qint64(njahr)), Value(area > 0 ? area : qint64(ngrunr)),
                            Value(area > 0 ? QStringLiteral("B") : QStringLiteral("G")),
                            Value(smanalyse->cmode)});
}

void frmasanalyse::createanalysemodell()
{
    if (!MsgYesNo(QStringLiteral("Möchten Sie die angezeigte Analyse in ein Analysemodell übertragen?")))
        return;
    // A calendar year is modelled as the Didi year that ends in it.
    const bool calendar = smanalyse->cmode == u"K";
    // For calendar year 2023 the model gets 2024 and "K". In any other mode the year is taken over
    // unchanged and the mode becomes "B", whatever the overview's own mode is.
    ModellVorgabe v;
    v.jahr = calendar ? njahr + 1 : njahr;
    v.mode = calendar ? QStringLiteral("K") : QStringLiteral("B");
    v.bereich = bereichsfilter();
    // The presets travel as one text argument, because the form is opened by name through the
    // registry.
    formsRegistry().doform(QStringLiteral("demanalyse"), {Value(QStringLiteral("~NEW~")), Value(v.text())});
}

} // namespace kita
