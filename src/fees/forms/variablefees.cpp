/*
 * Shows the positions of the fee cursor for one fee type and, if chosen, one group, and lets the
 * user edit text, quantity and unit amount. The cursor holds the data and the grid is a working
 * copy: fillgrid loads it and store writes differing rows back, also before each reload. m_mode,
 * set by fillgrid from the fee type, decides which columns and buttons are open. Typed values,
 * bulk setting, counting and import all end in a cell's text, whose change handler recomputes the
 * row amount and the totals. Column 0 carries the row's key data and its locked flag for the other
 * methods.
 */
#include "fees/forms/variablefees.h"

#include "data/connection.h"
#include "data/cursors.h"
#include "data/datareader.h"
#include "data/readoutcome.h"
#include "data/session.h"
#include "data/translator.h"
#include "fees/bbeleg.h"
#include "fees/bobarten.h"
#include "fees/calcbbelege.h"
#include "fees/feesettings.h"
#include "fees/forms/automengen.h"
#include "io/logfile.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/messages.h"
#include "util/moneytext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kita {

namespace {

const FeeCursorName kCursor;
// Key of the entry that stands for no choice. fillgrid reads it as the number 0, which means no
// fee type in one combo and no group filter in the other.
const QString kAll = QStringLiteral("000000");

// Null when there is no session or it is not open; callers then treat the cursor as absent.
Connection *sessionConnection()
{
    Session *s = currentSession();
    return s && s->isOpen() ? &s->connection() : nullptr;
}

// Pads to six digits as the combos' keys need, so 42 becomes 000042; fillgrid turns the key back
// into a number.
QString six(qint64 n)
{
    return QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0'));
}

// A missing cell and text that is no amount both count as 0, so sums and products can be formed
// from whatever the user typed.
Money cellMoney(const QTableWidgetItem *item)
{
    return item ? Money::parse(item->text()).value_or(Money()) : Money();
}

} // namespace

// Keeps a reference to the run, which therefore has to outlive the form. The combos are filled
// before their signals are connected, so building the form does not load the grid.
frmeditvarbeitraege::frmeditvarbeitraege(bocalcbbelege &run) : m_run(run)
{
    presetDialog(*this, QStringLiteral("frmeditvarbeitraege"), QStringLiteral("Variable Beiträge bearbeiten"),
                 Value(QString()));
    auto *v = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    v->addLayout(top);
    cboBeitragsart = new xcombobox(QStringLiteral("cboBeitragsart"), this);
    cboGruppe = new xcombobox(QStringLiteral("cboGruppe"), this);
    top->addWidget(new QLabel(QStringLiteral("Beitragsart"), this));
    top->addWidget(cboBeitragsart, 1);
    top->addWidget(new QLabel(QStringLiteral("Gruppe"), this));
    top->addWidget(cboGruppe, 1);
    grdBeitraege = new QTableWidget(0, 7, this);
    grdBeitraege->setObjectName(QStringLiteral("grdBeitraege"));
    grdBeitraege->setHorizontalHeaderLabels(
        {QString(), QStringLiteral("Kind"), QStringLiteral("Beitragstext"), QStringLiteral("Menge"),
         QStringLiteral("EinzelBetrag"), QStringLiteral("Betrag"), QStringLiteral("GD")});
    grdBeitraege->verticalHeader()->hide();
    // The hidden column holds the birth date as text; findkind needs it to tell children of the
    // same name apart.
    grdBeitraege->setColumnHidden(6, true);
    grdBeitraege->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    grdBeitraege->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    v->addWidget(grdBeitraege, 1);
    lblGesamt = new QLabel(this);
    lblGesamt->setObjectName(QStringLiteral("lblGesamt"));
    lblGesamt->setAlignment(Qt::AlignRight);
    v->addWidget(lblGesamt);
    auto *row = new QHBoxLayout;
    v->addLayout(row);
    row->addStretch(1);
    const QList<xbutton *> b =
        addButtonRow(row, this,
                     {{QStringLiteral("cmdNull"), QStringLiteral("Alles auf &0")},
                      {QStringLiteral("cmdBetrag"), QStringLiteral("Betrag setzen")},
                      {QStringLiteral("cmdMenge"), QStringLiteral("Menge setzen")},
                      {QStringLiteral("cmdAuto"), QStringLiteral("&Menge ermitt.")},
                      {QStringLiteral("cmdImport"), QStringLiteral("&Importieren")},
                      {QStringLiteral("cmdUebernehmen"), QStringLiteral("Übernehmen")},
                      {QStringLiteral("cmdAbbruch"), QStringLiteral("Abbruch"), QChar(), true}});
    cmdNull = b[0];
    cmdBetrag = b[1];
    cmdMenge = b[2];
    cmdAuto = b[3];
    cmdImport = b[4];
    cmdUebernehmen = b[5];
    cmdAbbruch = b[6];
    cmdBetrag->setToolTip(QStringLiteral("Alle variablen Beiträge auf einen bestimmten Wert setzen"));
    cmdMenge->setToolTip(QStringLiteral("Alle Mengenangaben auf einen bestimmten Wert setzen"));
    cmdAuto->setToolTip(QStringLiteral("Menge anhand der An- oder Abwesenheiten automatisch ermitten"));
    connect(cmdAuto, &QPushButton::clicked, this, [this] { setautomengen(); });
    // Clears just the columns that the mode opens: both in mode A, the quantity in M, the unit
    // amount in B.
    connect(cmdNull, &QPushButton::clicked, this, [this] {
        if (!MsgYesNo(QStringLiteral("Wollen Sie wirklich alle Werte auf 0,00 setzen?")))
            return;
        if (m_mode == u"A" || m_mode == u"M")
            setall(3, QStringLiteral("0,00"));
        if (m_mode == u"A" || m_mode == u"B")
            setall(4, QStringLiteral("0,00"));
    });
    connect(cmdMenge, &QPushButton::clicked, this, [this] {
        const QString entered =
            inputbox(QStringLiteral(
                         "Geben Sie die Menge an, die für alle Einträge in der Liste gesetzt werden soll!"),
                     QStringLiteral("Menge festlegen"))
                .trimmed();
        if (entered.isEmpty())
            return;
        const std::optional<Money> m = Money::parse(entered);
        // Both limits are exclusive: 99,99 is accepted and 100 is refused. Negative quantities are
        // allowed down to the same bound.
        if (!m || m->toDouble() <= -100 || m->toDouble() >= 100) {
            MsgErr(QStringLiteral("Ungültiger Wert für die Menge angegeben!"));
            return;
        }
        setall(3, YToC(Value(*m), true));
    });
    connect(cmdBetrag, &QPushButton::clicked, this, [this] {
        const QString entered =
            inputbox(QStringLiteral(
                         "Geben Sie den Betrag an, der für alle Einträge in der Liste gesetzt werden soll!"),
                     QStringLiteral("Betrag festlegen"))
                .trimmed();
        if (entered.isEmpty())
            return;
        const std::optional<Money> m = Money::parse(entered);
        // The limits are exclusive here too, so 99999 itself is refused while 99998,99 passes.
        if (!m || m->toDouble() <= -99999.0 || m->toDouble() >= 99999.0) {
            MsgErr(QStringLiteral("Ungültigen Betrag angegeben!"));
            return;
        }
        setall(4, YToC(Value(*m), true));
    });
    cmdImport->setToolTip(QStringLiteral("Menge oder Betrag aus Datei importieren"));
    cmdImport->setEnabled(false);
    connect(cmdImport, &QPushButton::clicked, this, [this] {
        // The start folder comes from the user's settings and, if that is blank, from the
        // system's. The folder of the chosen file is written to the user's settings only, so the
        // system default stays as it is.
        const SettingDef &folder = exportSettingDefs().importvariablebeitraegepfad;
        const IniProfile &user = appContext().ini(IniScope::User);
        QString start = IniRows(user).text(folder).trimmed();
        if (start.isEmpty())
            start = IniRows(appContext().ini(IniScope::System)).text(folder).trimmed();
        const QString file = getFileExt(start, QString(), QString());
        if (file.isEmpty())
            return;
        // Remembered before the import runs, so the folder is kept even if the file is then
        // refused.
        IniRows(user).write(folder, Value(QFileInfo(file).absolutePath()));
        importfile(file);
    });

    filltypes();
    // No fee type is chosen yet: the bulk buttons wait for one.
    setbuttons();
    // If the groups cannot be read, the entry for all children still remains and the form stays
    // usable.
    QList<QPair<Value, QString>> groups{{Value(kAll), QStringLiteral("- alle Kinder -")}};
    QueryResult g;
    if (readDataRows(QStringLiteral("gr"), QStringLiteral("%d\\gruppe g"), QStringLiteral("g.grunr, g.bez"),
                     QStringLiteral("g.typ = '1'"), {}, QStringLiteral("g.bez"), g) == ReadOutcome::Rows)
        for (int i = 0; i < g.size(); ++i)
            groups.append({Value(six(g.value(i, QStringLiteral("grunr")).toInt())),
                           g.value(i, QStringLiteral("bez")).toString().trimmed()});
    cboGruppe->setRows(groups);
    cboGruppe->setCurrentIndex(0);

    connect(cboBeitragsart, &QComboBox::currentIndexChanged, this, [this] { fillgrid(); });
    connect(cboGruppe, &QComboBox::currentIndexChanged, this, [this] { fillgrid(); });
    // Runs for typed values and for those set by code. Columns other than quantity and unit amount
    // are ignored, as they do not enter the product.
    connect(grdBeitraege, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (item->column() != 3 && item->column() != 4)
            return;
        const int r = item->row();
        {
            // The value as the column shows its amounts.
            const QSignalBlocker quiet(grdBeitraege);
            // Rewriting the cell would raise itemChanged again and recurse without the blocker.
            // Unparsable input turns into 0 here.
            item->setText(YToC(Value(cellMoney(item)), true));
        }
        if (QTableWidgetItem *amount = grdBeitraege->item(r, 5)) {
            // Row amount is quantity times unit amount: 2,00 and 12,50 give 25,00.
            const Money m = Money::fromDouble(cellMoney(grdBeitraege->item(r, 3)).toDouble() *
                                              cellMoney(grdBeitraege->item(r, 4)).toDouble());
            const QSignalBlocker quiet(grdBeitraege);
            amount->setText(YToC(Value(m), true));
        }
        sums();
    });
    // Stores into the cursor and closes; writing vouchers is not done here. A form built on this
    // one can replace the handler, as the entry form does.
    connect(cmdUebernehmen, &QPushButton::clicked, this, [this] {
        store();
        ureturnvalue = Value(QStringLiteral("1"));
        closeForm();
    });
    connect(cmdAbbruch, &QPushButton::clicked, this, &xform::closeForm);
    setMinimumSize(700, 420);
    resize(760, 480);
}

// Has to run again whenever the cursor has been refilled, since the list is taken from its rows.
// Without a session or cursor just the empty entry remains.
void frmeditvarbeitraege::filltypes()
{
    // The fee types of the month's due positions that have a variable amount or a
    // quantity, by name; no fee type is chosen at first.
    QList<QPair<Value, QString>> types{{Value(kAll), QString()}};
    if (Connection *c = sessionConnection(); c && kCursor.exists(*c)) {
        QueryResult r;
        c->query(QStringLiteral("SELECT DISTINCT bartnr FROM ") + kCursor.table(), {}, r);
        QList<QPair<QString, qint64>> named;
        for (int i = 0; i < r.size(); ++i) {
            const qint64 nr = r.value(i, QStringLiteral("bartnr")).toInt();
            // A non-empty mode also proves that obarten is set, which the call below depends on.
            if (nr > 0 && !editmode(nr).isEmpty())
                named.append({m_run.obarten->getbartbez(nr).trimmed(), nr});
        }
        // Pairs compare by name first and then by number, so types of equal name still have a
        // fixed order.
        std::sort(named.begin(), named.end());
        for (const auto &[name, nr] : std::as_const(named))
            types.append({Value(six(nr)), name});
    }
    // Silent, so the reset to the empty entry does not trigger fillgrid; the caller has to load
    // the grid itself.
    const QSignalBlocker quiet(cboBeitragsart);
    cboBeitragsart->setRows(types);
    cboBeitragsart->setCurrentIndex(0);
}

// A means quantity and unit amount can be edited, M the quantity alone, B the unit amount alone.
// An empty result means neither, also when obarten is not set, and keeps the type out of the
// combo.
QString frmeditvarbeitraege::editmode(qint64 bartnr) const
{
    const bool multiple = m_run.obarten && m_run.obarten->ismultiple(bartnr);
    const bool variable = m_run.obarten && m_run.obarten->isvariabel(bartnr);
    return multiple && variable ? QStringLiteral("A")
           : multiple           ? QStringLiteral("M")
           : variable           ? QStringLiteral("B")
                                : QString();
}

void frmeditvarbeitraege::fillgrid()
{
    // The rows are about to be discarded, so their edits go to the cursor first. The combos
    // already show the new choice, but store finds its records by the setnr kept in the rows and
    // is not misled by that.
    store();
    // Stays in force to the end of the method. Building the cells would otherwise run the change
    // handler for each one, so the totals are formed once at the end instead.
    const QSignalBlocker quiet(grdBeitraege);
    grdBeitraege->setRowCount(0);
    const qint64 bartnr = cboBeitragsart->value().toString().toLongLong();
    const qint64 group = cboGruppe->value().toString().toLongLong();
    m_mode = bartnr > 0 ? editmode(bartnr) : QString();
    Connection *c = sessionConnection();
    // Without a fee type, session or cursor the grid simply stays empty, and setbuttons then
    // disables the bulk buttons.
    if (bartnr > 0 && c && kCursor.exists(*c)) {
        Params p{Value(bartnr)};
        QString where = QStringLiteral(" WHERE bartnr = ?");
        if (group > 0) {
            where += QStringLiteral(" AND grunr = ?");
            p << Value(group);
        }
        QueryResult r;
        // Sorted by child name in German order; setnr keeps several positions of one child in a
        // stable sequence.
        c->query(
            QStringLiteral("SELECT setnr, kindnr, kindname, text, menge, ebetrag, pstatus, gebdatum, bjahr, "
                           "bmonat FROM ") +
                kCursor.table() + where + QStringLiteral(" ORDER BY ") +
                sqliteGermanOrder(QStringLiteral("kindname, setnr")),
            p, r);
        grdBeitraege->setRowCount(r.size());
        const bool quantity = m_mode == u"A" || m_mode == u"M";
        const bool amount = m_mode == u"A" || m_mode == u"B";
        for (int i = 0; i < r.size(); ++i) {
            // Remembered for importfile, which compares them with the file's month. The last row
            // read decides; with an empty result the former values stay.
            m_jahr = r.value(i, QStringLiteral("bjahr")).toInt();
            m_monat = r.value(i, QStringLiteral("bmonat")).toInt();
            const QString status = r.value(i, QStringLiteral("pstatus")).toString().trimmed();
            // These three states make the row read-only. The flag goes into the cells so that
            // setall, store, the count and the import can pass over the row.
            const bool locked = status == u"A" || status == u"B" || status == u"S";
            const Money menge = r.value(i, QStringLiteral("menge")).toMoney();
            const Money ebetrag = r.value(i, QStringLiteral("ebetrag")).toMoney();
            const QStringList cells{
                QString::number(i + 1),
                r.value(i, QStringLiteral("kindname")).toString().trimmed(),
                r.value(i, QStringLiteral("text")).toString().trimmed(),
                YToC(Value(menge), true),
                YToC(Value(ebetrag), true),
                YToC(Value(Money::fromDouble(menge.toDouble() * ebetrag.toDouble())), true),
                r.value(i, QStringLiteral("gebdatum")).toDate().toString(QStringLiteral("dd.MM.yyyy"))};
            for (int col = 0; col < 7; ++col) {
                auto *item = new QTableWidgetItem(cells[col]);
                // The text is open in every mode unless the row is locked. In mode M, for
                // instance, columns 2 and 3 can be edited while column 4 stays closed.
                const bool editable = !locked && (col == 2 || (col == 3 && quantity) || (col == 4 && amount));
                item->setFlags(editable ? item->flags() | Qt::ItemIsEditable
                                        : item->flags() & ~Qt::ItemIsEditable);
                if (col >= 3 && col <= 5)
                    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                if (locked && col >= 2 && col <= 5) {
                    item->setBackground(QColor(255, 255, 204));
                    item->setForeground(QColor(0, 128, 0));
                }
                if (col == 0) {
                    // Column 0 carries the keys: setnr leads store back to the cursor record, and
                    // the child number under the second role serves setautomengen.
                    item->setData(Qt::UserRole, r.value(i, QStringLiteral("setnr")).toInt());
                    item->setData(Qt::UserRole + 2, r.value(i, QStringLiteral("kindnr")).toInt());
                }
                item->setData(Qt::UserRole + 1, locked);
                grdBeitraege->setItem(i, col, item);
            }
        }
    }
    setbuttons();
    sums();
}

// Depends on the row count and on m_mode, so it has to run after both have been set. Without rows
// everything here is off, even if m_mode still holds a former value.
void frmeditvarbeitraege::setbuttons()
{
    const bool rows = grdBeitraege->rowCount() > 0;
    cmdImport->setEnabled(rows);
    cmdNull->setEnabled(rows && !m_mode.isEmpty());
    cmdBetrag->setEnabled(rows && (m_mode == u"A" || m_mode == u"B"));
    cmdMenge->setEnabled(rows && (m_mode == u"A" || m_mode == u"M"));
    // Counting fills the quantity column, so it is available exactly when the quantity can be set.
    cmdAuto->setEnabled(cmdMenge->isEnabled());
    cmdNull->setText(m_mode == u"M"   ? QStringLiteral("Mengen auf &0")
                     : m_mode == u"B" ? QStringLiteral("Beträge auf &0")
                                      : QStringLiteral("Alles auf &0"));
    if (!m_mode.isEmpty())
        cmdNull->setToolTip(m_mode == u"M"   ? QStringLiteral("Alle Mengenangaben auf 0 setzen")
                            : m_mode == u"B" ? QStringLiteral("Alle variablen Beträge auf 0 setzen")
                                             : QStringLiteral("Alle Mengen und Beträge auf 0 setzen"));
}

// Meant for columns 3 and 4, whose change handler then updates row amount and totals. Signals must
// therefore not be blocked by the caller. Locked rows keep their values.
void frmeditvarbeitraege::setall(int column, const QString &value)
{
    for (int i = 0; i < grdBeitraege->rowCount(); ++i)
        if (!grdBeitraege->item(i, 0)->data(Qt::UserRole + 1).toBool())
            grdBeitraege->item(i, column)->setText(value);
}

// Looks for an exact match of name and birth date and returns the first such row, or -1. An empty
// name or an invalid date never matches.
int frmeditvarbeitraege::findkind(const QString &name, const QDate &birth) const
{
    if (name.isEmpty() || !birth.isValid())
        return -1;
    // Uses the same format as the hidden column, so a date of 3 May 2019 is compared as 03.05.2019
    // however the source wrote it.
    const QString day = birth.toString(QStringLiteral("dd.MM.yyyy"));
    for (int i = 0; i < grdBeitraege->rowCount(); ++i)
        if (grdBeitraege->item(i, 1)->text() == name && grdBeitraege->item(i, 6)->text() == day)
            return i;
    return -1;
}

// Fills the quantities from the attendance lists for the period chosen in the parameter dialog.
// Returns false with no counted quantity set if the dialog yields no usable parameters or a list
// cannot be read.
bool frmeditvarbeitraege::setautomengen()
{
    AutoMengenPar par;
    if (!m_run.oBBeleg || !parseautomengenpar(frmsetautomengenpar::select(), &par))
        return false;
    const QString mode = QStringLiteral("Z") + par.art;
    // A cell still being edited would otherwise overwrite the counted quantity.
    if (QWidget *editor = grdBeitraege->indexWidget(grdBeitraege->currentIndex()))
        QMetaObject::invokeMethod(grdBeitraege, "commitData", Q_ARG(QWidget *, editor));
    // Every row is counted before one is set: a list that cannot be read leaves the grid as
    // it was, told once here, and no quantity stands as 0 for days that were not read.
    QList<QPair<int, Money>> counted;
    {
        ReadFailuresToldByCaller toldHere;
        for (int i = 0; i < grdBeitraege->rowCount(); ++i) {
            const QTableWidgetItem *key = grdBeitraege->item(i, 0);
            const qint64 kindnr = key->data(Qt::UserRole + 2).toLongLong();
            // Locked rows and rows without a child number are passed over and keep the quantity
            // they have.
            if (key->data(Qt::UserRole + 1).toBool() || kindnr <= 0)
                continue;
            const std::optional<Money> quantity =
                m_run.oBBeleg->getpositionsmenge(mode, kindnr, par.von, par.bis);
            // An empty result means the lists were not readable, which differs from a counted 0.
            // Leaving here discards what was counted so far.
            if (!quantity)
                return MsgErr(QStringLiteral("Die Anwesenheitslisten konnten nicht gelesen werden. "
                                             "Es wurden keine Mengen ermittelt."));
            counted.append({i, *quantity});
        }
    }
    // Setting the cell recomputes the row's amount and the sums.
    for (const auto &[i, quantity] : std::as_const(counted))
        grdBeitraege->item(i, 3)->setText(YToC(Value(quantity), true));
    return true;
}

// Reads a semicolon-separated list of children with amounts and logs the lines it cannot assign.
// Format and month are checked before a cell is touched, so a refused file or a declined question
// leaves the grid unchanged.
bool frmeditvarbeitraege::importfile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return MsgErr(QStringLiteral(" Die Datei '") + path +
                      QStringLiteral("' kann nicht geöffnet werden!"));
    const QByteArray bytes = f.readAll();
    f.close();
    // The files come from spreadsheets saved as Windows text or as UTF-8.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    // Umlauts in Windows text are normally invalid as UTF-8: ü is the single byte FC there. The
    // decoder then reports an error and the bytes are read again as Latin-1.
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    QStringList lines = text.split(u'\n');
    // Splitting at the line feed leaves the carriage return of Windows line ends, which would make
    // the header comparison fail.
    for (QString &l : lines)
        if (l.endsWith(u'\r'))
            l.chop(1);
    // The header has to match exactly, including the order of the columns, because the fields
    // below are taken by position.
    if (lines.isEmpty() || lines.first() != u"Nachname;Vorname;Geburtsdatum;Monat;Jahr;Gesamtbetrag")
        return MsgErr(QStringLiteral(" Die Datei '") + path +
                      QStringLiteral("' ist nicht im korrekten Format!"));
    // The first data line stands for the whole file; months of later lines are not looked at. If
    // the line or its fields are missing, month and year become 0 and the question appears.
    const QStringList first = lines.value(1).split(u';');
    const int monat = first.value(3).trimmed().toInt(), jahr = first.value(4).trimmed().toInt();
    if ((monat != m_monat || jahr != m_jahr) &&
        !MsgNoYes(QStringLiteral("Die aktuelle Abrechnung ist für den ") + cnmonth(m_monat) + u' ' +
                  QString::number(m_jahr) + QStringLiteral(".\nDie gewählten Beitragsdaten sind für den ") +
                  cnmonth(monat) + u' ' + QString::number(jahr) +
                  QStringLiteral(".\n\nSollen die Daten trotzdem importiert werden?")))
        return false;
    const bool quantity = m_mode == u"A" || m_mode == u"M";
    const bool amount = m_mode == u"A" || m_mode == u"B";
    if (quantity)
        setall(3, QStringLiteral("0,00"));
    if (amount)
        setall(4, QStringLiteral("0,00"));
    // Started after the checks, so a refused file does not begin a new log.
    xlogfile log;
    log.starthtml(QDir(appContext().folder(u't')).filePath(QStringLiteral("beitragsimport.htm")),
                  QStringLiteral("Protokoll zum Import der individuellen Beiträge:"));
    // Captures the sign apart from the digits, with blanks allowed in between: from "- 12.50" come
    // the minus and 12.50, which ends as -12,50.
    static const QRegularExpression number(QStringLiteral("(-?)\\s*([0-9.,]+)"));
    int count = 0;
    // Reading ends at the first blank line, which also takes care of the empty piece behind a
    // final line break.
    for (int n = 1; n < lines.size() && !lines.at(n).trimmed().isEmpty(); ++n) {
        const QStringList fields = lines.at(n).split(u';');
        const QString last = fields.value(0).trimmed(), given = fields.value(1).trimmed();
        // Built as last name, blank, first name for the comparison with the grid's name column. If
        // one part is missing the blank is left out, as a stray one would prevent the match.
        const QString name = last.isEmpty() ? given : given.isEmpty() ? last : last + u' ' + given;
        const QDate birth = QDate::fromString(fields.value(2).trimmed(), QStringLiteral("d.M.yyyy"));
        // Points are decimal commas; a minus before the number keeps a refund a refund.
        const QRegularExpressionMatch m = number.match(fields.value(5));
        // Stays 0 when the field contains no number.
        Money value;
        if (m.hasMatch()) {
            value = Money::parse(QString(m.captured(2)).replace(u'.', u',')).value_or(Money());
            if (!m.captured(1).isEmpty())
                value = -value;
        }
        const int row = findkind(name, birth);
        // Unknown children, and lines whose birth date cannot be read, end up here and are logged
        // instead of stopping the import. The name is escaped because the log is HTML.
        if (row < 0) {
            log.add(QStringLiteral("<b>") + name.toHtmlEscaped() + QStringLiteral("</b> ") +
                    birth.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" mit Betrag + ") +
                    YToDMES(Value(value)) + QStringLiteral(" nicht gefunden.<br />"));
            continue;
        }
        if (grdBeitraege->item(row, 0)->data(Qt::UserRole + 1).toBool())
            continue; // billed, paid or deactivated
        grdBeitraege->item(row, 4)->setText(YToC(Value(value), true));
        // Counts the lines taken over; those not found or belonging to locked rows are not
        // included.
        ++count;
    }
    log.add(QStringLiteral("<p><b>") + QString::number(count) +
            QStringLiteral(" Beiträge importiert</b></p>"));
    log.endview();
    return true;
}

// Compares the grid with the cursor and, when write is set, updates the rows that differ. With
// write false it is a pure test that alters neither cursor nor ldatachanged. Returns whether there
// was a difference or, when writing, whether an update succeeded; without a cursor or rows it
// returns false.
bool frmeditvarbeitraege::store(bool write)
{
    Connection *c = sessionConnection();
    if (!c || !kCursor.exists(*c) || grdBeitraege->rowCount() == 0)
        return false;
    // A cell still being edited counts with what it shows.
    if (QWidget *editor = grdBeitraege->indexWidget(grdBeitraege->currentIndex()))
        QMetaObject::invokeMethod(grdBeitraege, "commitData", Q_ARG(QWidget *, editor));
    bool changed = false;
    for (int i = 0; i < grdBeitraege->rowCount(); ++i) {
        const QTableWidgetItem *key = grdBeitraege->item(i, 0);
        // Locked rows cannot have been edited, so they are not even compared.
        if (!key || key->data(Qt::UserRole + 1).toBool())
            continue;
        const qint64 setnr = key->data(Qt::UserRole).toLongLong();
        QueryResult r;
        // A row whose record cannot be read is left alone, since there is nothing to compare it
        // with.
        if (!c->query(QStringLiteral("SELECT text, menge, ebetrag FROM ") + kCursor.table() +
                          QStringLiteral(" WHERE setnr = ?"),
                      {Value(setnr)}, r) ||
            r.isEmpty())
            continue;
        // Trimmed and cut to 40 characters before the comparison, so the test uses exactly what
        // would be written and blanks at the ends do not count as a change.
        const QString text = grdBeitraege->item(i, 2)->text().trimmed().left(40);
        // Compared as money, not as text, so a different way of writing the same amount is no
        // change.
        const Money menge = cellMoney(grdBeitraege->item(i, 3));
        const Money ebetrag = cellMoney(grdBeitraege->item(i, 4));
        if (text == r.value(0, QStringLiteral("text")).toString().trimmed() &&
            menge == r.value(0, QStringLiteral("menge")).toMoney() &&
            ebetrag == r.value(0, QStringLiteral("ebetrag")).toMoney())
            continue;
        // The test needs just one difference and can stop at the first.
        if (!write)
            return true;
        // The update stands left of the || on purpose: the other way round, the first success
        // would short-circuit and the remaining rows would not be written. editstat marks the
        // record as edited.
        changed = c->exec(QStringLiteral("UPDATE ") + kCursor.table() +
                              QStringLiteral(
                                  " SET text = ?, menge = ?, ebetrag = ?, editstat = '1' WHERE setnr = ?"),
                          {Value(text), Value(menge), Value(ebetrag), Value(setnr)}) ||
                  changed;
    }
    // Only ever raised here, never cleared, so a later store without differences does not hide
    // earlier changes that still wait in the cursor.
    ldatachanged = ldatachanged || changed;
    return changed;
}

// Adds up the cells as displayed, locked rows included. It reads the row amounts from column 5, so
// the change handler has to refresh that cell before calling it.
void frmeditvarbeitraege::sums()
{
    Money quantity, amount;
    for (int i = 0; i < grdBeitraege->rowCount(); ++i) {
        quantity = quantity + cellMoney(grdBeitraege->item(i, 3));
        amount = amount + cellMoney(grdBeitraege->item(i, 5));
    }
    lblGesamt->setText(QStringLiteral("Gesamt: ") + YToC(Value(quantity), true) + QStringLiteral("    ") +
                       YToC(Value(amount), true));
    // The line is shown only while the total quantity is above 0, so an empty grid has no total.
    lblGesamt->setVisible(quantity > Money());
}

} // namespace kita
