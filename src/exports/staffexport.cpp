#include "exports/staffexport.h"

#include "data/boenv.h"
#include "data/datareader.h"
#include "exports/exchangesettings.h"
#include "exports/exportupload.h"
#include "reports/dataobjects.h"
#include "reports/systemrows.h"
#include "staff/employment.h"
#include "ui/stafflinelogic.h"
#include "util/appcontext.h"
#include "util/globals.h"
#include "util/messages.h"
#include "util/prompter.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <optional>

namespace kita {

namespace {

QString text(const QueryResult &r, int row, const char *column)
{
    return r.value(row, QString::fromLatin1(column)).toString().trimmed();
}

QString joined(const QStringList &parts, const QString &sep)
{
    QStringList kept;
    for (const QString &p : parts)
        if (!p.trimmed().isEmpty())
            kept << p.trimmed();
    return kept.join(sep);
}

// The text of a code in a definitions table; "" when it has none, nothing when the table
// cannot be read (told by the reader): an unread text is not an empty one.
std::optional<QString> definition(const char *dataId, const char *table, const QString &code)
{
    if (code.trimmed().isEmpty())
        return QString();
    QueryResult r;
    const ReadOutcome read = readDataRows(
        QString::fromLatin1(dataId),
        QStringLiteral("%d\\") + QString::fromLatin1(table) + QStringLiteral(" x"), QStringLiteral("x.bez"),
        QStringLiteral("x.id = ?"), {Value(code.trimmed())}, QString(), r);
    if (read == ReadOutcome::Failed)
        return std::nullopt;
    if (read != ReadOutcome::Rows || r.isEmpty())
        return QString();
    return r.first().toString().trimmed();
}

DataObject &fresh(const char *name, std::initializer_list<const char *> fields)
{
    DataObject &o = globals().createObject(QString::fromLatin1(name));
    for (const char *f : fields)
        o.addProperty(QString::fromLatin1(f), QString());
    return o;
}

void put(const char *object, const char *field, const Value &v)
{
    if (DataObject *o = globals().object(QString::fromLatin1(object)))
        o->setProperty(QString::fromLatin1(field), v);
}

// The name of a facility type letter; "" for any other.
QString einrichtungsartBez(const QString &code)
{
    static const QHash<QString, QString> names{
        {QStringLiteral("K"), QStringLiteral("Kinderkrippe")},
        {QStringLiteral("G"), QStringLiteral("Kindergarten")},
        {QStringLiteral("H"), QStringLiteral("Hort")},
        {QStringLiteral("S"), QStringLiteral("Haus für Kinder")},
        {QStringLiteral("N"), QStringLiteral("Netz für Kinder")},
        {QStringLiteral("V"), QStringLiteral("Vorschulkindergarten")},
        {QStringLiteral("M"), QStringLiteral("Mittagsbetreuung")},
        {QStringLiteral("P"), QStringLiteral("Kooperative Ganztagesbetreuung")}};
    return names.value(code.trimmed().toUpper());
}

// The staffing class of a qualification letter; "" for one outside the classes.
QString personalKlasse(const QString &qualifik)
{
    static const QHash<QString, QString> names{{QStringLiteral("F"), QStringLiteral("Fachkraft")},
                                               {QStringLiteral("E"), QStringLiteral("Ergänzungskraft")},
                                               {QStringLiteral("Z"), QStringLiteral("Zusatzkraft")},
                                               {QStringLiteral("S"), QStringLiteral("Schwerpunktkraft")},
                                               {QStringLiteral("A"), QStringLiteral("Assistenzkraft")}};
    return names.value(getAnstellFEZ(qualifik));
}

// The text of a code of a code list; "" for an empty or unknown code.
QString codeText(const CodeList &list, const QString &code)
{
    const QString c = code.trimmed();
    for (const auto &entry : list)
        if (!c.isEmpty() && entry.first == c)
            return entry.second;
    return QString();
}

// The row of a client or client area; empty when there is none.
QueryResult clientRow(qint64 mannr)
{
    return systemRows(QStringLiteral("sysman"), QStringLiteral(" WHERE mannr = ?"), {Value(mannr)});
}

QString clientText(const QueryResult &r, const char *column)
{
    const Value v = r.valueOr(0, QString::fromLatin1(column));
    return v.isNull() ? QString() : v.toString().trimmed();
}

// The facility type letter of a client area; the active client's own when the area is
// empty, the client itself, or has no type of its own.
QString bereichsArt(qint64 mbnr, const QString &ownArt)
{
    if (mbnr <= 0 || mbnr == appContext().clientNumber())
        return ownArt;
    const QString art = clientText(clientRow(mbnr), "einrart");
    return art.isEmpty() ? ownArt : art;
}

void emptyEmployment()
{
    for (const char *f : {"anstellungvon", "anstellungbis"})
        put("an", f, Value(QDate()));
    for (const char *f : {"arbeitszeit", "arbeitszeitfoerderung"})
        put("an", f, Value(0.0));
    for (const char *f : {"bereich", "anstellungals", "taetigals", "vertragsart"})
        put("an", f, Value(QString()));
}

} // namespace

const QStringList &staffExportObjects()
{
    static const QStringList objects{QStringLiteral("ad"), QStringLiteral("mi"), QStringLiteral("an"),
                                     QStringLiteral("ma"), QStringLiteral("mb")};
    return objects;
}

boPersonalExporter::boPersonalExporter()
    : cexportdest(contextText(exchangeSettingDefs().personaldestination).trimmed())
{
}
boPersonalExporter::~boPersonalExporter() = default;

bool boPersonalExporter::exportpersonal(const QString &cExpId, const QDate &dVon, const QDate &dBis,
                                        bool lAllMan, bool lDateiJeMandant, qint64 nManGroupNr)
{
    nexportcount = 0;
    m_staffunread = false;
    aexportfiles.clear();
    ddatumvon = dVon.isValid() ? dVon : appContext().today();
    ddatumbis = dBis.isValid() ? dBis : ddatumvon;
    lallman = lAllMan;
    ldateijemandant = lDateiJeMandant;
    nmangroupnr = nManGroupNr > 0 ? nManGroupNr : boClientGroupNumber();
    if (!dstichtag.isValid())
        dstichtag = appContext().today();
    if (cExpId.trimmed().isEmpty() || !initexport(cExpId))
        return false;
    if (!lallman)
        return singleexport();
    return ldateijemandant ? batchsingleexport() : batchexport();
}

bool boPersonalExporter::initexport(const QString &cExpId)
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

bool boPersonalExporter::getpersonaldaten()
{
    m_personal.clear();
    QueryResult r;
    if (readDataRows(
            QStringLiteral("mi"), QStringLiteral("%d\\mitarb m JOIN %d\\adressen a ON a.adrnr = m.adrnr"),
            QStringLiteral("m.adrnr"),
            QStringLiteral("m.eintrdatum IS NOT NULL AND m.eintrdatum <> '' AND m.eintrdatum <= ? AND "
                           "(m.austrdat IS NULL OR m.austrdat = '' OR m.austrdat >= ?)"),
            {Value(ddatumbis), Value(ddatumvon)}, QStringLiteral("a.fname"), r) == ReadOutcome::Failed) {
        m_staffunread = true;
        return false;
    }
    for (int i = 0; i < r.size(); ++i)
        m_personal << r.value(i, QStringLiteral("adrnr")).toInt();
    npersonalcount = int(m_personal.size());
    return npersonalcount > 0;
}

int boPersonalExporter::writepersonaldaten()
{
    createStdDataObjects();
    const QueryResult client = clientRow(appContext().clientNumber());
    const QString ownArt = clientText(client, "einrart");
    if (DataObject *ma = globals().object(QStringLiteral("ma"))) {
        qint64 plaetze = 0;
        for (const char *f : {"plallg", "plregel", "plinteg", "plschueler", "pludrei"})
            plaetze += client.valueOr(0, QString::fromLatin1(f)).toInt();
        const auto add = [ma](const QString &field, const Value &v) {
            if (!ma->setProperty(field, v))
                ma->addProperty(field, v);
        };
        add(QStringLiteral("einrartbez"), Value(einrichtungsartBez(ownArt)));
        add(QStringLiteral("plaetze"), Value(plaetze));
    }
    fresh("ad", {"adrnr",  "anrede",    "name",      "vorname",   "titel",
                 "vname",  "strasse",   "plz",       "wohnort",   "ortsteil",
                 "plzort", "anschrift", "telefon",   "teldienst", "telmobil",
                 "email",  "gebdatum",  "staatsang", "doppstaat", "staatsangehoerigkeiten",
                 "konfess"});
    fresh("mi", {"mabid", "personalid", "beruf", "funktion", "eintrdatum", "austrdatum", "fuehrzeugn",
                 "ausbildungsabschluss", "ausbildung", "stellung"});
    fresh("an", {"anstellungvon", "anstellungbis", "arbeitszeit", "arbeitszeitfoerderung", "bereich",
                 "anstellungals", "taetigals", "vertragsart"});
    int written = 0;
    for (const qint64 adrnr : std::as_const(m_personal)) {
        QueryResult p;
        const ReadOutcome person = readDataRows(
            QStringLiteral("mi"), QStringLiteral("%d\\mitarb m JOIN %d\\adressen a ON a.adrnr = m.adrnr"),
            QStringLiteral("m.*, a.anrede, a.name, a.vorname, a.titel, a.strasse, a.lkz, a.plz, "
                           "a.wohnort, a.ortsteil, a.telefon, a.telnum, a.email, a.gebdatum, "
                           "a.staatsang, a.doppstaat, a.konfess, a.beruf"),
            QStringLiteral("m.adrnr = ?"), {Value(adrnr)}, QString(), p);
        if (person == ReadOutcome::Failed) {
            m_staffunread = true;
            break;
        }
        if (person != ReadOutcome::Rows)
            continue; // gone since the staff were read

        const QDate eintritt = p.value(0, QStringLiteral("eintrdatum")).toDate();
        const QDate austritt = p.value(0, QStringLiteral("austrdat")).toDate();
        const QDate stichtag = austritt.isValid() && austritt < dstichtag   ? austritt
                               : eintritt.isValid() && eintritt > dstichtag ? eintritt
                                                                            : dstichtag;
        put("ad", "adrnr", Value(adrnr));
        for (const char *f : {"anrede", "name", "vorname", "titel", "strasse", "plz", "wohnort", "ortsteil",
                              "telefon", "email"})
            put("ad", f, Value(text(p, 0, f)));
        put("ad", "vname",
            Value(joined({text(p, 0, "titel"), text(p, 0, "vorname"), text(p, 0, "name")}, " ")));
        const QString lkz = text(p, 0, "lkz");
        const QString plzort = (lkz.isEmpty() || lkz == u"D" ? QString() : lkz + u'-') +
                               joined({text(p, 0, "plz"), text(p, 0, "wohnort")}, QStringLiteral(" "));
        put("ad", "plzort", Value(plzort));
        put("ad", "anschrift", Value(joined({text(p, 0, "strasse"), plzort}, QStringLiteral(", "))));
        const QStringList tel = p.value(0, QStringLiteral("telnum")).toString().split(u'|');
        put("ad", "teldienst", Value(tel.value(0).trimmed()));
        put("ad", "telmobil", Value(tel.value(1).trimmed()));
        put("ad", "gebdatum", p.value(0, QStringLiteral("gebdatum")));
        const std::optional<QString> sa = definition("st", "stangeh", text(p, 0, "staatsang"));
        const std::optional<QString> ds = definition("st", "stangeh", text(p, 0, "doppstaat"));
        const std::optional<QString> konfess = definition("ko", "konfess", text(p, 0, "konfess"));
        if (!sa || !ds || !konfess) {
            // Not read, the nationality or confession is not none: no file without it.
            m_staffunread = true;
            break;
        }
        put("ad", "staatsang", Value(*sa));
        put("ad", "doppstaat", Value(*ds));
        put("ad", "staatsangehoerigkeiten", Value(joined({*sa, *ds}, QStringLiteral(", "))));
        put("ad", "konfess", Value(*konfess));
        put("mi", "mabid", Value(text(p, 0, "mabid")));
        put("mi", "personalid", Value(text(p, 0, "persid")));
        put("mi", "beruf", Value(text(p, 0, "beruf")));
        put("mi", "funktion", Value(text(p, 0, "funktion")));
        put("mi", "eintrdatum", Value(eintritt));
        put("mi", "austrdatum", Value(austritt));
        put("mi", "fuehrzeugn", p.value(0, QStringLiteral("fuehrzeugn")));
        put("mi", "ausbildungsabschluss", Value(text(p, 0, "ausbabschl")));
        put("mi", "ausbildung", Value(codeText(ausbildungen(), text(p, 0, "ausbildung"))));
        put("mi", "stellung", p.value(0, QStringLiteral("stellung")));

        emptyEmployment();
        QueryResult a;
        const ReadOutcome employed =
            readDataRows(QStringLiteral("an"), QStringLiteral("%d\\anstell a"), QStringLiteral("a.*"),
                         QStringLiteral("a.adrnr = ? AND a.beginndat <= ? AND "
                                        "(a.enddat IS NULL OR a.enddat = '' OR a.enddat >= ?)"),
                         {Value(adrnr), Value(stichtag), Value(stichtag)}, QStringLiteral("a.beginndat"), a);
        if (employed == ReadOutcome::Failed) {
            // Not read, the person is not without employment.
            m_staffunread = true;
            break;
        }
        if (employed == ReadOutcome::Rows && !a.isEmpty()) {
            put("an", "anstellungvon", a.value(0, QStringLiteral("beginndat")));
            put("an", "anstellungbis", a.value(0, QStringLiteral("enddat")));
            const double std = a.value(0, QStringLiteral("arbzeit")).toDouble();
            const double stdb = a.value(0, QStringLiteral("arbzeitb")).toDouble();
            put("an", "arbeitszeit", Value(std));
            put("an", "arbeitszeitfoerderung", Value(stdb > 0 ? stdb : std));
            put("an", "anstellungals",
                Value(definition("qu", "qualifik", text(a, 0, "qualifik")).value_or(QString())));
            const bool leitung = text(a, 0, "arbbereich") == u"04" || text(a, 0, "arbbereic2") == u"04" ||
                                 text(p, 0, "funktion") == u"Leitung";
            put("an", "taetigals",
                Value(leitung ? QStringLiteral("Leitung") : personalKlasse(text(a, 0, "qualifik"))));
            put("an", "bereich",
                Value(einrichtungsartBez(bereichsArt(a.value(0, QStringLiteral("mbnr1")).toInt(), ownArt))));
            const QString art = text(a, 0, "vertragart");
            put("an", "vertragsart",
                Value(art == u"b"   ? QStringLiteral("befristet")
                      : art == u"u" ? QStringLiteral("unbefristet")
                                    : QString()));
        }
        QStringList values;
        for (const QString &acc : std::as_const(m_def.accessors))
            values << exportFieldValue(acc, staffExportObjects());
        m_out->writeLine(values);
        ++written;
        prompter().statusText(m_progress + u'\n' + QString::number(written) + QStringLiteral(" von ") +
                              QString::number(npersonalcount) + QStringLiteral(" Personen exportiert"));
    }
    for (const char *o : {"ad", "mi", "an"})
        globals().releaseObject(QString::fromLatin1(o));
    removeStdDataObjects();
    return written;
}

bool boPersonalExporter::openexport()
{
    cexportfile = QDir(cexportpath).filePath(exportFileName(m_def.outfile, m_def.format));
    m_out = std::make_unique<ExportFileWriter>(m_def);
    m_out->ansi = m_def.options.contains(QStringLiteral("ANSI")) && m_def.format == u"CSV";
    if (!m_out->open(cexportfile))
        return false;
    prompter().statusOpen(QStringLiteral("Personaldaten exportieren"),
                          QStringLiteral("Daten werden aufbereitet"));
    return true;
}

bool boPersonalExporter::giveupexport()
{
    prompter().statusClose();
    m_out.reset();
    nexportcount = 0;
    return false;
}

bool boPersonalExporter::closeexport()
{
    prompter().statusClose();
    const bool ok = m_out && m_out->close();
    if (ok && QFileInfo::exists(cexportfile))
        aexportfiles << cexportfile;
    return ok;
}

void boPersonalExporter::finalmessage(bool batch)
{
    if (nexportcount == 0) {
        MsgInfo(QStringLiteral("Es konnten keine Personen ausgegeben werden!"));
        return;
    }
    const QString counts = batch ? QString::number(nmancount) + QStringLiteral(" Einrichtungen / ") +
                                       QString::number(nexportcount) + QStringLiteral(" Personen exportiert")
                                 : QString::number(nexportcount) + QStringLiteral(" Personen exportiert");
    QString text =
        batch ? QString::number(nmancount) + QStringLiteral(" Einrichtungen exportiert\n") : QString();
    text += QString::number(nexportcount) + QStringLiteral(" Personen exportiert\n\nDatei: ") + cexportfile;
    // With one file per client every client's file goes to the destination, not the last alone.
    offerExportUpload(cexportdest, counts, text, cexportfile,
                      ldateijemandant && !aexportfiles.isEmpty() ? aexportfiles : QStringList{cexportfile});
}

bool boPersonalExporter::sendfile()
{
    return sendExportFiles(
        cexportdest, ldateijemandant && !aexportfiles.isEmpty() ? aexportfiles : QStringList{cexportfile});
}

bool boPersonalExporter::singleexport()
{
    if (!getpersonaldaten()) {
        // A failure to read them was told by the reader: they are not none.
        if (!m_staffunread)
            MsgInfo(QStringLiteral("Es konnten keine Personen eingelesen werden!"));
        return false;
    }
    if (!openexport())
        return false;
    m_progress =
        QStringLiteral("Personal der Einrichtung ") + exportClientName() + QStringLiteral(" exportieren.");
    nexportcount = writepersonaldaten();
    if (m_staffunread)
        return giveupexport();
    if (!closeexport())
        return false;
    finalmessage(false);
    return nexportcount > 0;
}

bool boPersonalExporter::batchexport()
{
    if (!forEachGroupClient(
            nmangroupnr, nmancount, [this] { return openexport(); },
            [this](const QString &progress) {
                if (m_staffunread)
                    return; // told once; the file is given up below
                m_progress = progress;
                if (getpersonaldaten())
                    nexportcount += writepersonaldaten();
            }))
        return false;
    // A file lacking a facility's staff would pass for the group's.
    if (m_staffunread)
        return giveupexport();
    if (!closeexport())
        return false;
    finalmessage(true);
    return nexportcount > 0;
}

bool boPersonalExporter::batchsingleexport()
{
    // One file per client under one name would leave only the last client's file.
    if (!exportNameHasClient(m_def.outfile, m_def.format)) {
        MsgErr(QStringLiteral("Für eine Datei je Mandant muss der Dateiname des Exports den Mandanten "
                              "enthalten (EXTMANID, EINRNR oder EINRICHTUNG)!"));
        return false;
    }
    if (!forEachGroupClient(
            nmangroupnr, nmancount, [] { return true; },
            [this](const QString &progress) {
                if (m_staffunread)
                    return; // told once
                m_progress = progress;
                if (!openexport())
                    return;
                if (getpersonaldaten())
                    nexportcount += writepersonaldaten();
                if (m_staffunread)
                    giveupexport();
                else
                    closeexport();
            }))
        return false;
    // The files of the clients before stand whole, but the run is not done: not offered as such.
    if (m_staffunread)
        return false;
    finalmessage(true);
    return nexportcount > 0;
}

} // namespace kita
