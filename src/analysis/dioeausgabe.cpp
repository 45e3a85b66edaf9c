/*
 * Turns one stream of rows and fields into either a workbook or a CSV file. A run goes through
 * prepareexportfile, which fixes the file name and template, then openauswert, then startline,
 * captions, writefield and endline for each row, and ends with closeauswert or abort. Whether
 * m_doc or m_csv is set decides the branch taken in the writing methods. Workbook cells are set at
 * once in memory, while CSV lines are collected until the close, because their heading line is
 * known only then. The final file name is filled only by a successful close.
 */
#include "analysis/dioeausgabe.h"

#include "analysis/analysissettings.h"
#include "io/calcdoc.h"
#include "io/csvfile.h"
#include "io/fileplacement.h"
#include "io/listexport.h"
#include "ui/statuscontrol.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/messages.h"
#include "util/options.h"
#include "util/paths.h"

#include <QDir>
#include <QFileInfo>

namespace kita {

namespace {

// Decides what writefield leaves out under notnull. Null, numeric zero, zero money and blank text
// count as zero; values of other types never do and are therefore written.
bool isZero(const Value &v)
{
    if (v.isNull())
        return true;
    switch (v.type().unicode()) {
    case 'I':
    case 'N':
        return v.toDouble() == 0.0;
    case 'Y':
        return v.toMoney() == Money();
    case 'C':
    case 'M':
        return v.toString().trimmed().isEmpty();
    default:
        return false;
    }
}

// Why a file of the evaluation could not be made: the folder, its rights or the writer's
// own failure, so that the user knows what to mend.
QString whyNotWritten(const QString &file, const FilePlacementScope *scope = nullptr)
{
    // The checks run from the outermost cause inwards, and the first match is told. They look at
    // the disk and the scope at the moment of the call, so callers must ask before they release
    // the scope.
    const QFileInfo folder(QFileInfo(file).absolutePath());
    if (!folder.isDir())
        return QStringLiteral("Der Ordner '") + nativePath(folder.absoluteFilePath()) +
               QStringLiteral("' existiert nicht und konnte nicht angelegt werden.");
    if (!folder.isWritable())
        return QStringLiteral("In den Ordner '") + nativePath(folder.absoluteFilePath()) +
               QStringLiteral("' darf nicht geschrieben werden.");
    if (scope && !scope->failure().trimmed().isEmpty())
        return scope->failure().trimmed();
    if (QFileInfo(file).exists() && !QFileInfo(file).isWritable())
        return QStringLiteral("Die vorhandene Datei ist schreibgeschützt oder geöffnet.");
    // Reached when no check above found a cause, so the full disk is offered only as a question.
    return QStringLiteral("Die Datei konnte nicht vollständig geschrieben werden (Datenträger voll?).");
}

} // namespace

// The group's setting wins over the system's. An empty result has two meanings: nothing is set,
// which stays silent, or the set folder is missing, which has been reported. prepareexportfile
// falls back to the document folder in both cases.
QString dioeexportpath()
{
    const SettingDef &row = analysisSettingDefs().ausgabepfad;
    QString folder = IniRows(appContext().ini(IniScope::Group)).text(row).trimmed();
    if (folder.isEmpty())
        folder = IniRows(appContext().ini(IniScope::System)).text(row).trimmed();
    if (folder.isEmpty())
        return QString();
    folder = validatePath(folder);
    if (!QFileInfo(nativePath(folder)).isDir()) {
        MsgErr(QStringLiteral("Der festgelegte Exportpfad '") + folder +
               QStringLiteral("' existiert nicht!"));
        return QString();
    }
    return folder;
}

// The constructor and destructor are defined here and not in the header, because the unique_ptr
// members point to types that are only forward-declared there and must be complete where they are
// destroyed.
bodioeausgabe::bodioeausgabe() = default;

bodioeausgabe::~bodioeausgabe()
{
    // After closeauswert the pointers are already empty, so this removes only a run that was never
    // finished and leaves a completed file alone.
    abort();
}

// Fixes cexportfile and m_template for the openauswert call that follows. An empty m_template is
// the signal there to build a new workbook.
bool bodioeausgabe::prepareexportfile(const QString &stem, bool templateRequired)
{
    abort();
    // Only the exact text "CSV" selects the CSV file; any other format text gives a workbook.
    const bool xls = cexportformat != u"CSV";
    QString folder = dioeexportpath();
    // Both formats go where the user finds the program's documents: the client group's
    // folder is the program's own.
    if (folder.isEmpty())
        folder = validatePath(appContext().path(Folder::Doc));
    // A stem "analyse" on 15 March 2024 gives "analyse-20240315.xlsx", so a second run on the same
    // day aims at the same file.
    const QString name = stem + u'-' + DateToSerial(appContext().today()) +
                         (xls ? QStringLiteral(".xlsx") : QStringLiteral(".csv"));
    cexportfile = nativePath(folder + name);
    m_template.clear();
    // The default folders of a new installation may not exist yet.
    QDir().mkpath(QFileInfo(cexportfile).absolutePath());
    // The result of mkpath is not looked at; whether the folder now exists is what counts.
    if (!QFileInfo(QFileInfo(cexportfile).absolutePath()).isDir()) {
        MsgInfo((xls ? QStringLiteral("Fehler: Tabelle '") + cexportfile +
                           QStringLiteral("' konnte nicht angelegt werden")
                     : QStringLiteral("Die Ausgabedatei '") + cexportfile +
                           QStringLiteral("' konnte nicht erstellt werden!")) +
                u'\n' + whyNotWritten(cexportfile));
        return false;
    }
    if (!xls)
        return true;
    const QString base = nativePath(validatePath(appContext().path(Folder::Sys)) + QStringLiteral("base\\"));
    m_template = base + stem + QStringLiteral(".xlsx");
    if (!QFileInfo(m_template).isFile()) {
        // The listed evaluations write their workbook without a template: a new
        // installation has none. A typed key names its template and needs it.
        if (!templateRequired) {
            m_template.clear();
            return true;
        }
        MsgInfo(QStringLiteral("Fehler: Tabelle '") + cexportfile +
                QStringLiteral("' konnte nicht angelegt werden\nDie Vorlage '") + m_template +
                QStringLiteral("' ist nicht vorhanden."));
        return false;
    }
    return true;
}

// Starts the output and resets the position, so callers set nrow and nstartcol afterwards. On
// failure the objects made here are released again, and isopen stays false.
bool bodioeausgabe::openauswert(const QString &title, const QDate &stichtag)
{
    StatusControl &status = statusControl();
    nrow = 1;
    ncol = nstartcol = 1;
    lfontbold = false;
    if (cexportformat == u"CSV") {
        status.openstatus(QStringLiteral("CSV-Auswertung wird gestartet..."));
        // The scope is created before the file so that the writer works under a temporary name
        // until closeauswert places it.
        m_scope = std::make_unique<FilePlacementScope>();
        m_csv = std::make_unique<xfilecsv>();
        m_lines.clear();
        m_csvheads.clear();
        m_line.clear();
        m_heads.clear();
        m_captions.clear();
        m_csv->cfieldborder.clear();
        m_csv->cfieldseperator = QStringLiteral(";");
        m_csv->lutf8format = true;
        QDir().mkpath(QFileInfo(cexportfile).absolutePath());
        if (!m_csv->create(cexportfile, true)) {
            // The reason is fetched before the resets below, since it reads the scope's failure
            // text.
            const QString why = whyNotWritten(cexportfile, m_scope.get());
            m_csv.reset();
            m_scope.reset();
            status.closestatus();
            MsgInfo(QStringLiteral("Die Ausgabedatei '") + cexportfile +
                    QStringLiteral("' konnte nicht erstellt werden!\n") + why);
            return false;
        }
        return true;
    }
    QString program = xoffice::calcName();
    if (program.isEmpty())
        program = QStringLiteral("Tabellenkalkulation");
    status.openstatus(QStringLiteral("Auswertung via ") + program,
                      program + QStringLiteral(" wird im Hintergrund gestartet..."));
    m_doc = std::make_unique<xcalcdocument>();
    m_sheetmissing = false;
    m_missingsheet.clear();
    m_headrow.clear();
    m_headed.clear();
    m_captions.clear();
    m_rowshift = 0;
    m_new = m_template.isEmpty();
    const QStringList sheets = asheets.isEmpty() ? QStringList{QStringLiteral("Tabelle1")} : asheets;
    if (m_new ? !m_doc->newdocument(sheets) : !m_doc->opendocument(m_template)) {
        // The document's own error text has to be copied out before the document is released.
        const QString why = m_doc->cerror.trimmed().isEmpty()
                                ? QStringLiteral("Die Vorlage '") + m_template +
                                      QStringLiteral("' ist keine lesbare Arbeitsmappe.")
                                : m_doc->cerror.trimmed();
        m_doc.reset();
        status.closestatus();
        MsgInfo(QStringLiteral("Die Ausgabedatei '") + cexportfile +
                QStringLiteral("' konnte nicht geöffnet werden!\n") + why);
        return false;
    }
    // Rows of a sheet the template lacks would be lost while the run says they were written.
    for (const QString &sheet : asheets) {
        // A new workbook was just made with these sheets, so only a template is tested. The test
        // works by activating each sheet and so leaves the last one active; the wanted first sheet
        // is activated again further down.
        if (m_new || m_doc->activatesheet(sheet))
            continue;
        m_doc.reset();
        status.closestatus();
        MsgInfo(QStringLiteral("Die Ausgabedatei '") + cexportfile +
                QStringLiteral("' konnte nicht geöffnet werden!\nDer Vorlage '") + m_template +
                QStringLiteral("' fehlt das Tabellenblatt '") + sheet + QStringLiteral("'."));
        return false;
    }
    // A new workbook carries the title on every sheet; a template where its first sheet wants it.
    const QStringList titled = m_new ? sheets : QStringList{asheets.value(0)};
    for (const QString &sheet : titled) {
        // With no sheet names given for a template, the name is empty and the title goes to
        // whichever sheet is active after opening.
        if (!sheet.isEmpty())
            m_doc->activatesheet(sheet);
        if (!title.isEmpty())
            m_doc->setcell(1, 1, Value(title));
        if (opt::lqarn.value().toBool())
            m_doc->setcell(3, 4, Value(QStringLiteral("Int. Einr.-Nr")));
        m_doc->setcell(2, 1, Value(QStringLiteral("Stichtag: ") + DateToC(stichtag)));
    }
    // m_sheet has to follow the active sheet, because the heading rows and the headings already
    // written are remembered under this name.
    m_sheet = asheets.value(0);
    if (m_sheet.isEmpty())
        m_doc->activatesheet(QStringLiteral("1"));
    else
        m_doc->activatesheet(m_sheet);
    return true;
}

bool bodioeausgabe::isopen() const
{
    return m_doc || m_csv;
}

// Must come before captions and writefield of a row: it drops queued captions and, for a new
// workbook, sets the heading row that head needs. A CSV file gets no running number.
void bodioeausgabe::startline(qint64 running)
{
    ncol = nstartcol;
    m_captions.clear();
    if (!m_doc || m_sheetmissing)
        return;
    // Runs once per sheet, at its first row. With nrow 1 the shift becomes 3, so the first data
    // row is 4 and the heading row 3. The shift has to be set before the insert, since row()
    // includes it, and it then stays for all later rows.
    if (m_new && !m_headrow.contains(m_sheet)) {
        // Row 2 holds the reference date: the heading goes into row 3 at the earliest.
        if (m_headrow.isEmpty() && nrow < 4)
            m_rowshift = 4 - nrow;
        m_headrow.insert(m_sheet, row() - 1);
    }
    if (running > 0) {
        const int column = nstartcol - 1 > 0 ? nstartcol - 1 : 1;
        head(column, QStringLiteral("Nr."));
        m_doc->setcell(row(), column, Value(running));
    }
}

void bodioeausgabe::captions(const QStringList &texts)
{
    if ((m_doc && m_new) || m_csv)
        m_captions << texts;
}

// Writes a column's heading once per sheet. An empty text is not remembered, so a later row can
// still supply the heading, as happens with total columns that only the last row of a group fills.
void bodioeausgabe::head(int column, const QString &text)
{
    if (!m_new || text.isEmpty() || !m_headrow.contains(m_sheet))
        return;
    const QString key = m_sheet + u'|' + QString::number(column);
    if (m_headed.contains(key))
        return;
    m_headed.insert(key);
    m_doc->setcell(m_headrow.value(m_sheet), column, Value(text));
}

void bodioeausgabe::writefield(const Value &value, bool money, bool notnull, int column)
{
    // CSV ignores money, notnull and column: a zero is written like any other value, because
    // leaving it out would move the following fields one column to the left.
    if (m_csv) {
        m_line << value;
        m_heads << (m_captions.isEmpty() ? QString() : m_captions.takeFirst());
        m_fields = true;
        return;
    }
    // An explicit column also moves the position for the fields after it: column 7 makes the next
    // field land in 8.
    if (column > 0)
        ncol = column;
    // One caption is taken for each field even if its value is then left out as zero, which keeps
    // the later captions on their columns.
    const QString caption = m_captions.isEmpty() ? QString() : m_captions.takeFirst();
    if (m_doc && !m_sheetmissing) {
        head(ncol, caption);
        if (!(notnull && isZero(value))) {
            if (money && value.type() == u'Y')
                m_doc->setcell(row(), ncol, Value(value.toMoney().toDouble()));
            else
                m_doc->setcell(row(), ncol, value);
        }
    }
    ++ncol;
}

// Moves at least one column, even for a count of 0 or less, and writes nothing. It takes no
// caption, so the captions still match the fields around the gap.
void bodioeausgabe::writefiller(int count)
{
    // The gaps keep the columns of the installation's template; a workbook made without one
    // heads every column it has, and a gap would stand there without a heading.
    if (m_doc && !m_new)
        ncol += count < 1 ? 1 : count;
}

void bodioeausgabe::endline()
{
    if (m_csv) {
        // The lines wait for the end of the run: the heading line above them heads every
        // column any of them has (a facility without fee types writes fewer fields).
        if (m_fields) {
            m_lines << m_line;
            // Each column takes the first non-empty heading that any line offers. If the first
            // line has seven fields and a later one ten, the heading line ends up with ten.
            for (qsizetype i = 0; i < m_heads.size(); ++i) {
                if (i >= m_csvheads.size())
                    m_csvheads << QString();
                if (m_csvheads.at(i).isEmpty())
                    m_csvheads[i] = m_heads.at(i);
            }
        }
        m_fields = false;
        m_line.clear();
        m_heads.clear();
        m_captions.clear();
        return;
    }
    ++nrow;
    ncol = nstartcol;
    m_captions.clear();
}

// For a missing sheet the writing methods still advance row and column but set no cells.
// Activating an existing sheet afterwards resumes writing, yet the first missing name is kept and
// makes closeauswert refuse the whole workbook.
bool bodioeausgabe::activatesheet(const QString &sheet)
{
    if (!m_doc)
        return true;
    // A sheet the template lacks takes no cells: its rows must not land on another sheet,
    // and the run is refused at its end rather than told as written.
    m_sheetmissing = !m_doc->activatesheet(sheet);
    m_sheet = sheet;
    if (m_sheetmissing && m_missingsheet.isEmpty())
        m_missingsheet = sheet;
    return !m_sheetmissing;
}

// Colours the cell at the current position, so it has to be called before the writefield that
// fills the cell and moves on.
void bodioeausgabe::writebackcolor(unsigned rgb)
{
    if (m_doc && !m_sheetmissing && rgb != 0)
        m_doc->setcellbackcolor(row(), ncol, rgb);
}

// Finishes whichever output is open and releases it whether or not that worked. With nothing open
// it returns true.
bool bodioeausgabe::closeauswert()
{
    bool ok = true;
    if (m_csv) {
        // A run without any line writes no heading line either, so its CSV file stays empty.
        if (!m_lines.isEmpty()) {
            QList<Value> heads;
            for (const QString &h : std::as_const(m_csvheads))
                heads << Value(h);
            m_lines.prepend(heads);
            for (const QList<Value> &line : std::as_const(m_lines)) {
                for (const Value &v : line)
                    m_csv->addfield(v);
                m_csv->write();
                // The writer's line text and field counter are cleared by hand so that the next
                // line starts from an empty record.
                m_csv->cline.clear();
                m_csv->nfield = 0;
            }
        }
        m_lines.clear();
        m_csvheads.clear();
        // Each step runs only if the one before it succeeded, so a file that failed to close or
        // write is not placed under the final name.
        ok = m_csv->close() && !m_scope->failed() && m_scope->place();
        const QString why = ok ? QString() : whyNotWritten(cexportfile, m_scope.get());
        m_csv.reset();
        m_scope.reset();
        if (!ok)
            MsgInfo(QStringLiteral("Die Ausgabedatei '") + cexportfile +
                    QStringLiteral("' konnte nicht erstellt werden!\n") + why);
    } else if (m_doc && !m_missingsheet.isEmpty()) {
        ok = false;
        m_doc.reset();
        MsgInfo(QStringLiteral("Fehler: Tabelle '") + cexportfile +
                QStringLiteral("' konnte nicht angelegt werden\n") +
                (m_new ? QStringLiteral("Der Arbeitsmappe")
                       : QStringLiteral("Der Vorlage '") + m_template + u'\'') +
                QStringLiteral(" fehlt das Tabellenblatt '") + m_missingsheet + QStringLiteral("'."));
    } else if (m_doc) {
        QDir().mkpath(QFileInfo(cexportfile).absolutePath());
        QString why;
        {
            // The inner block limits the scope to the saving itself. The reason for a failure is
            // taken inside it, while the scope still exists.
            FilePlacementScope scope;
            ok = m_doc->savedocument(cexportfile) && !scope.failed() && scope.place();
            if (!ok)
                why = whyNotWritten(cexportfile, &scope);
        }
        m_doc.reset();
        if (!ok)
            MsgInfo(QStringLiteral("Fehler: Tabelle '") + cexportfile +
                    QStringLiteral("' konnte nicht angelegt werden\n") + why);
        else
            xoffice::showcalcdocument(cexportfile);
    }
    return ok;
}

// Can be called at any time, also with nothing open, which prepareexportfile and the destructor
// rely on. A workbook exists only in memory until it is saved, so releasing it is enough; a CSV
// file is closed first and then discarded.
void bodioeausgabe::abort()
{
    if (m_csv) {
        // Finished under its temporary name and removed with the scope: nothing of a
        // broken run reaches the final name.
        m_csv->close();
        m_csv.reset();
        if (m_scope)
            m_scope->discard();
    }
    m_scope.reset();
    m_doc.reset();
    m_fields = false;
    m_lines.clear();
    m_csvheads.clear();
}

} // namespace kita
