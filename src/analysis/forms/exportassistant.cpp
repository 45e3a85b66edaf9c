/*
 * Supplies the common pages, buttons and leave behaviour on which concrete export assistants are
 * built. A subclass calls addexportbuttons() and the page builders while it sets itself up, then
 * showpagebuttons() for the page being shown, which relies on the buttons already existing.
 * Leaving runs through closeEvent(): the window's own close asks the question first, whereas
 * finish() sets m_closing and so passes without it.
 */
#include "analysis/forms/exportassistant.h"

#include "ui/forms/controls.h"
#include "ui/forms/fileboxes.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/platformdefaults.h"

#include <QCloseEvent>
#include <QLabel>
#include <QRadioButton>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

namespace kita {

xexportassistant::xexportassistant(const QString &name, const QString &caption, const QString &leaveQuestion)
    : xassistant(name, caption), m_leaveQuestion(leaveQuestion)
{
}

void xexportassistant::addexportbuttons()
{
    const QList<xbutton *> b = addbuttons(
        {{QStringLiteral("cmdPrintList"), QStringLiteral("Fehlerprotokoll drucken"), QChar(), false, true},
         {QStringLiteral("cmdZurueck"), QStringLiteral("< Zurück")},
         {QStringLiteral("cmdWeiter"), QStringLiteral("&Weiter >")},
         {QStringLiteral("cmdAbbrechen"), QStringLiteral("Abbrechen"), QChar(), true}});
    // Relies on the print button being first in the list above.
    cmdPrintList = b[0];
    cmdPrintList->hide();
    connect(cmdAbbrechen, &QPushButton::clicked, this, [this] { finish(); });
    connect(cmdPrintList, &QPushButton::clicked, this, [this] { printlist(); });
}

void xexportassistant::buildprotokoll(QWidget *w, QVBoxLayout *v)
{
    htmProtokoll = new QTextBrowser(w);
    htmProtokoll->setObjectName(QStringLiteral("htmProtokoll"));
    v->addWidget(htmProtokoll, 1);
}

void xexportassistant::buildfolder(QWidget *w, QVBoxLayout *v, const QString &hint, const SettingDef &folder,
                                   const QString &caption)
{
    addheading(v, w, QStringLiteral("Ausgabeverzeichnis bestimmen"), 2);
    auto *l = new QLabel(hint, w);
    l->setWordWrap(true);
    v->addWidget(l);
    txtExportPfad = new xselectpathtextbox(QStringLiteral("txtExportPfad"), w);
    txtExportPfad->bind(folder);
    txtExportPfad->cgetdircaption = caption;
    txtExportPfad->cdefaultpathname =
        appContext().serverMode() ? defaultServerDocumentsFolder(true) : defaultDocumentsFolder();
    txtExportPfad->Command1->setText(QStringLiteral("Durchsuchen"));
    v->addWidget(txtExportPfad);
    v->addStretch(1);
}

void xexportassistant::addprintchoice(QWidget *w, QVBoxLayout *v, const QString &goOn)
{
    optDrucker = new QRadioButton(QStringLiteral("Protokoll auf dem Standarddrucker ausgeben"), w);
    optDrucker->setObjectName(QStringLiteral("optDrucker"));
    optVorschau = new QRadioButton(QStringLiteral("Protokoll in der Seitenvorschau anzeigen"), w);
    optVorschau->setObjectName(QStringLiteral("optVorschau"));
    v->addWidget(optDrucker);
    v->addWidget(optVorschau);
    auto *l = new QLabel(goOn, w);
    l->setWordWrap(true);
    v->addWidget(l);
    v->addStretch(1);
}

void xexportassistant::showpagebuttons(int id, int printPage, int lastPage, const QString &printCaption)
{
    cmdZurueck->setEnabled(id != 1);
    // Page 2 is left alone, so that a print button shown there by the subclass survives this call;
    // other pages before the last hide it.
    if (id != 2 && id != lastPage)
        cmdPrintList->hide();
    // Undoes the caption "Beenden" for the way back from the last page.
    cmdWeiter->setText(QStringLiteral("&Weiter >"));
    cmdWeiter->setEnabled(true);
    // printPage is tested first and wins if it is also the last page. With printPage 4 and
    // lastPage 5, page 4 leaves just next enabled, while page 5 allows back but not cancel.
    if (id == printPage) {
        cmdZurueck->setEnabled(false);
        cmdAbbrechen->setEnabled(false);
    } else if (id == lastPage) {
        cmdPrintList->setText(printCaption);
        cmdPrintList->show();
        cmdWeiter->setText(QStringLiteral("&Beenden"));
        cmdZurueck->setEnabled(true);
        cmdAbbrechen->setEnabled(false);
    } else {
        cmdAbbrechen->setEnabled(true);
    }
}

void xexportassistant::finish()
{
    // Has to be set before close(), which delivers the close event at once; closeEvent() would
    // otherwise ask the question.
    m_closing = true;
    // The assistant's own leaving runs first; then its window goes with it (closing the
    // form alone would leave its window standing empty).
    if (close())
        closeForm();
}

void xexportassistant::closeEvent(QCloseEvent *e)
{
    // A No ignores the event and returns before the base class sees it, so the assistant stays
    // open.
    if (!m_closing && !MsgYesNo(m_leaveQuestion)) {
        e->ignore();
        return;
    }
    xform::closeEvent(e);
}

} // namespace kita
