/*
 * Turns the rows of a separated text file that belong to one facility into saved fee types with
 * their amounts. The file is parsed completely first, then its rows are worked through in order
 * inside one transaction: the fee type is written through oBA, and its number then leads to the
 * amount set in oBAB. A step that fails sets m_saveFailed, which ends the loop and leads to a
 * rollback. Settings rows save nothing, they give the column names an importer asks for later. The
 * lookups by key and by name search the list that the last run left behind.
 */
#include "fees/feetypeimport.h"

#include "data/datareader.h"
#include "data/odbc.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/messages.h"

#include <QFile>
#include <QHash>
#include <QStringDecoder>

namespace kita {

namespace {

// A separated text file as the configuration comes: the rows after its field-name row
// (the row holding the column "BEITRAGSART"), read by column name in any case.
class ConfigTable
{
public:
    // False when the file cannot be opened or no line of it holds the key column; a file with a
    // header and no further rows still gives true.
    bool read(const QString &fileName)
    {
        QFile f(fileName);
        if (!f.open(QIODevice::ReadOnly))
            return false;
        const QByteArray bytes = f.readAll();
        // Written by other programs: UTF-8 when it is that, else the Windows code page.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = utf8.decode(bytes);
        if (utf8.hasError())
            text = QStringDecoder("windows-1252").decode(bytes);
        // A byte order mark left in front would become part of the first cell, and the first
        // column would no longer be found by its name.
        if (text.startsWith(QChar(0xfeff)))
            text.remove(0, 1);
        bool header = false;
        // Lines are cut before cells, so a quoted cell cannot run on into the next line. The
        // carriage return is taken off here, or it would end up in the last cell.
        for (QString line : text.split(u'\n')) {
            if (line.endsWith(u'\r'))
                line.chop(1);
            const QStringList cells = splitLine(line);
            if (!header) {
                // Names are stored trimmed and in upper case, as value() looks them up. When a
                // name occurs twice, the later position wins.
                for (int i = 0; i < cells.size(); ++i)
                    m_columns.insert(cells.at(i).trimmed().toUpper(), i);
                header = m_columns.contains(QStringLiteral("BEITRAGSART"));
                // Lines above the header are tried as headers too. Their cells must go again, or
                // they would remain as column names beside the real ones.
                if (!header)
                    m_columns.clear();
                continue;
            }
            if (!line.trimmed().isEmpty())
                m_rows << cells;
        }
        return header;
    }
    int size() const { return int(m_rows.size()); }
    QString first(int row) const { return m_rows.at(row).value(0).trimmed(); }
    QString value(int row, const char *column) const
    {
        // A column the file lacks and a row too short for the column both give an empty string, so
        // callers need no check of their own.
        const int i = m_columns.value(QString::fromLatin1(column).toUpper(), -1);
        return i < 0 ? QString() : m_rows.at(row).value(i).trimmed();
    }
    Money amount(int row, const char *column) const
    {
        // An empty or unreadable amount counts as zero and does not stop the import.
        return Money::parse(value(row, column)).value_or(Money());
    }

private:
    // The cells of a line separated by ";"; a cell that begins with a double quote runs to
    // the closing one (a doubled quote inside is one quote), quotes inside a cell stay.
    static QStringList splitLine(const QString &line)
    {
        // For example a;"b;""c""";d gives the three cells a, b;"c" and d: the first quote opens
        // the cell, the separator inside it is kept, each doubled quote adds one quote and the
        // last single one closes.
        QStringList cells;
        QString cell;
        bool quoted = false;
        for (qsizetype i = 0; i < line.size(); ++i) {
            const QChar ch = line.at(i);
            if (quoted) {
                if (ch == u'"' && i + 1 < line.size() && line.at(i + 1) == u'"') {
                    cell += ch;
                    // Steps over the second quote of the pair, which would otherwise be taken as
                    // the closing one.
                    ++i;
                } else if (ch == u'"') {
                    quoted = false;
                } else {
                    cell += ch;
                }
            } else if (ch == u'"' && cell.isEmpty()) {
                quoted = true;
            } else if (ch == u';') {
                cells << cell;
                cell.clear();
            } else {
                cell += ch;
            }
        }
        // The last cell has no separator behind it. A line with n separators outside quotes
        // therefore gives n + 1 cells, and an empty line gives one empty cell.
        cells << cell;
        return cells;
    }

    QHash<QString, int> m_columns;
    QList<QStringList> m_rows;
};

// This list and the next are read with the same index and must keep the same order: index 1,
// "2-3Std", belongs to betragz2, and index 2, "3-4Std", to betragz4.
const char *const kCategoryColumns[10] = {"1-2Std", "2-3Std", "3-4Std", "4-5Std",  "5-6Std",
                                          "6-7Std", "7-8Std", "8-9Std", "9-10Std", "10-11Std"};
// The amount columns of booking-time categories 1 to 10: betragz3 is never used.
const char *const kCategoryFields[10] = {"betragz1", "betragz2", "betragz4", "betragz5",  "betragz6",
                                         "betragz7", "betragz8", "betragz9", "betragz10", "betragz11"};

} // namespace

bool xBeitragsArtenImportService::setBeitragsArtenByConfigFile(const QString &cConfigFileName,
                                                               const QDate &dAb, const QString &cEinrichtung)
{
    // Everything a former run left is cleared first, so that a file without a settings row, or one
    // that cannot be read, does not leave the old list and columns in place.
    dab = dAb;
    abart.clear();
    cessenkeyname.clear();
    nessenkeyparts = 0;
    cbartkey1name.clear();
    cbartkey2name.clear();
    cstdbartname.clear();
    cbetreuungszeitfield = QStringLiteral("BETREUUNGSZEIT_LFD");
    m_standardAmount.reset();
    m_keyNumber1.reset();
    m_keyNumber2.reset();
    m_careTime = RunTimeColumn(cbetreuungszeitfield);
    m_meals.clear();
    ConfigTable t;
    if (!t.read(cConfigFileName))
        return false;
    Connection *c = tableConnection(QStringLiteral("beitrart"));
    if (!c)
        return false;
    // All fee types of the file or none: a row that cannot be saved leaves the others
    // as they were.
    Transaction tx(*c, Connection::TransactionMode::Immediate);
    m_saveFailed = false;
    bool found = false;
    for (int r = 0; r < t.size() && !m_saveFailed; ++r) {
        // Compared exactly, case included. The cell comes trimmed, so the caller has to pass the
        // facility trimmed as well, as importBeitragsArten does.
        if (t.first(r) != cEinrichtung)
            continue;
        // A settings row counts as found too: a facility with nothing but that row gives true and
        // an empty list.
        found = true;
        const QString mode = t.value(r, "Modus");
        if (mode == u"H") {
            cessenkeyname = t.value(r, "Key").toUpper();
            // One more than the separators: "A|B|C" has two of them and gives 3.
            nessenkeyparts = int(cessenkeyname.count(u'|')) + 1;
            cbartkey1name = t.value(r, "KeyField").toUpper();
            cbartkey2name = t.value(r, "ArtField").toUpper();
            cstdbartname = t.value(r, "Beitragsart").toUpper();
            const QString zk = t.value(r, "ZKField").toUpper();
            cbetreuungszeitfield = zk.isEmpty() ? QStringLiteral("BETREUUNGSZEIT_LFD") : zk;
            m_standardAmount = exportColumn(cstdbartname, FeeColumnEnding::Amount);
            m_keyNumber1 = exportColumn(cbartkey1name, FeeColumnEnding::Number);
            m_keyNumber2 = exportColumn(cbartkey2name, FeeColumnEnding::Number);
            m_careTime = RunTimeColumn(cbetreuungszeitfield);
            m_meals.clear();
            // Splitting an empty name would still give one empty part and with it a meal column
            // without a name.
            if (!cessenkeyname.isEmpty())
                for (const QString &part : cessenkeyname.split(u'|'))
                    m_meals.push_back(RunTimeColumn(part.trimmed()));
            continue;
        }
        // Mode "Z" carries the ten category amounts, "V" and "M" set the flags variabel and
        // multiple, and any other text gives a plain fee type with its base amount.
        qint64 bartnr = 0;
        if (mode == u"Z") {
            QList<Money> categories;
            for (const char *col : kCategoryColumns)
                categories << t.amount(r, col);
            bartnr = saveBeitragsartBZ(t.value(r, "Ersetzt"), t.value(r, "Beitragsart"), t.value(r, "ID"),
                                       t.value(r, "Typ"), t.value(r, "Bereich"), t.amount(r, "Betrag"),
                                       t.value(r, "KST"), categories);
        } else {
            bartnr = saveBeitragsart(t.value(r, "Ersetzt"), t.value(r, "Beitragsart"), t.value(r, "ID"),
                                     t.value(r, "Typ"), t.value(r, "Bereich"), t.amount(r, "Betrag"),
                                     t.value(r, "KST"), mode == u"V", mode == u"M");
        }
        // Also reached when the row just failed, with the number 0. The entry does not survive,
        // because the list is cleared after the loop.
        abart.append({bartnr, t.value(r, "Beitragsart"), t.amount(r, "Betrag"), mode, t.value(r, "KeyField"),
                      t.value(r, "Key"), t.value(r, "ArtField"), t.value(r, "BetragField"),
                      exportColumn(t.value(r, "BetragField"), FeeColumnEnding::Whole),
                      exportColumn(t.value(r, "Beitragsart"), FeeColumnEnding::Amount)});
    }
    // The flag is asked before the commit, so a failed row keeps the rows before it from being
    // stored. The list goes too, since its numbers would point to fee types that were rolled back.
    if (m_saveFailed || !tx.commit()) {
        tx.rollback();
        abart.clear();
        return false;
    }
    return found;
}

std::optional<RunTimeColumn> xBeitragsArtenImportService::exportColumn(const QString &name,
                                                                       FeeColumnEnding ending)
{
    // An empty name must not become a column called just "_BETRAG" or "_LFD".
    if (name.isEmpty())
        return std::nullopt;
    switch (ending) {
    case FeeColumnEnding::Whole:
        return RunTimeColumn(name);
    case FeeColumnEnding::Amount:
        return RunTimeColumn(name + QStringLiteral("_BETRAG"));
    case FeeColumnEnding::Number:
        return RunTimeColumn(name + QStringLiteral("_LFD"));
    }
    return std::nullopt;
}

qint64 xBeitragsArtenImportService::saveBeitragsart(const QString &cOldBez, const QString &cBez,
                                                    const QString &cID, const QString &cTyp,
                                                    const QString &cBereich, Money nBetrag,
                                                    const QString &cKST, bool lIndividual, bool lMultiple)
{
    // Without a category list the category fields are not touched, so an updated amount set keeps
    // those it had.
    return save(cOldBez, cBez, cID, cTyp, cBereich, nBetrag, cKST, lIndividual, lMultiple, nullptr);
}

qint64 xBeitragsArtenImportService::saveBeitragsartBZ(const QString &cOldBez, const QString &cBez,
                                                      const QString &cID, const QString &cTyp,
                                                      const QString &cBereich, Money nBetrag,
                                                      const QString &cKST, const QList<Money> &categories)
{
    return save(cOldBez, cBez, cID, cTyp, cBereich, nBetrag, cKST, false, false, &categories);
}

qint64 xBeitragsArtenImportService::save(const QString &cOldBez, const QString &cBez, const QString &cID,
                                         const QString &cTyp, const QString &cBereich, Money nBetrag,
                                         const QString &cKST, bool lIndividual, bool lMultiple,
                                         const QList<Money> *categories)
{
    const bool created = saveNewBeitragsart(cOldBez, cBez, cID, cTyp, cBereich, cKST, lIndividual, lMultiple);
    // A fee type not read or made has no fields to take its key from.
    if (m_saveFailed)
        return 0;
    // The number comes from the record just written, for a new fee type as for an existing one.
    // Zero or less counts as a failed save, because no amount set could be attached to it.
    const qint64 bartnr = oBA.ds.value(QStringLiteral("bartnr")).toInt();
    if (m_saveFailed || bartnr <= 0) {
        m_saveFailed = true;
        return 0;
    }
    if (getBArtBetragSatz(created, bartnr)) {
        // For an existing fee type this changes its latest amount set in place, the valid-from
        // date included; no further set is put beside it.
        oBAB.ds.set(QStringLiteral("gueltigvon"), Value(dab));
        oBAB.ds.set(QStringLiteral("betrag"), Value(nBetrag));
        // A list with fewer than ten amounts sets the remaining categories to zero.
        if (categories)
            for (int i = 0; i < 10; ++i)
                oBAB.ds.set(QString::fromLatin1(kCategoryFields[i]), Value(categories->value(i)));
        if (!oBAB.write())
            m_saveFailed = true;
    }
    return bartnr;
}

bool xBeitragsArtenImportService::saveNewBeitragsart(const QString &cOldBez, const QString &cBez,
                                                     const QString &cID, const QString &cTyp,
                                                     const QString &cBereich, const QString &cKST,
                                                     bool lIndividual, bool lMultiple)
{
    qint64 existing = 0;
    if (!cOldBez.trimmed().isEmpty()) {
        // The fee type to rename not read (told by the reader) is not none: a second one
        // would be made beside it.
        const std::optional<qint64> found =
            keyByThingName(QStringLiteral("ba"), QStringLiteral("%d\\beitrart b"), QStringLiteral("b.bartnr"),
                           {QStringLiteral("b.bez")}, cOldBez);
        if (!found) {
            m_saveFailed = true;
            return false;
        }
        // Zero means that no fee type has the old name. It is then created, as if no old name had
        // been given.
        existing = *found;
    }
    const bool created = existing <= 0;
    if (created ? !oBA.new_() : !oBA.read(Value(existing))) {
        m_saveFailed = true;
        // The result tells only whether a new fee type was meant, not whether it worked; save()
        // therefore looks at m_saveFailed.
        return created;
    }
    oBA.ds.set(QStringLiteral("bez"), Value(cBez.trimmed()));
    oBA.ds.set(QStringLiteral("text"), Value(cBez.trimmed()));
    oBA.ds.set(QStringLiteral("id"), Value(cID.trimmed()));
    oBA.ds.set(QStringLiteral("barttyp"), Value(cTyp.trimmed()));
    oBA.ds.set(QStringLiteral("bbereich"), Value(cBereich.trimmed()));
    oBA.ds.set(QStringLiteral("kostenst"), Value(cKST.trimmed()));
    oBA.ds.set(QStringLiteral("variabel"), Value(lIndividual));
    oBA.ds.set(QStringLiteral("multiple"), Value(lMultiple));
    oBA.lnobeforesavedataset = true;
    if (!oBA.write())
        m_saveFailed = true;
    return created;
}

bool xBeitragsArtenImportService::getBArtBetragSatz(bool lNew, qint64 nBartNr)
{
    qint64 latest = 0;
    if (!lNew) {
        xdatareader dr;
        dr.setfromfields(QStringLiteral("bb"), QStringLiteral("%d\\bartbetr a"), QStringLiteral("a.idnr"));
        dr.setwhere(QStringLiteral("a.bartnr = ?"), {Value(nBartNr)});
        // Of several sets with the same valid-from date the one with the highest number counts as
        // the latest.
        dr.setorder(QStringLiteral("a.gueltigvon DESC, a.idnr DESC"));
        latest = dr.readfield(Value(qint64(0))).toInt();
    }
    return latest > 0 ? oBAB.read(Value(latest)) : oBAB.new_(Value(nBartNr));
}

int xBeitragsArtenImportService::getBArtIdxByKey(const QString &cKey) const
{
    for (int i = 0; i < abart.size(); ++i)
        if (abart.at(i).key == cKey)
            return i + 1;
    return 0;
}

int xBeitragsArtenImportService::getBArtIdxByName(const QString &cName) const
{
    for (int i = 0; i < abart.size(); ++i)
        if (abart.at(i).bez == cName)
            return i + 1;
    return 0;
}

bool importBeitragsArten(const QString &file, const QString &facility, const QDate &dAb)
{
    xBeitragsArtenImportService service;
    // An invalid date stands for today, and the message below names the date really used.
    const QDate from = dAb.isValid() ? dAb : appContext().today();
    // Nothing of the file is stored on this path. The result of the message serves as the refusal,
    // so the caller needs no message of its own.
    if (!service.setBeitragsArtenByConfigFile(file, from, facility.trimmed()))
        return MsgInfo(QStringLiteral("Aus der Datei '") + file +
                       QStringLiteral("' wurden keine Beitragsarten der Einrichtung '") + facility.trimmed() +
                       QStringLiteral("' übernommen."));
    MsgInfo(QString::number(service.nbartcount()) + QStringLiteral(" Beitragsarten der Einrichtung '") +
            facility.trimmed() + QStringLiteral("' wurden ab dem ") + fd4(from) +
            QStringLiteral(" übernommen."));
    return true;
}

} // namespace kita
