/*
 * Exports the absences of a period as text lines and records what was sent, so that a later run
 * sends only new, changed or deleted ones. export_ leads the run: it checks the folder, lets the
 * subclass choose the kinds, reads the absences in state n, c or d and has writeExportSatz add
 * their lines to m_lines. A changed or deleted absence is first cancelled with the values kept in
 * oldterm. finish then stores the new states and the file together, and endLog writes the protocol
 * whether or not that worked. Subclasses supply the kind table, the line layout and the reason for
 * a skip.
 */
#include "exports/absenceexport.h"

#include "data/connection.h"
#include "data/datareader.h"
#include "data/odbc.h"
#include "data/session.h"
#include "exports/exchangesettings.h"
#include "exports/exportfiles.h"
#include "io/fileplacement.h"
#include "io/logfile.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/paths.h"
#include "util/prompter.h"

#include <QDir>
#include <QFileInfo>

namespace kita {

namespace {

QString ymd(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QString();
}

// Counterpart of ymd: an empty or wrongly sized text gives a null date, so a missing date survives
// being stored in an old term and read back.
QDate fromYmd(const QString &s)
{
    const QString t = s.trimmed();
    return t.size() == 8 ? QDate::fromString(t, QStringLiteral("yyyyMMdd")) : QDate();
}

// The leading whole number of a text, 0 without one.
qint64 leadingNumber(const QString &s)
{
    const QString t = s.trimmed();
    qsizetype n = 0;
    // isDigit also accepts the digits of other scripts, which toLongLong does not read; the limit
    // of 128 keeps to 0-9. "0042x" gives 42.
    while (n < t.size() && t.at(n).isDigit() && t.at(n).unicode() < 128)
        ++n;
    return n ? t.left(n).toLongLong() : 0;
}

// The singular text brings its own line break, the plural gets break and number here: 3 gives
// "<br>3 Fehlzeiten wurden geändert".
QString countText(int n, const QString &one, const QString &many)
{
    return n == 1 ? one : QStringLiteral("<br>") + QString::number(n) + many;
}

} // namespace

// ---------------------------------------------------------------- kinds

void AbsenceKindTable::initFZIDs(int max)
{
    // Has to run before the first addFZID: it drops the old rows and sets the limit beyond which
    // further rows are ignored.
    m_rows.clear();
    m_max = qMax(0, max);
}

void AbsenceKindTable::addFZID(const QString &intern, const QString &code, const QString &text)
{
    const QString i = intern.trimmed(), c = code.trimmed();
    // A row lacking its internal kind or its code is dropped without a message and does not use up
    // the limit.
    if (i.isEmpty() || c.isEmpty() || m_rows.size() >= m_max)
        return;
    m_rows << AbsenceKind{i, c, text.trimmed()};
}

bool AbsenceKindTable::readFZArten()
{
    // Empties the table first, so that a missing connection or table, or a failed query, returns
    // false with no rows left over from another source.
    initFZIDs(1);
    Connection *c = systemConnection();
    const QString schema = QString::fromLatin1(Session::kSystemSchema);
    QueryResult r;
    // The order matters: several codes may share a parentid, and getExternFZID takes the first, so
    // the row with the highest vip becomes the default code of its kind.
    if (c && c->tableExists(QStringLiteral("trmsubt"), schema) &&
        c->query(QStringLiteral("SELECT parentid, id, bez FROM ") + schema +
                     QStringLiteral(".trmsubt ORDER BY vip DESC, bez"),
                 {}, r)) {
        initFZIDs(r.size());
        for (const auto &row : r.rows)
            addFZID(row.value(0).toString(), row.value(1).toString(), row.value(2).toString());
    }
    return !m_rows.isEmpty();
}

QString AbsenceKindTable::getExternFZID(const QString &intern, const QString &subtype) const
{
    // A subtype is itself the external code and wins without a look at the table. With the
    // built-in rows, kind "K" with subtype "20" gives "20", and "K" alone gives "07", the first
    // row of that kind. An unknown kind gives "".
    if (!subtype.trimmed().isEmpty())
        return subtype.trimmed();
    if (intern.isEmpty())
        return QString();
    for (const AbsenceKind &k : m_rows)
        if (k.intern == intern)
            return k.code;
    return QString();
}

QString AbsenceKindTable::getInternFZID(const QString &code) const
{
    for (const AbsenceKind &k : m_rows)
        if (k.code == code)
            return k.intern;
    return QString();
}

QString AbsenceKindTable::getFZBez(const QString &key, bool ext) const
{
    // Codes and kinds share one search, told apart by ext. Where a kind has several rows the first
    // text is returned: "U" gives "Urlaub MJ" with the built-in rows.
    for (const AbsenceKind &k : m_rows)
        if ((ext ? k.code : k.intern) == key)
            return k.text;
    return QString();
}

bool AbsenceKindTable::isValidFZID(const QString &intern) const
{
    for (const AbsenceKind &k : m_rows)
        if (k.intern == intern)
            return true;
    return false;
}

QStringList AbsenceKindTable::kinds() const
{
    // Each kind once, in table order, since each becomes a condition of the query: the 13 built-in
    // rows give 9 kinds.
    QStringList out;
    for (const AbsenceKind &k : m_rows)
        if (!out.contains(k.intern))
            out << k.intern;
    return out;
}

// ---------------------------------------------------------------- exported state

QString absenceOldTerm(const QDate &begin, const QDate &end, const QString &typ, const QString &subtype)
{
    // Holds four items in fixed order, for example "20240102;20240105;U;05". absenceFromOldTerm
    // reads them by position, so the two have to change together.
    return QStringList{ymd(begin), ymd(end), typ.trimmed(), subtype.trimmed()}.join(u';');
}

AbsenceRecord absenceFromOldTerm(const QString &oldterm)
{
    const QStringList items = oldterm.split(u';');
    // A short or empty old term yields empty items, hence null dates, instead of an access beyond
    // the list.
    const auto item = [&](int i) { return i < items.size() ? items.at(i).trimmed() : QString(); };
    AbsenceRecord r;
    r.begin = fromYmd(item(0));
    r.end = fromYmd(item(1));
    r.typ = item(2);
    r.subtype = item(3);
    return r;
}

// ---------------------------------------------------------------- base

xBaseCSVFZExportP::~xBaseCSVFZExportP() = default;

bool xBaseCSVFZExportP::initExportVerzeichnis()
{
    const QString path = contextText(exchangeSettingDefs().fehlzeitenpfad).trimmed();
    if (path.isEmpty() || !QFileInfo(path).isDir()) {
        MsgErr(QStringLiteral("Der Zielpfad für den Datenexport ist nicht angegeben!"));
        return false;
    }
    // File names are appended to this path without a separator, so the code relies on validatePath
    // for the closing one.
    cexpdestpath = validatePath(path);
    return true;
}

bool xBaseCSVFZExportP::readFehlzeiten(QList<AbsenceRecord> &out) const
{
    out.clear();
    const QStringList kinds = afzid.kinds();
    // Without kinds the condition below would contain an empty pair of brackets, which is no valid
    // SQL.
    if (kinds.isEmpty())
        return false;
    // Every kind and state travels as a bound value: the kinds come from a table and an
    // ini file that users edit.
    QStringList typeItems;
    // The values have to follow the question marks of the condition: four dates, then the kinds,
    // then the three states. An absence counts when it begins within the period, or began earlier
    // and ends on or after its first day: for May, 28 April to 2 May is included.
    Params params{Value(dexportbeg), Value(dexportend), Value(dexportbeg), Value(dexportbeg)};
    for (const QString &k : kinds) {
        typeItems << QStringLiteral("t.typ = ?");
        params << Value(k);
    }
    // New, changed and deleted. Absences already sent carry x or g and are therefore not read
    // again.
    params << Value(QStringLiteral("n")) << Value(QStringLiteral("c")) << Value(QStringLiteral("d"));
    const QString where =
        QStringLiteral(
            "((t.beginndat >= ? AND t.beginndat <= ?) OR (t.beginndat < ? AND t.enddat >= ?)) AND (") +
        typeItems.join(QStringLiteral(" OR ")) +
        QStringLiteral(") AND (t.expstatus = ? OR t.expstatus = ? OR t.expstatus = ?) AND t.adrnr > 0");
    QueryResult r;
    // Both joins are inner, so an absence without its address or staff row is not read. Sorting by
    // state puts c and d before n, which places the cancelling lines ahead of the new entries in
    // the file. The loop below takes the columns by position, so the field list and its indexes
    // belong together.
    if (readDataRows(
            QStringLiteral("te"),
            QStringLiteral("%d\\termin t JOIN %d\\adressen a ON a.adrnr = t.adrnr AND a.mnr = t.mnr "
                           "JOIN %d\\mitarb m ON m.adrnr = t.adrnr AND m.mnr = t.mnr"),
            QStringLiteral("t.termid, t.beginndat, t.enddat, t.typ, t.subtyp, t.expstatus, t.oldterm, "
                           "m.persid"),
            where, params, QStringLiteral("t.expstatus, t.beginndat, t.termid"), r) != ReadOutcome::Rows)
        return false;
    for (const auto &row : r.rows) {
        AbsenceRecord a;
        a.termid = row.value(0).toInt();
        a.begin = row.value(1).toDate();
        a.end = row.value(2).toDate();
        a.typ = row.value(3).toString().trimmed();
        a.subtype = row.value(4).toString().trimmed();
        a.state = row.value(5).toString().trimmed();
        a.oldterm = row.value(6).toString().trimmed();
        a.persid = row.value(7).toString().trimmed();
        out << a;
    }
    return !out.isEmpty();
}

QString xBaseCSVFZExportP::skipReason(const QString &persid) const
{
    return QStringLiteral("Die Personalnummer '") + persid + QStringLiteral("' ist ungültig");
}

void xBaseCSVFZExportP::addLog(const QString &text)
{
    m_protocol << text + QStringLiteral("<br>");
}

QString xBaseCSVFZExportP::uniqueName(const QString &base, const QString &ext) const
{
    // The names have minute resolution; a second run in the same minute must not
    // replace a file whose records are already marked exported.
    QString name = base + ext;
    // The first name has no number and the next is "-2", then "-3", until one is free in the
    // target folder.
    for (int n = 2; QFileInfo::exists(cexpdestpath + name); ++n)
        name = base + u'-' + QString::number(n) + ext;
    return name;
}

bool xBaseCSVFZExportP::export_(const QDate &begin, const QDate &end)
{
    // Kept in members because readFehlzeiten takes the period from there.
    dexportbeg = begin;
    dexportend = end;
    if (!initExportVerzeichnis()) {
        MsgInfo(QStringLiteral("Es wurden keine Daten zum Export von Fehlzeiten gefunden!"));
        return false;
    }
    if (!chooseKinds())
        return false;

    // One instant serves the log's name, the export file's name and the log's heading, so they
    // agree even when the run passes into the next minute.
    m_started = appContext().now();
    nfzcount = nfzaddcount = nfzupdatecount = nfzdeletecount = 0;
    m_lines.clear();
    m_protocol.clear();
    const QString stamp = m_started.toString(QStringLiteral("yyyyMMdd-HHmm"));
    clogfile = cexpdestpath + uniqueName(QStringLiteral("export-") + stamp, QStringLiteral(".htm"));
    prompter().statusOpen(QStringLiteral("Fehlzeiten für KVZ exportieren"), QString());

    QList<AbsenceRecord> absences, marked;
    // The result is not needed: with an empty list nothing gets marked, finish is not called and
    // the log says that nothing was exported.
    readFehlzeiten(absences);
    for (AbsenceRecord a : std::as_const(absences)) {
        // Remembers where this absence's lines begin. If the cancelling line succeeds and the new
        // one is then refused, both have to go, or the receiver would lose the old entry without a
        // replacement.
        const int before = int(m_lines.size());
        bool written = true;
        // A new absence gives one line, a deleted one only its cancellation, a changed one both.
        // The cancellation uses the old values, as those are what the receiver holds.
        if (a.state == u"d" || a.state == u"c") {
            const AbsenceRecord old = absenceFromOldTerm(a.oldterm);
            written = writeExportSatz(true, a.persid, old.begin, old.end, old.typ, old.subtype);
        }
        if (written && a.state != u"d")
            written = writeExportSatz(false, a.persid, a.begin, a.end, a.typ, a.subtype);
        if (!written) {
            // Nothing of the absence goes out and it keeps its state for a later run.
            m_lines = m_lines.mid(0, before);
            addLog(skipReason(a.persid) + QStringLiteral(": die Fehlzeit vom ") +
                   a.begin.toString(QStringLiteral("dd.MM.yyyy")) +
                   QStringLiteral(" wurde nicht exportiert."));
            continue;
        }
        if (a.state == u"d") {
            ++nfzdeletecount;
            a.state = QStringLiteral("g");
        } else {
            // Counted before the state is overwritten, because the choice between changed and new
            // rests on it.
            a.state == u"c" ? ++nfzupdatecount : ++nfzaddcount;
            a.state = QStringLiteral("x");
            // What goes out now becomes the old term, from which a later change or deletion builds
            // its cancelling line.
            a.oldterm = absenceOldTerm(a.begin, a.end, a.typ, a.subtype);
        }
        // Counts lines, so a changed absence adds two here but one to nfzupdatecount.
        nfzcount = int(m_lines.size());
        marked << a;
        if (marked.size() % 10 == 0)
            prompter().statusText(QStringLiteral("Datensätze ausgegeben\r") + QString::number(nfzcount) +
                                  QStringLiteral(" Fehlzeiten exportiert"));
    }
    // With nothing marked, finish is not called and no empty file appears. After a failure the
    // counters return to zero, because endLog derives its text from them; it runs in both cases
    // and closes the status display opened above.
    const bool ok = !marked.isEmpty() && finish(marked);
    if (!ok)
        nfzcount = nfzaddcount = nfzupdatecount = nfzdeletecount = 0;
    endLog();
    return ok;
}

bool xBaseCSVFZExportP::finish(const QList<AbsenceRecord> &marked)
{
    cexpfile = uniqueName(QStringLiteral("Fehlzeiten-") + m_started.toString(QStringLiteral("yyyyMMdd-HHmm")),
                          fileExtension());
    const QString path = cexpdestpath + cexpfile;
    QStringList refused;
    // Encoded before the transaction opens, so that a refused character ends the run while the
    // states are still untouched.
    const QByteArray bytes = exportfiles::ansiLines(m_lines, &refused);
    if (!refused.isEmpty())
        return exportfiles::refuseCharacters(refused);

    Connection *c = tableConnection(QStringLiteral("termin"));
    if (!c) {
        MsgErr(QStringLiteral("Die Fehlzeiten konnten nicht gelesen werden!"));
        return false;
    }
    // The states change with the file: when it cannot be put in place nothing is marked.
    Transaction t(*c, Connection::TransactionMode::Immediate);
    const QString sql = QStringLiteral("UPDATE ") + tableRef(QStringLiteral("termin")) +
                        QStringLiteral(" SET expstatus = ?, oldterm = ? WHERE termid = ?");
    for (const AbsenceRecord &a : marked) {
        Params p{Value(a.state), Value(a.oldterm), Value(a.termid)};
        // Called once p holds the statement's own three values, because the filter's text is
        // appended behind the termid condition.
        const QString filter = serverClientFilter(QStringLiteral("termin"), p);
        // Tested on every pass, so that no update runs outside a transaction. Returning here skips
        // the commit, and the absences stay due for the next run.
        if (!t.isActive() || !c->exec(sql + filter, p)) {
            MsgErr(QStringLiteral("Der Exportstatus der Fehlzeiten konnte nicht gespeichert werden!\r") +
                   c->lastError());
            return false;
        }
    }
    const QString failure =
        QStringLiteral("Datei ") + path + QStringLiteral("\rkonnte nicht erzeugt werden!");
    // Written and synced under a temporary name first; it takes its name only once the
    // states are committed, as every run's files do.
    FilePlacementScope files;
    if (!exportfiles::place({{path, bytes, failure}}))
        return false;
    if (!t.commit()) {
        // The states were not saved, so the file must not appear either; otherwise the next run
        // would send the same absences again.
        files.discard();
        MsgErr(QStringLiteral("Der Exportstatus der Fehlzeiten konnte nicht gespeichert werden!\r") +
               c->lastError());
        return false;
    }
    if (!files.place()) {
        MsgErr(files.failure());
        return false;
    }
    addLog(QStringLiteral("<br>Datei '") + path + QStringLiteral("' verarbeitet."));
    return true;
}

void xBaseCSVFZExportP::endLog()
{
    prompter().statusClose();
    // Zero stands both for a run that found nothing and for one whose finish failed.
    if (nfzcount == 0)
        m_protocol << QStringLiteral("<br><b>Es konnten keine Fehlzeiten exportiert werden!</b>");
    else if (nfzcount == 1)
        m_protocol << QStringLiteral("<br><b>Es wurde eine Fehlzeit exportiert!</b>");
    else
        m_protocol << QStringLiteral("<br><b>Es wurden ") + QString::number(nfzcount) +
                          QStringLiteral(" Fehlzeiten exportiert!</b>");
    if (nfzcount > 0) {
        if (nfzupdatecount > 0)
            m_protocol << countText(nfzupdatecount, QStringLiteral("<br>Eine Fehlzeit wurde geändert"),
                                    QStringLiteral(" Fehlzeiten wurden geändert"));
        if (nfzaddcount > 0)
            m_protocol << countText(nfzaddcount, QStringLiteral("<br>Eine Fehlzeit wurde neu angelegt"),
                                    QStringLiteral(" Fehlzeiten wurden neu angelegt"));
        if (nfzdeletecount > 0)
            m_protocol << countText(nfzdeletecount, QStringLiteral("<br>Eine Fehlzeit wurde entfernt"),
                                    QStringLiteral(" Fehlzeiten wurden entfernt"));
    }
    xlogfile log;
    log.starthtml(clogfile, QStringLiteral("Informationen zum Datenexport vom ") +
                                m_started.toString(QStringLiteral("dd.MM.yyyy HH:mm")));
    for (const QString &line : std::as_const(m_protocol))
        log.add(line);
    log.closelogandview(appContext().silent());
}

// ---------------------------------------------------------------- KVZ and LOGA

void diCSVFehlzeitenKVZ::setFZArten()
{
    // Three sources in falling priority: the table, the ini file, the built-in rows. Each begins
    // with initFZIDs, so rows of two sources do not mix.
    if (!afzid.readFZArten() && !setVarFZArten())
        setStdFZArten();
}

bool diCSVFehlzeitenKVZ::setVarFZArten()
{
    afzid.initFZIDs(20);
    const IniProfile &ini = appContext().ini(IniScope::System);
    // Gaps in the numbering are allowed: an empty entry is passed over and the search goes on up
    // to 20.
    for (int n = 1; n <= 20 && afzid.count() < 20; ++n) {
        const QString value =
            IniRows(ini).text(exchangeSettingDefs().fzid.keyed(QString::number(n))).trimmed();
        if (value.isEmpty())
            continue;
        // An entry reads kind, code, text, as in "K-07-Krank". A hyphen in the text cuts it: of
        // "U-11-Urlaub-alt" only "Urlaub" remains. An entry without a code is dropped by addFZID.
        const QStringList items = value.split(u'-');
        afzid.addFZID(items.value(0), items.value(1), items.value(2));
    }
    return afzid.count() > 0;
}

void diCSVFehlzeitenKVZ::setStdFZArten()
{
    // The order decides the default code of a kind with several rows: U gives 05, K 07, G 13 and S
    // 14 when the absence has no subtype.
    static const char *const rows[][3] = {
        {"U", "05", "Urlaub MJ"},        {"K", "07", "Krank"},
        {"M", "10", "Mutterschutz"},     {"U", "11", "Urlaub"},
        {"B", "12", "Beschäft. Verbot"}, {"G", "13", "bez. Freistellung"},
        {"S", "14", "Schule"},           {"G", "15", "unbez. Freistellung"},
        {"E", "16", "Kind krank"},       {"F", "17", "Fortbildung"},
        {"L", "19", "Gleittag"},         {"K", "20", "unbezahlt krank"},
        {"S", "22", "Elternzeit"},
    };
    // The limit has to match the number of rows above; addFZID would silently drop a row added
    // there without raising it.
    afzid.initFZIDs(13);
    for (const auto &r : rows)
        afzid.addFZID(QString::fromUtf8(r[0]), QString::fromUtf8(r[1]), QString::fromUtf8(r[2]));
}

QString diCSVFehlzeitenKVZ::getPersKey(const QString &persid) const
{
    // A staff number of three parts brings its own holding and customer: "12-345-0067" gives
    // "12;345;67". With any other number of parts the whole text is the number, leading zeros
    // included, and the preset holding and customer are used. If one of the three is empty the
    // result is "", which makes writeExportSatz refuse the absence.
    QString holding = cbestandsnr, customer = ckundennr, number = persid.trimmed();
    const QStringList items = persid.split(u'-');
    if (items.size() == 3) {
        holding = items.at(0).trimmed();
        customer = items.at(1).trimmed();
        number = QString::number(leadingNumber(items.at(2)));
    }
    if (holding.isEmpty() || customer.isEmpty() || number.isEmpty())
        return QString();
    return holding + u';' + customer + u';' + number;
}

bool diCSVFehlzeitenKVZ::chooseKinds()
{
    // Cannot fail, since the built-in rows fill the table when both other sources are empty.
    setFZArten();
    return true;
}

bool diCSVFehlzeitenKVZ::writeExportSatz(bool cancel, const QString &persid, const QDate &begin,
                                         const QDate &end, const QString &typ, const QString &subtype)
{
    const QString key = getPersKey(persid);
    if (key.isEmpty())
        return false;
    const auto date = [](const QDate &d) {
        return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
    };
    // The key already holds three fields. Code, begin and end follow, then three empty fields and
    // the mark: "12;345;67;07;02.01.2024;05.01.2024;;;;", the mark and a closing semicolon. An
    // invalid date leaves its field empty but keeps the place.
    m_lines << key + u';' + afzid.getExternFZID(typ, subtype) + u';' + date(begin) + u';' + date(end) +
                   QStringLiteral(";;;;") + mark(cancel) + u';';
    return true;
}

QString diCSVFehlzeitenKVZ::skipReason(const QString &persid) const
{
    return QStringLiteral("Die Personalnummer '") + persid +
           QStringLiteral("' enthält keine Bestands-, Kunden- und Personalnummer");
}

// ---------------------------------------------------------------- Fidelis

diCSVFehlzeitenFidelis::diCSVFehlzeitenFidelis()
{
    // Read once on construction for the client active at that moment. Only the part of fzspar
    // before the first semicolon counts: "0123;x" gives 123, which the record pads to "0123"
    // again.
    Connection *c = tableConnection(QStringLiteral("sysman"));
    const qint64 mannr = appContext().clientNumber();
    if (c && mannr > 0 && tablePresent(QStringLiteral("sysman"))) {
        const QString spar =
            c->selectValue(QStringLiteral("SELECT fzspar FROM ") + tableRef(QStringLiteral("sysman")) +
                               QStringLiteral(" WHERE mannr = ?"),
                           {Value(mannr)}, Value(QString()))
                .toString();
        nteilnehmernr = leadingNumber(spar.section(u';', 0, 0));
    }
}

bool diCSVFehlzeitenFidelis::chooseKinds()
{
    // Unlike the KVZ export there is no fallback to the ini file or built-in rows; the run ends
    // here, before a log is begun.
    if (afzid.readFZArten())
        return true;
    MsgErr(QStringLiteral("Es wurden keine Mappingtabelle für die Fehlzeiten gefunden!"));
    return false;
}

bool diCSVFehlzeitenFidelis::writeExportSatz(bool cancel, const QString &persid, const QDate &begin,
                                             const QDate &end, const QString &typ, const QString &subtype)
{
    // The record has fixed places: a value wider than its place would shift every field
    // behind it, so such an absence is not written.
    const QString id = persid.trimmed(), code = afzid.getExternFZID(typ, subtype);
    if (id.size() > 8 || code.size() > 2 || nteilnehmernr > 9999 || nteilnehmernr < 0)
        return false;
    // An invalid date becomes six blanks, so that the fields behind it stay in place.
    const auto date = [](const QDate &d) {
        return d.isValid() ? d.toString(QStringLiteral("ddMMyy")) : QString(6, u' ');
    };
    // The record is 77 characters wide: 3 and 1 for its type, 4 participant, 8 staff number, 26
    // blanks, twice 6 for the dates, 2 code, 1 zero, 20 blanks. Participant 123 with staff number
    // "67" starts a new entry as "33110123      67". Without an end the begin is repeated.
    const QString line = QStringLiteral("331") + (cancel ? u'3' : u'1') +
                         QStringLiteral("%1").arg(nteilnehmernr, 4, 10, QChar(u'0')) + id.rightJustified(8) +
                         QString(26, u' ') + date(begin) + date(end.isValid() ? end : begin) +
                         code.rightJustified(2) + u'0' + QString(20, u' ');
    m_lines << line;
    return true;
}

QString diCSVFehlzeitenFidelis::skipReason(const QString &persid) const
{
    // One text names every possible cause, because writeExportSatz reports only that it refused.
    return QStringLiteral("Die Personalnummer '") + persid +
           QStringLiteral("', die Teilnehmernummer oder der Fehlzeitcode ist zu lang");
}

// ---------------------------------------------------------------- entry points

bool exportKVZ(const QDate &begin, const QDate &end)
{
    // A new object per call, so kinds, lines and counters of an earlier export play no part.
    diCSVFehlzeitenKVZ e;
    return e.export_(begin, end);
}

bool exportFidelis(const QDate &begin, const QDate &end)
{
    // The constructor already reads the participant number, so the client has to be chosen before
    // this call.
    diCSVFehlzeitenFidelis e;
    return e.export_(begin, end);
}

bool exportLOGA(const QDate &begin, const QDate &end)
{
    diCSVFehlzeitenLoga e;
    return e.export_(begin, end);
}

} // namespace kita
