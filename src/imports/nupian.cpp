/*
 * Reads a children workbook and then a staff workbook into the clients that their rows name by
 * facility, and gathers a protocol in HTML. import() runs filePass once for each workbook;
 * filePass cuts the rows into blocks of one facility, and importBlock writes a block as one batch
 * run with a unit for each row. A child's row goes from the lookup of the child through its record
 * and guardians to addBuchung and the group. The cursor row is handed on from step to step, while
 * the counters, m_cancelled, cmandant and the booking members are state shared between the
 * methods.
 */
#include "imports/nupian.h"

#include "children/childbos.h"
#include "data/datareader.h"
#include "data/xibanvalidator.h"
#include "imports/baseimportconverter.h"
#include "imports/importmatch.h"
#include "imports/importpeople.h"
#include "io/safefile.h"
#include "util/money.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace kita {

namespace {

// Parts are trimmed and blank ones dropped before joining, so no separator stands at an end or
// twice in a row: "0123", " " and "0456" with ", " give "0123, 0456", and blank parts alone give
// an empty string.
QString joinedNonEmpty(const QStringList &parts, const QString &sep)
{
    QStringList out;
    for (const QString &p : parts)
        if (!p.trimmed().isEmpty())
            out << p.trimmed();
    return out.join(sep);
}

// Two places and a decimal comma, for the difference lines of a booking: 7 becomes "7,00".
QString decimal2(double v)
{
    return QString::number(v, 'f', 2).replace(u'.', u',');
}

QString yesNo(bool b)
{
    return b ? QStringLiteral("Ja") : QStringLiteral("Nein");
}

// Both names are in the account holder's text; an empty name is in no text.
bool namesIn(const QString &text, const QString &name, const QString &vorname)
{
    return !name.isEmpty() && !vorname.isEmpty() && text.contains(name) && text.contains(vorname);
}

} // namespace

// Gives the index of the first row whose start and end both equal the given dates, or -1.
// Overlapping periods do not count. Two invalid QDates compare equal, so an open end passed as
// QDate() matches a row whose end also reads as an invalid date.
int samePeriod(const QueryResult &rows, const QString &from, const QString &to, const QDate &von,
               const QDate &bis)
{
    for (int i = 0; i < rows.size(); ++i)
        if (rows.value(i, from).toDate() == von && rows.value(i, to).toDate() == bis)
            return i;
    return -1;
}

diNupian::diNupian()
{
    // importKindRow reads cells up to column 93, so a lower limit here would have to be checked
    // against the columns it uses.
    nmaxcols = 100;
}

// Brings a time cell to "hh:mm", or to an empty string when no valid time can be read. With a
// colon, the first two sections are hour and minute and seconds are dropped: "07:30:00" gives
// "07:30". Without one, the digits alone count.
QString diNupian::getCellTime(int row, int column) const
{
    QString t = getCell(row, column).trimmed();
    // A time cell reads as date and time; its time is what the cell shows.
    if (t.contains(u' '))
        t = t.section(u' ', -1);
    if (t.isEmpty())
        return QString();
    int h = 0, m = 0;
    if (t.contains(u':')) {
        bool okh = false, okm = false;
        h = t.section(u':', 0, 0).trimmed().toInt(&okh);
        m = t.section(u':', 1, 1).trimmed().toInt(&okm);
        if (!okh || !okm)
            return QString();
    } else {
        QString digits = t;
        digits.remove(QRegularExpression(QStringLiteral("[^0-9]")));
        if (digits.isEmpty() || digits.size() > 4)
            return QString();
        // Padding on the left makes the last two digits the minutes: "7.30" leaves "730", becomes
        // "0730" and is read as 07:30.
        digits = digits.rightJustified(4, u'0');
        h = digits.left(2).toInt();
        m = digits.right(2).toInt();
    }
    if (h < 0 || h > 23 || m < 0 || m > 59)
        return QString();
    return QStringLiteral("%1:%2").arg(h, 2, 10, QChar(u'0')).arg(m, 2, 10, QChar(u'0'));
}

bool diNupian::getCellBool(int row, int column) const
{
    // Only "ja" in any letter case is true; an empty cell or any other text is false.
    return getCell(row, column).toLower() == u"ja";
}

bool diNupian::setMandantWithName(const QString &name)
{
    const QString n = name.trimmed();
    // Blocks of the client that is already active skip the callback and keep nmanbernr, which
    // addBuchung writes into the booking's mbnr.
    if (!n.isEmpty() && n == cmandant)
        return true;
    // Cleared before the switch, so that the former client's number is not carried into the next
    // client's bookings.
    nmanbernr = 0;
    if (n.isEmpty() || !setMandantClient || !setMandantClient(n))
        return false;
    // Remembered only after the callback has succeeded; a name it refused is asked again when it
    // comes up next.
    cmandant = n;
    return true;
}

bool diNupian::step(int row)
{
    // Once the progress callback has returned false, m_cancelled stays set until the next
    // import(), and the loops over the rows test it before they take another row. Without a
    // callback the import runs to its end.
    if (progress && !progress(row, lastRow()))
        m_cancelled = true;
    return !m_cancelled;
}

bool diNupian::import(const QString &protocolFile)
{
    log.clear();
    m_cancelled = false;
    // Forgetting the client makes the first facility of this run go through the callback, whatever
    // client was active when an earlier run ended.
    cmandant.clear();
    const QString stars(80, u'*');
    log << stars << QStringLiteral("Import der Kinder") << stars;
    filePass(true);
    // A cancel during the children leaves out the staff workbook, but the protocol below is still
    // put together and written.
    if (!m_cancelled) {
        log << stars << QStringLiteral("Import des Personals") << stars;
        filePass(false);
    }
    if (m_cancelled)
        log << QStringLiteral("Der Import wurde abgebrochen.");
    // log holds HTML, with markup such as the bold names from addBuchung, whereas the two
    // protocols hold plain text and are therefore escaped as they are taken over.
    for (const ImportProtocol *p : {&kinder, &personal})
        for (const QString &l : p->text().split(u'\n'))
            log << l.toHtmlEscaped();
    // The return value tells only whether the protocol file was written; rows that were refused or
    // failed are found in the protocols and not here.
    if (protocolFile.isEmpty())
        return true;
    SafeFile out(protocolFile);
    if (!out.open() || !out.write(protocolHtml().toUtf8()) || !out.commit()) {
        // The log has already been rendered at this point, so the failure goes into the children's
        // protocol lines, where the caller can still show it.
        kinder.lines << QStringLiteral("Das Protokoll '%1' konnte nicht geschrieben werden: %2")
                            .arg(protocolFile, out.errorString());
        return false;
    }
    return true;
}

QString diNupian::protocolHtml() const
{
    const QString title = QStringLiteral("Informationen zum Datenimport für ") + ctraeger +
                          QStringLiteral(" vom ") +
                          QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    QString html = QStringLiteral("<html><head><meta charset=\"utf-8\"><title>") + title.toHtmlEscaped() +
                   QStringLiteral("</title></head><body><h2>") + title.toHtmlEscaped() +
                   QStringLiteral("</h2>\n");
    // Lines go in unescaped because they may carry markup. Whoever appends to log has to escape
    // text that comes from cells or file names.
    for (const QString &l : log)
        html += l + QStringLiteral("<br>\n");
    return html + QStringLiteral("</body></html>\n");
}

void diNupian::filePass(bool children)
{
    ImportProtocol &p = children ? kinder : personal;
    // Each pass resets only its own counters, so the children's figures are still there after the
    // staff pass.
    if (children)
        nkinder = nbuchungen = nbuchungenchanged = 0;
    else
        nmab = nanstellungen = nanstellungenchanged = 0;
    const QString name = children ? ckinderdatei : cpersonaldatei;
    const QString file = QDir(cpfad).filePath(name);
    if (!QFileInfo(file).isFile() || !openCalcDocument(file, 1)) {
        // A missing file is told, never passed over as an empty one.
        const QString why = QFileInfo(file).isFile() ? error() : QStringLiteral("nicht vorhanden");
        p.lines << QStringLiteral("Die Datei '%1' kann nicht gelesen werden: %2").arg(file, why);
        log << p.lines.last().toHtmlEscaped();
        return;
    }
    log << QString(80, u'=') << QStringLiteral("Datei: ") + name.toHtmlEscaped();
    // These columns must agree with the ones in the block description that the pass hands to
    // importBlock. For children that is 6 for the facility and 4 for the name, as in
    // importKinderOfMandant.
    const int facilityCol = children ? 6 : 38;
    const int nameCol = children ? 4 : 10;
    // Reading starts at row 3; the two rows above it are not taken as data. The callbacks below
    // share this variable by reference, and each of them that deals with a row has to move it on.
    int row = 3;
    FacilityBlocks blocks;
    blocks.more = [&] {
        // A row without a name is passed over, whatever its facility.
        for (; !m_cancelled && !getCell(row, facilityCol).isEmpty() && getCell(row, nameCol).isEmpty();
             step(row++)) {
            ++p.read;
            ++p.refused;
            p.lines << QStringLiteral("Zeile %1 übersprungen: kein Name").arg(row);
        }
        // The first row with an empty facility cell ends the file, even if filled rows follow it.
        return !m_cancelled && !getCell(row, facilityCol).isEmpty();
    };
    blocks.facility = [&] { return getCell(row, facilityCol); };
    blocks.activate = [this](const QString &name) { return setMandantWithName(name); };
    blocks.block = [&](const QString &) {
        // The block importer returns the first row it did not take, and the search for the next
        // block goes on from there.
        row = children ? importKinderOfMandant(row) : importPersonalOfMandant(row);
    };
    // A facility without a client refuses its row, and the next row follows.
    blocks.unknown = [&](const QString &facility) {
        ++p.read;
        ++p.refused;
        p.lines << refusedRowLine(
            row, getCell(row, nameCol),
            QStringLiteral("Die Einrichtung '%1' ist keinem Mandanten zugeordnet").arg(facility));
        // Moving on is essential here: with row unchanged, the same unknown facility would come up
        // again.
        step(row++);
    };
    runFacilityBlocks(*this, p, blocks);
    closeDocument();
    if (children)
        log << QStringLiteral("  %1 Kinder importiert, %2 Buchungen neu angelegt, %3 geändert")
                   .arg(nkinder)
                   .arg(nbuchungen)
                   .arg(nbuchungenchanged);
    else
        log << QStringLiteral("  %1 Mitarbeiter importiert, %2 Anstellungen neu angelegt, %3 geändert")
                   .arg(nmab)
                   .arg(nanstellungen)
                   .arg(nanstellungenchanged);
}

int diNupian::importKinderOfMandant(int row)
{
    // The values fill Block by position: the columns of facility, name and first name, then title,
    // table, the message for a lost block, the protocol, the counters for created, added and
    // changed entries, and the row importer. A change to the order of Block's members has to be
    // repeated here.
    return importBlock(
        row, {6, 4, 5, QStringLiteral("Kinder aus Exceltabelle importieren"), QStringLiteral("kind"),
              QStringLiteral("Die Kinder der Einrichtung '%1' konnten nicht gespeichert werden: %2"), &kinder,
              &nkinder, &nbuchungen, &nbuchungenchanged, &diNupian::importKindRow});
}

// Takes consecutive rows of one facility as one batch run, each row through b.importRow in a unit
// of its own, and returns the row after the last one taken. Counters, the people cache and the id
// map live outside the database, so they are set back by hand when a row or the whole run fails.
int diNupian::importBlock(int row, const Block &b)
{
    // The facility of the first row defines the block; the loop ends at the first row that names
    // another one.
    cakteinrichtung = getCell(row, b.facilityColumn);
    BatchRunSetup setup;
    setup.title = b.title;
    setup.table = b.table;
    ImportProtocol &p = *b.protocol;
    ImportRows rows(p, setup);
    rows.notSaved = [&](const QString &error) { return b.lost.arg(cakteinrichtung, error); };
    rows.start();
    // The client's addresses that the children's rows look their guardians up in, read once
    // for the block instead of every row reading all of them again.
    ImportPeople people;
    // The scope lasts until the function returns, so all rows of the block share the addresses. If
    // they cannot be loaded it stays empty, and the rows are imported without it.
    std::optional<ImportPeopleScope> peopleScope;
    if (b.importRow == &diNupian::importKindRow && people.load())
        peopleScope.emplace(&people);
    // The map belongs to one client, so it is dropped before and after each block; child numbers
    // of one facility must not be found for the next.
    m_kindByKindId.reset();
    m_kindIdNoted = 0;
    if (b.importRow == &diNupian::importKindRow)
        loadKindIds();
    // The state before the block, for the case that the run as a whole cannot be finished.
    const int counters[3] = {*b.created, *b.sub, *b.subChanged};
    // A row without a name also ends the block. filePass then counts it as refused and may start
    // another block of the same facility behind it.
    while (!m_cancelled && !getCell(row, b.nameColumn).isEmpty() &&
           getCell(row, b.facilityColumn) == cakteinrichtung) {
        // The state before this row. A row that adds its booking and then fails at the group must
        // not leave that booking counted.
        const int before[2] = {*b.sub, *b.subChanged};
        const auto undo = [&] {
            *b.sub = before[0];
            *b.subChanged = before[1];
            people.undo();
            if (m_kindByKindId && m_kindIdNoted)
                m_kindByKindId->erase(m_kindIdNoted);
            m_kindIdNoted = 0;
        };
        bool created = false;
        if (rows.row(
                row, getCell(row, b.nameColumn) + QStringLiteral(", ") + getCell(row, b.firstNameColumn),
                QString(),
                [&](RowUnit &unit, QString &why, RowResult &result) {
                    // Each call starts from the state before the row, so that a repeated call
                    // would not count a booking twice or find an id noted by the call before.
                    undo();
                    bool changed = false;
                    const bool ok = (this->*b.importRow)(unit, row, created, changed, why);
                    // Created takes precedence: a new child whose booking was added as well has
                    // both flags set and is reported as created.
                    result = created   ? RowResult::Created
                             : changed ? RowResult::Updated
                                       : RowResult::Unchanged;
                    return ok;
                },
                undo)) {
            // The row has succeeded, so its addresses stay known to later rows and its id is no
            // longer marked for removal.
            people.keep();
            m_kindIdNoted = 0;
            if (created)
                ++*b.created;
        }
        step(row++);
    }
    // A run that could not be finished has stored nothing of the block. With 10 children counted
    // before it and 3 created in it, the counter goes back from 13 to 10.
    if (rows.started() && !rows.finish()) {
        *b.created = counters[0];
        *b.sub = counters[1];
        *b.subChanged = counters[2];
    }
    m_kindByKindId.reset();
    return row;
}

void diNupian::loadKindIds()
{
    // The reader gives no rows as it gives a failure: the count tells them apart. Without
    // the map the rows look the ids up in the table, and a row whose look fails tells it.
    const QString from = QStringLiteral("%d\\kind k"), where = QStringLiteral("k.kindid > 0");
    QueryResult n, ids;
    ReadFailuresToldByCaller told;
    // A count gives a row even for an empty table, so any outcome other than Rows is a failure,
    // and the map stays unset.
    if (readDataRows(QStringLiteral("ki"), from, QStringLiteral("count(*) AS n"), where, {}, QString(), n) !=
        ReadOutcome::Rows)
        return;
    if (n.rows.at(0).at(0).toInt() > 0 &&
        readDataRows(QStringLiteral("ki"), from, QStringLiteral("k.kindid, k.kindnr"), where, {},
                     QStringLiteral("k.kindnr"), ids) != ReadOutcome::Rows)
        return;
    // From here on the map exists, possibly empty. An empty map means that no child has an id,
    // while an unset one sends importKindRow to the table for each row.
    m_kindByKindId.emplace();
    for (const auto &r : ids.rows)
        m_kindByKindId->emplace(r.at(0).toInt(), r.at(1).toInt());
}

// Three results must be told apart: no value when the read failed, 0 when nothing matches,
// otherwise the lowest matching key, since the key is also the sort order. Treating a failure as 0
// would create a second record beside the stored one.
std::optional<qint64> diNupian::keyOf(const QString &id, const QString &from, const QString &key,
                                      const QString &where, const Params &p)
{
    QueryResult r;
    ReadOutcome read;
    {
        // The row's protocol line tells a failure.
        ReadFailuresToldByCaller told;
        read = readDataRows(id, from, key, where, p, key, r);
    }
    if (read == ReadOutcome::Failed)
        return std::nullopt;
    return read == ReadOutcome::Rows ? r.rows.at(0).at(0).toInt() : 0;
}

QString diNupian::dateText(const QDate &d)
{
    // An invalid date gives an empty text, so an open end shows as nothing after "bis".
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

bool diNupian::datesValid(int row, std::initializer_list<int> columns, QString &why) const
{
    // Empty cells pass, as these dates are optional. A filled cell that is no date refuses the
    // row, because its invalid date would otherwise be stored as if the cell had been empty. The
    // first such column is named in why.
    for (int c : columns)
        if (!getCell(row, c).isEmpty() && !getCellDate(row, c).isValid()) {
            why = QStringLiteral("Spalte %1 '%2' ist kein gültiges Datum").arg(c).arg(getCell(row, c));
            return false;
        }
    return true;
}

// Finds the group by its designation or creates it with typ "1". 0 means failure, with why set.
qint64 diNupian::groupNamed(RowUnit &unit, const QString &group, QString &why)
{
    const qint64 gr =
        findOrCreateByName(unit, QStringLiteral("gr"), QStringLiteral("gruppe"), QStringLiteral("bez"), group,
                           {{QStringLiteral("typ"), Value(QStringLiteral("1"))}});
    if (!gr)
        why = QStringLiteral("Gruppe '%1' konnte nicht angelegt werden").arg(group);
    return gr;
}

// Imports one child's row; false with why set refuses the row as a whole. Personal data and
// guardians are written only for a child that is not yet stored. For a stored child the row can
// only add or change the booking and add the group, so data edited since an earlier import are
// kept.
bool diNupian::importKindRow(RowUnit &unit, int row, bool &created, bool &changed, QString &why)
{
    const auto C = [&](int c) { return getCell(row, c); };
    // The children file's columns that must hold a date when they are filled.
    if (!datesValid(row, {8, 9, 10, 12, 28, 37, 78, 79}, why))
        return false;
    const QString display = C(4) + QStringLiteral(", ") + C(5);
    const qint64 id = qint64(getCellNum(row, 2));
    qint64 kindnr = 0;
    // With the map loaded, an id that is not in it means a new child, and no query is needed.
    if (id > 0 && m_kindByKindId) {
        const auto known = m_kindByKindId->find(id);
        kindnr = known == m_kindByKindId->end() ? 0 : known->second;
    } else if (id > 0) {
        const std::optional<qint64> stored =
            keyOf(QStringLiteral("ki"), QStringLiteral("%d\\kind k"), QStringLiteral("k.kindnr"),
                  QStringLiteral("k.kindid = ?"), {Value(id)});
        // Children not read are none the row's child may be made anew beside.
        if (!stored) {
            why = QStringLiteral("Die gespeicherten Kinder konnten nicht gelesen werden");
            return false;
        }
        kindnr = *stored;
    }
    // A row without an id finds the child of an earlier run by its names and birth date.
    const QDate born = getCellDate(row, 12);
    // Both a family name and a valid birth date are required here; without them the row counts as
    // a new child.
    if (id <= 0 && !C(4).trimmed().isEmpty() && born.isValid()) {
        const std::optional<QList<qint64>> found =
            keysByNames(QStringLiteral("ki"), QStringLiteral("%d\\kind k"), QStringLiteral("k.kindnr"),
                        {QStringLiteral("k.name"), QStringLiteral("k.vorname")}, {C(4), C(5)},
                        QStringLiteral("k.gebdatum = ?"), {Value(born)});
        if (!found) {
            why = QStringLiteral("Die gespeicherten Kinder konnten nicht gelesen werden");
            return false;
        }
        // value(0) of an empty list is 0, which leads to the creation below.
        kindnr = found->value(0);
    }
    const QString town = C(52).trimmed();
    // Needed for stored children too, because addBuchung enters the municipality in a new booking.
    const qint64 gemnr = xBaseImportConverter::getGemeinde(unit, town, C(51).trimmed());
    if (!kindnr) {
        Imported<bokind> kind;
        if (!kind.new_()) {
            why = kind.geterror();
            return false;
        }
        // The column number serves only the message about a value that does not fit; joined values
        // name one of their source columns.
        const struct
        {
            const char *field;
            QString value;
            int column;
        } texts[] = {{"name", C(4), 4},
                     {"vorname", C(5), 5},
                     {"geschlecht", C(11), 11},
                     {"strasse", C(50), 50},
                     {"plz", C(51), 51},
                     {"wohnort", C(52), 52},
                     {"telefon", joinedNonEmpty({C(39), C(41)}, QStringLiteral(", ")), 39},
                     {"sprache", C(23), 23},
                     {"abholer", C(21), 21},
                     {"gesbesond", C(22), 22},
                     {"bemerkung",
                      joinedNonEmpty({C(54), C(15).isEmpty() ? QString() : QStringLiteral("Tel. ") + C(15),
                                      joinedNonEmpty({C(16), C(17)}, QStringLiteral(", "))},
                                     QStringLiteral("\r")),
                      54}};
        for (const auto &t : texts)
            if (!putImportText(kind, QString::fromLatin1(t.field), t.value,
                               QStringLiteral("Spalte %1").arg(t.column), why))
                return false;
        // Nationality (14) and confession (13) by a code table's key or designation.
        for (const auto &[field, table, id2, column] :
             {std::tuple{"staatsang", "stangeh", "st", 14}, std::tuple{"konfess", "konfess", "ko", 13}}) {
            bool found = false;
            const std::optional<QString> code =
                importCodeOf(QString::fromLatin1(id2), QString::fromLatin1(table), C(column), &found);
            // A code table that could not be read and a designation that is not in it both refuse
            // the row, but with different messages, so that a read failure does not look like a
            // mistake in the workbook.
            if (!code) {
                why = importCodesUnread(QString::fromLatin1(table));
                return false;
            }
            if (!found) {
                why =
                    QStringLiteral("Spalte %1 '%2' ist kein bekannter Schlüssel").arg(column).arg(C(column));
                return false;
            }
            kind.ds.set(QString::fromLatin1(field), Value(*code));
        }
        // Stored so that the next import finds the child by its id; a row without one relies on
        // names and birth date.
        if (id > 0)
            kind.ds.set(QStringLiteral("kindid"), Value(id));
        // The flag is the negation of the cell: only the exact text "nein" sets it, and an empty
        // cell leaves it false.
        kind.ds.set(QStringLiteral("famsprnd"), Value(C(24) == u"nein"));
        kind.ds.set(QStringLiteral("gebdatum"), Value(getCellDate(row, 12)));
        kind.ds.set(QStringLiteral("aufndat"), Value(getCellDate(row, 8)));
        kind.ds.set(QStringLiteral("austrdat"), Value(getCellDate(row, 9)));
        kind.ds.set(QStringLiteral("anmdat"), Value(getCellDate(row, 10)));
        kind.ds.set(QStringLiteral("gemnr"), Value(gemnr));
        if (!unit.write(kind)) {
            why = kind.geterror();
            return false;
        }
        kindnr = kind.getkey().toInt();
        created = true;
        // A later row of the block with the same id now finds this child instead of creating it
        // again. The id is noted only if it was really inserted, so that undo in importBlock
        // removes no entry of another row.
        if (id > 0 && m_kindByKindId && m_kindByKindId->emplace(id, kindnr).second)
            m_kindIdNoted = id;
        const bool motherPays = getDebitor(row) == u"M";
        // The mother first, then the father: columns of title, first name, family name,
        // birth date, nationality, telephone, second and third number, e-mail.
        for (const bool mother : {true, false}) {
            // Both parents have the same layout from a base column. For the mother, 34 gives the
            // first name in 35, the family name in 36 and the birth date in 37; for the father, 25
            // gives 26, 27 and 28.
            const int b = mother ? 34 : 25;
            if (C(b + 2).isEmpty())
                continue;
            const std::optional<qint64> stored =
                C(b + 2).trimmed().isEmpty() ? 0 : addressByNames(C(b + 2), C(b + 1), C(50));
            // Addresses not read are none the guardian may be made anew beside.
            if (!stored) {
                why = storedPeopleUnread();
                return false;
            }
            // An address that is already stored is linked as it is; its fields and bank details
            // are not touched by the row.
            qint64 adrnr = *stored;
            if (!adrnr) {
                Imported<boadresse> a;
                a.in(unit).cadrtype = QStringLiteral("E");
                if (!a.new_()) {
                    why = a.geterror();
                    return false;
                }
                // True for exactly one of the two passes: if the father pays, motherPays is false
                // and only the pass with mother false matches.
                const bool pays = mother == motherPays;
                const struct
                {
                    const char *field;
                    QString value;
                    int column;
                } cols[] = {{"anrede", mother ? QStringLiteral("Frau") : QStringLiteral("Herr"), b},
                            {"titel", C(b), b},
                            {"name", C(b + 2), b + 2},
                            {"vorname", C(b + 1), b + 1},
                            {"strasse", C(50), 50},
                            {"plz", C(51), 51},
                            {"wohnort", C(52), 52},
                            {"telefon", C(b + 5), b + 5},
                            {"telnum", C(b + 7).isEmpty() ? C(b + 6) : C(b + 6) + u'|' + C(b + 7), b + 6},
                            {"email", C(b + 8), b + 8}};
                for (const auto &c : cols)
                    if (!putImportText(a, QString::fromLatin1(c.field), c.value,
                                       QStringLiteral("Spalte %1").arg(c.column), why))
                        return false;
                bool found = false;
                const std::optional<QString> nat =
                    importCodeOf(QStringLiteral("st"), QStringLiteral("stangeh"), C(b + 4), &found);
                if (!nat) {
                    why = importCodesUnread(QStringLiteral("stangeh"));
                    return false;
                }
                if (!found) {
                    why = QStringLiteral("Spalte %1 '%2' ist kein bekannter Schlüssel")
                              .arg(b + 4)
                              .arg(C(b + 4));
                    return false;
                }
                a.ds.set(QStringLiteral("staatsang"), Value(*nat));
                a.ds.set(QStringLiteral("gebdatum"), Value(getCellDate(row, b + 3)));
                a.ds.set(QStringLiteral("erzber"), Value(true));
                if (pays) {
                    // Column 3 goes to the paying guardian's address as extadrpar; a 0 is stored
                    // as an empty text and not as "0".
                    const qint64 obj = qint64(getCellNum(row, 3));
                    a.ds.set(QStringLiteral("extadrpar"), Value(obj ? QString::number(obj) : QString()));
                    QString iban = C(92).remove(u' ').toUpper();
                    QString bic = C(93);
                    QString bank;
                    if (!iban.isEmpty()) {
                        xIBANValidator v;
                        // Called even when the row has its own BIC, because the bank name is taken
                        // from the validator afterwards. The BIC from the file takes precedence
                        // over the derived one.
                        const QString derived = v.getBICOfIBAN(iban);
                        if (bic.isEmpty())
                            bic = derived;
                        bank = v.cbankname;
                    }
                    QString holder = C(91);
                    // A holder text that begins with the guardian's own first and family name adds
                    // nothing and is left empty; kontoinh is filled only when the text begins
                    // differently.
                    if (holder.startsWith(C(b + 1) + u' ' + C(b + 2)))
                        holder.clear();
                    for (const auto &[f, val] : {std::pair{"iban", iban}, std::pair{"bic", bic},
                                                 std::pair{"bankname", bank}, std::pair{"kontoinh", holder}})
                        if (!putImportText(a, QString::fromLatin1(f), val, QStringLiteral("Spalte 91-93"),
                                           why))
                            return false;
                }
                if (!unit.write(a)) {
                    why = a.geterror();
                    return false;
                }
                // Noted for the block's address lookups. If the row fails later on, people.undo()
                // in importBlock takes it back.
                noteImportAddress(a);
                adrnr = a.getkey().toInt();
            }
            Imported<boerzber> e;
            if (!e.new_(Value(kindnr))) {
                why = e.geterror();
                return false;
            }
            e.ds.set(QStringLiteral("kindnr"), Value(kindnr));
            e.ds.set(QStringLiteral("adrnr"), Value(adrnr));
            e.ds.set(QStringLiteral("erzber"), Value(true));
            e.ds.set(QStringLiteral("beitrzahl"), Value(mother));
            e.ds.set(QStringLiteral("bezzukind"),
                     Value(mother ? QStringLiteral("Mutter") : QStringLiteral("Vater")));
            if (!unit.write(e)) {
                why = e.geterror();
                return false;
            }
        }
    }
    // Runs for new and stored children alike. A failure here also takes back the child and
    // guardians written above, as they belong to the same unit.
    if (!addBuchung(unit, kindnr, gemnr, row, display, changed, why))
        return false;
    // The group from the booking's start; an assignment the child has already is not
    // written twice, so a second run over the file adds nothing.
    const QString group = C(7).trimmed();
    if (group.isEmpty())
        return true;
    const qint64 gr = groupNamed(unit, group, why);
    if (!gr)
        return false;
    bool existed = false;
    if (!assignMainGroup(unit, kindnr, gr, getCellDate(row, 78), QDate(), existed, why))
        return false;
    // A group assignment that was already there is no change, so a repeated row with nothing new
    // ends as unchanged.
    changed = changed || !existed;
    return true;
}

// Decides from the account holder's text who pays: "M" for the mother, "V" for the father. The
// father is tested first and is also the answer when neither matches, so a holder "Max und Eva
// Muster" naming both parents gives "V". "M" needs the mother's first and family name in the text
// and no match for the father.
QString diNupian::getDebitor(int row) const
{
    const QString holder = getCell(row, 91);
    if (getCell(row, 36).isEmpty() || namesIn(holder, getCell(row, 27), getCell(row, 26)))
        return QStringLiteral("V");
    if (namesIn(holder, getCell(row, 36), getCell(row, 35)))
        return QStringLiteral("M");
    return QStringLiteral("V");
}

// Five days from the column pairs 67/68 to 75/76, as "from|to" joined by "#". A day without times
// keeps its place as "|", so that the position still tells the day:
// "08:00|14:00#|#08:00|12:00#|#|". If no day has a time, the result is empty and not a row of
// separators.
QString diNupian::getBuchungsZeiten(int row) const
{
    QStringList days;
    bool any = false;
    for (int d = 0; d < 5; ++d) {
        const QString from = getCellTime(row, 67 + 2 * d), to = getCellTime(row, 68 + 2 * d);
        any = any || !from.isEmpty() || !to.isEmpty();
        days << from + u'|' + to;
    }
    return any ? days.join(u'#') : QString();
}

// Fills the booking members from the row for addBuchung, which calls this first. Each member is
// set anew, so nothing of the previous row remains.
void diNupian::getImportBuchungsDaten(int row)
{
    const double factor = getCellNum(row, 81);
    // The factor is a floating-point number, so it is compared with a tolerance and not with ==.
    lbehindert = qFuzzyCompare(factor, 4.5);
    lmigration = getCellBool(row, 20) || qFuzzyCompare(factor, 1.3);
    lkrippenkind = qFuzzyCompare(factor, 2.0);
    lschulkind = getCell(row, 55) == u"Schulkind";
    lvorkurs = getCellBool(row, 56);
    lvorschule = getCell(row, 55) == u"Vorschulkind";
    // The stored category is one less than the cell's whole number: 6 gives 5, while 1 or an empty
    // cell read as 0 gives no booking at all, see addBuchung.
    nbustunden = int(getCellNum(row, 83)) - 1;
    dbuvon = getCellDate(row, 78);
    const QDate end = getCellDate(row, 79);
    // The file's end date is the first day after the booking: 01.09.2024 is stored as 31.08.2024.
    // Without an end the booking stays open.
    dbubis = end.isValid() ? end.addDays(-1) : QDate();
    cbubemerkung = getCell(row, 77);
    cbuchungszeiten = getBuchungsZeiten(row);
}

bool diNupian::addBuchung(RowUnit &unit, qint64 kindnr, qint64 gemnr, int row, const QString &name,
                          bool &changed, QString &why)
{
    getImportBuchungsDaten(row);
    // A row without booked hours is no error: the child is kept and the row goes on to its group.
    if (nbustunden <= 0)
        return true;
    QueryResult r;
    qint64 idnr = 0;
    QStringList diffs;
    ReadOutcome read;
    {
        ReadFailuresToldByCaller told;
        read =
            readDataRows(QStringLiteral("be"), QStringLiteral("%d\\belegung b"),
                         QStringLiteral("b.idnr, b.belvon, b.belbis, b.buzeitkat, b.migration, b.behindert, "
                                        "b.schulkind, b.vorkurs, b.vorschulk"),
                         QStringLiteral("b.kindnr = ?"), {Value(kindnr)}, QStringLiteral("b.belvon DESC"), r);
    }
    // Bookings not read are none the period may be given a second time.
    if (read == ReadOutcome::Failed) {
        why = QStringLiteral("Die Buchungen des Kindes konnten nicht gelesen werden");
        return false;
    }
    // Only a booking with exactly the same start and end is compared and updated. Any other period
    // leads to a new booking, and the stored ones stay unchanged.
    if (read == ReadOutcome::Rows &&
        samePeriod(r, QStringLiteral("belvon"), QStringLiteral("belbis"), dbuvon, dbubis) >= 0) {
        const int i = samePeriod(r, QStringLiteral("belvon"), QStringLiteral("belbis"), dbuvon, dbubis);
        const auto flag = [&](const char *label, bool file, const char *field) {
            const bool stored = r.value(i, QString::fromLatin1(field)).toBool();
            if (file != stored)
                diffs << QString::fromLatin1(label) + yesNo(file) + QStringLiteral(" :: ") + yesNo(stored);
        };
        const double stored = r.value(i, QStringLiteral("buzeitkat")).toDouble();
        // qFuzzyCompare is relative and does not work against 0, so both sides are raised by 1; a
        // stored 0 is then compared properly.
        if (!qFuzzyCompare(1.0 + stored, 1.0 + nbustunden))
            diffs << QStringLiteral("Buchungsstunden: ") + decimal2(nbustunden) + QStringLiteral(" :: ") +
                         decimal2(stored);
        flag("Migration: ", lmigration, "migration");
        flag("Behindert: ", lbehindert, "behindert");
        flag("Schulkind: ", lschulkind, "schulkind");
        flag("Vorkurs: ", lvorkurs, "vorkurs");
        flag("Vorschule: ", lvorschule, "vorschulk");
        if (diffs.isEmpty())
            return true; // the same booking: times, remark and crèche flag stay as stored
        // From here idnr decides between the two ways: 0 creates a booking, any other value reads
        // and changes the stored one.
        idnr = r.value(i, QStringLiteral("idnr")).toInt();
        log << QStringLiteral("<b>") + name.toHtmlEscaped() +
                   QStringLiteral("</b> Differenzen in der Buchung von ") + dateText(dbuvon) +
                   QStringLiteral(" bis ") + dateText(dbubis) + QStringLiteral("<br>") +
                   diffs.join(QStringLiteral("<br>"));
    }
    Imported<bobelegung> be;
    if (idnr ? !be.read(Value(idnr)) : !be.new_(Value(kindnr))) {
        why = be.geterror();
        return false;
    }
    // These fields identify the booking and are set only once; an update leaves the stored
    // municipality and period as they are.
    if (!idnr) {
        be.ds.set(QStringLiteral("kindnr"), Value(kindnr));
        be.ds.set(QStringLiteral("art"), Value(QStringLiteral("0")));
        be.ds.set(QStringLiteral("belvon"), Value(dbuvon));
        be.ds.set(QStringLiteral("belbis"), Value(dbubis));
        be.ds.set(QStringLiteral("gemnr"), Value(gemnr));
    }
    // Once any compared field differs, the uncompared ones are overwritten too: crèche flag, times
    // and remark then follow the file.
    be.ds.set(QStringLiteral("krippenk"), Value(lkrippenkind));
    be.ds.set(QStringLiteral("buzeitkat"), Value(qint64(nbustunden)));
    be.ds.set(QStringLiteral("migration"), Value(lmigration));
    be.ds.set(QStringLiteral("behindert"), Value(lbehindert));
    be.ds.set(QStringLiteral("schulkind"), Value(lschulkind));
    be.ds.set(QStringLiteral("vorkurs"), Value(lvorkurs));
    be.ds.set(QStringLiteral("vorschulk"), Value(lvorschule));
    be.ds.set(QStringLiteral("vorschule"), Value(lvorschule));
    be.ds.set(QStringLiteral("zeiten"), Value(cbuchungszeiten));
    be.ds.set(QStringLiteral("mbnr"), Value(nmanbernr));
    if (!putImportText(be, QStringLiteral("bemerk"), cbubemerkung, QStringLiteral("Spalte 77"), why))
        return false;
    if (!unit.write(be)) {
        why = be.geterror();
        return false;
    }
    // Counted after the write has succeeded. If a later step of the row fails, undo in importBlock
    // sets both counters back.
    ++(idnr ? nbuchungenchanged : nbuchungen);
    changed = true;
    return true;
}

} // namespace kita
