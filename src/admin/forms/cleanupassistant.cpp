#include "admin/forms/cleanupassistant.h"

#include "admin/retention.h"
#include "ui/forms/clickfilter.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"
#include "ui/hooks.h"
#include "util/identity.h"
#include "util/messages.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <memory>

namespace kita {

namespace {

const QString kUebersicht = QStringLiteral("Folgende Bereinigungen werden durchgeführt:");

QLabel *text(const QString &name, const QString &caption, QWidget *parent, QLayout *lay)
{
    auto *l = new QLabel(caption, parent);
    l->setObjectName(name);
    l->setWordWrap(true);
    lay->addWidget(l);
    return l;
}

// The protocols are UTF-8 pages.
QString readPage(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

// Leads the user through the four retention rules: an overview, one page per rule
// that has something due (its list, the decision to delete or clean), the delete log.
class assdatenbereinigung : public xform
{
public:
    explicit assdatenbereinigung(bool lMsg = false)
    {
        (void)lMsg; // opened from the menu or the task list alike
        cname = QStringLiteral("assdatenbereinigung");
        setObjectName(cname);
        setWindowTitle(QStringLiteral("Datenbereinigung"));
        resize(620, 520);
        auto *lay = new QVBoxLayout(this);
        lblStatus = text(QStringLiteral("lblStatus"), kUebersicht, this, lay);
        auto *fix = new QHBoxLayout;
        lblBis = text(QStringLiteral("lblBis"), QStringLiteral("Entfernen bis:"), this, fix);
        txtBis = new xdatetextbox(QStringLiteral("txtBis"), this);
        fix->addWidget(txtBis);
        fix->addStretch();
        lay->addLayout(fix);
        lblBis->hide();
        txtBis->hide();

        cntUebersicht = new QWidget(this);
        cntUebersicht->setObjectName(QStringLiteral("cntUebersicht"));
        auto *ov = new QVBoxLayout(cntUebersicht);
        const QString guardians =
            QStringLiteral("Bezugspersonen, die sonst keinen Kindern mehr zugeordnet sind und auch keine "
                           "sonstige Funktion im Programm haben werden ebenfalls gelöscht.");
        text(QStringLiteral("lblRegel1"),
             QStringLiteral("1. Kinder, die seit mehr als 5 Jahren ausgeschieden sind."), cntUebersicht, ov);
        text(QStringLiteral("lblRegel1a"),
             QStringLiteral("Hier werden auch die Gruppenzuordnungen, Buchungen und Beitragsdaten entfernt."),
             cntUebersicht, ov);
        text(QStringLiteral("lblRegel1b"), guardians, cntUebersicht, ov);
        lblRegel2 = text(QStringLiteral("lblRegel2"), QString(), cntUebersicht, ov);
        text(QStringLiteral("lblRegel2a"),
             QStringLiteral("Auch hier weden ggf. zuvor angelegte Gruppenzuordnungen, Buchungen und "
                            "Beitragsvereinbarungen entfernt."),
             cntUebersicht, ov);
        text(QStringLiteral("lblRegel2b"), guardians, cntUebersicht, ov);
        text(QStringLiteral("lblRegel3"),
             QStringLiteral("3. Kinder, die seit mehr als einem Jahr ausgeschieden sind."), cntUebersicht,
             ov);
        text(QStringLiteral("lblRegel3a"),
             QStringLiteral("Hier werden sensible Daten aus der Datenbank entfernt. Gruppenzuordnungen, "
                            "Buchungen und Beitragsdaten bleiben erhalten."),
             cntUebersicht, ov);
        text(QStringLiteral("lblRegel3b"),
             QStringLiteral("Die Angaben zu den Bezugspersonen bleiben ebenfalls erhalten."), cntUebersicht,
             ov);
        text(QStringLiteral("lblRegel4"),
             QStringLiteral("4. Personal, das seit mehr als 10 Jahren ausgeschieden ist."), cntUebersicht,
             ov);
        text(QStringLiteral("lblRegel4a"),
             QStringLiteral("Hier werden auch die Gruppenzuordnungen, Anstellungen und Termine/Fehlzeiten "
                            "entfernt."),
             cntUebersicht, ov);
        text(QStringLiteral("lblRegel4b"),
             QStringLiteral("Ist die Mitarbeiterin/der Mitarbeiter im Programm noch in anderer Funktion "
                            "registriert, bleibt der Adressatz erhalten."),
             cntUebersicht, ov);
        chkMerkmale = new xcheckbox(QStringLiteral("chkMerkmale"), QStringLiteral("Auch Merkmale entfernen"),
                                    cntUebersicht);
        chkMerkmale->setChecked(true);
        ov->addWidget(chkMerkmale);
        text(QStringLiteral("lblMerkmale"),
             QStringLiteral("(Wenn Sie die Merkmale für Zuschuss- oder Abrechnungsrelevante Informationen "
                            "nutzen, sollten Sie diese nicht entfernen.)"),
             cntUebersicht, ov);
        ov->addStretch();
        lay->addWidget(cntUebersicht, 1);

        oBrowser = new QTextBrowser(this);
        oBrowser->setObjectName(QStringLiteral("oBrowser"));
        lay->addWidget(oBrowser, 1);
        chkLoeschen = new xcheckbox(QStringLiteral("chkLoeschen"), QString(), this);
        lay->addWidget(chkLoeschen);

        const QList<xbutton *> row = addButtonRow(
            lay, this,
            {{QStringLiteral("cmdDrucken"), QStringLiteral("Protokoll drucken"), QChar(), false, true},
             {QStringLiteral("cmdWeiter"), QStringLiteral("&Weiter >")},
             {QStringLiteral("cmdAbbrechen"), QStringLiteral("Abbrechen"), QChar(), true}});
        cmdDrucken = row[0];
        cmdWeiter = row[1];
        cmdAbbrechen = row[2];
        connect(cmdWeiter, &QPushButton::clicked, this, [this] { weiter(); });
        connect(cmdAbbrechen, &QPushButton::clicked, this, &xform::closeForm);
        connect(cmdDrucken, &QPushButton::clicked, this, [this] { drucken(); });
        onDoubleClick(lblStatus, [this] { revealfixdate(); });
        onClick(lblBis, [this] { applyfixdate(); });

        // Opening: count the rules, then the overview.
        txtBis->setValue(Value(QDate()));
        oDD = std::make_unique<bodatadeleter>();
        const bool due = oDD->somethingtodelete();
        lblRegel2->setText(QStringLiteral("2. Kinder mit Status 'abgesagt'") +
                           (oDD->ldeletewarteliste ? QStringLiteral(" und auf Warteliste") : QString()) +
                           QStringLiteral(", deren Aufnahmedatum länger als 6 Monate zurück liegt."));
        chkLoeschen->setChecked(false);
        openpage(0);
        if (!due) {
            cntUebersicht->hide();
            lblStatus->setText(QStringLiteral("Es wurden keine fälligen Daten zur Bereinigung gefunden!"));
            cmdDrucken->hide();
            cmdWeiter->hide();
        }
    }

    void openpage(int nPage)
    {
        if (nPage < 0 || nPage > 5)
            return;
        nactivepage = nPage;
        if (nPage == 0) {
            cntUebersicht->show();
            oBrowser->hide();
            cmdDrucken->hide();
            chkLoeschen->hide();
            return;
        }
        if (nPage == 5) {
            const QString log = oDD->enddellog();
            if (!log.isEmpty()) {
                m_shown = log;
                oBrowser->setHtml(readPage(log));
                oBrowser->show();
                cmdDrucken->show();
            } else {
                oBrowser->hide();
                lblStatus->setText(QStringLiteral("Es wurden keine Daten bereinigt!"));
                cmdDrucken->hide();
            }
            cntUebersicht->hide();
            cmdWeiter->setText(QStringLiteral("&Beenden"));
            chkLoeschen->hide();
            return;
        }
        if (oDD->gettodeletecount(nPage) <= 0) {
            openpage(nPage + 1);
            return;
        }
        cntUebersicht->hide();
        cmdDrucken->show();
        chkLoeschen->setText(nPage == 3 ? QStringLiteral("Angezeigte Daten jetzt bereinigen")
                                        : QStringLiteral("Angezeigte Daten jetzt löschen"));
        chkLoeschen->show();
        m_shown = oDD->gettodeleteinfo(nPage);
        oBrowser->setHtml(readPage(m_shown));
        oBrowser->show();
        oBrowser->setFocus();
    }

    void closepage()
    {
        if (nactivepage < 1 || nactivepage > 4)
            return;
        oDD->ldeletemerkmale = chkMerkmale->isChecked();
        if (chkLoeschen->isChecked()) {
            oDD->delete_(nactivepage);
            return;
        }
        if (oDD->gettodeletecount(nactivepage) <= 0)
            return;
        const QString question =
            nactivepage == 3
                ? QStringLiteral("Die angezeigten Daten sollten jetzt bereinigt werden.\n\nSoll ") +
                      identity::appName.toString() +
                      QStringLiteral(" jetzt sensible Daten der Kinder entfernen?")
                : QStringLiteral("Die angezeigten Daten sollten jetzt entfernt werden.\n\nSoll ") +
                      identity::appName.toString() +
                      QStringLiteral(" die Daten jetzt aus dem Bestand entfernen?");
        if (MsgYesNo(question))
            oDD->delete_(nactivepage);
    }

    // Asks only while a rule may still be carried out: nothing is lost by closing
    // the last page or an assistant that found nothing due.
    bool queryUnload() override
    {
        if (nactivepage == 5 || cmdWeiter->isHidden())
            return true;
        return MsgYesNo(QStringLiteral("Wollen Sie den Datenbereinigungsassistenten wirklich verlassen?"));
    }

    int nactivepage = 0;
    std::unique_ptr<bodatadeleter> oDD;

private:
    void weiter()
    {
        if (nactivepage == 5) {
            closeForm();
            return;
        }
        closepage();
        openpage(nactivepage + 1);
    }

    void drucken()
    {
        if (m_shown.isEmpty() || !uiHooks().htmlPrinter)
            return;
        uiHooks().htmlPrinter(m_shown, nactivepage == 5 ? QStringLiteral("Protokoll zur Datenbereinigung")
                                                        : QString());
    }

    void revealfixdate()
    {
        lblBis->show();
        txtBis->show();
        cntUebersicht->show();
        lblStatus->setText(kUebersicht);
        cmdDrucken->hide();
        cmdWeiter->show();
    }

    void applyfixdate()
    {
        const QDate d = txtBis->value().toDate();
        if (!d.isValid())
            return;
        oDD->lfixdelete = true;
        oDD->dfixdeletedate = d;
        oDD->somethingtodelete();
        QFont bold = lblBis->font();
        bold.setBold(true);
        lblBis->setFont(bold);
    }

    QLabel *lblStatus;
    QLabel *lblBis;
    xdatetextbox *txtBis;
    QWidget *cntUebersicht;
    QLabel *lblRegel2;
    xcheckbox *chkMerkmale;
    QTextBrowser *oBrowser;
    xcheckbox *chkLoeschen;
    xbutton *cmdDrucken;
    xbutton *cmdWeiter;
    xbutton *cmdAbbrechen;
    QString m_shown;
};

} // namespace

void registerCleanupForms(FormFactory &factory)
{
    registerForm<assdatenbereinigung, bool>(factory, QStringLiteral("assdatenbereinigung"));
}

} // namespace kita
