// The fee agreement editor as page of the child record, and the list of fee agreements
// that opens it from the menu.

#include "children/hooks.h"
#include "data/datareader.h"
#include "data/tables.h"
#include "fees/feelookups.h"
#include "fees/forms/agreement.h"
#include "fees/forms/feeforms.h"
#include "kitayear/kindbelegung.h"
#include "ui/criteria.h"
#include "ui/forms/areacombo.h"
#include "ui/forms/commandpanel.h"
#include "ui/forms/editmodulframe.h"
#include "ui/forms/formwidgets.h"
#include "ui/forms/selectform.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/forms/selectors.h"
#include "ui/formsregistry.h"
#include "ui/xformlogic.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/options.h"
#include "util/strings.h"

#include <QLabel>
#include <QMdiSubWindow>
#include <QScrollArea>
#include <QTimer>

namespace kita {

namespace {

// Fee agreements of all children; opening one shows it in the child record.
class dsfBBelege : public xselectform
{
public:
    // The criteria name their fields with aliases such as b, k and a, so these have to match the
    // aliases in the query of the list. Renaming one there breaks the filter here.
    dsfBBelege() : xselectform(QStringLiteral("dsfBBelege"), QStringLiteral("dsfbbelege"))
    {
        setWindowTitle(QStringLiteral("Beitragsvereinbarungen suchen"));
        setMinimumWidth(760);
        cmoduleid = QStringLiteral("bp");
        slm->cmoduleid = QStringLiteral("bp");
        linitialselect = true;
        lrefreshonactive = true;
        addText(QStringLiteral("txtCaName"), QStringLiteral("Kindname"), QStringLiteral("k.name"))
            .beginsWith();
        // Both periods find the agreements whose period reaches into the one entered.
        const auto validity = [](SelectCriterion c, const char *from, const char *to) {
            // A criterion of another kind is left unchanged. With both fields set, an agreement
            // from 1 January to 30 June is found by a search from 1 June to 31 August, as the two
            // periods overlap in June.
            if (auto *p = dynamic_cast<xperiodcriterion *>(c.criterion)) {
                p->cwherefield = QString::fromLatin1(from);
                p->cwherefieldend = QString::fromLatin1(to);
                p->lopenend = true;
            }
        };
        validity(addPeriod(QStringLiteral("perJugendamt"), QStringLiteral("Jugendamtsübernahme")),
                 "b.jazahltvon", "b.jazahltbis");
        addPattern(QStringLiteral("cboSuchmuster"), QStringLiteral("Suchmuster"), QStringLiteral("AWM_KI"));
        validity(addPeriod(QStringLiteral("perVereinbarung"), QStringLiteral("Vereinbarungszeitraum")),
                 "b.gueltigvon", "b.gueltigbis");
        addText(QStringLiteral("txtNkKindid"), QStringLiteral("ID")).maxLength(10);
        addCombo(QStringLiteral("cboNbBsmanr_bs"), QStringLiteral("Beitragsschema"));
        // The main payer's debtor number, where fees go to an accounting system.
        if (opt::beitragsexport())
            addText(QStringLiteral("txtNbBzfadnr"), getFADShortBez()).maxLength(15);
        // The semicolons separate three fields, so one entry is compared with the names of several
        // payers.
        addText(QStringLiteral("txtCaFname"), QStringLiteral("Beitragszahler"),
                QStringLiteral("a.fname;a1.fname;a2.fname"))
            .beginsWith();
        addKeyDate();
        // The child is in the group on the reference date.
        auto *gruppe = new cboselectgruppe(QStringLiteral("cboGruppe"), this, false, QString());
        gruppe->filllist();
        // The three functions belong together: the first adds the condition, the second tells
        // whether the criterion is empty, the third resets it. The first and second must agree
        // that a number of 0 or less means no group.
        addCriterion(
            gruppe, QStringLiteral("Gruppe"),
            [this, gruppe](xdatareader &dr) {
                const qint64 g = gruppe->getgruppe();
                if (g <= 0)
                    return false;
                // For 1 March, a membership from 1 January to 31 March counts, and so does one
                // without an end. One that ended on 28 February or has no begin does not. Both
                // limits are inclusive.
                const QDate d = keydate();
                const Value none = Value(QDate());
                // EXISTS keeps an agreement to one row even if several memberships of the child
                // match. The values must stay in the order of the question marks: group, date,
                // empty date, date, empty date.
                dr.addwherestr(
                    QStringLiteral("EXISTS (SELECT 1 FROM ") +
                        transformTableName(QStringLiteral("%d\\gruki")) +
                        QStringLiteral(" gk WHERE gk.kindnr = b.kindnr AND gk.grunr = ? AND gk.gkvon <= ? "
                                       "AND gk.gkvon != ? AND (gk.gkbis >= ? OR gk.gkbis = ?))"),
                    {Value(g), Value(d), none, Value(d), none});
                return true;
            },
            [gruppe] { return gruppe->getgruppe() <= 0; }, [gruppe] { gruppe->reset(); });
        addChoice(QStringLiteral("cboEBErst"), QStringLiteral("EB-Erstattung"),
                  QStringLiteral("dsfbbelegebeopt"));
        // A double click on the caption shows the archived groups too.
        for (QLabel *l : findChildren<QLabel *>())
            if (l->buddy() == gruppe)
                gruppe->setcaptionlabel(l);
        // The area selection is not offered in this list; the pointer is checked because the box
        // need not exist.
        if (cboSuchbereich) {
            cboSuchbereich->setEnabled(false);
            cboSuchbereich->hide();
        }
        slm->editor = [](const QString &, const Value &key, bool isNew) {
            // New records are not handled here, which fits the hidden New button: agreements are
            // created in the child record.
            if (isNew || key.isNull())
                return;
            QueryResult r;
            // The list key is the number of the agreement, but the child form needs the child's
            // number, so the row is read first. Key 812 of child 57 opens the form with 57 and
            // g812. If no row is found, nothing opens.
            if (readDataRows(QStringLiteral("bg"), QStringLiteral("%d\\bbeleg b"),
                             QStringLiteral("b.kindnr, b.bgnr, b.bvnr, b.btyp"), QStringLiteral("b.bgnr = ?"),
                             {key}, QString(), r) == ReadOutcome::Rows)
                formsRegistry().doform(QStringLiteral("frmkind"),
                                       {r.value(0, QStringLiteral("kindnr")),
                                        Value(QStringLiteral("g") +
                                              QString::number(r.value(0, QStringLiteral("bgnr")).toInt()))});
        };
    }
    bool Init(bool skipAfterInit = false) override
    {
        // The base class has to succeed first. The button and the command panel are checked before
        // use, as either may be absent.
        if (!xselectform::Init(skipAfterInit))
            return false;
        // Agreements are made in the child record.
        if (cmdNew)
            cmdNew->hide();
        if (cmp)
            connect(cmp->addbutton(QStringLiteral("cmdAktionen"), QStringLiteral("A&ktionen")),
                    &QPushButton::clicked, this, [this] { detail::agreementBatchMenu(*this); });
        return true;
    }
};

class AgreementPage : public QScrollArea
{
public:
    // The page builds the editor once, in a fixed order: create the frame with its module, hand
    // over the occupancy object, build the controls, bind them. Binding before building would find
    // no controls.
    AgreementPage()
    {
        setObjectName(QStringLiteral("pgemKindBetr"));
        setWidgetResizable(true);
        setFrameShape(QFrame::NoFrame);
        frame = new xeditmodulframe(std::make_unique<emkindbetr>());
        frame->setObjectName(QStringLiteral("emKindBetr"));
        // The cast holds because the frame was created with exactly this module type one step
        // earlier. The frame owns the module, so em is only a borrowed pointer.
        em = static_cast<emkindbetr *>(frame->em());
        // The module works with the page's own object through this pointer, which must be set
        // before build can use it.
        em->bokb = &okb;
        em->build(frame);
        frame->bindControls();
        // The scroll area takes ownership of the frame, so the page does not delete it itself.
        setWidget(frame);
    }
    xeditmodulframe *frame = nullptr;
    emkindbetr *em = nullptr;
    boextkindbelegung okb;
    // Whether the page widens its window to show the agreement whole; in a window of fixed
    // steps it scrolls instead.
    bool lfitwindow = true;

protected:
    // Shown, the page widens its record window by what the agreement lacks (its grid with
    // all columns, the dates in full), as far as the area allows; only a window made
    // narrower by hand scrolls.
    void showEvent(QShowEvent *e) override
    {
        // The base class handles the event first. This runs at every showing of the page, not just
        // the first.
        QScrollArea::showEvent(e);
        if (!lfitwindow)
            return;
        // The measuring waits until control returns to the event loop, as sizes are not reliable
        // while the page is still being shown. The timer is tied to the page and does not fire
        // once the page is destroyed.
        QTimer::singleShot(0, this, [this] {
            // If the frame needs 900 and the page is 760 wide, 140 are missing, as the page has no
            // border of its own. A result of 0 or less means that all fits.
            const int missing = frame->minimumSizeHint().width() + 2 * frameWidth() - width();
            QWidget *outer = window();
            // Inside an MDI area the subwindow has to grow, not the main window around it. Without
            // such a parent, the page's own top-level window is used.
            for (QWidget *p = parentWidget(); p; p = p->parentWidget())
                if (auto *sub = qobject_cast<QMdiSubWindow *>(p)) {
                    outer = sub;
                    break;
                }
            // The window is only ever widened, its height stays, and a maximized window or a page
            // hidden again in the meantime is left alone.
            if (missing > 0 && isVisible() && !outer->isMaximized())
                fitFormWindow(outer, outer->size() + QSize(missing, 0));
        });
    }
};

} // namespace

namespace detail {
void registerAgreementForms(FormFactory &factory)
{
    // Besides the list and the address forms, this registers a function that builds the fee page.
    // It creates a new page and module at each call, so two open child records do not share their
    // state.
    registerForm<dsfBBelege>(factory, QStringLiteral("dsfBBelege"));
    registerLongAddressForms(factory);
    childrenHooks().recordPages.insert(QStringLiteral("emKindBetr"), [] {
        auto *page = new AgreementPage;
        emkindbetr *em = page->em;
        KindRecordPage p;
        p.widget = page;
        p.module = em;
        // This hands the child's data to the module before a record is opened. The functions
        // stored below keep the plain module pointer and must not be called after the page is
        // gone.
        p.prepare = [em](const Record &kind, bool mff, bool followShown,
                         std::function<void(const QString &, const QString &)> headline) {
            const qint64 kindnr = kind.value(QStringLiteral("kindnr")).toInt();
            // Another child, or a new agreement on the standard template.
            if (kindnr != em->nkindnr || !followShown)
                em->nbvnr = 0;
            em->nkindnr = kindnr;
            // Both dates are the limits that validatebegin, validateend and the checks before
            // saving compare with.
            em->dkindaufnahme = kind.value(QStringLiteral("aufndat")).toDate();
            em->dkindaustritt = kind.value(QStringLiteral("austrdat")).toDate();
            em->lmff = mff;
            // The voucher starts as an agreement with the number settled above, so both agree
            // before the first record is opened.
            em->beleg().cbtyp = QStringLiteral("V");
            em->beleg().nbvnr = em->nbvnr;
            // The callback fills the second text of the headline and leaves the first one empty;
            // without any text the plain word for fees is shown.
            em->setbeitragszuschussinfo = [headline](const QString &text) {
                headline(QString(), text.isEmpty() ? QStringLiteral("Beiträge") : text);
            };
            // This is called at the end of setinputmask, so the headline follows each change
            // between agreement and monthly voucher. It reads the record at that moment rather
            // than a copy made here.
            em->afterpagechanged = [em, headline] {
                const Record &r = em->ds();
                if (r.value(QStringLiteral("btyp")).toString().trimmed() == u"B")
                    headline(QStringLiteral("Beitragsbeleg für ") +
                                 cnmonat(int(r.value(QStringLiteral("bmonat")).toInt())) + u' ' +
                                 QString::number(r.value(QStringLiteral("bjahr")).toInt()),
                             QString());
                else
                    headline(QStringLiteral("Beitragsvereinbarung"), QString());
            };
        };
        // This sets the same callback as prepare does, so whichever of the two runs later decides
        // where the text goes.
        p.shownotes = [em](std::function<void(const QString &)> show) {
            em->setbeitragszuschussinfo = std::move(show);
        };
        // The flag for the window width is read when the page is shown, so this has to be called
        // before that. The page then scrolls instead of widening its window.
        p.forintake = [page, em] {
            em->lintake = true;
            page->lfitwindow = false;
        };
        return p;
    });
}
} // namespace detail

} // namespace kita
