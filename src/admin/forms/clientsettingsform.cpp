/*
 * Edits the settings of one client in a tabbed dialog: waiting list priorities, info texts and
 * child id range, and, where they apply, the fee export and the portal credentials. build() runs
 * in the constructor and decides which optional pages exist; m_proc and m_portal record this and
 * steer what is read and stored afterwards. The values live in several places: the client's record
 * ds, the setting stores, the number ranges and a client definition. readdata() and storedata()
 * each take a snapshot into m_diff, and the difference goes to the change log. OK and the close
 * box store, Abbruch and Escape do not.
 */
#include "admin/clientsettingdefs.h"
#include "admin/clientsettings.h"
#include "admin/forms/clientformkit.h"
#include "admin/forms/clientforms.h"
#include "admin/forms/paymentpage.h"
#include "admin/forms/traegerforms.h"
#include "admin/hooks.h"
#include "app/xapplication.h"
#include "children/forms/placescounter.h"
#include "data/boenv.h"
#include "data/changelog.h"
#include "data/connection.h"
#include "data/hooks.h"
#include "data/mandef.h"
#include "data/odbc.h"
#include "data/registry.h"
#include "data/session.h"
#include "data/sysbo.h"
#include "kitayear/weektimes.h"
#include "ui/criteria.h"
#include "ui/displaytext.h"
#include "ui/forms/areacombo.h"
#include "ui/forms/commandpanel.h"
#include "ui/forms/detaillist.h"
#include "ui/forms/emform.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/listform.h"
#include "ui/forms/sdemform.h"
#include "ui/forms/selectform.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/formsregistry.h"
#include "ui/hooks.h"
#include "ui/selectdefinitions.h"
#include "ui/xformlogic.h"
#include "users/forms/manselectforms.h"
#include "users/sysbos.h"
#include "users/xuser.h"
#include "util/appcontext.h"
#include "util/datadifflist.h"
#include "util/escape.h"
#include "util/messages.h"
#include "util/options.h"
#include "util/params.h"
#include "util/scramble.h"
#include "util/strings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <optional>
#include <tuple>

namespace kita {

namespace {

using namespace clientkit;

// The settings of one client that are not on its record form.
class sdemManEinstellungen : public xsubemform
{
public:
    explicit sdemManEinstellungen(bomandant *client) : xsubemform(client)
    {
        setWindowTitle(QStringLiteral("Einstellungen"));
        cname = QStringLiteral("sdemManEinstellungen");
        presetDialog(*this, QStringLiteral("sdemManEinstellungen"), QStringLiteral("Einstellungen"),
                     Value(false), true);
        // The client number selects the setting stores, the number ranges and the portal
        // definition, so it is taken from the record before anything depends on it.
        m_mannr = ds->value(QStringLiteral("mannr")).toInt();
        m_stores = ClientDefStores(m_mannr);
        setMinimumSize(540, 440);
        cmdClose->hide();
        build();
    }

    // Fills the controls that build() created and ends with the first snapshot. A control filled
    // after recordDiff(1) would later be logged as a change by the user.
    void readdata() override
    {
        const QStringList prio =
            settingValue(clientSettingDefs().wlprioritaeten, m_stores).toString().split(u'|');
        // All nine priorities share one setting, separated by "|". A stored "A|B" fills boxes 1
        // and 2; value(i) gives an empty string past the end of the list, so the other seven are
        // cleared.
        for (int i = 0; i < 9; ++i)
            m_prio[i]->setText(prio.value(i).trimmed());
        for (int i = 0; i < 5; ++i)
            m_info[i]->setPlainText(ds->value(QStringLiteral("info%1").arg(i + 1)).toString());
        if (m_proc)
            readExport();
        if (m_portal)
            readPortal();
        recordDiff(1);
    }

    bool storedata() override
    {
        // Without the permission nothing is written, yet the result is true, the same as after
        // storing.
        if (!userAllowed(QStringLiteral("ma"), u'e'))
            return true;
        if (m_portal)
            storePortal();
        QStringList prio;
        for (QLineEdit *e : m_prio)
            prio << e->text().trimmed();
        QString joined = prio.join(u'|');
        // Nine empty boxes join to eight separators, which are stored as an empty setting. If only
        // the first box holds "A", the result is "A" followed by eight separators, so the
        // positions are kept.
        if (joined == QString(8, u'|'))
            joined.clear();
        storeSetting(clientSettingDefs().wlprioritaeten, Value(joined), m_stores);
        for (int i = 0; i < 5; ++i)
            ds->set(QStringLiteral("info%1").arg(i + 1), Value(alltcr(m_info[i]->toPlainText())));
        if (m_proc)
            storeExport();
        // The second snapshot reads the controls again under the same captions as the first, which
        // is what makes the two sides comparable.
        recordDiff(2);
        const QString diff = m_diff.getDiff();
        // Unchanged values leave no log entry. For client 12 the entry is filed under both keys at
        // once, "mo12;xm12".
        if (!diff.isEmpty()) {
            const QString n = QString::number(m_mannr);
            changeLog().addkeyvalue(QStringLiteral("mo") + n + QStringLiteral(";xm") + n,
                                    QStringLiteral("FCH"), diff);
        }
        return true;
    }

protected:
    bool previewKey(int key, Qt::KeyboardModifiers modifiers) override
    {
        // Escape takes the same way as Abbruch. cancel() sets m_done first, so that queryUnload()
        // does not store the edits on closing.
        if (key == Qt::Key_Escape) {
            cancel();
            return true;
        }
        return xsubemform::previewKey(key, modifiers);
    }

private:
    // Creates the pages and the buttons, once, from the constructor. The order matters for the
    // optional pages: m_proc and the portal flags must be set before the page that uses them is
    // built.
    void build()
    {
        auto *lay = new QVBoxLayout(c1);
        lay->setContentsMargins(0, 0, 0, 0);
        auto *pages = new QTabWidget(c1);
        pages->setObjectName(QStringLiteral("pgfSettings"));
        lay->addWidget(pages);

        auto *wl = new QWidget(pages);
        wl->setObjectName(QStringLiteral("pgWarteliste"));
        auto *wlGrid = new QGridLayout(wl);
        for (int i = 0; i < 9; ++i) {
            wlGrid->addWidget(new QLabel(QStringLiteral("Priorität %1").arg(i + 1), wl), i, 0);
            m_prio[i] = settingsBox(QStringLiteral("txtPrio%1").arg(i + 1), wl, *this);
            wlGrid->addWidget(m_prio[i], i, 1);
        }
        // The boxes fill rows 0 to 8; the empty row 9 takes the spare height and keeps them
        // together at the top.
        wlGrid->setRowStretch(9, 1);
        pages->addTab(wl, QStringLiteral("Wartelistenprioritäten"));

        auto *info = new QWidget(pages);
        info->setObjectName(QStringLiteral("pgInfo"));
        auto *infoGrid = new QGridLayout(info);
        for (int i = 0; i < 5; ++i) {
            auto *l = new QLabel(QStringLiteral("Info%1").arg(i + 1), info);
            l->setObjectName(QStringLiteral("lblInfo%1").arg(i + 1));
            infoGrid->addWidget(l, i, 0, Qt::AlignTop);
            m_info[i] = new QPlainTextEdit(info);
            m_info[i]->setObjectName(QStringLiteral("edtInfo%1").arg(i + 1));
            m_info[i]->setMaximumHeight(56);
            // These editors are created here and not through settingsBox(), so their changes are
            // passed to editaction() by hand. The signal also fires when readdata() fills the box.
            connect(m_info[i], &QPlainTextEdit::textChanged, this, [this] { editaction(); });
            infoGrid->addWidget(m_info[i], i, 1);
        }
        const bool admin = adminMode();
        auto *ids = new QLabel(QStringLiteral("Vergabe der Kind-ID im Nummernbereich"), info);
        ids->setObjectName(QStringLiteral("lblKindid"));
        auto *row = new QWidget(info);
        auto *rowLay = new QHBoxLayout(row);
        rowLay->setContentsMargins(0, 0, 0, 0);
        rowLay->addWidget(ids);
        for (const auto &[name, field] :
             {std::pair{"txtKindidvon", "kindidvon"}, std::pair{"txtKindidbis", "kindidbis"}}) {
            // field is a plain character pointer, so the comparison goes through string_view to
            // compare the text and not the addresses.
            if (field == std::string_view("kindidbis"))
                rowLay->addWidget(new QLabel(QStringLiteral("bis"), row));
            auto *t = new xtextbox(QString::fromLatin1(name), row);
            // readdata() and storedata() of this form do not touch the two id boxes; the control
            // source names the record field each belongs to.
            t->controlsource = QString::fromLatin1(field);
            // At most nine digits, so the largest entry, 999999999, still fits a 32-bit integer.
            // An empty box is accepted as well.
            t->setValidator(
                new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), t));
            t->setEnabled(false);
            m_ids << t;
            rowLay->addWidget(t);
        }
        infoGrid->addWidget(row, 5, 0, 1, 2);
        // The clickable label sits inside this row, so hiding the row outside admin mode also
        // removes the only way to enable the boxes.
        row->setVisible(admin);
        // The id boxes start disabled and a click on the label unlocks both. Nothing locks them
        // again while the form exists.
        onClick(ids, [this] {
            for (xtextbox *t : m_ids)
                t->setEnabled(true);
        });
        pages->addTab(info, admin ? QStringLiteral("Infotexte/IDs") : QStringLiteral("Infotexte"));

        // m_proc stays empty if there is no export procedure for these options. The page is then
        // not built, and reading, storing and logging skip the export part.
        m_proc = exportProcedure(optionText(opt::beitragsverfahren), optionText(opt::bvsubversion),
                                 settingFlag(clientSettingDefs().debitorennrzusatz),
                                 int(settingNumber(clientSettingDefs().debitorennrstellen)));
        if (m_proc)
            pages->addTab(buildExportPage(pages), QStringLiteral("Beitragsexport"));
        // initportaldef() has to come first: besides the decision it sets m_kivan and
        // m_certificates, which buildPortalPage() reads for captions and visibility.
        if (initportaldef())
            pages->addTab(buildPortalPage(pages), QStringLiteral("Portalanbindung"));

        auto *buttons = qobject_cast<QVBoxLayout *>(layout());
        const OkCancel b =
            addOkCancel(buttons, this,
                        {{QStringLiteral("cmdOK"), QStringLiteral("&OK")},
                         {QStringLiteral("cmdCancel"), QStringLiteral("Abbruch"), QChar(), true}});
        // m_done is set after storing but before closeForm(); otherwise queryUnload() would find
        // it false and store a second time.
        connect(b.ok, &QPushButton::clicked, this, [this] {
            storedata();
            m_done = true;
            ureturnvalue = Value(leditaction);
            closeForm();
        });
        connect(b.cancel, &QPushButton::clicked, this, [this] { cancel(); });
    }

    // Closes without storing. The return value is leditaction here just as after OK and in
    // queryUnload().
    void cancel()
    {
        ureturnvalue = Value(leditaction);
        m_done = true;
        closeForm();
    }

    // Creates all twelve numbered boxes hidden and then shows those the procedure uses. Creating
    // the unused ones too lets the other methods look up any number from 1 to 12 without meeting a
    // null pointer. m_proc must be set.
    QWidget *buildExportPage(QWidget *parent)
    {
        auto *page = new QWidget(parent);
        page->setObjectName(QStringLiteral("pgBeitragsexport"));
        auto *grid = new QGridLayout(page);
        auto *head = new xinputheader(QStringLiteral("Schnittstelle - ") + m_proc->name, page);
        head->setObjectName(QStringLiteral("hdrSchnittstelle"));
        grid->addWidget(head, 0, 0, 1, 2);
        // Boxes in the page's order: 1 to 3, 10 to 12, then the number ranges 4 to 9.
        int r = 1;
        for (int box : {1, 2, 3, 10, 11, 12, 4, 5, 6, 7, 8, 9}) {
            auto *l = new QLabel(page);
            l->setObjectName(QStringLiteral("lblE%1").arg(box));
            auto *e = settingsBox(QStringLiteral("txtE%1").arg(box), page, *this);
            grid->addWidget(l, r, 0);
            grid->addWidget(e, r++, 1);
            l->hide();
            e->hide();
            m_boxes.insert(box, {l, e});
        }
        m_suffixLabel = new QLabel(QStringLiteral("DebitorenNr-Zusatz"), page);
        m_suffix = settingsBox(QStringLiteral("txtDebNrZusatz"), page, *this);
        m_suffix->setMaxLength(5);
        grid->addWidget(m_suffixLabel, r, 0);
        grid->addWidget(m_suffix, r++, 1);
        // Box number 0 stands for the suffix, which has its own controls outside m_boxes; they
        // show only if the procedure lists such a box.
        const bool datevSuffix = std::any_of(m_proc->boxes.begin(), m_proc->boxes.end(),
                                             [](const ExportBox &e) { return e.box.number() == 0; });
        m_suffixLabel->setVisible(datevSuffix);
        m_suffix->setVisible(datevSuffix);
        for (const ExportBox &e : m_proc->boxes) {
            // m_boxes has no key 0, so the lookup below would yield null pointers for the suffix
            // entry.
            if (e.box.number() == 0)
                continue;
            auto [label, box] = m_boxes.value(e.box.number());
            label->setText(e.caption);
            label->show();
            box->show();
            if (e.labelTip)
                label->setToolTip(e.hint);
            else
                box->setStatusTip(e.hint);
            mask(box, e.rule, e.len.count());
        }
        m_folderLabel = new QLabel(QStringLiteral("Export in Ordner"), page);
        m_folder = settingsBox(QStringLiteral("txtExportPfad"), page, *this);
        grid->addWidget(m_folderLabel, r, 0);
        grid->addWidget(m_folder, r++, 1);
        const bool perClient = optionOn(opt::bvexportpfadjemandant);
        m_folderLabel->setVisible(perClient);
        m_folder->setVisible(perClient);
        grid->setRowStretch(r, 1);
        // The number ranges of the procedure.
        const QString deb = m_proc->debtorDigits < 0 ? QStringLiteral("PK") : QStringLiteral("DebitorenNr");
        // The sign of debtorDigits selects the kind of number: negative means PK numbers with a
        // fixed length of 7, zero means no such range, positive is the length of the debtor
        // number. With -1 box 4 reads "PK-Nummer - Von" and takes 7 digits; with 5 it reads
        // "DebitorenNr - Von" and takes 5.
        const int debDigits = m_proc->debtorDigits < 0 ? 7 : m_proc->debtorDigits;
        if (m_proc->debtorDigits != 0) {
            const QStringList caps =
                m_proc->debtorDigits < 0
                    ? QStringList{QStringLiteral("PK-Nummer - Von"), QStringLiteral("PK-Nummer - Bis"),
                                  QStringLiteral("Nächste PK-Nr.")}
                    : QStringList{deb + QStringLiteral(" - Von"), deb + QStringLiteral(" - Bis"),
                                  QStringLiteral("Nächste ") + deb};
            // Boxes 4, 5 and 6 hold first, last and next number in this order, which readExport()
            // and storeExport() rely on.
            for (int i = 0; i < 3; ++i)
                showRangeBox(4 + i, caps.at(i), debDigits);
        }
        // Document numbers follow the same pattern in boxes 7, 8 and 9. They do not depend on
        // debtorDigits, so a procedure can have both ranges, one or none.
        if (m_proc->documentDigits > 0) {
            const QString bel = QStringLiteral("Belegnummer");
            const QStringList caps{bel + QStringLiteral("n - Von"), bel + QStringLiteral("n - Bis"),
                                   QStringLiteral("Nächste ") + bel};
            for (int i = 0; i < 3; ++i)
                showRangeBox(7 + i, caps.at(i), m_proc->documentDigits);
        }
        return page;
    }
    // Turns one of the prepared boxes into a digits-only range box. It runs after the loop over
    // the procedure's own boxes, so a caption set here replaces one set there.
    void showRangeBox(int box, const QString &caption, int digits)
    {
        auto [label, e] = m_boxes.value(box);
        label->setText(caption);
        label->show();
        e->show();
        mask(e, BoxRule::Digits, digits);
    }
    // Limits what can be typed. Digits with length 5 allows "\d{0,5}"; digits without a positive
    // length allows up to ten; another rule with a length limits only the number of characters.
    // The validator belongs to the box and is deleted with it.
    static void mask(QLineEdit *e, BoxRule rule, int len)
    {
        if (rule == BoxRule::Digits)
            e->setValidator(new QRegularExpressionValidator(
                QRegularExpression(QStringLiteral("\\d{0,%1}").arg(len > 0 ? len : 10)), e));
        if (len > 0)
            e->setMaxLength(len);
    }

    // Describes which number ranges apply to this client. Reading and storing both use it, so that
    // they address the same ranges. It dereferences m_proc and may be called only when a procedure
    // is set.
    NumberRangeModes rangeModes() const
    {
        NumberRangeModes m;
        const ClientSettingDefs &d = clientSettingDefs();
        m.debtorGlobal = settingFlag(d.debitornummernglobal);
        m.documentPerClient = settingFlag(d.belegnrjemandant);
        // One procedure key counts document numbers per year even if the setting is off.
        m.documentPerYear = settingFlag(d.belegnrprojahr) || m_proc->key == u"HMD";
        m.year = appContext().today().year();
        return m;
    }

    // Fills the export page. The numbered boxes come from two record fields, the PK numbers from
    // settings, and the debtor and document numbers from the number ranges.
    void readExport()
    {
        const QMap<int, QString> values =
            readExportBoxes(*m_proc, ds->value(QStringLiteral("extmanid")).toString(),
                            ds->value(QStringLiteral("extmanpar")).toString());
        // Key 0 is the suffix and goes to its own box; the other keys must be numbers for which
        // buildExportPage() created a box.
        for (auto it = values.begin(); it != values.end(); ++it)
            (it.key() == 0 ? m_suffix : m_boxes.value(it.key()).second)->setText(it.value());
        if (m_proc->debtorDigits < 0)
            for (int i = 0; i < 3; ++i)
                m_boxes.value(4 + i).second->setText(QString::number(settingNumber(*pkNumbers().at(i))));
        // Kept as read, because storeExport() starts from this state and passes on the old next
        // debtor number.
        m_ranges = readNumberRanges(m_mannr, rangeModes());
        if (m_proc->debtorDigits > 0) {
            m_boxes.value(4).second->setText(QString::number(m_ranges.debFirst));
            m_boxes.value(5).second->setText(QString::number(m_ranges.debLast));
            m_boxes.value(6).second->setText(QString::number(m_ranges.debNext));
        }
        if (m_proc->documentDigits > 0) {
            m_boxes.value(7).second->setText(QString::number(m_ranges.belFirst));
            m_boxes.value(8).second->setText(QString::number(m_ranges.belLast));
            m_boxes.value(9).second->setText(QString::number(m_ranges.belNext));
        }
        // The folder is read even if its box is hidden; storeExport() writes it only when the
        // per-client option is on.
        m_folder->setText(settingValue(clientSettingDefs().exportpfad, m_stores).toString());
    }

    // First, last and next, in the order of boxes 4 to 6: index i belongs to box 4 + i in both
    // reading and storing.
    static QList<const SettingDef *> pkNumbers()
    {
        const ClientSettingDefs &d = clientSettingDefs();
        return {&d.pknrfirst, &d.pknrlast, &d.pknrnext};
    }

    // Text that is not a number counts as 0, so an emptied range box is stored as 0. The box
    // number must exist in m_boxes.
    qint64 boxNumber(int box) const { return m_boxes.value(box).second->text().trimmed().toLongLong(); }

    void storeExport()
    {
        if (optionOn(opt::bvexportpfadjemandant))
            storeSetting(clientSettingDefs().exportpfad, Value(m_folder->text()), m_stores);
        QMap<int, QString> values;
        // Collects only the boxes the procedure lists; the range boxes are written separately
        // below unless the procedure lists them too.
        for (const ExportBox &e : m_proc->boxes)
            values.insert(e.box.number(), e.box.number() == 0 ? m_suffix->text()
                                                              : m_boxes.value(e.box.number()).second->text());
        // The current contents of both fields go in together with the new values, and both fields
        // are replaced by the result.
        const auto [id, par] =
            storeExportBoxes(*m_proc, values, ds->value(QStringLiteral("extmanid")).toString(),
                             ds->value(QStringLiteral("extmanpar")).toString());
        ds->set(QStringLiteral("extmanid"), Value(id));
        ds->set(QStringLiteral("extmanpar"), Value(par));
        if (m_proc->debtorDigits < 0)
            for (int i = 0; i < 3; ++i)
                storeSetting(*pkNumbers().at(i), Value(boxNumber(4 + i)), m_stores);
        // Nothing is left to write without a debtor or document range. A PK procedure without
        // document numbers ends here, as its three numbers are already in the settings.
        if (m_proc->debtorDigits <= 0 && m_proc->documentDigits <= 0)
            return;
        // Starting from a copy of what was read hands a range the page does not show back
        // unchanged. With documentDigits 0, for example, only the three debtor values are
        // replaced.
        NumberRanges r = m_ranges;
        if (m_proc->debtorDigits > 0) {
            r.debFirst = boxNumber(4);
            r.debLast = boxNumber(5);
            r.debNext = boxNumber(6);
        }
        if (m_proc->documentDigits > 0) {
            r.belFirst = boxNumber(7);
            r.belLast = boxNumber(8);
            r.belNext = boxNumber(9);
        }
        // The next debtor number as it was on reading is passed along with the new one in r.
        storeNumberRanges(m_mannr, rangeModes(), r, m_ranges.debNext);
    }

    // The logged values, as they were (1) or are (2).
    void recordDiff(int n)
    {
        for (int i = 0; i < 9; ++i)
            m_diff.setItem(QStringLiteral("Wartelistenpriorität %1").arg(i + 1),
                           Value(m_prio[i]->text().trimmed()), n);
        for (int i = 0; i < 5; ++i)
            m_diff.setItem(QStringLiteral("Info%1").arg(i + 1), Value(m_info[i]->toPlainText()), n);
        // The child ids are taken from the record and not from their boxes.
        m_diff.setItem(QStringLiteral("Kind-ID von"), ds->value(QStringLiteral("kindidvon")), n);
        m_diff.setItem(QStringLiteral("Kind-ID bis"), ds->value(QStringLiteral("kindidbis")), n);
        // Without a procedure the export controls were never created and their pointers are null.
        // The portal values are not recorded at all, so no credential gets into the change log.
        if (!m_proc)
            return;
        for (int box : {1, 2, 3, 10, 11, 12, 4, 5, 6, 7, 8, 9}) {
            auto [label, e] = m_boxes.value(box);
            // isHidden() asks for the box's own state. isVisible() would also be false for a shown
            // box whose tab is not in front, and its value would be missing from the snapshot.
            if (!e->isHidden())
                m_diff.setItem(label->text(), Value(e->text().trimmed()), n);
        }
        // Suffix and folder are recorded even when hidden; a user cannot change them then, so both
        // snapshots agree.
        m_diff.setItem(QStringLiteral("DebitorenNr-Zusatz"), Value(m_suffix->text().trimmed()), n);
        m_diff.setItem(QStringLiteral("Export in Ordner"), Value(m_folder->text().trimmed()), n);
    }

    // The portal page shows when the client's portal procedure leaves the carrier to
    // the client ("*" in its connection definition).
    bool initportaldef()
    {
        const QString verf = ds->value(QStringLiteral("portalverf")).toString().trimmed();
        const QString up = verf.toUpper();
        // The prefix is compared without regard to case, but the definition below is looked up
        // with the name as the record spells it.
        if (!up.startsWith(QStringLiteral("KITAPLANER")) && !up.startsWith(QStringLiteral("KIVAN")))
            return false;
        xregistry reg;
        const QString def = reg.getsysdef(QStringLiteral("PORTAL"), QStringLiteral("CONNECT"), verf);
        // Field 4 must decrypt to exactly "*", while field 8 only has to begin with it to switch
        // on the certificate boxes. On an early return the three flags keep their initial false.
        if (decryptord(GetParam(def, 4, QStringLiteral("|"))).trimmed() != u"*")
            return false;
        m_portal = true;
        m_kivan = up.startsWith(QStringLiteral("KIVAN"));
        m_certificates = decryptord(GetParam(def, 8, QStringLiteral("|"))).trimmed().startsWith(u'*');
        return true;
    }

    // Builds five boxes from parallel lists, so captions, names and box index must stay in step.
    // Index 0 is the portal id from the record; indexes 1 to 4 match fields 1 to 4 of the stored
    // definition.
    QWidget *buildPortalPage(QWidget *parent)
    {
        auto *page = new QWidget(parent);
        page->setObjectName(QStringLiteral("pgPortal"));
        auto *grid = new QGridLayout(page);
        auto *head = new xinputheader(
            m_kivan ? QStringLiteral("Parameter für die Anbindung zu KIVAN")
                    : QStringLiteral("Parameter für die Anbindung zum DivaPlaner/DivaFinder+"),
            page);
        grid->addWidget(head, 0, 0, 1, 2);
        const QStringList captions{QStringLiteral("Portal-Einrichtungsnummer"),
                                   QStringLiteral("Bezeichnung des Trägers"),
                                   m_kivan ? QStringLiteral("API-Key") : QStringLiteral("Passwort"),
                                   QStringLiteral("Zertifikat-Datei"), QStringLiteral("Zertifikat-Passwort")};
        const QStringList names{QStringLiteral("txtPortalid"), QStringLiteral("txtPortalTraeger"),
                                QStringLiteral("txtPortalPasswort"), QStringLiteral("txtZertifikat"),
                                QStringLiteral("txtZertifikatPasswort")};
        for (int i = 0; i < 5; ++i) {
            auto *l = new QLabel(captions.at(i), page);
            m_portalBoxes[i] = settingsBox(names.at(i), page, *this);
            m_portalBoxes[i]->setMaxLength(i == 0 ? 25 : 100);
            // Secrets never show in clear.
            if (i == 2 || i == 4)
                m_portalBoxes[i]->setEchoMode(QLineEdit::Password);
            grid->addWidget(l, i + 1, 0);
            grid->addWidget(m_portalBoxes[i], i + 1, 1);
            // The certificate boxes are only hidden, not left out: readPortal() and storePortal()
            // still handle them, so their stored fields survive.
            if (i >= 3) {
                l->setVisible(m_certificates);
                m_portalBoxes[i]->setVisible(m_certificates);
            }
        }
        grid->setRowStretch(6, 1);
        return page;
    }

    // The credentials are bound to this client: copied to another client's row they do
    // not decrypt.
    QString portalContext() const { return QStringLiteral("PORTAL-PAR:") + QString::number(m_mannr); }

    // Fills the five boxes. A field that does not decrypt for this client appears as an empty box,
    // which storePortal() has to tell apart from one the user cleared.
    void readPortal()
    {
        m_portalBoxes[0]->setText(ds->value(QStringLiteral("portalid")).toString().trimmed());
        const QString par = GetManDef(QStringLiteral("PORTAL-PAR"), QStringLiteral("DEF"), true, m_mannr);
        for (int i = 0; i < 4; ++i)
            m_portalBoxes[i + 1]->setText(
                decryptbound(GetParam(par, i + 1, QStringLiteral("|")), portalContext()).value_or(QString()));
    }
    void storePortal()
    {
        ds->set(QStringLiteral("portalid"), Value(m_portalBoxes[0]->text().trimmed()));
        // A credential this workstation cannot read was shown empty: it stays as stored
        // unless a new one was entered, and so does each one while no key can encrypt.
        const QString par = GetManDef(QStringLiteral("PORTAL-PAR"), QStringLiteral("DEF"), true, m_mannr);
        QStringList items;
        // An entered text is encrypted anew. An empty box over an unreadable field keeps that
        // field; an empty box over a readable one stores an encrypted empty text, which clears the
        // credential. A null result from cryptbound() also keeps the stored field.
        for (int i = 1; i < 5; ++i) {
            const QString stored = GetParam(par, i, QStringLiteral("|"));
            const QString text = m_portalBoxes[i]->text().trimmed();
            const QString item = text.isEmpty() && isUndecryptable(stored, portalContext())
                                     ? stored
                                     : cryptbound(text, portalContext());
            items << (item.isNull() ? stored : item);
        }
        // Four items are written each time, so the field positions stay fixed. The encrypted text
        // must not contain "|", or reading would split it in the wrong place.
        setManDef(QStringLiteral("PORTAL-PAR"), QStringLiteral("DEF"), items.join(u'|'), true, m_mannr);
    }

    bool queryUnload() override
    {
        // The close box stores like OK; Abbruch closed without storing.
        if (!m_done)
            storedata();
        ureturnvalue = Value(leditaction);
        return true;
    }

    qint64 m_mannr = 0;
    ClientDefStores m_stores{0};
    QLineEdit *m_prio[9] = {};
    QPlainTextEdit *m_info[5] = {};
    QList<xtextbox *> m_ids;
    // Empty when no export procedure applies. The export methods dereference it without a check,
    // so their callers test it first.
    std::optional<ExportProcedure> m_proc;
    // Label and input by box number, 1 to 12, filled only by buildExportPage().
    QMap<int, QPair<QLabel *, QLineEdit *>> m_boxes;
    QLabel *m_suffixLabel = nullptr;
    QLineEdit *m_suffix = nullptr;
    QLabel *m_folderLabel = nullptr;
    QLineEdit *m_folder = nullptr;
    // The ranges as last read, not as edited; storeExport() copies them before changing anything.
    NumberRanges m_ranges;
    bool m_portal = false;
    bool m_kivan = false;
    bool m_certificates = false;
    QLineEdit *m_portalBoxes[5] = {};
    xDataDiffList m_diff;
    // Set once OK or Abbruch has settled whether to store; queryUnload() stores only while it is
    // false.
    bool m_done = false;
};

} // namespace

// Opens the dialog for one client and returns the result of edit(). The constructor reads the
// client number at once, so the record must already hold it.
bool editClientSettings(bomandant *client)
{
    return (new sdemManEinstellungen(client))->edit();
}

} // namespace kita
