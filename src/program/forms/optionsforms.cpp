#include "program/forms/optionsforms.h"

#include "app/appsettings.h"
#include "app/feeprocedures.h"
#include "app/optiondefs.h"
#include "app/xapplication.h"
#include "data/boenv.h"
#include "data/changelog.h"
#include "fees/feesettings.h"
#include "ui/forms/clickfilter.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/settingcontrols.h"
#include "ui/forms/stdtoolbar.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"
#include "users/xuser.h"
#include "util/datadifflist.h"
#include "util/messages.h"
#include "util/options.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace kita {

namespace {

// The fee store's export switches on the fee page, below the procedure's own options. They are
// logged in a list of their own (the dialog's holds its own options), so the copies the page
// shows are not logged by the panel.
const QList<const SettingDef *> &exportRows()
{
    static const QList<SettingDef> copies = [] {
        QList<SettingDef> list;
        for (const SettingDef *d : exportSettingDefs().all())
            if (d->store == SettingStore::Fee)
                list << *d;
        for (SettingDef &d : list)
            d.logCaption = QStringLiteral("-");
        return list;
    }();
    static const QList<const SettingDef *> rows = [] {
        QList<const SettingDef *> list;
        for (const SettingDef &d : copies)
            list << &d;
        return list;
    }();
    return rows;
}

// The height of the box of the export switches: about eight of them in sight.
constexpr int kExportSwitchesHeight = 190;

const QString kProcedureHint =
    QStringLiteral("Die Schnittstelle ändert der Administrator mit einem Doppelklick auf „Schnittstelle“. "
                   "Die Änderung wird erst nach einem Neustart des Programmes wirksam.");

// The options dialog: four pages over the settings of optionDefs().
class frmOptionen : public xform
{
public:
    // Simple: only the user's own options, for users without the options right.
    explicit frmOptionen(bool simple = false)
        : m_simple(simple), m_qarn(option(opt::lqarn)), m_region(currentUser().cdioezese.trimmed().toUpper())
    {
        presetDialog(*this, simple ? QStringLiteral("frmOptionenSimple") : QStringLiteral("frmOptionen"),
                     QStringLiteral("Optionen"));
        auto *lay = new QVBoxLayout(this);
        FormBuilder b(this);
        buildSettings(
            b, optionDefs().all(),
            [simple](const SettingDef &d) { return !simple || d.store == SettingStore::User; }, false);
        if (!simple)
            exportswitches(b);
        b.stretch();
        b.endPages();
        auto *bottom = new QHBoxLayout;
        auto *log = new xlogindicator(this);
        log->ctypekey = QStringLiteral("op");
        log->ctitle = QStringLiteral("Optionen");
        log->setVisible(boChangeLogOn());
        bottom->addWidget(log);
        lay->addLayout(bottom);
        addOkCancel(bottom, *this, [this] { onok(); }).cancel->setText(QStringLiteral("Abbruch"));
        connect(this, &xform::closed, this, [this] { finish(); });
        if (!m_simple) {
            panel().storeIf({"chbFeiertageJeMandant"}, [this] { return m_qarn; });
            panel().storeIf({"cboKuendigung"}, [this] { return m_region == u"K"; });
            // The procedure and its values are stored only where the procedure could be chosen.
            panel().storeIf(
                {"cboVerfahren", "txtExportPfad", "txtDateinummer", "txtIntegrationsart", "txtKostenstelle"},
                [this] { return m_feeEditable || m_listUnlocked; });
            // An export switch is written only when changed: where nothing is stored, each
            // procedure reads its own default.
            for (const SettingDef *d : exportRows()) {
                SettingControl *c = panel().control(d->name);
                c->storeIf([c] { return c->value() != c->loaded(); });
            }
            panel().onChange([this] { visibility(); });
            onDoubleClick(ctl("hdrVerfahren"), [this] {
                MsgInfo(QStringLiteral("Einstellungen für die Schnittstelle:\r") +
                        panel().stores().profile(SettingStore::Fee)->getinifilename());
            });
            // The list comes up disabled with nothing to show why: the way in is said
            // where the user looks, on the caption and on the list.
            for (const char *name : {"lblVerfahren", "cboVerfahren"})
                if (QWidget *w = ctl(name))
                    w->setToolTip(kProcedureHint);
            // Opens the procedure list where it came up disabled.
            onDoubleClick(ctl("lblVerfahren"), [this] {
                ctl("cboVerfahren")->setEnabled(true);
                m_listUnlocked = true;
            });
        }
        load();
    }
    ~frmOptionen() override { finish(); }

private:
    // The export switches below the procedure's options on the fee page, in a box of their own
    // that scrolls, so that the page keeps to a laptop's screen however many there are.
    void exportswitches(FormBuilder &b)
    {
        auto *header = new xinputheader(QStringLiteral("Weitere Einstellungen der Schnittstelle"));
        header->setObjectName(QStringLiteral("hdrWeitereEinstellungenderSchnittstelle"));
        b.add(header);
        auto *scroll = new QScrollArea(b.container());
        scroll->setObjectName(QStringLiteral("scrWeitereEinstellungen"));
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto *inner = new QWidget;
        inner->setObjectName(QStringLiteral("ctWeitereEinstellungen"));
        scroll->setWidget(inner);
        FormBuilder x(inner);
        buildSettings(x, exportRows());
        x.stretch();
        scroll->setFixedHeight(kExportSwitchesHeight);
        b.add(scroll);
    }

    SettingPanel &panel() { return SettingPanel::of(this); }
    QWidget *ctl(const char *name) const { return findChild<QWidget *>(QLatin1String(name)); }
    QString value(const char *name) { return panel().value(QLatin1String(name)).toString(); }
    bool checked(const char *name) { return panel().value(QLatin1String(name)).toBool(); }
    bool option(const OptionName &name) const { return goApp && name.value(*goApp).toBool(); }
    void show(const char *name, bool on, bool caption = true) { showWithCaption(this, name, on, caption); }

    void load()
    {
        if (!goApp)
            return;
        panel().load();
        // On a server the office programs are OpenOffice unless the workstation chooses.
        if (!settingFlag(appSettingDefs().officeauswahl) && goApp->lserverdb && m_region != u"T" &&
            m_region != u"S" && !m_qarn)
            for (const auto &[name, office] :
                 {std::pair{"cboTextverarbeitung", "OOW2"}, std::pair{"cboTabellenkalkulation", "OOC2"}}) {
                panel().control(name)->setValue(Value(office));
                ctl(name)->setEnabled(false);
            }
        m_officeAtOpen = value("cboTextverarbeitung") + value("cboTabellenkalkulation");
        if (!m_simple) {
            // Outside the Qarn edition the holidays are the client's.
            if (!m_qarn && !checked("chbFeiertageJeMandant")) {
                panel().control("chbFeiertageJeMandant")->setValue(Value(true));
                for (const char *day : {"chbFriedensfest", "chbMariaeHimmelfahrt"})
                    panel().control(day)->load(panel().stores());
            }
            ctl("chbFeiertageJeMandant")->setEnabled(m_qarn);
            show("hdrErziehungsberechtigte", m_qarn);
            show("chbDaten_Arbeitgeber", m_qarn);
            show("chbDaten_AdressFADNr", m_qarn && !option(opt::beitragsexport));
            show("hdrBildungsundBetreuungsvertrag", !m_qarn && m_region == u"K");
            show("cboKuendigung", !m_qarn && m_region == u"K");
            m_feeEditable = m_qarn || option(opt::beitragsexport);
            if (!m_feeEditable)
                panel().control("cboVerfahren")->setValue(Value("SEPA"));
            ctl("cboVerfahren")->setEnabled(m_feeEditable);
            m_procAtOpen = value("cboVerfahren");
            visibility();
            reserveFeeRoom();
        }
        panel().record(m_diff, 1);
        recordExport(1);
    }

    // The dialog keeps one size whichever procedure is chosen: the fee page keeps the room of
    // the procedure that shows the most rows, with the switches that open rows on. Otherwise a
    // procedure chosen would grow the open dialog, and every later opening, centred with that
    // height, would come up higher on the screen.
    void reserveFeeRoom()
    {
        auto *list = findChild<QComboBox *>(QStringLiteral("cboVerfahren"));
        QWidget *page = list;
        while (page && page->parentWidget() && !qobject_cast<QStackedWidget *>(page->parentWidget()))
            page = page->parentWidget();
        if (!page || !page->parentWidget())
            return;
        QList<std::pair<SettingControl *, Value>> kept;
        for (const char *name : {"chbJABeitraegeAusgeben", "chbFortlaufendeDateinummer"})
            if (SettingControl *c = panel().control(QLatin1String(name))) {
                kept.append({c, c->value()});
                c->setValue(Value(true));
            }
        const int chosen = list->currentIndex();
        QSize most = page->sizeHint();
        for (int i = 0; i < list->count(); ++i) {
            list->setCurrentIndex(i);
            visibility();
            for (QLayout *l : page->findChildren<QLayout *>())
                l->invalidate();
            most = most.expandedTo(page->sizeHint());
        }
        list->setCurrentIndex(chosen);
        for (const auto &[c, v] : kept)
            c->setValue(v);
        visibility();
        page->setMinimumSize(most);
    }

    // Which export options the procedure offers.
    void visibility()
    {
        show("chbFerienZKBisJuli", checked("chbFerienZeitKat"));
        const FeeProcedureTraits &t = procedureTraits(value("cboVerfahren"));
        const bool on = t.exports, ja = checked("chbJABeitraegeAusgeben");
        auto has = [&t](const char *name) { return t.switches.contains(QLatin1String(name)); };
        // The youth office's shares are switched by "chbJABeitraegeAusgeben".
        auto shares = [&](const char *name) { show(name, ja && has(name)); };
        const bool pool = has("chbFortlaufendeDateinummer");
        show("txtExportPfadBox", on && !option(opt::bvexportpfadjemandant));
        show("txtDateinummer", on && (!pool || checked("chbFortlaufendeDateinummer")), !pool);
        for (const char *name : {"chbFortlaufendeDateinummer", "chbExportBankverbindung",
                                 "txtIntegrationsart", "chbExportMitObjekt", "chbPruefePandaNr"})
            show(name, has(name));
        for (const char *name : {"chbJABeitraegeAusgeben", "txtKostenstelle", "chbExportUndDTA"})
            show(name, on && has(name));
        for (const char *name : {"chbJAEinzelbuchungen", "chbJAAufBZ", "chbAllAufBZ"})
            shares(name);
        show("chbBeitragsBelegFaelligkeiten", m_qarn && checked("chbBeitragsBelegFaelligkeiten"));
        show("hdrWeitereEinstellungenderSchnittstelle", on);
        show("scrWeitereEinstellungen", on, false);
        for (const SettingDef *d : exportRows())
            show(d->name.toLatin1().constData(), on);
    }

    void recordExport(int n)
    {
        if (m_simple)
            return;
        for (const SettingDef *d : exportSettingDefs().all())
            if (const SettingControl *c = panel().control(d->name); c && d->store == SettingStore::Fee)
                m_exportDiff.setItem(d->logName(), Value(settingLogText(*d, c->value())), n);
    }

    void onok()
    {
        if (!goApp || !panel().validate())
            return;
        panel().store(false);
        if (goApp->steps.setcolors)
            goApp->steps.setcolors();
        // The toolbars show their captions as the box now says.
        toolbars().showtoolbar(checked("chbAllgemein_ShowToolbarCaption"));
        const QString proc = m_feeEditable ? m_procAtOpen : QStringLiteral("SEPA");
        const bool restart =
            value("cboTextverarbeitung") + value("cboTabellenkalkulation") != m_officeAtOpen ||
            (!m_simple && (m_feeEditable || m_listUnlocked) && value("cboVerfahren") != proc);
        panel().record(m_diff, 2);
        recordExport(2);
        const QString diff = m_diff.getDiff() + m_exportDiff.getDiff();
        if (!diff.isEmpty())
            changeLog().addkeyvalue(QStringLiteral("op;op"), QStringLiteral("FCH"), diff);
        if (restart)
            MsgInfo(QStringLiteral("Bitte beachten Sie, dass die Änderung(en) an den Optionen\r"
                                   "erst nach einem Neustart des Programmes wirksam werden!"));
        closeForm();
    }

    // Closing by either button: the settings written at every close, then the options read again.
    void finish()
    {
        if (m_finished || !goApp)
            return;
        m_finished = true;
        panel().store(true);
        if (goApp->opt) {
            goApp->opt->read();
            goApp->opt->readman();
        }
    }

    bool m_simple = false, m_qarn = false, m_feeEditable = false, m_listUnlocked = false, m_finished = false;
    QString m_region, m_officeAtOpen, m_procAtOpen;
    xDataDiffList m_diff, m_exportDiff;
};

} // namespace

void registerOptionsForms(FormFactory &factory)
{
    registerForm<frmOptionen>(factory, QStringLiteral("frmOptionen"));
    registerForm(factory, QStringLiteral("frmOptionenSimple"),
                 [](const QList<Value> &) -> xform * { return new frmOptionen(true); });
}

} // namespace kita
