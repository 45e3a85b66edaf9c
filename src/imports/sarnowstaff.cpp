// The additional functions and qualifications of staff members from a sheet, one entry per row.

#include "children/stafffunctions.h"
#include "data/datareader.h"
#include "imports/sarnow.h"
#include "io/batchrun.h"
#include "io/logfile.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/namekey.h"
#include "util/prompter.h"

#include <QFileInfo>

namespace kita {

namespace {

// Colours for the log lines: Green for a stored entry, Red for what failed or was refused, Orange
// for a notice after which the work goes on.
enum Colour { Green = 1, Red = 3, Orange = 4 };

} // namespace

// Fills m_funktionen with the number and trimmed designation of the function types. False stands
// only for a failed read: a table without types gives true and an empty list, and getFunktionsNr
// then answers 0 for every designation.
bool diMBSarnow::getFunktionen()
{
    // Cleared before the read, so that a failed read leaves no types of an earlier call behind.
    m_funktionen.clear();
    QueryResult r;
    ReadOutcome read;
    {
        // The run's protocol tells a failure, once.
        ReadFailuresToldByCaller told;
        // Types numbered 0 or below stay out, which keeps 0 free as getFunktionsNr's answer for a
        // type not found.
        read = readDataRows(QStringLiteral("fu"), QStringLiteral("%d\\funktion f"),
                            QStringLiteral("f.funr, f.bez"), QStringLiteral("f.funr > 0"), {},
                            QStringLiteral("f.funr"), r);
    }
    if (read == ReadOutcome::Failed)
        return false;
    // Every function type is kept: one past a fixed number would never be found.
    for (int i = 0; i < r.size(); ++i)
        m_funktionen << QPair{r.value(i, QStringLiteral("funr")).toInt(),
                              r.value(i, QStringLiteral("bez")).toString().trimmed()};
    return true;
}

qint64 diMBSarnow::getFunktionsNr(const QString &designation) const
{
    qint64 nr = 0;
    const QString wanted = thingNameKey(designation);
    // Without this test an empty designation would match a type whose own designation gives an
    // empty key.
    if (wanted.isEmpty())
        return 0;
    for (const auto &[funr, bez] : m_funktionen)
        if (thingNameKey(bez) == wanted)
            nr = funr; // the last one of the same designation wins
    return nr;
}

void diMBSarnow::importMabFun()
{
    const QString file = chooseFile();
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return;
    importMabFunFile(file);
}

// Runs the import for a given file, without a file dialog. The header is checked before a field is
// read and the function types are loaded before the rows that look them up. False means an
// unreadable file, a wrong format or types that could not be read; refused rows do not change the
// result, they are counted in the protocol.
bool diMBSarnow::importMabFunFile(const QString &file)
{
    protocol.reset();
    clogfile.clear();
    cimpfile = file;
    if (!openCalcDocument(file, 1)) {
        MsgErr(QStringLiteral("Die Datei '%1' kann nicht gelesen werden: %2").arg(file, error()));
        return false;
    }
    // MABNAME and ART are the two columns the import insists on; others that are missing only give
    // a notice in the log and the protocol.
    const bool ok = defineFields(1, "MABNAME") && getFieldIdx("ART") > 0;
    if (!ok) {
        prompter().statusClose();
        MsgErr(QStringLiteral("Die Ausgewählte Tabelle entspricht nicht dem erwarteten Format!"));
    } else {
        startLog(ImportNoun::funktionen());
        if (const QString missing = missingColumnsLineOf(kSarnowStaffColumns); !missing.isEmpty()) {
            addLog(missing, Orange);
            protocol.lines << missing;
        }
        // Types not read are none a row may be found to lack: no row is imported.
        const bool types = getFunktionen();
        if (types) {
            importMabFunRows();
        } else {
            const QString line =
                QStringLiteral("Die Funktionen konnten nicht gelesen werden: es wurde nichts importiert.");
            addLog(line, Red);
            protocol.lines << line;
        }
        endLog();
        closeDocument();
        return types;
    }
    closeDocument();
    return ok;
}

// Stores one function entry per row, from row 2 to the first row with an empty MABNAME; rows below
// such a gap are not read. The loop counts with the member ndatarow because getField reads the row
// it names, and a local counter would leave the fields on one row.
void diMBSarnow::importMabFunRows()
{
    BatchRunSetup setup;
    setup.title = QStringLiteral("Funktionen der Mitarbeiter importieren");
    setup.table = QStringLiteral("mabfun");
    BatchRun run(setup);
    if (!run.start()) {
        addLog(run.error(), Red);
        protocol.lines << run.error();
        return;
    }
    for (ndatarow = 2; !getField("MABNAME").isEmpty(); ++ndatarow) {
        ++protocol.read;
        const QString who = getField("MABNAME");
        const QString art = getField("ART");
        // From here why holds the first reason against the row. The later checks run only while it
        // is empty, so the protocol names the earliest cause.
        QString why = unreadableColumns(*this, {"SEIT", "BIS"}, {}, {});
        // The ID is matched with mabid of the staff record, which diPersonalGeneric fills from
        // PERSON_KIBIGWEB_ID. Without a number above 0 the read is skipped and the row ends as one
        // with an unknown ID. If several records share the number, the lowest adrnr is taken.
        const qint64 id = firstNumberIn(getField("ID"));
        qint64 adrnr = 0;
        if (why.isEmpty() && id > 0) {
            QueryResult r;
            ReadOutcome read;
            {
                // The row's protocol line tells a failure; staff not read are no staff missing.
                ReadFailuresToldByCaller told;
                read = readDataRows(QStringLiteral("mi"), QStringLiteral("%d\\mitarb m"),
                                    QStringLiteral("m.adrnr"), QStringLiteral("m.mabid = ?"), {Value(id)},
                                    QStringLiteral("m.adrnr"), r);
            }
            if (read == ReadOutcome::Failed)
                why = QStringLiteral("die Mitarbeiter konnten nicht gelesen werden");
            else if (read == ReadOutcome::Rows)
                adrnr = r.value(0, QStringLiteral("adrnr")).toInt();
        }
        if (why.isEmpty() && adrnr <= 0)
            why = QStringLiteral("kein Mitarbeiter mit der ID '%1'").arg(getField("ID"));
        // A designation without a type does not refuse the row: the entry is stored with funr 0
        // and the log adds a notice below it.
        const qint64 funr = getFunktionsNr(art);
        // The unit is entered only when nothing speaks against the row. Inside, why carries the
        // reason out of the lambda.
        const bool done = why.isEmpty() && runUnit(run, [&](RowUnit &unit) {
                              Imported<bomabfun> f;
                              if (!f.new_()) {
                                  why = f.geterror();
                                  return false;
                              }
                              f.ds.set(QStringLiteral("adrnr"), Value(adrnr));
                              f.ds.set(QStringLiteral("funr"), Value(funr));
                              if (!putImportText(f, QStringLiteral("betreff"), getField("FUNKTION"),
                                                 QStringLiteral("FUNKTION"), why))
                                  return false;
                              f.ds.set(QStringLiteral("fuvon"), Value(getDateField("SEIT")));
                              f.ds.set(QStringLiteral("fubis"), Value(getDateField("BIS")));
                              f.ds.set(QStringLiteral("bemerk"), Value(getField("ANMERKUNG")));
                              if (!unit.write(f)) {
                                  why = f.geterror();
                                  return false;
                              }
                              return true;
                          });
        if (done) {
            ++protocol.created;
            addLog(QStringLiteral("+ Funktion %1 für %2 angelegt").arg(art, who), Green);
            if (funr == 0)
                addLog(QStringLiteral("    Die Funktion '%1' ist nicht vorhanden.").arg(art), Orange);
        } else {
            ++protocol.refused;
            // The name and the reason go in with one arg call, so a text such as "%3" within the
            // name is not taken for a place to fill.
            const QString line =
                QStringLiteral("! Zeile %1: Funktion von %2 nicht importiert: %3")
                    .arg(ndatarow)
                    .arg(who, why.isEmpty() ? QStringLiteral("Datensatz nicht gespeichert") : why);
            addLog(line, Red);
            protocol.lines << line;
        }
        prompter().statusText(QString::number(ndatarow) + QStringLiteral(" Zeilen verarbeitet"));
        progressLog();
    }
    if (!run.commit()) {
        const QString line =
            QStringLiteral("Die Daten konnten nicht gespeichert werden: %1").arg(run.error());
        addLog(line, Red);
        protocol.lines << line;
        // Entries counted as created exist only once the commit has succeeded. If it fails after
        // 12 created and 3 refused rows, the protocol ends with 0 created and 15 refused.
        protocol.refused += protocol.created;
        protocol.created = 0;
    }
}

} // namespace kita
