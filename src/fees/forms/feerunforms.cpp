// The pick list of fee runs, which removes runs and starts their repeated export, and the
// form of the repeated export of runs or of a period.

#include "data/datareader.h"
#include "data/dataservices.h"
#include "data/lock.h"
#include "fees/calcbbelege.h"
#include "fees/feerunexport.h"
#include "fees/feerunreset.h"
#include "fees/feesettings.h"
#include "fees/forms/collectionassistant.h"
#include "fees/forms/feeforms.h"
#include "ui/criteria.h"
#include "ui/forms/commandpanel.h"
#include "ui/forms/controls.h"
#include "ui/forms/fileboxes.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/selectform.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/forms/selectors.h"
#include "ui/formsregistry.h"
#include "ui/selectdefinitions.h"
#include "ui/xformlogic.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/options.h"
#include "util/paths.h"
#include "util/platformdefaults.h"
#include "util/strings.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

namespace kita {

namespace {

// Module under which the list runs and against which the rights to export ('e') and to delete
// ('d') are checked.
const QString kModule = QStringLiteral("bp");

// Lists the fee runs, narrowed by date and run number, and offers two commands on the marked ones.
// Export hands the run numbers to frmbatchbeitragsexport; removal undoes the runs here one by one.
// Both read the list again at the end, since their work can change what it shows.
class dpfBLauf : public xselectform
{
public:
    dpfBLauf() : xselectform(QStringLiteral("dpfBLauf"), QStringLiteral("dpfBLauf"), true)
    {
        setWindowTitle(QStringLiteral("Abrechnungslauf auswählen"));
        cmoduleid = kModule;
        slm->cmoduleid = kModule;
        linitialselect = true;
        periodCriterion();
        auto c = std::make_unique<xstextcriterion>(QStringLiteral("txtBlnr"), QStringLiteral("l.blnr"));
        c->cwherefield = QStringLiteral("l.blnr");
        c->cwherefieldtype = QStringLiteral("N");
        addText(QStringLiteral("txtBlnr"), QStringLiteral("Lauf-Nr."), std::move(c));
        auto *remove = cmp->addbutton(QStringLiteral("cmdDsDelete"), QStringLiteral("&Entfernen"));
        connect(remove, &QPushButton::clicked, this, [this] { removeRuns(); });
        cmdExport = cmp->addbutton(QStringLiteral("cmdExport"), QStringLiteral("E&xportieren"));
        connect(cmdExport, &QPushButton::clicked, this, [this] { exportRuns(); });
        // A right click exports a period instead of the marked runs.
        cmdExport->setContextMenuPolicy(Qt::CustomContextMenu);
        // Needs the same right as the normal click. The form is opened without run numbers, which
        // is what puts it into its period mode.
        connect(cmdExport, &QWidget::customContextMenuRequested, this, [this] {
            if (mayExport())
                formsRegistry().doform(QStringLiteral("frmbatchbeitragsexport"));
        });
        // The button is hidden, not left out, so the pointer stays valid for the callback below.
        cmdExport->setVisible(opt::beitragsexport());
        // Looks at the rows of the list, not at the marks: with rows but none marked the button is
        // enabled, and exportRuns() has to check for that itself.
        slm->afterrequery = [this] { cmdExport->setEnabled(slm->lstList->model()->rowCount() > 0); };
    }

    bool Init(bool skipAfterInit = false) override
    {
        if (!xselectform::Init(skipAfterInit))
            return false;
        // Lets several runs be marked at once, which both commands are written for.
        slm->lstList->setSelectionMode(QAbstractItemView::ExtendedSelection);
        slm->lautofocus = false;
        return true;
    }

private:
    // Puts two date boxes into one row that counts as a single criterion. The row widget bears the
    // criterion's name, txtDatum.
    void periodCriterion()
    {
        auto *row = new QWidget(this);
        row->setObjectName(QStringLiteral("txtDatum"));
        auto *lay = new QHBoxLayout(row);
        lay->setContentsMargins(0, 0, 0, 0);
        auto *von = new xdatetextbox(QStringLiteral("txtDatumVon"), row);
        auto *bis = new xdatetextbox(QStringLiteral("txtDatumBis"), row);
        lay->addWidget(new QLabel(QStringLiteral("von"), row));
        lay->addWidget(von);
        lay->addWidget(new QLabel(QStringLiteral("bis"), row));
        lay->addWidget(bis);
        auto c = std::make_unique<xperiodcriterion>(QStringLiteral("txtDatum"), QStringLiteral("l.datum"));
        c->cwherefield = QStringLiteral("l.datum");
        // Taken before the move below, after which c is empty. The criterion then belongs to the
        // form, and the callback uses this pointer, so the form must keep the criterion as long as
        // the callback can run.
        xperiodcriterion *raw = c.get();
        addCriterion(
            row, QStringLiteral("Ausführungsdatum"), std::move(c),
            [raw, von, bis] {
                // The first callback carries the dates from the boxes into the criterion, the
                // second empties both boxes.
                raw->from = von->value().toDate();
                raw->to = bis->value().toDate();
            },
            [von, bis] {
                von->setValue(Value(QDate()));
                bis->setValue(Value(QDate()));
            });
    }

    // Tells the user about a missing right itself, so callers only have to stop on false.
    bool mayExport()
    {
        if (userAllowed(kModule, u'e'))
            return true;
        MsgInfo(QStringLiteral("Sie haben keine Berechtigung für diese Funktion!"));
        return false;
    }

    QStringList markedRuns() const
    {
        QStringList out;
        for (const Value &k : slm->markedKeys())
            out << QString::number(k.toInt());
        return out;
    }

    // Checks the right first, then the marks, and asks before it opens the export form. Nothing is
    // exported in this method.
    void exportRuns()
    {
        if (!mayExport())
            return;
        const QStringList runs = markedRuns();
        if (runs.isEmpty()) {
            MsgInfo(dataIdMessage(QStringLiteral("bl"), QStringLiteral("_noentryselected")));
            return;
        }
        if (!MsgNoYes(QStringLiteral("Wollen Sie den Beitragsexport für ") +
                      (runs.size() == 1 ? QStringLiteral("den markierten Beitragslauf")
                                        : QStringLiteral("alle markierten Beitragsläufe")) +
                      QStringLiteral(" wiederholen?") + deliveredText(runs)))
            return;
        // The runs travel as one text, "12;15" for two of them. The form takes a text that is not
        // empty as its run mode and looks for the ';' to tell one run from several.
        formsRegistry().doform(QStringLiteral("frmbatchbeitragsexport"), {Value(runs.join(u';'))});
        sm.select(QString(), true);
    }

    // The files the marked runs have already handed on: a repeat brings their bookings into
    // the accounting system a second time.
    static QString deliveredText(const QStringList &runs)
    {
        QStringList lines;
        for (const QString &r : runs) {
            QStringList names;
            int more = 0;
            // An entry beginning with '+' is no file name but the number of files not listed: "+3"
            // sets more to 3 and adds a line for 3 further files, "+1" one in the singular.
            for (const QString &f : deliveredfiles(r.toLongLong())) {
                if (f.startsWith(u'+'))
                    more = f.mid(1).toInt();
                else
                    names << QStringLiteral("   ") + QDir::toNativeSeparators(f);
            }
            if (more > 0)
                names << QStringLiteral("   und %1 weitere Datei%2")
                             .arg(more)
                             .arg(more == 1 ? QString() : QStringLiteral("en"));
            // The line about further files counts as a name here, so one listed file with a
            // remainder gives two entries and the plural heading. A run without delivered files
            // adds nothing.
            if (!names.isEmpty())
                lines << QStringLiteral("Der Lauf ") + r + QStringLiteral(" wurde bereits übergeben, in ") +
                             (names.size() == 1 ? QStringLiteral("der Datei:\n")
                                                : QStringLiteral("den Dateien:\n")) +
                             names.join(u'\n');
        }
        // With nothing delivered the question stays as it is. Otherwise the text is appended to it
        // directly, hence the blank line it begins with.
        if (lines.isEmpty())
            return QString();
        return QStringLiteral("\n\n") + lines.join(QStringLiteral("\n")) +
               QStringLiteral("\n\nEin wiederholter Export bringt die Buchungen ein zweites Mal in die "
                              "Buchhaltung.");
    }

    // A removed run leaves its positions and vouchers open again, as an undone billing
    // does; a run whose debits went to the bank or whose vouchers were paid stays. Runs
    // go newest first, each under the lock of its month that the collection assistant
    // takes, and only while each is the last of its voucher numbers: an older run would
    // leave a gap in them.
    void removeRuns()
    {
        const QList<Value> keys = slm->markedKeys();
        if (keys.isEmpty()) {
            MsgInfo(dataIdMessage(QStringLiteral("bl"), QStringLiteral("_noentryselected")));
            return;
        }
        if (!userAllowed(kModule, u'd')) {
            MsgOk(noRightText());
            return;
        }
        if (!MsgNoYes(dataIdMessage(QStringLiteral("bl"), keys.size() == 1
                                                              ? QStringLiteral("_DeleteEntry")
                                                              : QStringLiteral("_DeleteAllEntrys"))))
            return;
        QList<qint64> runs;
        for (const Value &k : keys)
            runs << k.toInt();
        // Removing the newest run can make the next older one the last of its voucher numbers:
        // marks on 5, 7 and 6 are worked as 7, 6, 5. In rising order run 5 would be refused at
        // once if it shares its numbers with the others.
        std::sort(runs.begin(), runs.end(), std::greater<>());
        QStringList refused;
        for (const qint64 run : std::as_const(runs)) {
            QueryResult r;
            // The left join keeps a run whose bsmanr has no row in beitrsma; its name is then
            // empty.
            const ReadOutcome read =
                readDataRows(QStringLiteral("bl"),
                             QStringLiteral("%d\\blauf l LEFT JOIN %d\\beitrsma s ON s.bsmanr = l.bsmanr"),
                             QStringLiteral("l.blnr, l.bsmanr, l.ausfdatum, s.bez"),
                             QStringLiteral("l.blnr = ?"), {Value(run)}, QString(), r);
            // A run not read (told by the reader) stays, and so do the older ones: removed
            // past it, they would leave it standing above them.
            if (read == ReadOutcome::Failed)
                break;
            // A run removed meanwhile elsewhere is no longer there to remove.
            if (read == ReadOutcome::None)
                continue;
            const QDate day = r.value(0, QStringLiteral("ausfdatum")).toDate();
            // Files already handed on need a confirmation of their own. Declining skips this run
            // only; the older ones are still tried, and isLastBeitragslauf() decides whether they
            // may go. The question comes before the lock, so that the month is not held while it
            // waits for an answer.
            const QString handed = deliveredquestion(run);
            if (!handed.isEmpty() && !MsgConfirm(handed))
                continue;
            // The key is derived from the run's execution date and must be the one the collection
            // assistant uses, or the two would not exclude each other.
            const QString key = assbeitragserhebung::lockkey(day);
            // If the month is taken, the loop ends and this run and the older ones stay. There is
            // nothing to free, as the lock was not obtained.
            if (!applicationLock().set(key,
                                       QStringLiteral("Die Beiträge dieses Monats werden derzeit von einer "
                                                      "anderen Person bearbeitet oder abgerechnet!")))
                break;
            // Asked under the lock, just before the undo, so that no billing of this month that
            // takes the same lock can come in between. Leaving the loop here has to free the lock
            // first.
            if (!isLastBeitragslauf(run)) {
                applicationLock().free(key);
                refused << QStringLiteral("Der Abrechnungslauf ") + QString::number(run) +
                               QStringLiteral(" vom ") + day.toString(QStringLiteral("dd.MM.yyyy")) +
                               QStringLiteral(" ist nicht der zuletzt ausgeführte Abrechnungslauf seiner "
                                              "Belegnummern und kann nicht entfernt werden.");
                break;
            }
            // A lost link the server's connection has told: the run stays, and is not told again.
            bool told = false;
            // An empty text means the run was undone, anything else is the reason it was not. The
            // lock is freed in either case before the result is looked at, and the loop goes on to
            // the next older run, which has to pass the same checks.
            const QString why =
                undobeitragslauf(run, r.value(0, QStringLiteral("bsmanr")).toInt(), day,
                                 r.value(0, QStringLiteral("bez")).toString().trimmed(), &told);
            applicationLock().free(key);
            if (!why.isEmpty() && !told)
                refused << QStringLiteral("Lauf ") + QString::number(run) + QStringLiteral(": ") + why;
        }
        // The collected reasons are shown together once the loop is over, when no month is locked
        // by it any more.
        if (!refused.isEmpty())
            MsgInfo(refused.join(u'\n'));
        // Also needed after an early end of the loop, since newer runs may already be gone.
        sm.select(QString(), true);
    }

    QPushButton *cmdExport;
};

// Works in one of two modes fixed by m_runs: filled, it repeats the export of those runs; empty,
// it exports a period of months within one year. The constructor builds the controls for both and
// hides those the run mode does not use; exportieren() checks the entries and starts the matching
// export.
class frmbatchbeitragsexport : public xform
{
public:
    // Trimmed, so that a text of blanks counts as no runs and gives the period mode.
    explicit frmbatchbeitragsexport(const QString &runs) : m_runs(runs.trimmed())
    {
        presetDialog(*this, QStringLiteral("frmbatchbeitragsexport"),
                     QStringLiteral("Betragsexport für bereits abgerechneten Zeitraum wiederholen"));
        auto *v = new QVBoxLayout(this);
        v->addWidget(new QLabel(
            QStringLiteral("Geben Sie das Verzeichnis an, in dem die Exeldatei abgelegt werden soll."),
            this));
        oPfad = new xselectpathtextbox(QStringLiteral("oPfad"), this);
        oPfad->cgetdircaption = QStringLiteral("Verzeichnis auswählen");
        oPfad->bind(exportSettingDefs().reexportverzeichnis);
        oPfad->cdefaultpathname =
            appContext().serverMode() ? defaultServerDocumentsFolder() : defaultDocumentsFolder();
        // Called by hand after the stored setting is bound and the default folder is set, so that
        // it finds both.
        oPfad->afterforminit();
        v->addWidget(oPfad);
        lblZeitraum =
            new QLabel(QStringLiteral("Geben Sie das Jahr und den Monat oder Zeitraum an, für den der "
                                      "Beitragsexport wiederholt werden soll."),
                       this);
        lblZeitraum->setWordWrap(true);
        v->addWidget(lblZeitraum);
        auto *grid = new QGridLayout;
        v->addLayout(grid);
        spnJahr = new xspinner(QStringLiteral("spnJahr"), this);
        spnJahr->setRange(2010, 2100);
        cboMonat = new xcbomonth(QStringLiteral("cboMonat"), 1, 12, this);
        cboEndMonat = new xcbomonth(QStringLiteral("cboEndMonat"), 1, 12, this);
        const QList<QPair<QString, QWidget *>> fields{{QStringLiteral("Jahr"), spnJahr},
                                                      {QStringLiteral("Monat"), cboMonat},
                                                      {QStringLiteral("EndMonat"), cboEndMonat}};
        // Each field takes two grid columns, its label in 2 * i and its control in 2 * i + 1: the
        // last one, i = 2, stands in columns 4 and 5. The same loop collects labels and controls,
        // so that the run mode can hide them together.
        for (int i = 0; i < fields.size(); ++i) {
            auto *l = new QLabel(fields.at(i).first, this);
            m_periodWidgets << l << fields.at(i).second;
            grid->addWidget(l, 0, 2 * i);
            grid->addWidget(fields.at(i).second, 0, 2 * i + 1);
        }
        chkAlleMandanten = new xcheckbox(QStringLiteral("chkAlleMandanten"),
                                         QStringLiteral("Über alle Mandanten abrechnen"), this);
        chkZusammenfassen = new xcheckbox(QStringLiteral("chkZusammenfassen"),
                                          QStringLiteral("Ausgabedateien zusammenführen"), this);
        v->addWidget(chkAlleMandanten);
        v->addWidget(chkZusammenfassen);
        auto *row = new QHBoxLayout;
        v->addLayout(row);
        const QList<xbutton *> b =
            addButtonRow(row, this,
                         {{QStringLiteral("cmdExport"), QStringLiteral("Beitragsdaten exportieren")},
                          {QStringLiteral("cmdAbbruch"), QStringLiteral("Abbruch"), QChar(), true}});
        connect(b[0], &QPushButton::clicked, this, [this] { exportieren(); });
        connect(b[1], &QPushButton::clicked, this, &xform::closeForm);

        // A month ago, so that the month just billed is proposed.
        const QDate preset = appContext().today().addDays(-31);
        // Year and month come from the same shifted date: on 10 January 2025 the preset is 10
        // December 2024, and today's year would be wrong with that month.
        spnJahr->setValue(Value(qint64(preset.year())));
        cboMonat->setmonth(preset.month());
        cboEndMonat->setmonth(preset.month());
        // The end month follows each change of the first month, so a single month needs one
        // choice. A longer period is entered from the front: choosing the first month again
        // overwrites an end month already set.
        connect(cboMonat, &QComboBox::currentIndexChanged, this,
                [this] { cboEndMonat->setmonth(cboMonat->getmonth()); });
        const ExportSettingDefs &x = exportSettingDefs();
        if (m_runs.isEmpty()) {
            // The period mode starts with the choices last stored by exportieren().
            chkAlleMandanten->setChecked(contextFlag(x.allemandanten));
            chkZusammenfassen->setChecked(contextFlag(x.dateienzusammenfassen));
        } else {
            chkAlleMandanten->setChecked(false);
            chkAlleMandanten->hide();
            lblZeitraum->hide();
            for (QWidget *w : std::as_const(m_periodWidgets))
                w->hide();
            chkZusammenfassen->setChecked(false);
            // Merging makes sense only for several runs: "12" has no ';' and the box stays hidden
            // and unchecked, "12;15" shows it.
            chkZusammenfassen->setVisible(m_runs.contains(u';'));
        }
        setMinimumWidth(520);
    }

private:
    // Does not close the form, so that another month can be exported after the first; the cancel
    // button ends it.
    void exportieren()
    {
        const QString folder = oPfad->getpathname().trimmed();
        if (folder.isEmpty() || !QFileInfo(nativePath(folder)).isDir()) {
            MsgInfo(QStringLiteral("Bitte geben Sie ein gültiges Ausgabeverzeichnis an!"));
            return;
        }
        const bool period = m_runs.isEmpty();
        // Both months belong to the one year in spnJahr, so November to February is refused and
        // has to be exported in two steps. Equal months are a valid period of one month. Hidden
        // month boxes are not checked in the run mode.
        if (period && cboMonat->getmonth() > cboEndMonat->getmonth()) {
            MsgInfo(QStringLiteral("Bitte geben Sie einen korrekten Ausgabezeitraum an!"));
            return;
        }
        const QString path = validatePath(folder);
        // Stored only after the checks have passed, so a refused entry does not replace the
        // remembered folder.
        oPfad->write(path);
        const bool single = chkZusammenfassen->isChecked();
        if (period) {
            const bool all = chkAlleMandanten->isChecked();
            // The two choices are kept only in the period mode. A repeat of single runs, where
            // they are preset to false, leaves the stored ones untouched.
            storeContext(exportSettingDefs().allemandanten, Value(qint64(all ? 1 : 0)));
            storeContext(exportSettingDefs().dateienzusammenfassen, Value(qint64(single ? 1 : 0)));
            // Merging comes before the choice of all clients. Both are bool, so the compiler would
            // not notice if they were swapped.
            batchLaufAbrechnung(int(spnJahr->value().toInt()), cboMonat->getmonth(), cboEndMonat->getmonth(),
                                single, all, path);
        } else {
            repeatLaufAbrechnung(m_runs, single, path);
        }
    }

    // Run numbers separated by ';', or empty for the period mode.
    QString m_runs;
    xselectpathtextbox *oPfad;
    QLabel *lblZeitraum;
    xspinner *spnJahr;
    xcbomonth *cboMonat;
    xcbomonth *cboEndMonat;
    xcheckbox *chkAlleMandanten;
    xcheckbox *chkZusammenfassen;
    // Only refers to the labels and controls of the period; the form owns them as their Qt parent.
    QList<QWidget *> m_periodWidgets;
};

} // namespace

void detail::registerFeeRunForms(FormFactory &factory)
{
    registerForm<dpfBLauf>(factory, QStringLiteral("dpfBLauf"));
    // The name has to match the one dpfBLauf passes to doform(). The QString is the text with the
    // run numbers.
    registerForm<frmbatchbeitragsexport, QString>(factory, QStringLiteral("frmbatchbeitragsexport"));
}

} // namespace kita
