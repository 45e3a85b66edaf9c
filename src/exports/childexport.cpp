#include "exports/childexport.h"

#include "contracts/vertragsbuchungsdaten.h"
#include "contracts/vertragsdaten.h"
#include "contracts/vertragsdruck.h"
#include "data/boenv.h"
#include "data/cursors.h"
#include "data/datareader.h"
#include "data/odbc.h"
#include "data/session.h"
#include "exports/exchangesettings.h"
#include "exports/exportupload.h"
#include "reports/dataobjects.h"
#include "util/appcontext.h"
#include "util/globals.h"
#include "util/messages.h"
#include "util/paths.h"
#include "util/prompter.h"

#include <QDir>

namespace kita {

const QStringList &childExportObjects()
{
    static const QStringList objects{QStringLiteral("ki"),  QStringLiteral("eb"), QStringLiteral("eb1"),
                                     QStringLiteral("eb2"), QStringLiteral("ma"), QStringLiteral("mb"),
                                     QStringLiteral("es"),  QStringLiteral("bb"), QStringLiteral("kb"),
                                     QStringLiteral("sm")};
    return objects;
}

boKindExporter::boKindExporter() : cexportdest(contextText(exchangeSettingDefs().kinddestination).trimmed())
{
}

boKindExporter::~boKindExporter() = default;

QString boKindExporter::newextkindid(qint64 mannr, qint64 kindnr)
{
    return QStringLiteral("%1-%2").arg(mannr, 5, 10, QChar(u'0')).arg(kindnr, 8, 10, QChar(u'0'));
}

bool boKindExporter::exportkinder(const QString &cExpId, const QDate &dVon, const QDate &dBis, bool lAllMan,
                                  qint64 nManGroupNr, const QString &cBatchId)
{
    nexportcount = 0;
    m_skipped.clear();
    m_listunreadable = false;
    m_childrenunread = false;
    ddatumvon = dVon.isValid() ? dVon : appContext().today();
    ddatumbis = dBis.isValid() ? dBis : ddatumvon;
    lallman = lAllMan;
    nmangroupnr = nManGroupNr > 0 ? nManGroupNr : boClientGroupNumber();
    if (!cBatchId.isEmpty())
        cexportdest = cBatchId;
    if (!dstichtag.isValid())
        dstichtag = appContext().today();
    if (cExpId.trimmed().isEmpty() || !initexport(cExpId))
        return false;
    return lallman ? batchexport() : singleexport();
}

bool boKindExporter::initexport(const QString &cExpId)
{
    if (!readExportDefinition(cExpId, m_def)) {
        MsgErr(QStringLiteral("Der Export ist nicht definiert!"));
        return false;
    }
    if (!m_def.fault.isEmpty()) {
        MsgErr(m_def.fault);
        return false;
    }
    return true;
}

bool boKindExporter::getkinderdaten()
{
    m_kinder.clear();
    m_stichtage.clear();
    nkindercount = 0;
    if (!clistcursor.isEmpty())
        return getlistkinder();
    QueryResult r;
    if (readDataRows(
            QStringLiteral("ki"), QStringLiteral("%d\\kind k"),
            QStringLiteral("k.kindnr, k.aufndat, k.austrdat"),
            QStringLiteral("k.status = '+' AND k.aufndat IS NOT NULL AND k.aufndat <> '' AND "
                           "k.aufndat <= ? AND (k.austrdat IS NULL OR k.austrdat = '' OR k.austrdat >= ?)"),
            {Value(ddatumbis), Value(ddatumvon)}, QStringLiteral("k.fname"), r) == ReadOutcome::Failed) {
        m_childrenunread = true;
        return false;
    }
    for (int i = 0; i < r.size(); ++i) {
        m_kinder << r.value(i, QStringLiteral("kindnr")).toInt();
        m_stichtage << stichtagofkind(r.value(i, QStringLiteral("aufndat")).toDate(),
                                      r.value(i, QStringLiteral("austrdat")).toDate());
    }
    nkindercount = int(m_kinder.size());
    return nkindercount > 0;
}

bool boKindExporter::getlistkinder()
{
    Session *s = currentSession();
    QueryResult list;
    if (!s || !s->isOpen() || !cursor::exists(s->connection(), clistcursor) ||
        !cursor::read(s->connection(), clistcursor, list)) {
        m_listunreadable = true;
        return false;
    }
    for (int i = 0; i < list.size(); ++i) {
        const qint64 kindnr = list.value(i, QStringLiteral("kindnr")).toInt();
        if (kindnr <= 0 || m_kinder.contains(kindnr))
            continue;
        // A child that cannot be read here is named when its contract data fail.
        QueryResult k;
        std::ignore = readDataRows(QStringLiteral("ki"), QStringLiteral("%d\\kind k"),
                                   QStringLiteral("k.aufndat, k.austrdat"), QStringLiteral("k.kindnr = ?"),
                                   {Value(kindnr)}, QString(), k);
        m_kinder << kindnr;
        m_stichtage << stichtagofkind(k.value(0, QStringLiteral("aufndat")).toDate(),
                                      k.value(0, QStringLiteral("austrdat")).toDate());
    }
    nkindercount = int(m_kinder.size());
    return nkindercount > 0;
}

QDate boKindExporter::stichtagofkind(const QDate &aufndat, const QDate &austrdat) const
{
    if (austrdat.isValid() && austrdat < dstichtag)
        return austrdat;
    if (aufndat.isValid() && aufndat > dstichtag)
        return aufndat;
    return dstichtag;
}

QString boKindExporter::setextkindid(qint64 nKindnr)
{
    Connection *c = tableConnection(QStringLiteral("kind"));
    if (!c)
        return QString();
    const QString id = newextkindid(appContext().clientNumber(), nKindnr);
    Params p{Value(id), Value(nKindnr)};
    const QString filter = serverClientFilter(QStringLiteral("kind"), p);
    if (!c->exec(QStringLiteral("UPDATE ") + tableRef(QStringLiteral("kind")) +
                     QStringLiteral(" SET extkindid = ? WHERE kindnr = ?") + filter,
                 p))
        return QString();
    return id;
}

int boKindExporter::writekinderdaten()
{
    // The contract printing prepares the same data objects for a child that its documents
    // use: the child and its guardians, the client, the booking of the reference day and,
    // when the definition asks for them, the fee agreement.
    bovertragsdruck dr;
    dr.lsilent = true;
    // An export only reads: it never creates a fee agreement for a child without one.
    dr.lcreatebeitragifnotfound = false;
    dr.boVD->lsilent = dr.boVBuD->lsilent = true;
    dr.boVBuD->lsimplebuchungsdaten = true;
    const bool fees = m_def.options.contains(QStringLiteral("BEITRAG"));
    dr.boVBuD->lohnebeitragsdaten = !fees;
    dr.boVD->initvertragsdaten();
    const bool mealsOnly = m_def.options.contains(QStringLiteral("ESSEN"));
    dr.boVBuD->initessendaten();
    int written = 0, withoutMeal = 0;
    for (qsizetype n = 0; n < m_kinder.size(); ++n) {
        const qint64 kindnr = m_kinder.at(n);
        const QDate stichtag = m_stichtage.value(n, dstichtag);
        dr.setkind(kindnr, stichtag);
        if (!dr.boVD->getvertragsdaten()) {
            // Neither written nor counted, but named at the end with the reason.
            SkippedChild skipped = skippedChild(kindnr);
            if (lallman)
                skipped.facility = exportClientName();
            m_skipped << skipped;
            continue;
        }
        DataObject *ki = globals().object(QStringLiteral("ki"));
        const ReadOutcome booking =
            dr.boVBuD->getbuchung(ki ? ki->value(QStringLiteral("gebdatum")).toDate() : QDate());
        const ReadOutcome fee =
            !fees || booking == ReadOutcome::Failed ? ReadOutcome::None : dr.boVBuD->getbeitrag();
        // A child whose booking or agreement could not be read (the reader told it) is not
        // written as one without: the file is given up.
        if (booking == ReadOutcome::Failed || fee == ReadOutcome::Failed) {
            m_childrenunread = true;
            break;
        }
        dr.lisbuchung = booking == ReadOutcome::Rows;
        dr.lisbeitrag = fee == ReadOutcome::Rows;
        const ReadOutcome meal = dr.boVBuD->getessendaten(kindnr, stichtag);
        // Not read (the reader told it), the child is not one without a meal: the file is given up.
        if (meal == ReadOutcome::Failed) {
            m_childrenunread = true;
            break;
        }
        const bool hasMeal = meal == ReadOutcome::Rows;
        if (ki && ki->value(QStringLiteral("extkindid")).toString().trimmed().isEmpty()) {
            const QString id = setextkindid(kindnr);
            if (!id.isEmpty())
                ki->setProperty(QStringLiteral("extkindid"), Value(id));
        }
        if (mealsOnly && !hasMeal) {
            ++withoutMeal; // it keeps the external id given above
        } else {
            QStringList values;
            for (const QString &a : std::as_const(m_def.accessors))
                values << exportFieldValue(a, childExportObjects());
            m_out->writeLine(values);
            ++written;
        }
        prompter().statusText(m_progress + u'\n' + QString::number(written) + QStringLiteral(" von ") +
                              QString::number(nkindercount) + QStringLiteral(" Kinder exportiert") +
                              (withoutMeal > 0 ? u'\n' + QString::number(withoutMeal) +
                                                     QStringLiteral(" Kinder ohne Essensbuchung")
                                               : QString()));
    }
    dr.finish();
    globals().releaseObject(QStringLiteral("sm"));
    removeStdDataObjects();
    return written;
}

bool boKindExporter::openexport()
{
    const QString name = exportFileName(m_def.outfile, m_def.format);
    cexportfile = QDir(cexportpath).filePath(name);
    m_out = std::make_unique<ExportFileWriter>(m_def);
    if (!m_out->open(cexportfile))
        return false;
    prompter().statusOpen(QStringLiteral("Kinddaten exportieren"),
                          QStringLiteral("Daten werden aufbereitet"));
    return true;
}

bool boKindExporter::closeexport()
{
    prompter().statusClose();
    if (!m_out)
        return false;
    // A file of headings only is no export: nothing is placed under the file's name.
    if (m_out->lines() == 0) {
        m_out.reset();
        cexportfile.clear();
        return true;
    }
    return m_out->close();
}

QString boKindExporter::omitted() const
{
    return skippedChildrenText(QStringLiteral("Nicht exportiert:"), m_skipped);
}

void boKindExporter::finalmessage(bool batch)
{
    const QString why = omitted();
    if (nexportcount == 0) {
        MsgInfo(QStringLiteral("Es konnten keine Kinder ausgegeben werden!") +
                (why.isEmpty() ? QString() : QStringLiteral("\n\n") + why));
        return;
    }
    const QString counts = batch ? QString::number(nmancount) + QStringLiteral(" Einrichtungen / ") +
                                       QString::number(nexportcount) + QStringLiteral(" Kinder exportiert")
                                 : QString::number(nexportcount) + QStringLiteral(" Kinder exportiert");
    QString text =
        batch ? QString::number(nmancount) + QStringLiteral(" Einrichtungen exportiert\n") : QString();
    text += QString::number(nexportcount) + QStringLiteral(" Kinder exportiert\n\nDatei: ") + cexportfile;
    if (!why.isEmpty())
        text += QStringLiteral("\n\n") + why;
    offerExportUpload(cexportdest, counts, text, cexportfile, {cexportfile}, why);
}

bool boKindExporter::sendfile()
{
    return sendExportFiles(cexportdest, {cexportfile});
}

bool boKindExporter::singleexport()
{
    if (!getkinderdaten()) {
        // A failure to read them was told by the reader: they are not none.
        if (m_childrenunread)
            return false;
        MsgInfo(m_listunreadable ? QStringLiteral("Die Kinder der Liste konnten nicht gelesen werden!")
                                 : QStringLiteral("Es konnten keine Kinder eingelesen werden!"));
        return false;
    }
    if (!openexport())
        return false;
    m_progress =
        QStringLiteral("Kinder der Einrichtung ") + exportClientName() + QStringLiteral(" exportieren.");
    nexportcount = writekinderdaten();
    if (m_childrenunread) {
        // Told once by the reader; a file lacking a child's data is not placed.
        return giveUpFile();
    }
    if (!closeexport())
        return false;
    finalmessage(false);
    return nexportcount > 0;
}

bool boKindExporter::batchexport()
{
    int clients = 0, written = 0;
    if (!forEachGroupClient(
            nmangroupnr, clients, [this] { return openexport(); },
            [&](const QString &progress) {
                if (m_childrenunread)
                    return; // told once; the file is given up below
                m_progress = progress;
                const int children = getkinderdaten() ? writekinderdaten() : 0;
                nexportcount += children;
                // A facility counts as exported when the file holds a child of it.
                if (children > 0)
                    ++written;
            }))
        return false;
    nmancount = written;
    if (m_childrenunread) {
        // A file lacking a facility's children would pass for the group's: none is placed.
        return giveUpFile();
    }
    if (!closeexport())
        return false;
    finalmessage(true);
    return nexportcount > 0;
}

bool exportBatchKinder(const QString &cExpId, qint64 nManGroupNr, const QString &cBatchId)
{
    if (cExpId.trimmed().isEmpty())
        return false;
    boKindExporter ex;
    ex.cexportpath = validatePath(appContext().path(Folder::Tmp));
    ex.dstichtag = appContext().today();
    if (nManGroupNr > 0)
        return ex.exportkinder(cExpId.trimmed(), QDate(), QDate(), true, nManGroupNr, cBatchId);
    // The active client's file stays in the temp folder: no destination, not even the
    // installation's default one.
    ex.cexportdest.clear();
    return ex.exportkinder(cExpId.trimmed());
}

// The run's file is given up: its writer is dropped, nothing is placed and no child counts as
// exported.
bool boKindExporter::giveUpFile()
{
    prompter().statusClose();
    m_out.reset();
    cexportfile.clear();
    nexportcount = 0;
    return false;
}

} // namespace kita
