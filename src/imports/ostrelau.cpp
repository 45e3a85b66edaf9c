/*
 * Turns rows of a chosen workbook into changes on child records, and rebuilds the sibling fields
 * of those records from the sibling groups in the database. The two sheet classes supply the
 * required columns and the handling of one row; the import base they derive from runs the file and
 * calls them per row. An entry method creates the sheet object and hands it to a shared runner,
 * which picks the file, starts the import, keeps a copy of its protocol and shows it. The rebuild
 * works without a file: it opens its own batch run, treats each child as a unit and counts into
 * the same protocol member.
 */
#include "imports/ostrelau.h"

#include "children/childbos.h"
#include "children/childsearch.h"
#include "children/masernnachweis.h"
#include "data/connection.h"
#include "data/datareader.h"
#include "data/odbc.h"
#include "imports/hooks.h"
#include "imports/importsettings.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/prompter.h"
#include "util/strings.h"

#include <QFileInfo>

namespace kita {

namespace {

// The workbook of an import, chosen in the folder of the last one; "" when none was chosen.
QString chooseFile()
{
    const QString folder = importText(importSettingDefs().genimportpfad, appContext().path(Folder::User));
    const QString file =
        getFileExt(folder.trimmed(), QStringLiteral("XLSX,XLS,CSV"), QStringLiteral("Importdatei auswählen"));
    // A cancelled dialog and a path that names no existing file both end as "", so the caller has
    // one case to test.
    return QFileInfo(file).isFile() ? file : QString();
}

} // namespace

// EINRICHTUNG is among the declared columns of the sheet but not required here; the batch import
// over several clients adds it to arequired itself.
diOstrelauGeschwister::diOstrelauGeschwister()
{
    ccaption = QStringLiteral("Geschwister importieren");
    arequired = Column::texts(
        {"NAME", "VORNAME", "GEBDATUM", "GESCHWISTER_NAME", "GESCHWISTER_VORNAME", "GESCHWISTER_GEBDATUM"});
}

// Both children must be found before anything is planned, and all refusals come before
// applysiblings, so a refused row has changed nothing. The unit stays unnamed because the row is
// stored through applysiblings and not through unit.write.
xChildSheetImport::Outcome diOstrelauGeschwister::importRow(RowUnit &, QString &why)
{
    const qint64 child = childOfRow(QString(), why);
    if (!child)
        return Outcome::Refused;
    const qint64 sibling = childOfRow(QStringLiteral("GESCHWISTER_"), why);
    if (!sibling)
        return Outcome::Refused;
    // Both column sets can lead to the same record; a child must not become its own sibling.
    if (sibling == child) {
        why = QStringLiteral("Kind und Geschwisterkind sind dasselbe Kind");
        return Outcome::Refused;
    }
    const SiblingMarking plan = plansiblings({child, sibling});
    if (!plan.message.isEmpty())
        return Outcome::Unchanged; // already siblings
    // Two groups are never merged on a guess: the row says nothing about the others.
    bokind a, b;
    // The records are read only to compare their groups; they are not written from here. The
    // message comes from the first child, or from the second when the first reports none.
    if (!a.read(Value(child)) || !b.read(Value(sibling))) {
        why = a.geterror().isEmpty() ? b.geterror() : a.geterror();
        return Outcome::Refused;
    }
    const qint64 ga = a.ds.value(QStringLiteral("gekinr")).toInt();
    const qint64 gb = b.ds.value(QStringLiteral("gekinr")).toInt();
    // A group number of 0 means no group yet. Groups 12 and 0 go on, since one child can join the
    // other's group, and so do 0 and 0; 12 and 15 are refused.
    if (ga > 0 && gb > 0 && ga != gb) {
        why = QStringLiteral("Die Kinder gehören bereits zu verschiedenen Geschwistergruppen");
        return Outcome::Refused;
    }
    if (!applysiblings(plan)) {
        why = QStringLiteral("Die Geschwisterkennzeichnung konnte nicht gespeichert werden");
        return Outcome::Refused;
    }
    return Outcome::Changed;
}

diOstrelauMasern::diOstrelauMasern()
{
    ccaption = QStringLiteral("Masernschutznachweise importieren");
    arequired = Column::texts({"NAME", "VORNAME", "GEBDATUM", "IMPFUNG1", "IMPFUNG2"});
}

// The row only decides which proof applies. The resulting field values come from masernnachweis,
// which is loaded with the child's present data, switched, and then read back through written().
xChildSheetImport::Outcome diOstrelauMasern::importRow(RowUnit &unit, QString &why)
{
    const qint64 child = childOfRow(QString(), why);
    if (!child)
        return Outcome::Refused;
    QDate dates[2];
    const Column columns[2] = {"IMPFUNG1", "IMPFUNG2"};
    for (int i = 0; i < 2; ++i) {
        const Column column = columns[i];
        dates[i] = getDateField(column);
        // An empty cell is allowed at this point, but a filled cell that gives no date refuses the
        // row. Otherwise a typing error in IMPFUNG2 would pass as a single vaccination.
        if (!getField(column).isEmpty() && !dates[i].isValid()) {
            why = QStringLiteral("%1 '%2' ist kein gültiges Datum").arg(column.text(), getField(column));
            return Outcome::Refused;
        }
    }
    // Unreadable texts have already been refused above, so two invalid dates here mean two empty
    // cells.
    if (!dates[0].isValid() && !dates[1].isValid()) {
        why = QStringLiteral("Es ist kein Impfdatum angegeben");
        return Outcome::Refused;
    }
    Imported<bokind> k;
    if (!k.read(Value(child))) {
        why = k.geterror();
        return Outcome::Refused;
    }
    // r refers to the live record, while d takes copies of its values. The copies are needed
    // below, where the old status is compared with the new one.
    const Record &r = k.ds;
    MasernDaten d;
    d.ismstatus = r.value(QStringLiteral("ismstatus")).toString().trimmed();
    d.nachwmimpf = r.value(QStringLiteral("nachwmimpf")).toBool();
    d.ism1dat = r.value(QStringLiteral("ism1dat")).toDate();
    d.ism2dat = r.value(QStringLiteral("ism2dat")).toDate();
    d.ismmoeglab = r.value(QStringLiteral("ismmoeglab")).toDate();
    d.ismmelddat = r.value(QStringLiteral("ismmelddat")).toDate();
    d.ismstatdat = r.value(QStringLiteral("ismstatdat")).toDate();
    d.ismzweifel = r.value(QStringLiteral("ismzweifel")).toString();
    d.ismfrist = r.value(QStringLiteral("ismfrist")).toInt();
    masernnachweis m;
    m.load(d, r.value(QStringLiteral("gebdatum")).toDate(), r.value(QStringLiteral("aufndat")).toDate(),
           r.value(QStringLiteral("austrdat")).toDate());
    // Two vaccinations prove the protection; one only for a child younger than two years.
    const bool both = dates[0].isValid() && dates[1].isValid();
    // lj1enabled is read after load, which received the birth date. A row with only IMPFUNG2
    // filled also counts as one vaccination, because both asks for the two dates together.
    if (!both && !m.lj1enabled) {
        why =
            QStringLiteral("Der Nachweis über eine Masernimpfung genügt nur für Kinder jünger als 24 Monate");
        return Outcome::Refused;
    }
    m.setswitch(true, true);
    m.toggle(both ? masernnachweis::J2 : masernnachweis::J1, true);
    const MasernDaten w = m.written();
    // Only the status decides whether there is something to store; a child that already has the
    // resulting status keeps its other measles fields as they are.
    if (w.ismstatus == d.ismstatus)
        return Outcome::Unchanged;
    // Six fields go back into the record. ismmelddat, ismzweifel and ismfrist were handed to load
    // as input only and keep their stored values.
    k.ds.set(QStringLiteral("ismstatus"), Value(w.ismstatus));
    k.ds.set(QStringLiteral("nachwmimpf"), Value(w.nachwmimpf));
    k.ds.set(QStringLiteral("ism1dat"), Value(w.ism1dat));
    k.ds.set(QStringLiteral("ism2dat"), Value(w.ism2dat));
    k.ds.set(QStringLiteral("ismmoeglab"), Value(w.ismmoeglab));
    k.ds.set(QStringLiteral("ismstatdat"), Value(w.ismstatdat));
    if (!unit.write(k)) {
        why = k.geterror();
        return Outcome::Refused;
    }
    return Outcome::Changed;
}

// A preset cfile skips the dialog. The protocol is shown whether or not the import succeeded, and
// the result of importFile is passed on.
bool xImportOstrelau::runSheet(xChildSheetImport &imp, const QString &caption)
{
    const QString file = cfile.isEmpty() ? chooseFile() : cfile;
    if (file.isEmpty())
        return MsgInfo(QStringLiteral("Sie haben keine Datei ausgewählt. Der Import wird abgebrochen!"));
    imp.protocol.what = ImportNoun::kinder();
    const bool ok = imp.importFile(file);
    // The sheet object is a local of the calling method, so its protocol is copied out for callers
    // that read it afterwards.
    protocol = imp.protocol;
    prompter().showProtocolText(caption, imp.protocolText());
    return ok;
}

bool xImportOstrelau::importgeschwister()
{
    diOstrelauGeschwister imp;
    return runSheet(imp, QStringLiteral("Geschwister importieren"));
}

bool xImportOstrelau::batchimportgeschwister()
{
    diOstrelauGeschwister imp;
    imp.arequired.prepend(diOstrelauGeschwister::Column("EINRICHTUNG").text());
    // The hook that switches the client by name is needed for this variant; when it is not set,
    // the method ends before a file is asked for.
    imp.setMandantWithName = importsHooks().activateClientByName;
    if (!imp.setMandantWithName)
        return MsgErr(QStringLiteral("Die Mandanten der Einrichtungen können nicht geöffnet werden."));
    return runSheet(imp, QStringLiteral("Geschwister aller Einrichtungen importieren"));
}

bool xImportOstrelau::importmasern()
{
    diOstrelauMasern imp;
    return runSheet(imp, QStringLiteral("Masernschutznachweise importieren"));
}

// Changes only the record in memory; the caller writes it. On false the record may be partly
// filled, so it must not be written then.
bool xImportOstrelau::fillSiblingFields(ImportedBo &kind, QString &why)
{
    const qint64 group = kind.ds.value(QStringLiteral("gekinr")).toInt();
    const qint64 self = kind.getkey().toInt();
    QueryResult r;
    QList<QPair<QString, QDate>> siblings;
    if (group > 0) {
        ReadOutcome read;
        {
            // The child's protocol line tells a failure.
            ReadFailuresToldByCaller told;
            // The child itself and inactive children are left out. The order by birth date and
            // then number keeps the siblings in the same places from run to run, so an unchanged
            // group causes no new write.
            read = readDataRows(QStringLiteral("ki"), QStringLiteral("%d\\kind k"),
                                QStringLiteral("k.kindnr, k.vorname, k.gebdatum"),
                                QStringLiteral("k.gekinr = ? AND k.kindnr <> ? AND k.aktiv = ?"),
                                {Value(group), Value(self), Value(true)},
                                QStringLiteral("k.gebdatum, k.kindnr"), r);
        }
        // Siblings not read are no count of none to write.
        if (read == ReadOutcome::Failed) {
            why = QStringLiteral("Die Geschwister des Kindes konnten nicht gelesen werden");
            return false;
        }
        for (int i = 0; i < r.size(); ++i)
            siblings << qMakePair(r.value(i, QStringLiteral("vorname")).toString().trimmed(),
                                  r.value(i, QStringLiteral("gebdatum")).toDate());
    }
    // The number counts all siblings found, although only three have fields: with five siblings
    // anzgeschw is 5 and the first three are named.
    kind.ds.set(QStringLiteral("anzgeschw"), Value(qint64(siblings.size())));
    // value(i) past the end of the list gives an empty name and a null date. With one sibling, the
    // second and third places are thereby cleared, which removes entries of siblings who are gone.
    for (int i = 0; i < 3; ++i) {
        const QString vn = QStringLiteral("geschw%1vn").arg(i + 1);
        if (!putImportText(kind, vn, siblings.value(i).first, QStringLiteral("Vorname des Geschwisterkindes"),
                           why))
            return false;
        kind.ds.set(QStringLiteral("geschw%1gd").arg(i + 1), Value(siblings.value(i).second));
    }
    return true;
}

bool xImportOstrelau::setgeschwisterkinder()
{
    protocol.reset();
    BatchRunSetup setup;
    setup.title = QStringLiteral("Geschwisterkinder setzen");
    setup.table = QStringLiteral("kind");
    BatchRun run(setup);
    if (!run.start())
        return MsgErr(run.error().isEmpty() ? QStringLiteral("Die Datenbank ist nicht geöffnet.")
                                            : run.error());
    QueryResult r;
    // Children not read are no run over none of them: the reader has told the failure.
    if (readDataRows(QStringLiteral("ki"), QStringLiteral("%d\\kind k"), QStringLiteral("k.kindnr"),
                     QStringLiteral("k.gekinr > 0 AND k.aktiv = ?"), {Value(true)},
                     QStringLiteral("k.kindnr"), r) == ReadOutcome::Failed) {
        // The run has been started by now, so it is ended before leaving.
        run.rollback();
        return false;
    }
    Prompter &p = prompter();
    p.statusOpen(setup.title, QString());
    const ImportProtocol::Mark before = protocol.mark();
    for (int i = 0; i < r.size(); ++i) {
        ++protocol.read;
        const qint64 kindnr = r.rows.at(i).at(0).toInt();
        QString why;
        // Declared outside the unit because the refusal line below still needs the name and the
        // error text.
        Imported<bokind> k;
        bool changed = false;
        // Each child's fields stand or fall on their own.
        const bool ok = runUnit(run, [&](RowUnit &unit) {
            if (!k.read(Value(kindnr)))
                return false;
            // A copy, because fillSiblingFields overwrites the record and the comparison needs the
            // values before it.
            const Record was = k.ds;
            if (!fillSiblingFields(k, why))
                return false;
            for (const char *f :
                 {"anzgeschw", "geschw1vn", "geschw1gd", "geschw2vn", "geschw2gd", "geschw3vn", "geschw3gd"})
                changed = changed || typetostr(was.value(QString::fromLatin1(f))) !=
                                         typetostr(k.ds.value(QString::fromLatin1(f)));
            // A child whose seven fields are unchanged succeeds without a write; changed then
            // tells the two kinds of success apart.
            return !changed || unit.write(k);
        });
        if (!ok) {
            ++protocol.refused;
            protocol.lines << QStringLiteral("Kind %1 nicht geändert: %2")
                                  .arg(importChildText(k.ds.value(QStringLiteral("name")).toString(),
                                                       k.ds.value(QStringLiteral("vorname")).toString(),
                                                       k.ds.value(QStringLiteral("gebdatum")).toDate()),
                                       why.isEmpty() ? k.geterror() : why);
        } else if (changed) {
            ++protocol.updated;
        } else {
            // In this run created counts the children that needed no change; the summary prints it
            // as "Bereits vollständig".
            ++protocol.created;
        }
        if ((i + 1) % 10 == 0)
            p.statusText(QStringLiteral("%1 Kinder verarbeitet").arg(i + 1));
    }
    // The commit comes before the summary is built, so that a failed one can still be entered in
    // the protocol.
    if (!run.commit())
        protocol.notCommitted(before, run.error());
    p.statusClose();
    // Each prepend goes to the front, so the text reads in reverse of these lines: read, changed,
    // already complete, refused, then the single messages.
    QStringList text = protocol.lines;
    text.prepend(QStringLiteral("Nicht geändert (Fehler): %1").arg(protocol.refused));
    text.prepend(QStringLiteral("Bereits vollständig: %1").arg(protocol.created));
    text.prepend(QStringLiteral("Kinder geändert: %1").arg(protocol.updated));
    text.prepend(QStringLiteral("Geschwisterkinder gelesen: %1").arg(protocol.read));
    p.showProtocolText(QStringLiteral("Geschwisterkinder setzen"), text.join(u'\n'));
    return protocol.refused == 0;
}

} // namespace kita
