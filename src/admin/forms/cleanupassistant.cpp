/*
 * Walks the user through deleting or cleaning data whose retention time is over. One
 * bodatadeleter, held as long as the form, supplies the counts, the lists, the deletion and the
 * log; the pages show its HTML files and collect the decisions. Control runs from next to
 * closepage, which carries out the rule being left, then to openpage, which looks for the next
 * page with something due, and enterrule fills that page. nactivepage tells these steps where the
 * assistant stands, and page 5, the log, ends the run.
 */
#include "admin/forms/cleanupassistant.h"

#include "admin/retention.h"
#include "ui/forms/assistant.h"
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
#include <QStackedWidget>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <memory>

namespace kita {

namespace {

const QString kUebersicht = QStringLiteral("Folgende Bereinigungen werden durchgeführt:");

// Creates a wrapping label, adds it to the given layout and returns it, so that callers can keep
// the few labels they change later.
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
    // A file that cannot be opened gives an empty text, so the browser stays blank and no message
    // appears.
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

// Leads the user through the four retention rules: an overview, one page per rule
// that has something due (its list, the decision to delete or clean), the delete log.
class assdatenbereinigung : public xassistant
{
public:
    explicit assdatenbereinigung(bool lMsg = false)
        : xassistant(QStringLiteral("assdatenbereinigung"), QStringLiteral("Datenbereinigung"))
    {
        (void)lMsg; // opened from the menu or the task list alike
        resize(620, 520);
        // No step line: the status line over the pages says where the clean-up stands.
        lblSchritt->hide();
        // The title label of the base class is reused as the status line, so lblStatus and
        // lblTitel are the same widget. It gets the form's own font in place of the title's.
        lblStatus = lblTitel;
        lblStatus->setObjectName(QStringLiteral("lblStatus"));
        lblStatus->setFont(font());
        lblStatus->setWordWrap(true);
        lblStatus->setText(kUebersicht);
        auto *fix = new QHBoxLayout;
        lblBis = text(QStringLiteral("lblBis"), QStringLiteral("Entfernen bis:"), this, fix);
        txtBis = new xdatetextbox(QStringLiteral("txtBis"), this);
        fix->addWidget(txtBis);
        fix->addStretch();
        // Inserted at the index of the pages, the date row lands directly above them and is there
        // on every page. It stays hidden until revealfixdate shows it.
        lay->insertLayout(lay->indexOf(pages), fix);
        lblBis->hide();
        txtBis->hide();

        // The overview, one page per rule and the delete log; the rules and the log show
        // the one list and decision, which moves to the page in front.
        const auto enter = [this] { enterrule(); };
        QList<AssistantPage> table{{0,
                                    QString(),
                                    kUebersicht,
                                    [this](QWidget *w, QVBoxLayout *l) { buildoverview(w, l); },
                                    [this] { enteroverview(); },
                                    {}}};
        // Pages 1 to 4 are the rules and bear their numbers, which are also passed to the deleter;
        // page 5 is the log. They get no builder, as enterrule brings the shared panel along.
        for (int rule = 1; rule <= 5; ++rule)
            table.append({rule, QString(), kUebersicht, {}, enter, {}});
        setpages(table);
        // The panel needs a page to start in, so setpages has to come first. Page 1 is only its
        // first place; enterrule moves it on.
        m_rulepanel = new QWidget(pagewidget(1));
        auto *rl = new QVBoxLayout(m_rulepanel);
        rl->setContentsMargins(0, 0, 0, 0);
        oBrowser = new QTextBrowser(m_rulepanel);
        oBrowser->setObjectName(QStringLiteral("oBrowser"));
        rl->addWidget(oBrowser, 1);
        chkLoeschen = new xcheckbox(QStringLiteral("chkLoeschen"), QString(), m_rulepanel);
        rl->addWidget(chkLoeschen);
        pagewidget(1)->layout()->addWidget(m_rulepanel);

        const QList<xbutton *> row = addbuttons(
            {{QStringLiteral("cmdDrucken"), QStringLiteral("Protokoll drucken"), QChar(), false, true},
             {QStringLiteral("cmdWeiter"), QStringLiteral("&Weiter >")},
             {QStringLiteral("cmdAbbrechen"), QStringLiteral("Abbrechen"), QChar(), true}});
        // Taken by position: cmdDrucken has to stay the first entry of the button list above.
        cmdDrucken = row[0];
        connect(cmdAbbrechen, &QPushButton::clicked, this, &xform::closeForm);
        connect(cmdDrucken, &QPushButton::clicked, this, [this] { drucken(); });
        onDoubleClick(lblStatus, [this] { revealfixdate(); });
        onClick(lblBis, [this] { applyfixdate(); });

        // Opening: count the rules, then the overview.
        txtBis->setValue(Value(QDate()));
        // The deleter is created only after the pages, so buildoverview must not use it. It has to
        // be there before openpage is asked for a rule page, because that reads its counts.
        oDD = std::make_unique<bodatadeleter>();
        const bool due = oDD->somethingtodelete();
        // buildoverview leaves this label empty, since its wording depends on whether the deleter
        // also takes the waiting list.
        lblRegel2->setText(QStringLiteral("2. Kinder mit Status 'abgesagt'") +
                           (oDD->ldeletewarteliste ? QStringLiteral(" und auf Warteliste") : QString()) +
                           QStringLiteral(", deren Aufnahmedatum länger als 6 Monate zurück liegt."));
        chkLoeschen->setChecked(false);
        openpage(0);
        // Has to follow openpage(0), because enteroverview shows cntUebersicht again. Hiding
        // cmdWeiter also tells queryUnload that there is nothing to ask about; a double click on
        // the status line can still bring both back.
        if (!due) {
            cntUebersicht->hide();
            lblStatus->setText(QStringLiteral("Es wurden keine fälligen Daten zur Bereinigung gefunden!"));
            cmdDrucken->hide();
            cmdWeiter->hide();
        }
    }

    // Builds the explanation of the four rules. The periods named here (5 years, 6 months, 1 year,
    // 10 years) are fixed text and are not read from the deleter, so a change of a period there
    // has to be repeated here.
    void buildoverview(QWidget *page, QVBoxLayout *l)
    {
        cntUebersicht = new QWidget(page);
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
        // Ticked by default. The box stays on the overview, but closepage reads it each time a
        // rule page is left.
        chkMerkmale = new xcheckbox(QStringLiteral("chkMerkmale"), QStringLiteral("Auch Merkmale entfernen"),
                                    cntUebersicht);
        chkMerkmale->setChecked(true);
        ov->addWidget(chkMerkmale);
        text(QStringLiteral("lblMerkmale"),
             QStringLiteral("(Wenn Sie die Merkmale für Zuschuss- oder Abrechnungsrelevante Informationen "
                            "nutzen, sollten Sie diese nicht entfernen.)"),
             cntUebersicht, ov);
        ov->addStretch();
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(cntUebersicht, 1);
    }

    // Goes to the given page or, if its rule has nothing due, to the next one that has. With only
    // rules 1 and 4 due, leaving page 1 calls openpage(2), which passes over 2 and 3 and stops at
    // 4. Page 5 is not tested for a count, so the recursion ends there at the latest.
    void openpage(int nPage)
    {
        if (nPage < 0 || nPage > 5)
            return;
        // A rule with nothing due is passed over.
        if (nPage >= 1 && nPage <= 4 && oDD->gettodeletecount(nPage) <= 0) {
            openpage(nPage + 1);
            return;
        }
        // Set before the page changes, so that it already agrees with page() when the enter step
        // of the new page runs.
        nactivepage = nPage;
        gotopage(nPage);
    }

    void enteroverview()
    {
        cntUebersicht->show();
        oBrowser->hide();
        cmdDrucken->hide();
        chkLoeschen->hide();
    }

    void enterrule()
    {
        const int nPage = page();
        // Adding the panel to another page's layout takes it out of the former one and changes its
        // parent. Qt hides a widget when its parent changes, hence the show() that follows.
        pagewidget(nPage)->layout()->addWidget(m_rulepanel);
        m_rulepanel->show();
        if (nPage == 5) {
            // An empty path means that no rule was carried out. Then there is nothing to read or
            // print, and the status line says so.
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
        cntUebersicht->hide();
        cmdDrucken->show();
        // Rule 3 strips sensitive data and keeps the children, so it speaks of cleaning where the
        // other rules speak of deleting.
        chkLoeschen->setText(nPage == 3 ? QStringLiteral("Angezeigte Daten jetzt bereinigen")
                                        : QStringLiteral("Angezeigte Daten jetzt löschen"));
        chkLoeschen->show();
        // The path is kept because drucken prints the same file that the browser shows.
        m_shown = oDD->gettodeleteinfo(nPage);
        oBrowser->setHtml(readPage(m_shown));
        oBrowser->show();
        oBrowser->setFocus();
    }

    // Carries out the rule of the page being left. A ticked box is the decision itself and deletes
    // without a question; otherwise the user is asked, and a No leaves the data alone while next
    // still moves on. Does nothing on the overview and the log page.
    void closepage()
    {
        if (nactivepage < 1 || nactivepage > 4)
            return;
        // Has to be set before delete_, which is called on both ways below.
        oDD->ldeletemerkmale = chkMerkmale->isChecked();
        if (chkLoeschen->isChecked()) {
            oDD->delete_(nactivepage);
            return;
        }
        // Counted again because applyfixdate can have recounted with another date while this page
        // was open.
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
        // isHidden tells whether the button itself was hidden, as the constructor does when
        // nothing is due; it does not depend on the window being visible. Once revealfixdate shows
        // the button, the question is asked again.
        if (nactivepage == 5 || cmdWeiter->isHidden())
            return true;
        return MsgYesNo(QStringLiteral("Wollen Sie den Datenbereinigungsassistenten wirklich verlassen?"));
    }

    int nactivepage = 0;
    std::unique_ptr<bodatadeleter> oDD;

    // Every rule page asks or deletes as it is left, however it was decided.
    void next() override
    {
        if (nactivepage == 5) {
            closeForm();
            return;
        }
        // closepage leaves nactivepage unchanged, so the step below counts from the page just
        // left. From the overview it does nothing and the search starts at rule 1.
        closepage();
        openpage(nactivepage + 1);
    }

private:
    void drucken()
    {
        // Without a printer hook, or before a list or log was shown, the click has no effect. Only
        // the log is printed with a title.
        if (m_shown.isEmpty() || !uiHooks().htmlPrinter)
            return;
        uiHooks().htmlPrinter(m_shown, nactivepage == 5 ? QStringLiteral("Protokoll zur Datenbereinigung")
                                                        : QString());
    }

    // Double-clicking the status line offers a cut-off date of the user's own. It also undoes the
    // state "nothing due": the overview and the Next button return, so the assistant can go on
    // after a new count.
    void revealfixdate()
    {
        lblBis->show();
        txtBis->show();
        cntUebersicht->show();
        lblStatus->setText(kUebersicht);
        cmdDrucken->hide();
        cmdWeiter->show();
    }

    // Clicking the label "Entfernen bis:" puts the date into force; typing it alone changes
    // nothing. An empty or invalid date leaves the deleter as it was.
    void applyfixdate()
    {
        const QDate d = txtBis->value().toDate();
        if (!d.isValid())
            return;
        oDD->lfixdelete = true;
        oDD->dfixdeletedate = d;
        // Counts again after both fields are set, since openpage and closepage go by these counts.
        // The result is not needed here; the bold label shows that the date was taken over.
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
    QWidget *m_rulepanel;
    // Path of the HTML file last shown, empty until the first rule page or log.
    QString m_shown;
};

} // namespace

void registerCleanupForms(FormFactory &factory)
{
    registerForm<assdatenbereinigung, bool>(factory, QStringLiteral("assdatenbereinigung"));
}

} // namespace kita
