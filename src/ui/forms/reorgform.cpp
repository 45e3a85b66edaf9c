/*
 * Runs a client's table reorganisation and shows a statistics dialog over the main tables. The
 * first walks the list from reorgTables() and hands each table to the routines of its base dialog,
 * then writes one change-log entry naming the client and the ticked options. The second does its
 * work in the constructor: it builds the grid, queries the tables one by one through the current
 * session and keeps running totals that become the last row. The two dialogs share no state;
 * registerReorgForms makes both known to the form factory under their names.
 */
#include "ui/forms/reorgform.h"

#include "data/boenv.h"
#include "data/changelog.h"
#include "data/reorg.h"
#include "data/session.h"
#include "data/sysids.h"
#include "data/tables.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "util/appcontext.h"
#include "util/options.h"
#include "util/strings.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kita {

frmReorg::frmReorg() = default;

void frmReorg::reorgalldateien()
{
    // Read once before the loop, so that one run treats the roster tables alike from start to end.
    const bool roster = opt::ldienstplan.value().toBool();
    for (const ReorgTable &t : reorgTables()) {
        if (t.roster && !roster)
            continue;
        reorgdatei(t.table, t.caption, t.keyColumn);
        // A table with an empty counter name has no key counter to check and is only reorganised.
        if (!t.counter.isEmpty())
            ValidateID(t.table, t.keyColumn, t.counter, false);
    }
    // The heading is the first element whatever is ticked, so the detail text is never empty. With
    // two boxes ticked the entry has three lines joined by <br>; with none it is the heading
    // alone.
    QStringList options{QStringLiteral("Ausgewählte Optionen:")};
    for (const xcheckbox *chk : {chkRepairDatabase, chkReindex, chkPackDatabase})
        if (chk->isChecked())
            options << chk->text();
    const QString facility = lookfor(QStringLiteral("%s\\sysman"), Value(appContext().clientNumber()),
                                     QStringLiteral("einrichtng"), QStringLiteral("mannr"))
                                 .toString()
                                 .trimmed();
    changeLog().addmsg(QStringLiteral("REORG"),
                       QStringLiteral("Reorganisation des Mandanten '") + facility +
                           QStringLiteral("' ausgeführt"),
                       options.join(QStringLiteral("<br>")));
}

frmtabelleninfo::frmtabelleninfo()
{
    presetDialog(*this, QStringLiteral("frmtabelleninfo"), QStringLiteral("Informationen zu den Daten"));
    lautocenter = true;
    auto *lay = new QVBoxLayout(this);
    grdTables = new QTableWidget(this);
    grdTables->setObjectName(QStringLiteral("grdTables"));
    grdTables->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdTables->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdTables->verticalHeader()->setVisible(false);
    grdTables->verticalHeader()->setDefaultSectionSize(22);
    grdTables->setMinimumHeight(440);
    const struct
    {
        const char *caption;
        int width;
    } columns[] = {{"Tabelle", 160},
                   {"Datensätze", 80},
                   {"Erste Neuanlage", 130},
                   {"Letzte Neuanlage", 130},
                   {"Letzte Änderung", 130}};
    // The count here and in the loop below must agree with the entries of columns; a new column
    // also needs a cell in each addRow call that fills a whole row.
    grdTables->setColumnCount(5);
    for (int c = 0; c < 5; ++c) {
        // The captions hold umlauts, hence fromUtf8; the plain ASCII row labels further down get
        // by with fromLatin1.
        grdTables->setHorizontalHeaderItem(c, new QTableWidgetItem(QString::fromUtf8(columns[c].caption)));
        grdTables->setColumnWidth(c, columns[c].width);
    }
    lay->addWidget(grdTables, 1);
    const QList<xbutton *> b =
        addButtonRow(lay, this, {{QStringLiteral("cmdClose"), QStringLiteral("Schließen"), QChar(), true}},
                     ButtonRowShape::Centred);
    // The row is asked for a single button, so index 0 is the close button.
    cmdClose = b[0];
    cmdClose->setDefault(true);
    connect(cmdClose, &QPushButton::clicked, this, &xform::closeForm);

    // Each entry gives a short key, the table name and the label shown. The key is only compared
    // with "xn" below; the order here is the order of the grid rows.
    static const char *const rows[][3] = {{"ad", "adressen", "ADRESSEN"},
                                          {"ag", "aktgru", "AKTIONSGRUPPEN"},
                                          {"an", "anstell", "ANSTELLUNGEN"},
                                          {"bb", "bartbetr", "BARTBETRAEGE"},
                                          {"bg", "bbeleg", "BEITRAGSBELEGE"},
                                          {"ba", "beitrart", "BEITRAGSARTEN"},
                                          {"bs", "beitrsma", "BEITRAGSSCHEMEN"},
                                          {"be", "belegung", "BELEGUNGEN"},
                                          {"bl", "blauf", "BEITRAGSLAEUFE"},
                                          {"bv", "bvorlage", "BEITRAGSVORLAGEN"},
                                          {"dt", "dta", "DTA"},
                                          {"eb", "erzber", "ERZIEHUNGSBERECHTIGTE"},
                                          {"ge", "gemeinde", "GEMEINDEN"},
                                          {"ja", "jugamt", "JUGAEMTER"},
                                          {"gl", "grultg", "GRUPPENLEITUNGEN"},
                                          {"gr", "gruppe", "GRUPPEN"},
                                          {"kg", "kategori", "KATEGORIEN"},
                                          {"ki", "kind", "KINDER"},
                                          {"kj", "kijas", "KIJAS"},
                                          {"mm", "merkmal", "MERKMALE"},
                                          {"su", "schule", "SCHULEN"},
                                          {"sp", "sprache", "SPRACHEN"},
                                          {"mi", "mitarb", "MITARBEITER"},
                                          {"te", "termin", "TERMINE"},
                                          {"za", "zahlung", "ZAHLUNGEN"},
                                          {"xn", "sysmpr", "MANPROFIL"}};
    // May be null or closed. The dialog still opens then: each table gets a row with its label
    // alone, and the total is 0.
    Session *s = currentSession();
    qint64 total = 0;
    QDateTime first, lastNew, lastChange;
    const auto stamp = [](const Value &v) {
        // Keeps the 19 characters up to the seconds, so "2024-09-01 08:15:30.250" is read as
        // 08:15:30. Empty or malformed text gives an invalid QDateTime, which the callers take for
        // "no date".
        const QDateTime t =
            QDateTime::fromString(v.toString().left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return t;
    };
    const auto text = [](const QDateTime &t) { return t.isValid() ? typetostr(Value(t)) : QString(); };
    // Appends one row and fills as many cells as it is given, so a list with only the label leaves
    // the other columns blank. The first column is aligned left, the others right.
    auto addRow = [this](const QStringList &cells) {
        const int r = grdTables->rowCount();
        grdTables->insertRow(r);
        for (int c = 0; c < cells.size(); ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            item->setTextAlignment(Qt::Alignment(c == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
            grdTables->setItem(r, c, item);
        }
    };
    for (const auto &row : rows) {
        const QString label = QString::fromLatin1(row[2]);
        // Compares the characters, since comparing the two pointers would not tell whether the
        // texts are equal.
        const bool profile = qstrcmp(row[0], "xn") == 0;
        // Doubles as the session check: a name that is not empty implies an open session, which
        // the chain below relies on when it uses s.
        const QString table = s && s->isOpen() ? s->qualified(QString::fromLatin1(row[1])) : QString();
        QueryResult r;
        // The client profile table holds every client's rows: only the active one's count.
        // A row without a stamp (empty text) has no first creation.
        const bool read =
            !table.isEmpty() &&
            s->connection().tableExists(QString::fromLatin1(row[1]),
                                        s->schemaOf(QString::fromLatin1(row[1]))) &&
            s->connection().query(
                QStringLiteral("SELECT count(*), min(nullif(anldat, '')), max(anldat), max(aendat) FROM %1%2")
                    .arg(table, profile ? QStringLiteral(" WHERE mnr = ?") : QString()),
                profile ? Params{Value(appContext().clientNumber())} : Params{}, r) &&
            !r.rows.isEmpty();
        // A table that is absent or cannot be queried keeps its place in the grid but adds nothing
        // to the totals.
        if (!read) {
            addRow({label});
            continue;
        }
        const qint64 count = r.rows[0].value(0).toInt();
        const QDateTime a = stamp(r.rows[0].value(1)), b = stamp(r.rows[0].value(2)),
                        c = stamp(r.rows[0].value(3));
        addRow({label, QString::number(count), text(a), text(b), text(c)});
        total += count;
        // An invalid running value means "none yet", so the first valid date is taken as it is.
        // With earliest dates of 2019-03-01 and then 2017-08-15, first ends as 2017-08-15.
        if (count > 0 && a.isValid() && (!first.isValid() || a < first))
            first = a;
        if (b.isValid() && (!lastNew.isValid() || b > lastNew))
            lastNew = b;
        if (c.isValid() && (!lastChange.isValid() || c > lastChange))
            lastChange = c;
    }
    // The total row comes last and has an empty label; a date that no table supplied stays blank.
    addRow({QString(), QString::number(total), text(first), text(lastNew), text(lastChange)});
    // The columns add up to 630 pixels; the fixed width of 670 leaves 40 beside them.
    setFixedWidth(670);
    resize(670, 520);
}

void registerReorgForms(FormFactory &factory)
{
    registerForm<frmReorg>(factory, QStringLiteral("frmReorg"));
    registerForm<frmtabelleninfo>(factory, QStringLiteral("frmtabelleninfo"));
}

} // namespace kita
