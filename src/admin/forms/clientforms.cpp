#include "admin/forms/clientforms.h"

#include "admin/clientsettings.h"
#include "admin/forms/paymentpage.h"
#include "admin/forms/traegerforms.h"
#include "admin/hooks.h"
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

// The client number of the chosen row of a client pick list; false, after the
// message, when no row is chosen.
bool pickedClient(const QTreeWidget *list, Value &result)
{
    const QTreeWidgetItem *it = list->currentItem();
    if (!it || !it->isSelected()) {
        MsgInfo(QStringLiteral("Bitte wählen Sie einen Mandanten aus!"));
        return false;
    }
    result = Value(it->data(0, Qt::UserRole).toLongLong());
    return true;
}

const QString kSysman = QStringLiteral("sysman");

QString S(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Runs fn when the widget is double-clicked (labels and boxes of the record form).
class DoubleClickFilter : public QObject
{
public:
    DoubleClickFilter(QWidget *target, std::function<void()> fn, QEvent::Type type)
        : QObject(target), m_fn(std::move(fn)), m_type(type)
    {
        target->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() != m_type)
            return false;
        m_fn();
        return m_type == QEvent::MouseButtonDblClick;
    }

private:
    std::function<void()> m_fn;
    QEvent::Type m_type;
};
void onDoubleClick(QWidget *w, std::function<void()> fn)
{
    new DoubleClickFilter(w, std::move(fn), QEvent::MouseButtonDblClick);
}
void onClick(QWidget *w, std::function<void()> fn)
{
    new DoubleClickFilter(w, std::move(fn), QEvent::MouseButtonRelease);
}

bool adminMode()
{
    return appContext().flag(AppFlag::AdminMode) || currentUser().ladminmode;
}
bool localTables()
{
    return !appContext().serverMode();
}
bool optionOn(const char *name)
{
    return appContext().option(QString::fromLatin1(name)).toBool();
}
QString optionText(const char *name)
{
    const Value v = appContext().option(QString::fromLatin1(name));
    return v.isNull() ? QString() : v.toString().trimmed();
}
bool singleDb()
{
    return appContext()
               .ini(IniScope::System)
               .get(QStringLiteral("Allgemein"), QStringLiteral("SingleDB"))
               .trimmed()
               .toUpper() == u"ON";
}

// The distinct non-empty values of a SYSMAN column, sorted.
QStringList distinctValues(const QString &field)
{
    QStringList out;
    Connection *c = systemConnection();
    if (!c)
        return out;
    QueryResult r;
    if (c->query(QStringLiteral("SELECT DISTINCT trim(%1) AS v FROM %2 WHERE trim(coalesce(%1, '')) "
                                "<> '' ORDER BY 1")
                     .arg(field, systemTable(QStringLiteral("sysman"))),
                 {}, r))
        for (int i = 0; i < r.size(); ++i)
            out << r.value(i, QStringLiteral("v")).toString();
    return out;
}

// An editable list of the values other clients use, a blank row first; a typed value is
// added. It keeps the field of the record in step itself.
QComboBox *valueCombo(const QString &name, QWidget *parent)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::InsertAlphabetically);
    return c;
}
void fillValueCombo(QComboBox *c, const QString &field, const QString &current)
{
    const QSignalBlocker block(c);
    c->clear();
    c->addItem(QString());
    c->addItems(distinctValues(field));
    if (!current.trimmed().isEmpty() && c->findText(current.trimmed()) < 0)
        c->addItem(current.trimmed());
    c->setCurrentText(current.trimmed());
}

// Times in 30-minute steps between the day's limits of the options, a blank first.
QList<QPair<Value, QString>> timeRows()
{
    const int from = int(appContext().option(QStringLiteral("nmintime")).isNull()
                             ? 600
                             : appContext().option(QStringLiteral("nmintime")).toInt());
    const int to = int(appContext().option(QStringLiteral("nmaxtime")).isNull()
                           ? 2000
                           : appContext().option(QStringLiteral("nmaxtime")).toInt());
    QList<QPair<Value, QString>> rows{{Value(QString()), QString()}};
    for (int m = (from / 100) * 60 + from % 100; m <= (to / 100) * 60 + to % 100; m += 30) {
        const QString t =
            QStringLiteral("%1:%2").arg(m / 60, 2, 10, QChar(u'0')).arg(m % 60, 2, 10, QChar(u'0'));
        rows.append({Value(t), t});
    }
    return rows;
}

// Boxes of several fields in one row behind one caption ("LKZ-PLZ, Ort"), each bound to
// its field and as long as the field.
void boxRow(FormBuilder &b, QWidget *parent, const QString &caption,
            const QList<std::tuple<const char *, const char *, int>> &boxes)
{
    auto *row = new QWidget(parent);
    auto *lay = new QHBoxLayout(row);
    lay->setContentsMargins(0, 0, 0, 0);
    for (const auto &[name, field, len] : boxes) {
        auto *t = new xtextbox(QString::fromLatin1(name), row);
        t->controlsource = QString::fromLatin1(field);
        t->maxLen(len);
        lay->addWidget(t, len);
    }
    b.field(caption, row);
}

// ---------------------------------------------------------------- week times block

// The facility's opening times, Monday to Saturday, two periods a day; each box a list
// of times that also takes a typed time.
class WeekTimesBlock : public QWidget
{
public:
    explicit WeekTimesBlock(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("cntZeiten"));
        auto *grid = new QGridLayout(this);
        grid->setContentsMargins(0, 0, 0, 0);
        const QStringList heads{QStringLiteral("von"), QStringLiteral("bis"), QStringLiteral("von"),
                                QStringLiteral("bis")};
        for (int c = 0; c < 4; ++c)
            grid->addWidget(new QLabel(heads.at(c), this), 0, c + 1);
        const QStringList days{QStringLiteral("Montag"),   QStringLiteral("Dienstag"),
                               QStringLiteral("Mittwoch"), QStringLiteral("Donnerstag"),
                               QStringLiteral("Freitag"),  QStringLiteral("Samstag")};
        QStringList times;
        for (const auto &r : timeRows())
            times << r.second;
        for (int r = 1; r <= 6; ++r) {
            grid->addWidget(new QLabel(days.at(r - 1), this), r, 0);
            for (int c = 1; c <= 4; ++c) {
                auto *box = new QComboBox(this);
                box->setObjectName(QStringLiteral("cboZeit%1%2").arg(r).arg(c));
                box->setEditable(true);
                box->setInsertPolicy(QComboBox::NoInsert);
                box->addItems(times);
                box->setMinimumWidth(70);
                connect(box, &QComboBox::currentTextChanged, this, [this] {
                    if (!m_loading) {
                        recalc();
                        if (changed)
                            changed();
                    }
                });
                grid->addWidget(box, r, c);
                m_cells[r][c] = box;
            }
        }
        auto *copy = new xbutton(QStringLiteral("cmdMoFr"), QStringLiteral("Mo -> Di-Fr"), this);
        copy->setToolTip(QStringLiteral("Zeiten von Montag auf Dienstag bis Freitag übertragen"));
        connect(copy, &QPushButton::clicked, this, [this] {
            for (int r = 2; r <= 5; ++r)
                for (int c = 1; c <= 4; ++c)
                    m_cells[r][c]->setCurrentText(m_cells[1][c]->currentText());
        });
        grid->addWidget(copy, 7, 1, 1, 2);
        lblSumme = new QLabel(this);
        lblSumme->setObjectName(QStringLiteral("lblSumme"));
        grid->addWidget(lblSumme, 7, 3, 1, 2);
    }

    std::function<void()> changed;
    QLabel *lblSumme;

    void load(const QString &text)
    {
        boWeekTimes wt = times();
        wt.strtotimes(text);
        m_loading = true;
        for (int r = 1; r <= 6; ++r)
            for (int c = 1; c <= 4; ++c) {
                const int t = wt.celltime(r, c);
                m_cells[r][c]->setCurrentText(t > 0 ? QStringLiteral("%1:%2")
                                                          .arg(t / 100, 2, 10, QChar(u'0'))
                                                          .arg(t % 100, 2, 10, QChar(u'0'))
                                                    : QString());
            }
        m_loading = false;
        recalc();
    }
    // The week's times as the grid holds them (seven rows, Sunday empty).
    boWeekTimes times() const
    {
        boWeekTimes wt;
        wt.Init();
        wt.nweekdays = 6;
        wt.rows = 7;
        for (int r = 1; r <= 6; ++r)
            for (int c = 1; c <= 4; ++c)
                if (m_cells[r][c])
                    wt.setcell(r, c, m_cells[r][c]->currentText().trimmed());
        return wt;
    }
    void recalc()
    {
        boWeekTimes wt = times();
        wt.summinutes();
        lblSumme->setText(QStringLiteral("Summe: ") +
                          QString::number(wt.ngeshour, 'f', 2).replace(u'.', u',') + QStringLiteral(" Std."));
    }

private:
    QComboBox *m_cells[8][5] = {};
    bool m_loading = false;
};

// ---------------------------------------------------------------- per-client settings

// The fee store: the system ini or the client group's ini, and its section.
const IniProfile *feeIni()
{
    return &appContext().ini(optionOn("beitragsysini") ? IniScope::System : IniScope::Group);
}
QString feeSection()
{
    const Value v = appContext().option(QStringLiteral("beitragsinisect"));
    return v.isNull() || v.toString().trimmed().isEmpty() ? QStringLiteral("Beitrag")
                                                          : v.toString().trimmed();
}
bool feeSwitch(const char *key, bool def)
{
    const IniProfile *ini = feeIni();
    return ini ? ini->getbool(feeSection(), QString::fromLatin1(key), def) : def;
}

// A text box of the settings that keeps no field: its entry marks the form as changed.
QLineEdit *settingsBox(const QString &name, QWidget *parent, xform &form)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    QObject::connect(e, &QLineEdit::textEdited, &form, [&form] { form.editaction(); });
    return e;
}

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
        m_mannr = ds->value(QStringLiteral("mannr")).toInt();
        setMinimumSize(540, 440);
        cmdClose->hide();
        build();
    }

    void readdata() override
    {
        const QStringList prio =
            GetManDef(QStringLiteral("WLPRIORITAETEN"), QStringLiteral("DEF"), true, m_mannr).split(u'|');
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
        if (!userAllowed(QStringLiteral("ma"), u'e'))
            return true;
        if (m_portal)
            storePortal();
        QStringList prio;
        for (QLineEdit *e : m_prio)
            prio << e->text().trimmed();
        QString joined = prio.join(u'|');
        if (joined == QString(8, u'|'))
            joined.clear();
        setManDef(QStringLiteral("WLPRIORITAETEN"), QStringLiteral("DEF"), joined, true, m_mannr);
        for (int i = 0; i < 5; ++i)
            ds->set(QStringLiteral("info%1").arg(i + 1), Value(alltcr(m_info[i]->toPlainText())));
        if (m_proc)
            storeExport();
        recordDiff(2);
        const QString diff = m_diff.getDiff();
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
        if (key == Qt::Key_Escape) {
            cancel();
            return true;
        }
        return xsubemform::previewKey(key, modifiers);
    }

private:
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
            if (field == std::string_view("kindidbis"))
                rowLay->addWidget(new QLabel(QStringLiteral("bis"), row));
            auto *t = new xtextbox(QString::fromLatin1(name), row);
            t->controlsource = QString::fromLatin1(field);
            t->setValidator(
                new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), t));
            t->setEnabled(false);
            m_ids << t;
            rowLay->addWidget(t);
        }
        infoGrid->addWidget(row, 5, 0, 1, 2);
        row->setVisible(admin);
        onClick(ids, [this] {
            for (xtextbox *t : m_ids)
                t->setEnabled(true);
        });
        pages->addTab(info, admin ? QStringLiteral("Infotexte/IDs") : QStringLiteral("Infotexte"));

        m_proc = exportProcedure(
            optionText("beitragsverfahren"), optionText("bvsubversion"),
            feeSwitch("DebitorenNrZusatz", false),
            feeIni() ? int(feeIni()->getnum(feeSection(), QStringLiteral("DebitorenNrStellen"), 7)) : 7);
        if (m_proc)
            pages->addTab(buildExportPage(pages), QStringLiteral("Beitragsexport"));
        if (initportaldef())
            pages->addTab(buildPortalPage(pages), QStringLiteral("Portalanbindung"));

        auto *buttons = qobject_cast<QVBoxLayout *>(layout());
        const OkCancel b =
            addOkCancel(buttons, this,
                        {{QStringLiteral("cmdOK"), QStringLiteral("&OK")},
                         {QStringLiteral("cmdCancel"), QStringLiteral("Abbruch"), QChar(), true}});
        connect(b.ok, &QPushButton::clicked, this, [this] {
            storedata();
            m_done = true;
            ureturnvalue = Value(leditaction);
            closeForm();
        });
        connect(b.cancel, &QPushButton::clicked, this, [this] { cancel(); });
    }

    void cancel()
    {
        ureturnvalue = Value(leditaction);
        m_done = true;
        closeForm();
    }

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
        const bool datevSuffix = std::any_of(m_proc->boxes.begin(), m_proc->boxes.end(),
                                             [](const ExportBox &e) { return e.box == 0; });
        m_suffixLabel->setVisible(datevSuffix);
        m_suffix->setVisible(datevSuffix);
        for (const ExportBox &e : m_proc->boxes) {
            if (e.box == 0)
                continue;
            auto [label, box] = m_boxes.value(e.box);
            label->setText(e.caption);
            label->show();
            box->show();
            if (e.labelTip)
                label->setToolTip(e.hint);
            else
                box->setStatusTip(e.hint);
            mask(box, e.rule, e.len);
        }
        m_folderLabel = new QLabel(QStringLiteral("Export in Ordner"), page);
        m_folder = settingsBox(QStringLiteral("txtExportPfad"), page, *this);
        grid->addWidget(m_folderLabel, r, 0);
        grid->addWidget(m_folder, r++, 1);
        const bool perClient = optionOn("bvexportpfadjemandant");
        m_folderLabel->setVisible(perClient);
        m_folder->setVisible(perClient);
        grid->setRowStretch(r, 1);
        // The number ranges of the procedure.
        const QString deb = m_proc->debtorDigits < 0 ? QStringLiteral("PK") : QStringLiteral("DebitorenNr");
        const int debDigits = m_proc->debtorDigits < 0 ? 7 : m_proc->debtorDigits;
        if (m_proc->debtorDigits != 0) {
            const QStringList caps =
                m_proc->debtorDigits < 0
                    ? QStringList{QStringLiteral("PK-Nummer - Von"), QStringLiteral("PK-Nummer - Bis"),
                                  QStringLiteral("Nächste PK-Nr.")}
                    : QStringList{deb + QStringLiteral(" - Von"), deb + QStringLiteral(" - Bis"),
                                  QStringLiteral("Nächste ") + deb};
            for (int i = 0; i < 3; ++i)
                showRangeBox(4 + i, caps.at(i), debDigits);
        }
        if (m_proc->documentDigits > 0) {
            const QString bel = QStringLiteral("Belegnummer");
            const QStringList caps{bel + QStringLiteral("n - Von"), bel + QStringLiteral("n - Bis"),
                                   QStringLiteral("Nächste ") + bel};
            for (int i = 0; i < 3; ++i)
                showRangeBox(7 + i, caps.at(i), m_proc->documentDigits);
        }
        return page;
    }
    void showRangeBox(int box, const QString &caption, int digits)
    {
        auto [label, e] = m_boxes.value(box);
        label->setText(caption);
        label->show();
        e->show();
        mask(e, u'd', digits);
    }
    static void mask(QLineEdit *e, QChar rule, int len)
    {
        if (rule == u'd')
            e->setValidator(new QRegularExpressionValidator(
                QRegularExpression(QStringLiteral("\\d{0,%1}").arg(len > 0 ? len : 10)), e));
        if (len > 0)
            e->setMaxLength(len);
    }

    NumberRangeModes rangeModes() const
    {
        NumberRangeModes m;
        m.debtorGlobal = feeSwitch("DebitorNummernGlobal", false);
        m.documentPerClient = feeSwitch("BelegNrJeMandant", true);
        m.documentPerYear = feeSwitch("BelegNrProJahr", false) || m_proc->key == u"HMD";
        m.year = appContext().today().year();
        return m;
    }

    void readExport()
    {
        const QMap<int, QString> values =
            readExportBoxes(*m_proc, ds->value(QStringLiteral("extmanid")).toString(),
                            ds->value(QStringLiteral("extmanpar")).toString());
        for (auto it = values.begin(); it != values.end(); ++it)
            (it.key() == 0 ? m_suffix : m_boxes.value(it.key()).second)->setText(it.value());
        if (m_proc->debtorDigits < 0) {
            const IniProfile *ini = &appContext().ini(IniScope::Group);
            for (int i = 0; i < 3; ++i) {
                const char *keys[] = {"PKNrFirst", "PKNrLast", "PKNrNext"};
                m_boxes.value(4 + i).second->setText(QString::number(
                    ini ? qint64(ini->getnum(QStringLiteral("Beitrag"), QString::fromLatin1(keys[i]), 0))
                        : 0));
            }
        }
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
        m_folder->setText(GetManDef(QStringLiteral("BV-EXPORT-PFAD"), QStringLiteral("DEF"), true, m_mannr));
    }

    qint64 boxNumber(int box) const { return m_boxes.value(box).second->text().trimmed().toLongLong(); }

    void storeExport()
    {
        if (optionOn("bvexportpfadjemandant"))
            setManDef(QStringLiteral("BV-EXPORT-PFAD"), QStringLiteral("DEF"), m_folder->text().trimmed(),
                      true, m_mannr);
        QMap<int, QString> values;
        for (const ExportBox &e : m_proc->boxes)
            values.insert(e.box, e.box == 0 ? m_suffix->text() : m_boxes.value(e.box).second->text());
        const auto [id, par] =
            storeExportBoxes(*m_proc, values, ds->value(QStringLiteral("extmanid")).toString(),
                             ds->value(QStringLiteral("extmanpar")).toString());
        ds->set(QStringLiteral("extmanid"), Value(id));
        ds->set(QStringLiteral("extmanpar"), Value(par));
        if (m_proc->debtorDigits < 0) {
            const char *keys[] = {"PKNrFirst", "PKNrLast", "PKNrNext"};
            for (int i = 0; i < 3; ++i)
                appContext()
                    .ini(IniScope::Group)
                    .set(QStringLiteral("Beitrag"), QString::fromLatin1(keys[i]), Value(boxNumber(4 + i)));
        }
        if (m_proc->debtorDigits <= 0 && m_proc->documentDigits <= 0)
            return;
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
        m_diff.setItem(QStringLiteral("Kind-ID von"), ds->value(QStringLiteral("kindidvon")), n);
        m_diff.setItem(QStringLiteral("Kind-ID bis"), ds->value(QStringLiteral("kindidbis")), n);
        if (!m_proc)
            return;
        for (int box : {1, 2, 3, 10, 11, 12, 4, 5, 6, 7, 8, 9}) {
            auto [label, e] = m_boxes.value(box);
            if (!e->isHidden())
                m_diff.setItem(label->text(), Value(e->text().trimmed()), n);
        }
        m_diff.setItem(QStringLiteral("DebitorenNr-Zusatz"), Value(m_suffix->text().trimmed()), n);
        m_diff.setItem(QStringLiteral("Export in Ordner"), Value(m_folder->text().trimmed()), n);
    }

    // The portal page shows when the client's portal procedure leaves the carrier to
    // the client ("*" in its connection definition).
    bool initportaldef()
    {
        const QString verf = ds->value(QStringLiteral("portalverf")).toString().trimmed();
        const QString up = verf.toUpper();
        if (!up.startsWith(QStringLiteral("KITAPLANER")) && !up.startsWith(QStringLiteral("KIVAN")))
            return false;
        xregistry reg;
        const QString def = reg.getsysdef(QStringLiteral("PORTAL"), QStringLiteral("CONNECT"), verf);
        if (decryptord(GetParam(def, 4, QStringLiteral("|"))).trimmed() != u"*")
            return false;
        m_portal = true;
        m_kivan = up.startsWith(QStringLiteral("KIVAN"));
        m_certificates = decryptord(GetParam(def, 8, QStringLiteral("|"))).trimmed().startsWith(u'*');
        return true;
    }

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
        for (int i = 1; i < 5; ++i) {
            const QString stored = GetParam(par, i, QStringLiteral("|"));
            const QString text = m_portalBoxes[i]->text().trimmed();
            const QString item = text.isEmpty() && isUndecryptable(stored, portalContext())
                                     ? stored
                                     : cryptbound(text, portalContext());
            items << (item.isNull() ? stored : item);
        }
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
    QLineEdit *m_prio[9] = {};
    QPlainTextEdit *m_info[5] = {};
    QList<xtextbox *> m_ids;
    std::optional<ExportProcedure> m_proc;
    QMap<int, QPair<QLabel *, QLineEdit *>> m_boxes;
    QLabel *m_suffixLabel = nullptr;
    QLineEdit *m_suffix = nullptr;
    QLabel *m_folderLabel = nullptr;
    QLineEdit *m_folder = nullptr;
    NumberRanges m_ranges;
    bool m_portal = false;
    bool m_kivan = false;
    bool m_certificates = false;
    QLineEdit *m_portalBoxes[5] = {};
    xDataDiffList m_diff;
    bool m_done = false;
};

// ---------------------------------------------------------------- client areas

const QList<QPair<Value, QString>> kAreaTypes{
    {Value(QStringLiteral("K")), QStringLiteral("Kinderkrippe")},
    {Value(QStringLiteral("G")), QStringLiteral("Kindergarten")},
    {Value(QStringLiteral("H")), QStringLiteral("Hort")},
    {Value(QStringLiteral("S")), QStringLiteral("Haus für Kinder")},
    {Value(QStringLiteral("V")), QStringLiteral("Vorschulkindergarten")},
    {Value(QStringLiteral("P")), QStringLiteral("Kooperative Ganztagesbetreuung")}};

// The SAGE parameters of an area, written into the area's record.
class sdemManBerEinstellungen : public xsubemform
{
public:
    explicit sdemManBerEinstellungen(Record *area) : xsubemform(area)
    {
        presetDialog(*this, QStringLiteral("sdemManBerEinstellungen"), QStringLiteral("Einstellungen"),
                     Value(false));
        cmdClose->hide();
        auto *lay = new QVBoxLayout(c1);
        auto *pages = new QTabWidget(c1);
        lay->addWidget(pages);
        auto *page = new QWidget(pages);
        auto *grid = new QGridLayout(page);
        grid->addWidget(
            new xinputheader(QStringLiteral("Schnittstelle - ") + QStringLiteral(" SAGE-ZPM"), page), 0, 0, 1,
            2);
        const QStringList captions{QStringLiteral("Kundengruppe"), QStringLiteral("OP-Nr-Kennzeichen"),
                                   QStringLiteral("Beleg-Nr-Schlüssel")};
        const int lens[] = {12, 10, 1};
        for (int i = 0; i < 3; ++i) {
            grid->addWidget(new QLabel(captions.at(i), page), i + 1, 0);
            m_boxes[i] = settingsBox(QStringLiteral("txtPar%1").arg(i + 1), page, *this);
            m_boxes[i]->setMaxLength(lens[i]);
            grid->addWidget(m_boxes[i], i + 1, 1);
        }
        m_boxes[2]->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d?")), m_boxes[2]));
        grid->setRowStretch(4, 1);
        pages->addTab(page, QStringLiteral("Beitragsexport"));
        const OkCancel b =
            addOkCancel(qobject_cast<QVBoxLayout *>(layout()), this,
                        {{QStringLiteral("cmdOK"), QStringLiteral("&OK")},
                         {QStringLiteral("cmdCancel"), QStringLiteral("Abbruch"), QChar(), true}});
        connect(b.ok, &QPushButton::clicked, this, [this] { done(true); });
        connect(b.cancel, &QPushButton::clicked, this, [this] { done(false); });
    }

    void readdata() override
    {
        const QString par = ds->value(QStringLiteral("extmanpar")).toString();
        for (int i = 0; i < 3; ++i)
            m_boxes[i]->setText(GetParam(par, i + 1, QStringLiteral(";")));
    }
    bool storedata() override
    {
        if (!userAllowed(QStringLiteral("ma"), u'e'))
            return true;
        ds->set(QStringLiteral("extmanpar"),
                Value(m_boxes[0]->text().trimmed() + u';' + m_boxes[1]->text().trimmed() + u';' +
                      m_boxes[2]->text().trimmed()));
        return true;
    }
    bool queryUnload() override
    {
        if (!m_done)
            storedata();
        ureturnvalue = Value(leditaction);
        return true;
    }

protected:
    bool previewKey(int key, Qt::KeyboardModifiers modifiers) override
    {
        if (key == Qt::Key_Escape) {
            done(false);
            return true;
        }
        return xsubemform::previewKey(key, modifiers);
    }

private:
    void done(bool store)
    {
        if (store)
            storedata();
        m_done = true;
        ureturnvalue = Value(leditaction);
        closeForm();
    }
    QLineEdit *m_boxes[3] = {};
    bool m_done = false;
};

// The area form: one area of a client, a SYSMAN row whose parentnr is the client.
class demManBereichForm : public xemform
{
public:
    demManBereichForm() : xemform(std::make_unique<bomandant>())
    {
        ccaption = QStringLiteral("Mandantenbereich");
        cname = QStringLiteral("demManBereich");
        cmoduleid = QStringLiteral("ma");
        cmoduleperm = QStringLiteral("v");
        cmdNew->hide();
        cmdOK->setToolTip(QStringLiteral("Speichern und Schließen"));
        FormBuilder b(emframe(), kSysman);
        txtEinrichtng = &b.text(QStringLiteral("txtEinrichtng"), QStringLiteral("Einrichtungsbereich"),
                                QStringLiteral("einrichtng"));
        txtEinrichtng->setMaxLength(80);
        b.required(*txtEinrichtng,
                   QStringLiteral("Bitte geben Sie die Bezeichnung des Einrichtungsbereiches an!"));
        b.text(QStringLiteral("txtKname"), QStringLiteral("Kurzname"), QStringLiteral("kname"));
        boxRow(b, emframe(), QStringLiteral("Name"), {{"txtName", "name", 40}, {"txtName2", "name2", 40}});
        b.text(QStringLiteral("txtAnsprechp"), QStringLiteral("Ansprechpartner"),
               QStringLiteral("ansprechp"));
        b.combo(QStringLiteral("cboEinrart"), QStringLiteral("Einrichtungsart"), QStringLiteral("einrart"),
                kAreaTypes);
        txtId = &b.text(QStringLiteral("txtId"), QStringLiteral("Bereichs-ID"), QStringLiteral("id"));
        txtId->check([this](InputControl &) {
            auto *m = static_cast<bomandant *>(em()->bo());
            if (!m->validid(txtId->text()))
                return false;
            txtId->setValue(em()->ds().value(QStringLiteral("id")));
            return true;
        });
        auto &nr = b.text(QStringLiteral("txtMannr"), QStringLiteral("Nr."), QStringLiteral("mannr"));
        nr.setReadOnly(true);
        nr.setInputMask(QStringLiteral("99999"));
        b.field(QStringLiteral("spnBcolor"), QStringLiteral("Farbe für Dienstplan"),
                QStringLiteral("bcolor"));
        txtPart1 = settingsBox(QStringLiteral("txtPart1"), emframe(), *this);
        b.field(QStringLiteral("Kostenstelle"), txtPart1);
        txtPart2 = settingsBox(QStringLiteral("txtPart2"), emframe(), *this);
        b.field(QStringLiteral("Gegenstandsart"), txtPart2);
        chkStatus = new QCheckBox(QStringLiteral("Auswahl bei Wunscheinrichtung"), emframe());
        chkStatus->setObjectName(QStringLiteral("chkStatus"));
        connect(chkStatus, &QCheckBox::clicked, this, [this] { editaction(); });
        b.field(QString(), chkStatus);
        cmdEinstellungen =
            b.buttons({{QStringLiteral("cmdEinstellungen"), QStringLiteral("Einstellungen"), QChar(), false,
                        false, false, QStringLiteral("Einstellungen zum Einrichtungsbereich bearbeiten")}})
                .first();
        connect(cmdEinstellungen, &QPushButton::clicked, this, [this] {
            if (!em()->endedit(QStringLiteral("NOPROMPT")))
                return;
            if ((new sdemManBerEinstellungen(&em()->ds()))->edit())
                editaction();
        });
        b.stretch();
        em()->sethook(xeditmodul::Hook::AfterNewDataset, [](xeditmodul &m) {
            m.ds().set(QStringLiteral("parentnr"), m.vforeignkey);
            return true;
        });
        em()->sethook(xeditmodul::Hook::AfterInitDataset, [this](xeditmodul &) {
            initRecord();
            return true;
        });
        em()->sethook(xeditmodul::Hook::BeforeSaveDataset, [this](xeditmodul &) {
            beforeSave();
            return true;
        });
    }

private:
    QString proc() const { return optionText("beitragsverfahren").toUpper(); }
    void show(QWidget *w, bool on)
    {
        w->setVisible(on);
        if (auto *l = qobject_cast<QLabel *>(
                w->parentWidget()->findChild<QLabel *>(QStringLiteral("lbl") + w->objectName().mid(3))))
            l->setVisible(on);
        for (QLabel *l : w->parentWidget()->findChildren<QLabel *>())
            if (l->buddy() == w)
                l->setVisible(on);
    }
    QLabel *labelOf(QWidget *w) const
    {
        return w->parentWidget()->findChild<QLabel *>(QStringLiteral("lbl") + w->objectName().mid(3));
    }
    void initRecord()
    {
        if (em()->lnew) {
            em()->ds().set(QStringLiteral("parentnr"), em()->vforeignkey);
            txtEinrichtng->setFocus();
        } else {
            nav.vforeignkey = em()->ds().value(QStringLiteral("parentnr"));
        }
        show(txtId, localTables() && singleDb());
        const QString p = proc();
        cmdEinstellungen->setVisible(p == u"SAGE");
        show(txtPart1, p == u"SIMBA" || p == u"NEWSYSTEM" || p == u"SAPPSCD");
        show(txtPart2, p == u"KORVA" || p == u"SAPPSCD");
        if (QLabel *l = labelOf(txtPart1))
            l->setText(p == u"NEWSYSTEM" ? QStringLiteral("Unterkonto") : QStringLiteral("Kostenstelle"));
        if (QLabel *l = labelOf(txtPart2))
            l->setText(p == u"KORVA" ? QStringLiteral("Einrichtungs-Nr.") : QStringLiteral("Gegenstandsart"));
        txtPart1->setMaxLength(20);
        txtPart2->setMaxLength(4);
        const QString par = em()->ds().value(QStringLiteral("extmanpar")).toString();
        // SIMBA and NEWSYSTEM keep the whole field in their one box.
        txtPart1->setText(p == u"SIMBA" || p == u"NEWSYSTEM" ? par.trimmed()
                                                             : GetParam(par, 1, QStringLiteral(";")));
        txtPart2->setText(GetParam(par, 2, QStringLiteral(";")));
        const bool ext = optionOn("erweiterteanmeldung");
        chkStatus->setVisible(ext);
        chkStatus->setChecked(em()->ds().value(QStringLiteral("status")).toString().trimmed() == u"E");
    }
    void beforeSave()
    {
        Record &ds = em()->ds();
        if (optionOn("erweiterteanmeldung"))
            ds.set(QStringLiteral("status"), Value(chkStatus->isChecked() ? QStringLiteral("E") : QString()));
        const QString p = proc();
        if (p == u"SIMBA" || p == u"NEWSYSTEM")
            ds.set(QStringLiteral("extmanpar"), Value(txtPart1->text().trimmed()));
        else if (p == u"KORVA")
            ds.set(QStringLiteral("extmanpar"), Value(u';' + txtPart2->text().trimmed()));
        else if (p == u"SAPPSCD")
            ds.set(QStringLiteral("extmanpar"),
                   Value(txtPart1->text().trimmed() + u';' + txtPart2->text().trimmed()));
    }

    xtextbox *txtEinrichtng = nullptr;
    xtextbox *txtId = nullptr;
    QLineEdit *txtPart1 = nullptr;
    QLineEdit *txtPart2 = nullptr;
    QCheckBox *chkStatus = nullptr;
    xbutton *cmdEinstellungen = nullptr;
};

// ---------------------------------------------------------------- client record form

const QList<QPair<Value, QString>> &einrartRows(bool qarn)
{
    static const QList<QPair<Value, QString>> base{
        {Value(QStringLiteral("K")), QStringLiteral("Kinderkrippe")},
        {Value(QStringLiteral("G")), QStringLiteral("Kindergarten")},
        {Value(QStringLiteral("H")), QStringLiteral("Hort")},
        {Value(QStringLiteral("S")), QStringLiteral("Haus für Kinder")},
        {Value(QStringLiteral("N")), QStringLiteral("Netz für Kinder")},
        {Value(QStringLiteral("V")), QStringLiteral("Vorschulkindergarten")},
        {Value(QStringLiteral("I")), QStringLiteral("Mini-Didi")},
        {Value(QStringLiteral("E")), QStringLiteral("Erweiterte Mini-Didi")}};
    static const QList<QPair<Value, QString>> full =
        base + QList<QPair<Value, QString>>{
                   {Value(QStringLiteral("M")), QStringLiteral("Mittagsbetreuung")},
                   {Value(QStringLiteral("P")), QStringLiteral("Kooperative Ganztagesbetreuung")},
                   {Value(QStringLiteral("T")), QStringLiteral("Kindertagespflege")}};
    return qarn ? full : base;
}

const QList<QPair<Value, QString>> kBezirke{{Value(QString()), QString()},
                                            {Value(QStringLiteral("MF")), QStringLiteral("Mittelfranken")},
                                            {Value(QStringLiteral("NB")), QStringLiteral("Niederbayern")},
                                            {Value(QStringLiteral("OB")), QStringLiteral("Oberbayern")},
                                            {Value(QStringLiteral("OF")), QStringLiteral("Oberfranken")},
                                            {Value(QStringLiteral("OP")), QStringLiteral("Oberpfalz")},
                                            {Value(QStringLiteral("SW")), QStringLiteral("Schwaben")},
                                            {Value(QStringLiteral("UF")), QStringLiteral("Unterfranken")}};

// The areas of a client, read as every detail list is declared.
const QString kAreasDef = QStringLiteral("sysman#xm|a.mannr;N#%s\\sysman a#a.parentnr = ??#a.mannr"
                                         "|*Bereich#200#a.einrichtng|");

// The active volunteers among the addresses of a client, read in the open client's data.
qint64 countEhrenamtliche(qint64 mannr)
{
    const QString table = QStringLiteral("adressen");
    Connection *c = tableConnection(table);
    if (mannr <= 0 || !c || !tablePresent(table))
        return 0;
    return c
        ->selectValue(QStringLiteral("SELECT COUNT(*) FROM ") + tableRef(table) +
                          QStringLiteral(" WHERE mnr = ? AND ehrenamtl <> 0 AND aktiv <> 0"),
                      {Value(mannr)}, Value(qint64(0)))
        .toInt();
}

class demsysmanForm;

// The client record form: header, extended view, the pages of address, operator,
// opening times and places, and statistics.
class demsysmanForm : public xemform
{
public:
    demsysmanForm() : xemform(std::make_unique<bomandant>())
    {
        ccaption = QStringLiteral("Mandant");
        cname = QStringLiteral("demsysman");
        cmoduleid = QStringLiteral("ma");
        cmoduleperm = QStringLiteral("v");
        cmdNew->hide();
        build();
    }

    bomandant *mandant() const { return static_cast<bomandant *>(em()->bo()); }
    Record &ds() const { return em()->ds(); }

    // Shows the extended view of technical fields instead of the notes.
    void toggleadditionalfields(bool show)
    {
        lblFoerdnotiz->setText(show ? QStringLiteral("Portal_ID") : QStringLiteral("Hinweise"));
        edtFoerdnotiz->setVisible(!show);
        for (QWidget *w : m_extended)
            w->setVisible(show);
    }

    // Main opening and closing time and the opening days from the week times.
    void validatetimes()
    {
        const boWeekTimes wt = cntZeiten->times();
        if (ds().value(QStringLiteral("stzeitvon")).toString().trimmed().isEmpty()) {
            ds().set(QStringLiteral("stzeitvon"), Value(wt.getmainstarttime()));
            cboStzeitvon->setValue(ds().value(QStringLiteral("stzeitvon")));
        }
        if (ds().value(QStringLiteral("stzeitbis")).toString().trimmed().isEmpty()) {
            ds().set(QStringLiteral("stzeitbis"), Value(wt.getmainendtime()));
            cboStzeitbis->setValue(ds().value(QStringLiteral("stzeitbis")));
        }
        bool saturday = false;
        for (int c = 1; c <= 4; ++c)
            saturday = saturday || wt.celltime(6, c) > 0;
        const int days = saturday ? 6 : 5;
        ds().set(QStringLiteral("oeffntage"), Value(qint64(days)));
        const Value current = appContext().option(QStringLiteral("nwochentage"));
        if ((current.isNull() ? 5 : current.toInt()) != days) {
            appContext().setOption(QStringLiteral("nwochentage"), Value(qint64(days)));
            appContext()
                .ini(IniScope::Group)
                .set(QStringLiteral("Oeffnung"), QStringLiteral("Wochentage"), Value(qint64(days)));
        }
    }

    // The form's own save, without a question; false when it was refused.
    bool saveRecord() { return em()->endedit(QStringLiteral("NOPROMPT")); }

private:
    void build()
    {
        xeditmodulframe *frame = emframe();
        auto *lay = new QVBoxLayout(frame);
        auto *head = new QWidget(frame);
        auto *body = new QWidget(frame);
        lay->addWidget(head);
        lay->addWidget(body, 1);

        FormBuilder h(head, kSysman);
        txtId = &h.text(QStringLiteral("txtId"), QStringLiteral("Mandant-ID"), QStringLiteral("id"));
        txtId->setMaxLength(8);
        txtId->check([this](InputControl &) { return checkId(); });
        auto &einr = h.text(QStringLiteral("txtEinrichtng"), QStringLiteral("Einrichtung"),
                            QStringLiteral("einrichtng"));
        einr.setMaxLength(80);
        einr.must();
        txtEinrichtng = &einr;
        cboEinrart = &h.combo(QStringLiteral("cboEinrart"), QStringLiteral("Einrichtungsart"),
                              QStringLiteral("einrart"), einrartRows(false));
        h.field(QStringLiteral("txtBaujahr"), QStringLiteral("Baujahr"), QStringLiteral("baujahr"));
        h.field(QStringLiteral("txtBetrjahr"), QStringLiteral("Inbetriebnahme (Jahr)"),
                QStringLiteral("betrjahr"));
        h.date(QStringLiteral("txtBetriebvon"), QStringLiteral("Betriebserlaubnis"),
               QStringLiteral("betriebvon"));
        h.date(QStringLiteral("txtBetriebbis"), QStringLiteral("Schließung zum"),
               QStringLiteral("betriebbis"));
        h.column();
        auto &nr = h.text(QStringLiteral("txtEinrnummer"), QStringLiteral("Einrichtungsnummer"),
                          QStringLiteral("einrnummer"));
        nr.setMaxLength(20);
        nr.setStatusTip(QStringLiteral("Kommunale Einrichtungsnummer (für kfa-Tabelle etc.)"));
        h.text(QStringLiteral("txtEinrnrkir"), QStringLiteral("Kirchl. Einrichtungsnr."),
               QStringLiteral("einrnrkir"))
            .setMaxLength(12);
        edtFoerdnotiz = &h.memo(QStringLiteral("edtFoerdnotiz"), QStringLiteral("Hinweise"),
                                QStringLiteral("foerdnotiz"));
        edtFoerdnotiz->setMaximumHeight(60);
        lblFoerdnotiz = head->findChild<QLabel *>(QStringLiteral("lblFoerdnotiz"));
        extended(h.text(QStringLiteral("txtPortalid"), QString(), QStringLiteral("portalid")));
        extended(h.text(QStringLiteral("txtPortalverf"), QStringLiteral("Portal-Verfahren"),
                        QStringLiteral("portalverf")));
        extended(h.text(QStringLiteral("txtBeitrverf"), QStringLiteral("Abw. Beitragsv."),
                        QStringLiteral("beitrverf")));
        extended(
            h.text(QStringLiteral("txtFzspar"), QStringLiteral("FZ-Export-ID"), QStringLiteral("fzspar")));
        auto &sst = h.text(QStringLiteral("txtSstpar"), QStringLiteral("SST"), QStringLiteral("sstpar"));
        sst.setToolTip(QStringLiteral("Schnittstellen-Parameter"));
        extended(sst);
        auto &gid =
            h.text(QStringLiteral("txtGruppeid"), QStringLiteral("Gruppen-ID"), QStringLiteral("gruppeid"));
        gid.setStatusTip(QStringLiteral("Geben Sie hier ggf. ein Gruppen-ID an."));
        gid.setToolTip(
            QStringLiteral("Hier können SIe bei Bedarf ein gemeinsames ID zur Gruppierung mehrerer "
                           "Mandanten angeben."));
        extended(gid);
        cboBeitrmappe = valueCombo(QStringLiteral("cboBeitrmappe"), head);
        cboBeitrmappe->setToolTip(QStringLiteral("Schnittstellen-Parameter"));
        h.field(QStringLiteral("Beitragsmappe"), cboBeitrmappe);
        extended(cboBeitrmappe);
        auto &kl = h.text(QStringLiteral("txtKlprofil"), QStringLiteral("Dorazede-Profil"),
                          QStringLiteral("klprofil"));
        kl.setMaxLength(15);
        extended(kl);
        lblMannr = new QLabel(head);
        lblMannr->setObjectName(QStringLiteral("lblMannr"));
        h.field(QString(), lblMannr);
        chkExtern = new QCheckBox(QStringLiteral("Externe Einrichtung"), head);
        chkExtern->setObjectName(QStringLiteral("chkExtern"));
        h.field(QString(), chkExtern);
        chkZenthide = &h.check(QStringLiteral("chkZenthide"),
                               QStringLiteral("Einrichtung aus Zentralauswertungen "
                                              "ausschließen"),
                               QStringLiteral("zenthide"));
        cmdEinstellungen =
            h.buttons({{QStringLiteral("cmdEinstellungen"), QStringLiteral("Einstellungen"), QChar(), false,
                        false, false, QStringLiteral("Einstellungen zum Mandanten bearbeiten")}})
                .first();
        connect(cmdEinstellungen, &QPushButton::clicked, this, [this] { einstellungen(); });

        FormBuilder b(body, kSysman);
        buildAddressPage(b);
        buildOperatorPage(b);
        m_payment = new ClientPaymentPage(*this, b, [this] { return saveRecord(); });
        buildTimesPage(b);
        buildStatisticsPage(b);
        pages = b.pages();
        b.endPages();
        connect(pages, &QTabWidget::currentChanged, this, [this](int i) {
            if (pages->widget(i) == m_statPage)
                validatetimes();
        });

        // Double-click on the facility box: id and name from the designation.
        onDoubleClick(txtEinrichtng, [this] {
            const QString name = txtEinrichtng->text().trimmed();
            if (txtId->isVisible() && txtId->text().trimmed().isEmpty()) {
                txtId->setValue(Value(name.left(8).toUpper()));
                ds().set(QStringLiteral("id"), txtId->value());
                editaction();
            }
            if (txtName->text().trimmed().isEmpty()) {
                txtName->setValue(Value(name));
                ds().set(QStringLiteral("name"), Value(name));
                editaction();
            }
        });
        if (QLabel *l = head->findChild<QLabel *>(QStringLiteral("lblEinrnrkir")))
            onDoubleClick(l, [this] { toggleadditionalfields(edtFoerdnotiz->isVisible()); });
        if (QLabel *l = head->findChild<QLabel *>(QStringLiteral("lblKlprofil")))
            onDoubleClick(l, [this] {
                MsgOk(QStringLiteral("Informationen zur Dorazede-Anbindung:\n\nEinrichtungs-GUID: ") +
                      ds().value(QStringLiteral("klguid")).toString().trimmed());
            });
        for (QComboBox *c : {cboBeitrmappe, cboRegion})
            connect(c, &QComboBox::currentTextChanged, this, [this, c](const QString &text) {
                ds().set(c == cboRegion ? QStringLiteral("region") : QStringLiteral("beitrmappe"),
                         Value(text.trimmed()));
                editaction();
            });
        cntZeiten->changed = [this] { editaction(); };

        em()->sethook(xeditmodul::Hook::AfterInitDataset, [this](xeditmodul &) {
            initRecord();
            return true;
        });
        em()->sethook(xeditmodul::Hook::BeforeSaveDataset, [this](xeditmodul &) { return beforeSave(); });
        em()->sethook(xeditmodul::Hook::AfterSaveDataset, [this](xeditmodul &) {
            afterSave();
            return true;
        });
    }

    // A box of the extended view and its caption.
    void extended(QWidget *w)
    {
        m_extended << w;
        if (QLabel *l =
                w->parentWidget()->findChild<QLabel *>(QStringLiteral("lbl") + w->objectName().mid(3)))
            m_extended << l;
    }
    void extended(InputControl &c) { extended(c.widget()); }

    void buildAddressPage(FormBuilder &b)
    {
        b.page(QStringLiteral("&Anschrift und Kontakt"), QStringLiteral("pgAnschrift"));
        b.header(QStringLiteral("Anschrift der Einrichtung und Kontaktangaben"));
        boxRow(b, b.pages(), QStringLiteral("Name"), {{"txtName", "name", 40}, {"txtName2", "name2", 40}});
        txtName = b.pages()->findChild<xtextbox *>(QStringLiteral("txtName"));
        txtName->must();
        b.text(QStringLiteral("txtKname"), QStringLiteral("Kurzname"), QStringLiteral("kname"));
        b.text(QStringLiteral("txtStrasse"), QStringLiteral("Strasse"), QStringLiteral("strasse"));
        boxRow(b, b.pages(), QStringLiteral("LKZ-PLZ, Ort"),
               {{"txtLkz", "lkz", 3}, {"txtPlz", "plz", 6}, {"txtOrt", "ort", 30}});
        b.text(QStringLiteral("txtTelefon"), QStringLiteral("Telefon"), QStringLiteral("telefon"));
        b.text(QStringLiteral("txtFax"), QStringLiteral("Fax"), QStringLiteral("fax"));
        b.text(QStringLiteral("txtEmail"), QStringLiteral("EMail-Adresse"), QStringLiteral("email"));
        b.text(QStringLiteral("txtWebseite"), QStringLiteral("Webseite"), QStringLiteral("webseite"));
        b.text(QStringLiteral("txtAnsprechp"), QStringLiteral("Ansprechpartner"),
               QStringLiteral("ansprechp"));
        auto &bez = b.combo(QStringLiteral("cboBezirk"), QStringLiteral("Regierungsbezirk"),
                            QStringLiteral("bezirk"), kBezirke);
        bez.setMaxVisibleItems(7);
        cboRegion = valueCombo(QStringLiteral("cboRegion"), b.pages());
        b.field(QStringLiteral("Region"), cboRegion);
        lblEhrenamt = &b.add(new QLabel(b.pages()));
        lblEhrenamt->setObjectName(QStringLiteral("lblEhrenamt"));
        lblEhrenamt->hide();
        b.header(QStringLiteral("Einrichtungsbereiche"));
        lmBereiche = &b.add(new xlistmodul(QStringLiteral("lmBereiche"), kAreasDef,
                                           std::make_unique<bomandant>(), b.pages()));
        lmBereiche->cwhere = QStringLiteral("a.parentnr = ??");
        lmBereiche->ceditform = QStringLiteral("demManBereich");
        lmBereiche->cmoduleid = QStringLiteral("ma");
        // The client is saved before an area opens, so a new area has its parent.
        lmBereiche->beforeedit = [this](xlistmodul &) {
            if (!saveRecord())
                return false;
            lmBereiche->vkey = ds().value(QStringLiteral("mannr"));
            return true;
        };
        lmBereiche->afteredit = [this](xlistmodul &l) {
            ds().set(QStringLiteral("bereiche"), Value(qint64(l.getlistcount())));
            saveRecord();
        };
    }

    void buildOperatorPage(FormBuilder &b)
    {
        b.page(QStringLiteral("&Träger"), QStringLiteral("pgTraeger"));
        b.header(QStringLiteral("Angaben zum Träger der Einrichtung"));
        cboTraeger =
            &b.field(QStringLiteral("Träger"), new cboselecttraeger(QStringLiteral("cboTraeger"), b.pages()));
        cboTraeger->lshowansprechpartner = true;
        cboTraeger->setMinimumWidth(360);
        cboTraeger->onchange = [this](qint64 nr) { selecttraeger(nr); };
        cmdTraeger = &b.add(new xbutton(QStringLiteral("cmdTraeger"), QString(), b.pages()));
        cmdTraeger->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        connect(cmdTraeger, &QPushButton::clicked, this, [this] { traegerbutton(); });
        addTraegerGeschl(b);
        boxRow(b, b.pages(), QStringLiteral("Name"),
               {{"txtTrname", "trname", 40}, {"txtTrname2", "trname2", 40}});
        b.text(QStringLiteral("txtTrstrasse"), QStringLiteral("Strasse"), QStringLiteral("trstrasse"));
        boxRow(b, b.pages(), QStringLiteral("LKZ-PLZ, Ort"),
               {{"txtTrlkz", "trlkz", 3}, {"txtTrplz", "trplz", 6}, {"txtTrort", "trort", 30}});
        b.text(QStringLiteral("txtTrtelefon"), QStringLiteral("Telefon"), QStringLiteral("trtelefon"));
        b.text(QStringLiteral("txtTrfax"), QStringLiteral("Fax"), QStringLiteral("trfax"));
        b.text(QStringLiteral("txtTremail"), QStringLiteral("EMail-Adresse"), QStringLiteral("tremail"));
        addTraegerPersons(b);
        chkMff =
            &b.check(QStringLiteral("chkMff"), QStringLiteral("Einrichtung wendet Münchner Förderformel an"),
                     QStringLiteral("mff"));
    }

    qint64 traegernr() const { return ds().value(QStringLiteral("traegernr")).toInt(); }
    QString trname() const
    {
        const QString a = ds().value(QStringLiteral("trname")).toString().trimmed();
        const QString b = ds().value(QStringLiteral("trname2")).toString().trimmed();
        return a.isEmpty() || b.isEmpty() ? a + b : a + u' ' + b;
    }

    // A linked client's operator fields are the directory's: read-only here.
    void toggletraeger()
    {
        const bool editable = traegernr() == 0;
        cboTraeger->filllist(traegernr());
        cmdTraeger->setText(editable ? QStringLiteral("Trägerdaten in Trägerverzeichnis aufnehmen")
                                     : QStringLiteral("Träger bearbeiten"));
        for (const char *name : {"cboTrgeschl", "txtTrname", "txtTrname2", "txtTrstrasse", "txtTrlkz",
                                 "txtTrplz", "txtTrort", "txtTremail", "txtTransprech", "txtTrvertr",
                                 "txtTrtelefon", "txtTrfax", "edtDsbeauftr", "txtMitglieder"})
            if (QWidget *w = findChild<QWidget *>(QString::fromLatin1(name)))
                w->setEnabled(editable);
    }

    // Stores the link at once; a new record takes it with its first save.
    void settraeger(qint64 nr)
    {
        ds().set(QStringLiteral("traegernr"), Value(nr));
        if (!em()->lnew && mandant()->write())
            em()->refreshedit();
        toggletraeger();
    }

    void createtraeger()
    {
        if (ds().value(QStringLiteral("trname")).toString().trimmed().isEmpty()) {
            MsgInfo(QStringLiteral("Sie haben noch keinen Trägernamen angegeben!"));
            return;
        }
        boTraeger op;
        const QString first = ds().value(QStringLiteral("trname")).toString().trimmed();
        const qint64 found = op.findtraegerbyname(first, first);
        if (found > 0) {
            if (MsgYesNo(QStringLiteral("Es ist bereits ein Träger mit der Bezeichnung '") + trname() +
                         QStringLiteral("' angelegt.\r\rWollen Sie die Daten des bestehenden Trägers mit den "
                                        "Trägerangaben dieses Mandanten überschreiben?")) &&
                op.updatetraeger(found, ds()))
                settraeger(found);
            return;
        }
        if (const qint64 nr = op.createtraeger(ds()); nr > 0)
            settraeger(nr);
    }

    void selecttraeger(qint64 nr)
    {
        const qint64 linked = traegernr();
        if (linked > 0 && nr == 0) {
            if (MsgYesNo(QStringLiteral("Soll die Zuordnung dieses Mandanten zum Träger '") + trname() +
                         QStringLiteral("' aufgehoben werden?")))
                settraeger(0);
            else
                cboTraeger->setvalue(Value(linked));
            return;
        }
        if (nr == linked || nr == 0)
            return;
        boTraeger op;
        const auto name = [&op] {
            const QString a = op.ds.value(QStringLiteral("trname")).toString().trimmed();
            const QString b = op.ds.value(QStringLiteral("trname2")).toString().trimmed();
            return a.isEmpty() || b.isEmpty() ? a + b : a + u' ' + b;
        };
        if (op.read(Value(nr)) &&
            ((linked == 0 && trname().isEmpty()) ||
             MsgYesNo(
                 QStringLiteral("Soll dieser Mandant dem Träger '") + name() +
                 QStringLiteral("' zugeordnet und die angegebenen Trägerdaten überschrieben werden?")))) {
            op.movedatatoman(ds());
            settraeger(nr);
            return;
        }
        cboTraeger->setvalue(Value(linked));
    }

    void traegerbutton()
    {
        if (!saveRecord())
            return;
        if (traegernr() == 0) {
            createtraeger();
            return;
        }
        formsRegistry().doform(QStringLiteral("demTraeger"), {Value(traegernr())});
        em()->refreshedit();
    }

    void buildTimesPage(FormBuilder &b)
    {
        b.page(QStringLiteral("Öffnungszeiten / Plätze"), QStringLiteral("pgZeiten"));
        b.header(QStringLiteral("Öffnungszeiten der Einrichtung"));
        cntZeiten = &b.add(new WeekTimesBlock(b.pages()));
        b.header(QStringLiteral("Genehmigte Plätze "));
        cntPlaetze = &b.add(new emplaetze(b.pages()));
        b.field(QStringLiteral("txtPlessen"), QStringLiteral("Essensplätze"), QStringLiteral("plessen"));
        txtSchlietage = &b.field(QStringLiteral("txtSchlietage"), QStringLiteral("Schließtage"),
                                 QStringLiteral("schlietage"));
        b.header(QStringLiteral("Platzbelegung"));
        b.combo(QStringLiteral("cboPl2mode"), QStringLiteral("Kinder unter"), QStringLiteral("pl2mode"),
                {{Value(QStringLiteral("2")), QStringLiteral("2.5 Jahre")},
                 {Value(QStringLiteral("3")), QStringLiteral("3 Jahre")}})
            .setToolTip(QStringLiteral("belegen zwei Plätze "));
        b.field(QString(), new QLabel(QStringLiteral("belegen zwei Plätze "), b.pages()));
        b.combo(QStringLiteral("cboPlintmode"), QStringLiteral("Integrative Kinder "),
                QStringLiteral("plintmode"),
                {{Value(QStringLiteral("1")), QStringLiteral("einen Platz")},
                 {Value(QStringLiteral("2")), QStringLiteral("2 Plätze")},
                 {Value(QStringLiteral("3")), QStringLiteral("3 Plätze")},
                 {Value(QStringLiteral("5")), QStringLiteral("2 Plätze in der Krippe sonst 3 Plätze")}});
        txtZielas = &b.field(QStringLiteral("txtZielas"), QStringLiteral("Ziel Anstellungsschlüssel"),
                             QStringLiteral("zielas"));
    }

    void buildStatisticsPage(FormBuilder &b)
    {
        b.page(QStringLiteral("Statistische Angaben"), QStringLiteral("pgStatistik"));
        m_statPage = b.pages()->widget(b.pages()->count() - 1);
        b.header(QStringLiteral("Identifikation der Einrichtung"));
        // Not bound: the boxes show the numbers with leading zeros and give them back
        // as numbers when the record is saved.
        txtSteinrnr = new QLineEdit(m_statPage);
        txtSteinrnr->setObjectName(QStringLiteral("txtSteinrnr"));
        txtSteinrnr->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,6}")), txtSteinrnr));
        b.field(QStringLiteral("Statistische Einrichtungsnummer"), txtSteinrnr);
        txtStregio = new QLineEdit(m_statPage);
        txtStregio->setObjectName(QStringLiteral("txtStregio"));
        txtStregio->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,8}")), txtStregio));
        b.field(QStringLiteral("Regionalangabe"), txtStregio);
        for (QLineEdit *e : {txtSteinrnr, txtStregio})
            connect(e, &QLineEdit::textEdited, this, [this] { editaction(); });
        b.header(QStringLiteral("Öffnung der Einrichtung"));
        cboStzeitvon = &b.combo(QStringLiteral("cboStzeitvon"),
                                QStringLiteral("Die Einrichtung öffnet an den meisten Wochentagen um"),
                                QStringLiteral("stzeitvon"), timeRows());
        cboStzeitbis = &b.combo(QStringLiteral("cboStzeitbis"),
                                QStringLiteral("Die Einrichtung schließt an den meisten Wochentagen um"),
                                QStringLiteral("stzeitbis"), timeRows());
        b.check(QStringLiteral("chkStmigeschl"), QStringLiteral("Einrichtung schließt über Mittag"),
                QStringLiteral("stmigeschl"));
        b.header(QStringLiteral("Besondere Merkmale der Einrichtung"));
        b.combo(QStringLiteral("cboSttrart"), QStringLiteral("Art des Trägers der Einrichtung"),
                QStringLiteral("sttrart"), statisticsCodeRows(QStringLiteral("cbo_ta")));
        b.combo(QStringLiteral("cboStrechtsf"), QStringLiteral("Rechtsform des Trägers"),
                QStringLiteral("strechtsf"), statisticsCodeRows(QStringLiteral("cbo_tr")));
        b.check(QStringLiteral("chkStbetrang"),
                QStringLiteral("In der Einrichtung werden vorwiegend Kinder von Betriebsangehörigen betreut"),
                QStringLiteral("stbetrang"))
            .setToolTip(
                QStringLiteral("Machen Sie hier ein Häkchen, wenn die überwiegende Zahl der Plätze in der "
                               "Einrichtung für Kinder von Betriebsangehörigen vorgesehen ist."));
        b.check(QStringLiteral("chkSteltini"),
                QStringLiteral("Elterninitiativen haben die Einrichtung selbst organisiert"),
                QStringLiteral("steltini"))
            .setToolTip(
                QStringLiteral("Wird die Einrichtung von Eltern, allein erziehenden Müttern und Vätern oder "
                               "anderen Personensorgeberechtigten in freier Vereinbarung gemäß § 5 SGB VIII "
                               "selbst organisiert (Elterninitiativen), ist hier ein Häkchen zu setzen."));
        b.check(QStringLiteral("chkStogrustr"), QStringLiteral("Einrichtung ohne feste Gruppenstruktur"),
                QStringLiteral("stogrustr"));
    }

    bool checkId()
    {
        const QString typed = txtId->text().trimmed();
        if (!mandant()->validid(typed))
            return false;
        txtId->setValue(ds().value(QStringLiteral("id")));
        return true;
    }

    void initRecord()
    {
        const bool isNew = em()->lnew;
        const bool local = localTables();
        m_payment->initrecord(ds());
        txtId->setEnabled(isNew || !local || singleDb());
        if (isNew)
            txtEinrichtng->setFocus();
        const bool admin = adminMode();
        toggleadditionalfields(admin);
        chkZenthide->setVisible(admin);
        txtId->lmustfield = !admin && local;
        txtId->setbackcolor();
        const bool qarn = optionOn("lqarn");
        if (QLabel *l = findChild<QLabel *>(QStringLiteral("lblEinrnrkir")))
            l->setText(qarn ? QStringLiteral("Interne Einrichtungsnr.")
                            : QStringLiteral("Kirchl. Einrichtungsnr."));
        if (QLabel *l = findChild<QLabel *>(QStringLiteral("lblEinrnummer")))
            l->setText(qarn ? QStringLiteral("Einrichtungsnummer") : QStringLiteral("Komm. Einrichtungsnr."));
        cboEinrart->setRows(einrartRows(qarn));
        cboEinrart->setValue(ds().value(QStringLiteral("einrart")));
        const bool extern_ = optionOn("erweiterteanmeldung");
        chkExtern->setVisible(extern_);
        chkExtern->setChecked(ds().value(QStringLiteral("status")).toString().trimmed() == u"E");
        const Value mannr = ds().value(QStringLiteral("mannr"));
        lmBereiche->setlist(isNew ? Value() : mannr);
        cntZeiten->load(ds().value(QStringLiteral("zeiten")).toString());
        cmdEinstellungen->show();
        const qint64 group = boClientGroupNumber();
        lblMannr->setText(QStringLiteral("M") + astr(mannr) + QStringLiteral("/G") + QString::number(group));
        lblMannr->setToolTip(QStringLiteral("Interne Mandantennummer: ") + astr(mannr) +
                             QStringLiteral("\nMandantengruppennummer: ") + QString::number(group));
        if (QLabel *l = findChild<QLabel *>(QStringLiteral("lblKlprofil")))
            l->setToolTip(QStringLiteral("GUID: ") +
                          ds().value(QStringLiteral("klguid")).toString().trimmed());
        fillValueCombo(cboRegion, QStringLiteral("region"), ds().value(QStringLiteral("region")).toString());
        fillValueCombo(cboBeitrmappe, QStringLiteral("beitrmappe"),
                       ds().value(QStringLiteral("beitrmappe")).toString());
        // Page 4 and 5.
        txtSchlietage->widget()->setVisible(currentUser().cdioezese.trimmed().toUpper() == u"F");
        if (QLabel *l = findChild<QLabel *>(QStringLiteral("lblSchlietage")))
            l->setVisible(txtSchlietage->widget()->isVisibleTo(l->parentWidget()));
        const bool zielas =
            appContext()
                .ini(IniScope::System)
                .getbool(QStringLiteral("Export"), QStringLiteral("ErweiterteStichtagsauswertung"), false);
        txtZielas->widget()->setVisible(zielas);
        if (QLabel *l = findChild<QLabel *>(QStringLiteral("lblZielas")))
            l->setVisible(zielas);
        const bool munich = !isNew && fsAZ09(ds().value(QStringLiteral("ort")).toString()) == u"MUENCHEN";
        chkMff->setVisible(munich);
        for (const auto &[field, def] : {std::pair{"plintmode", "1"}, std::pair{"pl2mode", "3"}})
            if (ds().value(S(field)).toString().trimmed().isEmpty()) {
                ds().set(S(field), Value(S(def)));
                if (auto *c = findChild<xcombobox *>(field == std::string_view("pl2mode")
                                                         ? QStringLiteral("cboPl2mode")
                                                         : QStringLiteral("cboPlintmode")))
                    c->setValue(ds().value(S(field)));
            }
        cntPlaetze->countplaetze();
        toggletraeger();
        pages->setTabEnabled(pages->indexOf(m_statPage),
                             ds().value(QStringLiteral("einrart")).toString().trimmed() != u"M");
        const qint64 st = ds().value(QStringLiteral("steinrnr")).toInt();
        const qint64 rg = ds().value(QStringLiteral("stregio")).toInt();
        txtSteinrnr->setText(QString::number(st).rightJustified(6, u'0'));
        txtStregio->setText(QString::number(rg).rightJustified(8, u'0'));
        setehrenamt();
    }

    // The line of the client's volunteers, for a saved client that has any.
    void setehrenamt()
    {
        const qint64 mannr = ds().value(QStringLiteral("mannr")).toInt();
        const qint64 n = em()->lnew || mannr <= 0 ? 0 : countEhrenamtliche(mannr);
        lblEhrenamt->setText(QStringLiteral("In der Einrichtung sind ") + QString::number(n) +
                             QStringLiteral(" Personen ehrenamtlich tätig."));
        lblEhrenamt->setVisible(n > 0);
    }

    bool beforeSave()
    {
        ds().set(QStringLiteral("steinrnr"), Value(txtSteinrnr->text().trimmed().toLongLong()));
        ds().set(QStringLiteral("stregio"), Value(txtStregio->text().trimmed().toLongLong()));
        if (optionOn("erweiterteanmeldung"))
            ds().set(QStringLiteral("status"),
                     Value(chkExtern->isChecked() ? QStringLiteral("E") : QString()));
        const boWeekTimes wt = cntZeiten->times();
        if (!wt.isvalid())
            return false;
        validatetimes();
        ds().set(QStringLiteral("zeiten"), Value(wt.timestostr()));
        return true;
    }

    void afterSave()
    {
        m_payment->aftersave(ds());
        const qint64 mannr = ds().value(QStringLiteral("mannr")).toInt();
        if (mannr > 0 && mannr == appContext().clientNumber() && adminHooks().activeClientSaved)
            adminHooks().activeClientSaved();
        lblMannr->setText(QStringLiteral("M") + QString::number(mannr) + QStringLiteral("/G") +
                          QString::number(boClientGroupNumber()));
    }

    void einstellungen()
    {
        if (!saveRecord())
            return;
        if ((new sdemManEinstellungen(mandant()))->edit())
            editaction();
    }

    cboselecttraeger *cboTraeger = nullptr;
    xbutton *cmdTraeger = nullptr;
    xtextbox *txtId = nullptr;
    xtextbox *txtEinrichtng = nullptr;
    xtextbox *txtName = nullptr;
    xcombobox *cboEinrart = nullptr;
    xeditbox *edtFoerdnotiz = nullptr;
    QLabel *lblFoerdnotiz = nullptr;
    QLabel *lblMannr = nullptr;
    QCheckBox *chkExtern = nullptr;
    xcheckbox *chkZenthide = nullptr;
    xcheckbox *chkMff = nullptr;
    xbutton *cmdEinstellungen = nullptr;
    QComboBox *cboBeitrmappe = nullptr;
    QComboBox *cboRegion = nullptr;
    QLabel *lblEhrenamt = nullptr;
    xlistmodul *lmBereiche = nullptr;
    ClientPaymentPage *m_payment = nullptr;
    WeekTimesBlock *cntZeiten = nullptr;
    emplaetze *cntPlaetze = nullptr;
    InputControl *txtSchlietage = nullptr;
    InputControl *txtZielas = nullptr;
    xcombobox *cboStzeitvon = nullptr;
    xcombobox *cboStzeitbis = nullptr;
    QLineEdit *txtSteinrnr = nullptr;
    QLineEdit *txtStregio = nullptr;
    QWidget *m_statPage = nullptr;
    xpageframe *pages = nullptr;
    QList<QWidget *> m_extended;
};

// ---------------------------------------------------------------- client lists

// A text criterion over one or more fields (any of them), contained or equal.
xstextcriterion *textCriterion(xselectform &f, QWidget *w, const QString &caption, const QString &fields,
                               bool contains)
{
    auto c = std::make_unique<xstextcriterion>(w->objectName(), fields);
    c->cwherefield = fields;
    c->cwherefieldtype = QStringLiteral("C");
    c->lcomparelike = contains;
    xstextcriterion *raw = c.get();
    f.addCriterion(
        w, caption, std::move(c),
        [raw, w] {
            if (auto *line = qobject_cast<QLineEdit *>(w))
                raw->text = line->text();
            else if (auto *combo = qobject_cast<QComboBox *>(w))
                raw->text = combo->currentText();
        },
        [w] {
            if (auto *line = qobject_cast<QLineEdit *>(w))
                line->clear();
            else if (auto *combo = qobject_cast<QComboBox *>(w))
                combo->setCurrentIndex(0);
        });
    return raw;
}

// The active client's record, whichever row is selected: the right click on "Ändern".
void editActiveClientOnRightClick(QPushButton *edit)
{
    if (!edit)
        return;
    edit->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(edit, &QWidget::customContextMenuRequested, edit, [] {
        const qint64 mannr = appContext().clientNumber();
        if (mannr > 0)
            formsRegistry().doform(QStringLiteral("demsysman"), {Value(mannr)});
    });
}

// "Gruppen": the list of the client groups instead of the client list; with client
// groups on, or in the Qarn edition on local tables inside the base group.
void groupsButton(xform &list, xcommandpanelbase &panel)
{
    const bool groups = appContext()
                            .ini(IniScope::System)
                            .getbool(QStringLiteral("Daten"), QStringLiteral("Mandantengruppen"), false);
    const bool shown = groups || (optionOn("lqarn") && localTables() && boClientGroupNumber() <= 1);
    if (!shown)
        return;
    QPushButton *b = panel.addbutton(QStringLiteral("cmdGruppen"), QStringLiteral("&Gruppen"));
    b->setEnabled(userAllowed(QStringLiteral("ma"), u'e'));
    QObject::connect(b, &QPushButton::clicked, &list, [&list] {
        list.closeForm();
        formsRegistry().doform(QStringLiteral("dlfsysmgr"), {Value(QStringLiteral("sysmgr"))});
    });
}

// The client search list.
class dsfsysman : public xselectform
{
public:
    dsfsysman() : xselectform(QStringLiteral("dsfsysman"), QStringLiteral("dsfsysman"))
    {
        setWindowTitle(QStringLiteral("Mandanten/Einrichtungen suchen"));
        setMinimumWidth(800);
        cmoduleid = QStringLiteral("xm");
        cpermissionmoduleid = QStringLiteral("ma");
        slm->cmoduleid = QStringLiteral("ma");
        lrefreshonactive = true;
        auto *einr = new xtextbox(QStringLiteral("txtCaEinrichtng"), this);
        textCriterion(*this, einr, QStringLiteral("Einrichtung"),
                      QStringLiteral("a.einrichtng;a.name;a.name2"), true);
        auto *nr = new xtextbox(QStringLiteral("txtCaEinrnummer"), this);
        textCriterion(*this, nr, QStringLiteral("Einrichtungsnummer"), QStringLiteral("a.einrnummer"), true);
        xselectareacombobox *art = addArea(QStringLiteral("dsfsysmanopt"));
        art->setMaxVisibleItems(15);
        if (auto *form = qobject_cast<QFormLayout *>(art->parentWidget()->layout()))
            if (auto *l = qobject_cast<QLabel *>(form->labelForField(art)))
                l->setText(QStringLiteral("Einrichtungsart"));
        auto *id = new xtextbox(QStringLiteral("txtCaId"), this);
        textCriterion(*this, id, QStringLiteral("ID"), QStringLiteral("a.id"), true);
        auto *ort = new xtextbox(QStringLiteral("txtCaOrt"), this);
        textCriterion(*this, ort, QStringLiteral("Ort"), QStringLiteral("a.ort"), true);
        auto *region = new QComboBox(this);
        region->setObjectName(QStringLiteral("cboCaRegion"));
        region->addItem(QString());
        region->addItems(distinctValues(QStringLiteral("region")));
        textCriterion(*this, region, QStringLiteral("Region"), QStringLiteral("a.region"), false);
        editActiveClientOnRightClick(cmdDsEdit);
        groupsButton(*this, *cmp);
    }
};

// The plain client list.
class dlfsysman : public xlistform
{
public:
    dlfsysman() : xlistform(QStringLiteral("dlfsysman"))
    {
        cmoduleid = QStringLiteral("xm");
        editActiveClientOnRightClick(cmp->cmdDsEdit);
        groupsButton(*this, *cmp);
    }
};

// ---------------------------------------------------------------- choices

// The region version: its code, "" on cancel.
class frmSelectDioezese : public xform
{
public:
    frmSelectDioezese()
    {
        presetDialog(*this, QStringLiteral("frmSelectDioezese"), QStringLiteral("Gebietsversion auswählen"),
                     Value(QString()));
        auto *lay = new QVBoxLayout(this);
        lstDioezesen = new QListWidget(this);
        lstDioezesen->setObjectName(QStringLiteral("lstDioezesen"));
        for (const auto &[name, code] : regionVersions()) {
            auto *it = new QListWidgetItem(name, lstDioezesen);
            it->setData(Qt::UserRole, code);
        }
        lstDioezesen->setCurrentRow(0);
        lay->addWidget(lstDioezesen, 1);
        addOkCancel(lay, *this, [this] { ok(); });
        connect(lstDioezesen, &QListWidget::itemDoubleClicked, this, [this] { ok(); });
    }

private:
    void ok()
    {
        const QListWidgetItem *it = lstDioezesen->currentItem();
        if (!it || !it->isSelected()) {
            MsgInfo(QStringLiteral("Bitte wählen Sie eine Gebietsversion aus!"));
            return;
        }
        ureturnvalue = Value(it->data(Qt::UserRole).toString());
        closeForm();
    }
    QListWidget *lstDioezesen;
};

// The client choice of the client manager: a client number, 0 on cancel.
class frmSelectDivaMandant : public xform
{
public:
    explicit frmSelectDivaMandant(const QString &header)
    {
        presetDialog(*this, QStringLiteral("frmSelectDivaMandant"), QStringLiteral("Mandant auswählen"),
                     Value(qint64(0)), true);
        resize(500, 420);
        auto *lay = new QVBoxLayout(this);
        auto *head = new QLabel(clientChoiceHead(header), this);
        head->setObjectName(QStringLiteral("lblHeader"));
        head->setWordWrap(true);
        lay->addWidget(head);
        tabs = new QTabBar(this);
        tabs->setObjectName(QStringLiteral("tabEinrichtungen"));
        tabs->addTab(QStringLiteral("aktive Einrichtungen"));
        tabs->addTab(QStringLiteral("geplante Einrichtungen"));
        tabs->addTab(QStringLiteral("geschlossene Einrichtungen"));
        lay->addWidget(tabs);
        auto *row = new QHBoxLayout;
        auto *lblSuche = new QLabel(QStringLiteral("Suche"), this);
        lblSuche->setObjectName(QStringLiteral("lblSuche"));
        txtSuche = new QLineEdit(this);
        txtSuche->setObjectName(QStringLiteral("txtSuche"));
        row->addWidget(lblSuche);
        row->addWidget(txtSuche, 1);
        lay->addLayout(row);
        auto *heads = new QHBoxLayout;
        const QList<QPair<QString, QString>> cols{
            {QStringLiteral("lblEinrichtung"), QStringLiteral("Einrichtung")},
            {QStringLiteral("lblOrt"), QStringLiteral("Ort")},
            {QStringLiteral("lblID"), QStringLiteral("ID")}};
        const QStringList sorts{QStringLiteral("NAME"), QStringLiteral("ORT"), QStringLiteral("ID")};
        const int widths[] = {230, 140, 80};
        for (int i = 0; i < 3; ++i) {
            auto *l = new QLabel(cols.at(i).second, this);
            l->setObjectName(cols.at(i).first);
            l->setFixedWidth(widths[i]);
            heads->addWidget(l);
            onClick(l, [this, s = sorts.at(i)] { sortBy(s); });
        }
        heads->addStretch();
        lay->addLayout(heads);
        onClick(lblSuche, [this] { sortBy(QStringLiteral("NAME")); });
        lstMandanten = new QTreeWidget(this);
        lstMandanten->setObjectName(QStringLiteral("lstMandanten"));
        lstMandanten->setHeaderHidden(true);
        lstMandanten->setRootIsDecorated(false);
        lstMandanten->setColumnCount(3);
        for (int i = 0; i < 3; ++i)
            lstMandanten->setColumnWidth(i, widths[i]);
        lay->addWidget(lstMandanten, 1);
        addOkCancel(lay, *this, [this] { ok(); });
        connect(lstMandanten, &QTreeWidget::itemDoubleClicked, this, [this] { ok(); });
        connect(tabs, &QTabBar::currentChanged, this, [this] { fill(); });
        connect(txtSuche, &QLineEdit::textChanged, this, [this](const QString &t) {
            const QString search = t.trimmed().size() < 2 ? QString() : t.trimmed();
            if (search != m_search) {
                m_search = search;
                fill();
            }
        });
        connect(this, &xform::closed, this, [this] {
            appContext()
                .ini(IniScope::User)
                .set(QStringLiteral("Daten"), QStringLiteral("ManSort"), Value(m_sort));
        });
        m_sort = appContext()
                     .ini(IniScope::User)
                     .get(QStringLiteral("Daten"), QStringLiteral("ManSort"), QStringLiteral("NAME"))
                     .trimmed()
                     .toUpper();
        if (m_sort != u"ORT" && m_sort != u"ID")
            m_sort = QStringLiteral("NAME");
        const QDate today = appContext().today();
        tabs->setTabEnabled(1,
                            !clientChoices(group(), ClientTab::Planned, {}, m_sort, false, today).isEmpty());
        tabs->setTabEnabled(2,
                            !clientChoices(group(), ClientTab::Closed, {}, m_sort, false, today).isEmpty());
        fill();
        txtSuche->setFocus();
    }

private:
    static qint64 group() { return clientGroupsInUse() ? boClientGroupNumber() : 0; }
    void sortBy(const QString &mode)
    {
        m_sort = mode;
        fill();
    }
    void fill()
    {
        lstMandanten->clear();
        const ClientTab tab = tabs->currentIndex() == 1   ? ClientTab::Planned
                              : tabs->currentIndex() == 2 ? ClientTab::Closed
                                                          : ClientTab::Active;
        for (const ClientChoice &c :
             clientChoices(group(), tab, m_search, m_sort, currentUser().isreader(), appContext().today())) {
            auto *it = new QTreeWidgetItem(lstMandanten, {c.einrichtng, c.ort, c.id});
            it->setData(0, Qt::UserRole, c.mannr);
        }
        if (lstMandanten->topLevelItemCount() > 0)
            lstMandanten->setCurrentItem(lstMandanten->topLevelItem(0));
    }
    void ok()
    {
        if (pickedClient(lstMandanten, ureturnvalue))
            closeForm();
    }
    QTabBar *tabs;
    QLineEdit *txtSuche;
    QTreeWidget *lstMandanten;
    QString m_sort = QStringLiteral("NAME");
    QString m_search;
};

// ---------------------------------------------------------------- client groups

// The simple client choice: the clients of the groups of the user's region version, or
// every client with listAll; a client number, 0 on cancel.
class frmselectmandant : public xform
{
public:
    frmselectmandant(const QString &header, bool listAll)
    {
        presetDialog(*this, QStringLiteral("frmselectmandant"), QStringLiteral("Mandant auswählen"),
                     Value(qint64(0)), true);
        resize(640, 420);
        auto *lay = new QVBoxLayout(this);
        lay->addWidget(new QLabel(clientChoiceHead(header), this));
        auto *row = new QHBoxLayout;
        for (const auto &[name, caption, sort] :
             {std::tuple{"lblEinrichtung", "Einrichtung", "NAME"}, std::tuple{"lblOrt", "Ort", "ORT"},
              std::tuple{"lblID", "ID", "ID"}, std::tuple{"lblSuche", "Suche", "NAME"}}) {
            auto *l = new QLabel(QString::fromLatin1(caption), this);
            l->setObjectName(QString::fromLatin1(name));
            onClick(l, [this, s = QString::fromLatin1(sort)] { m_sort = s; });
            row->addWidget(l);
        }
        auto *search = new QLineEdit(this);
        search->setObjectName(QStringLiteral("txtSuche"));
        row->addWidget(search, 1);
        lay->addLayout(row);
        lstMandanten = new QTreeWidget(this);
        lstMandanten->setObjectName(QStringLiteral("lstMandanten"));
        lstMandanten->setRootIsDecorated(false);
        lstMandanten->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Ort"), QStringLiteral("Nr.")});
        lstMandanten->setColumnWidth(0, 200);
        lstMandanten->setColumnWidth(1, 200);
        lay->addWidget(lstMandanten, 1);
        addOkCancel(lay, *this, [this] { ok(); });
        connect(lstMandanten, &QTreeWidget::itemDoubleClicked, this, [this] { ok(); });
        m_sort = appContext()
                     .ini(IniScope::User)
                     .get(QStringLiteral("Daten"), QStringLiteral("ManSort"), QStringLiteral("NAME"));
        connect(this, &xform::closed, this, [this] {
            appContext()
                .ini(IniScope::User)
                .set(QStringLiteral("Daten"), QStringLiteral("ManSort"), Value(m_sort));
        });
        fill(listAll);
    }

private:
    void fill(bool listAll)
    {
        Connection *c = systemConnection();
        if (!c)
            return;
        const QString sys = systemSchema().isEmpty() ? QString() : systemSchema() + u'.';
        QString sql =
            QStringLiteral("SELECT m.mannr, m.name, m.name2, m.ort FROM ") + sys + QStringLiteral("sysman m");
        Params params;
        if (clientGroupsInUse() && !listAll) {
            sql += QStringLiteral(" WHERE m.mannr IN (SELECT g.mannr FROM ") + sys +
                   QStringLiteral("sysmgm g JOIN ") + sys +
                   QStringLiteral("sysmgr r ON r.mangrpnr = g.mangrpnr WHERE trim(r.dioezese) = ?)");
            params << Value(currentUser().cdioezese.trimmed());
        }
        sql += QStringLiteral(" ORDER BY m.name");
        QueryResult r;
        if (!c->query(sql, params, r))
            return;
        for (int i = 0; i < r.size(); ++i) {
            const QString name = (r.value(i, QStringLiteral("name")).toString().trimmed() + u' ' +
                                  r.value(i, QStringLiteral("name2")).toString().trimmed())
                                     .trimmed();
            auto *it = new QTreeWidgetItem(lstMandanten,
                                           {name, r.value(i, QStringLiteral("ort")).toString().trimmed(),
                                            astr(r.value(i, QStringLiteral("mannr")))});
            it->setData(0, Qt::UserRole, r.value(i, QStringLiteral("mannr")).toInt());
        }
        if (lstMandanten->topLevelItemCount() > 0)
            lstMandanten->setCurrentItem(lstMandanten->topLevelItem(0));
    }
    void ok()
    {
        if (pickedClient(lstMandanten, ureturnvalue))
            closeForm();
    }
    QTreeWidget *lstMandanten;
    QString m_sort = QStringLiteral("NAME");
};

// One client group with its member clients; while it is open the active group is the
// shown one, and the one before comes back when it closes.
class demSysMgrForm : public xemform
{
public:
    demSysMgrForm() : xemform(std::make_unique<bosysmgr>())
    {
        ccaption = QStringLiteral("Mandantengruppe");
        cname = QStringLiteral("demSysMgr");
        cmoduleid = QStringLiteral("ma");
        m_remembered = boClientGroupNumber();
        FormBuilder b(emframe(), QStringLiteral("sysmgr"));
        auto &name = b.text(QStringLiteral("txtName"), QStringLiteral("Bezeichnung"), QStringLiteral("name"));
        name.setMaxLength(60);
        b.required(name, QStringLiteral("Bitte geben Sie eine Bezeichnung für die Mandantengruppe an!"));
        b.header(QStringLiteral("Mandanten der Gruppe"));
        lstMandanten = new QTreeWidget(emframe());
        lstMandanten->setObjectName(QStringLiteral("lstMandanten"));
        lstMandanten->setRootIsDecorated(false);
        lstMandanten->setSelectionMode(QAbstractItemView::ExtendedSelection);
        lstMandanten->setHeaderLabels({QStringLiteral("Einrichtung"), QStringLiteral("Ort")});
        lstMandanten->setColumnWidth(0, 180);
        lstMandanten->setColumnWidth(1, 120);
        b.add(lstMandanten);
        const QList<xbutton *> buttons =
            b.buttons({{QStringLiteral("cmdHinzufuegen"), QStringLiteral("Hinzufügen"), QChar(), false, true,
                        false, QStringLiteral("Neuen Mandanten anlegen")},
                       {QStringLiteral("cmdBearbeiten"), QStringLiteral("Bearbeiten"), QChar(), false, true,
                        false, QStringLiteral("Mandant bearbeiten")},
                       {QStringLiteral("cmdAuswaehlen"), QStringLiteral("&Auswählen"), QChar(), false, true,
                        false, QStringLiteral("Mandant der Gruppe zuordnen")},
                       {QStringLiteral("cmdEntfernen"), QStringLiteral("Entfernen"), QChar(), false, true,
                        false, QStringLiteral("Mandant aus Gruppe entfernen")}});
        buttons[0]->setStatusTip(QStringLiteral("Neuen Mandanten für diese Gruppe anlegen"));
        buttons[1]->setStatusTip(QStringLiteral("Gewählten Mandanten bearbeiten"));
        buttons[2]->setStatusTip(QStringLiteral("Bestehenden Mandanten der Gruppe zuordnen"));
        buttons[3]->setStatusTip(QStringLiteral("Zuordung eines Mandanten zur Gruppe aufheben"));
        cmdHinzufuegen = buttons[0];
        cmdBearbeiten = buttons[1];
        cmdEntfernen = buttons[3];
        connect(buttons[0], &QPushButton::clicked, this, [this] { editClient(true); });
        connect(buttons[1], &QPushButton::clicked, this, [this] { editClient(false); });
        connect(lstMandanten, &QTreeWidget::itemDoubleClicked, this, [this] { editClient(false); });
        connect(buttons[2], &QPushButton::clicked, this, [this] { pickClient(); });
        connect(buttons[3], &QPushButton::clicked, this, [this] { removeMembers(); });
        b.stretch();
        em()->sethook(xeditmodul::Hook::AfterInitDataset, [this](xeditmodul &) {
            fillMembers();
            return true;
        });
        connect(this, &xform::closed, this, [this] { setBoClientGroupNumber(m_remembered); });
    }

    // An installation without client groups works in the base group, which has no
    // record to edit: saying so beats "not found", and a record made here would hide
    // every client that is a member of no group.
    bool openWith(const QList<Value> &params) override
    {
        // A group named by its number; a new group (from the list's "Neu") may be made.
        bool number = false;
        params.value(0).toString().trimmed().toLongLong(&number);
        if (number && !clientGroupsInUse()) {
            MsgInfo(QStringLiteral("In dieser Installation sind keine Mandantengruppen eingerichtet. Alle "
                                   "Mandanten gehören zur Basismandantengruppe."));
            return false;
        }
        return xemform::openWith(params);
    }

private:
    qint64 group() const { return em()->ds().value(QStringLiteral("mangrpnr")).toInt(); }
    // Saves a new or changed group and makes it the active one; false when refused.
    bool ready()
    {
        if ((em()->lnew || leditaction) && !em()->endedit(QStringLiteral("NOPROMPT")))
            return false;
        setBoClientGroupNumber(group());
        return true;
    }
    void fillMembers()
    {
        lstMandanten->clear();
        Connection *c = systemConnection();
        if (c && group() > 0) {
            const QString sys = systemSchema().isEmpty() ? QString() : systemSchema() + u'.';
            QueryResult r;
            if (c->query(QStringLiteral("SELECT g.idnr, g.mannr, m.einrichtng, m.ort FROM ") + sys +
                             QStringLiteral("sysmgm g LEFT JOIN ") + sys +
                             QStringLiteral("sysman m ON m.mannr = g.mannr WHERE g.mangrpnr = ? "
                                            "ORDER BY m.einrichtng"),
                         {Value(group())}, r))
                for (int i = 0; i < r.size(); ++i) {
                    auto *it = new QTreeWidgetItem(
                        lstMandanten, {r.value(i, QStringLiteral("einrichtng")).toString().trimmed(),
                                       r.value(i, QStringLiteral("ort")).toString().trimmed()});
                    it->setData(0, Qt::UserRole, r.value(i, QStringLiteral("mannr")).toInt());
                    it->setData(1, Qt::UserRole, r.value(i, QStringLiteral("idnr")).toInt());
                }
        }
        if (lstMandanten->topLevelItemCount() > 0)
            lstMandanten->setCurrentItem(lstMandanten->topLevelItem(0));
        // The member list has no rights of its own: adding and removing members are
        // changes of the group, so the form's right to edit decides.
        const bool rows = group() > 0 && lstMandanten->topLevelItemCount() > 0;
        cmdHinzufuegen->setEnabled(allowed(QChar(u'e'), false));
        cmdBearbeiten->setEnabled(rows);
        cmdEntfernen->setEnabled(rows && allowed(QChar(u'e'), false));
    }
    void editClient(bool isNew)
    {
        const QTreeWidgetItem *it = lstMandanten->currentItem();
        if (!isNew && !it)
            return;
        if (isNew && !allowed(QChar(u'e'), true))
            return;
        if (!ready())
            return;
        formsRegistry().doform(
            QStringLiteral("demsysman"),
            {isNew ? Value(QStringLiteral("~NEW~")) : Value(it->data(0, Qt::UserRole).toLongLong()),
             Value(group())});
        fillMembers();
    }
    void pickClient()
    {
        if (!ready())
            return;
        // The pick names the client and one of its groups; only the client counts here.
        const qint64 mannr = formsRegistry()
                                 .doform(QStringLiteral("sysdpfMandanten"))
                                 .toString()
                                 .section(u'#', 0, 0)
                                 .trimmed()
                                 .toLongLong();
        if (mannr <= 0)
            return;
        for (int i = 0; i < lstMandanten->topLevelItemCount(); ++i)
            if (lstMandanten->topLevelItem(i)->data(0, Qt::UserRole).toLongLong() == mannr) {
                MsgInfo(QStringLiteral("Der gewählte Mandant ist der Gruppe bereits zugeordnet!"));
                return;
            }
        bosysmgm member;
        if (member.new_()) {
            member.ds.set(QStringLiteral("mannr"), Value(mannr));
            member.ds.set(QStringLiteral("mangrpnr"), Value(group()));
            member.write();
        }
        fillMembers();
    }
    void removeMembers()
    {
        if (!allowed(QChar(u'e'), true))
            return;
        if (group() == 1 && lstMandanten->topLevelItemCount() == 1) {
            MsgInfo(QStringLiteral("Dieser Mandant kann nicht aus der Gruppe entfernt werden.\n\nDer "
                                   "Basismandantengruppe muss mindestens ein Mandant zugeordnet sein!"));
            return;
        }
        const QList<QTreeWidgetItem *> marked = lstMandanten->selectedItems();
        if (marked.isEmpty()) {
            MsgInfo(QStringLiteral("Kein Eintrag ausgewählt!"));
            return;
        }
        if (!MsgNoYes(
                marked.size() == 1
                    ? QStringLiteral("Wollen Sie den markierten Mandanten wirklich aus der Mandantengruppe "
                                     "entfernen?")
                    : QStringLiteral("Wollen Sie die markierten Mandanten wirklich aus der Mandantengruppe "
                                     "entfernen?")))
            return;
        if (Connection *c = systemConnection())
            for (const QTreeWidgetItem *it : marked)
                c->exec(QStringLiteral("DELETE FROM ") + systemTable(QStringLiteral("sysmgm")) +
                            QStringLiteral(" WHERE idnr = ?"),
                        {Value(it->data(1, Qt::UserRole).toLongLong())});
        fillMembers();
    }

    QTreeWidget *lstMandanten;
    xbutton *cmdHinzufuegen;
    xbutton *cmdBearbeiten;
    xbutton *cmdEntfernen;
    qint64 m_remembered = 0;
};

// "Aktivieren" of the group lists: the client manager changes to the group.
void activateGroup(qint64 group)
{
    if (group <= 0) {
        MsgInfo(QStringLiteral("Bitte wählen Sie die Mandantengruppe aus, die Sie aktivieren wollen"));
        return;
    }
    if (!MsgYesNo(QStringLiteral("Wollen Sie die gewählte Mandantengruppe aktivieren?")))
        return;
    if (group != boClientGroupNumber() && adminHooks().changeClientGroup)
        adminHooks().changeClientGroup(group);
}

// The list of the client groups.
class dlfsysmgr : public xlistform
{
public:
    explicit dlfsysmgr(const QString &listId)
        : xlistform(QStringLiteral("dlfsysmgr"), listId.isEmpty() ? QStringLiteral("sysmgr") : listId)
    {
        cmoduleid = QStringLiteral("ma");
        auto *b = cmp->addbutton(QStringLiteral("cmdAktivieren"), QStringLiteral("&Aktivieren"));
        connect(b, &QPushButton::clicked, this, [this] { activateGroup(slm->currentKey().toInt()); });
    }
};

// The search list of the client groups.
class dsfsysmgr : public xselectform
{
public:
    dsfsysmgr() : xselectform(QStringLiteral("dsfsysmgr"), QStringLiteral("sysmgr"))
    {
        setWindowTitle(QStringLiteral("Mandantengruppen suchen"));
        cmoduleid = QStringLiteral("ma");
        slm->cmoduleid = QStringLiteral("ma");
        linitialselect = true;
        auto *name = new xtextbox(QStringLiteral("txtCaName"), this);
        textCriterion(*this, name, QStringLiteral("Bezeichnung"), QStringLiteral("a.name"), true);
        auto *b = cmp->addbutton(QStringLiteral("cmdAktivieren"), QStringLiteral("&Aktivieren"));
        connect(b, &QPushButton::clicked, this, [this] { activateGroup(slm->currentKey().toInt()); });
    }
};

} // namespace

void registerClientForms(FormFactory &factory)
{
    xemform::registerForm(
        factory, QStringLiteral("demsysman"), [] { return new demsysmanForm; }, true);
    xemform::registerForm(
        factory, QStringLiteral("demManBereich"), [] { return new demManBereichForm; }, true);
    registerPaymentForms(factory);
    registerTraegerForms(factory);
    registerForm<dsfsysman>(factory, QStringLiteral("dsfsysman"));
    registerForm<frmselectmandant, QString, bool>(factory, QStringLiteral("frmselectmandant"));
    xemform::registerForm(factory, QStringLiteral("demSysMgr"), [] { return new demSysMgrForm; });
    registerForm<dlfsysmgr, QString>(factory, QStringLiteral("dlfsysmgr"));
    registerForm<dsfsysmgr>(factory, QStringLiteral("dsfsysmgr"));
    registerForm<dlfsysman>(factory, QStringLiteral("dlfsysman"));
    registerForm<frmSelectDioezese>(factory, QStringLiteral("frmSelectDioezese"));
    registerForm<frmSelectDivaMandant, QString>(factory, QStringLiteral("frmSelectDivaMandant"));
    // The region fill of the schema update asks with the dialog.
    dataHooks().dioezeseChooser = chooseDioezese;
}

QString chooseDioezese()
{
    return formsRegistry().doform(QStringLiteral("frmSelectDioezese")).toString();
}

QList<QPair<Value, QString>> statisticsCodeRows(const QString &comboId)
{
    QList<QPair<Value, QString>> rows{{Value(QString()), QString()}};
    const QStringList items =
        GetParam(programDefinition(comboId, QStringLiteral("cbo")), 1, QStringLiteral("#")).split(u',');
    for (int i = 0; i + 1 < items.size(); i += 2)
        rows.append({Value(items.at(i + 1).trimmed()), items.at(i).trimmed()});
    return rows;
}

} // namespace kita
