/*
 * Converts stored client settings into values that a dialog can show, converts edited values back,
 * and selects the clients for a choice list. Export boxes are read from an id and a text separated
 * by ";" and are stored into the same two texts. Number ranges pass through a Keys value that
 * decides between the client's own definitions and the system's registry, so reading and storing
 * must be given the same modes. The client list comes from one SQL query, after which visibility
 * and operating dates are checked row by row.
 */
#include "admin/clientsettings.h"

#include "app/feeprocedures.h"
#include "data/connection.h"
#include "data/likepattern.h"
#include "data/mandef.h"
#include "data/odbc.h"
#include "data/registry.h"
#include "data/session.h"
#include "util/params.h"
#include "util/strings.h"

#include <algorithm>

namespace kita {

namespace {

// The numeric value at the start of a text, as the whole number the boxes show.
qint64 leadingNumber(const QString &text)
{
    // "0042 x" gives 42, while "x7", "-5" and an empty text give 0. A number too large for 64 bits
    // also gives 0, as toLongLong does on overflow.
    const QString t = text.trimmed();
    int n = 0;
    while (n < t.size() && t.at(n).isDigit())
        ++n;
    return t.left(n).toLongLong();
}

// Unlike leadingNumber, this keeps leading zeros and also digits that follow other characters:
// "0-1a2" gives "012".
QString digitsOnly(const QString &text)
{
    QString out;
    for (const QChar ch : text)
        if (ch.isDigit())
            out += ch;
    return out;
}

// The counterpart of stored: padding zeros are taken off, so "000123" shows as "123", and an empty
// number shows as "0".
QString shown(const ExportBox &box, const QString &stored)
{
    if (box.kind == BoxKind::Number || box.kind == BoxKind::Padded)
        return QString::number(leadingNumber(stored));
    return stored.trimmed();
}

QString stored(const ExportBox &box, const QString &text)
{
    switch (box.kind) {
    case BoxKind::Number:
        return QString::number(leadingNumber(text));
    case BoxKind::Padded:
        // With a box length of 6, "123" is stored as "000123". A longer number is not cut but
        // keeps all its digits.
        return QString::number(leadingNumber(text)).rightJustified(box.len.count(), u'0');
    case BoxKind::ThreeDigits:
        // "7" becomes "007" and an empty box "000"; "1234" stays as it is, since padding does not
        // shorten.
        return digitsOnly(text).rightJustified(3, u'0');
    case BoxKind::Text:
        break;
    }
    return text.trimmed();
}

} // namespace

QStringList exportProcedureKeys()
{
    QStringList keys;
    // A procedure without a page has no boxes to edit; exportProcedure gives no value for such a
    // one either.
    for (const FeeProcedureTraits &t : procedureTraitsList())
        if (t.page)
            keys << t.key;
    return keys;
}

// The key alone does not settle the procedure: the other arguments go into the traits lookup too,
// and the result carries the key of the traits found, not the one passed in.
std::optional<ExportProcedure> exportProcedure(const QString &key, const QString &subversion,
                                               bool debitorSuffix, int varialDebtorDigits)
{
    const FeeProcedureTraits t = procedureTraits(key, {subversion, debitorSuffix, varialDebtorDigits});
    if (!t.page)
        return std::nullopt;
    return ExportProcedure{*t.page, t.key};
}

QMap<int, QString> readExportBoxes(const ExportProcedure &p, const QString &extmanid,
                                   const QString &extmanpar)
{
    QMap<int, QString> out;
    // Target 0 stands for the id, a higher target for that position in the parameter text, counted
    // from 1: with "a;b;c", target 2 shows "b".
    for (const ExportBox &box : p.boxes)
        out.insert(box.box.number(),
                   shown(box, box.target.number() == 0
                                  ? extmanid
                                  : GetParam(extmanpar, box.target.number(), QStringLiteral(";"))));
    return out;
}

// Builds the positions from nothing, so a position that no box targets comes out empty whatever
// extmanpar held there; with keepPar the old text is returned unchanged. A single box with target
// 3 and the value "x" gives ";;x".
QPair<QString, QString> storeExportBoxes(const ExportProcedure &p, const QMap<int, QString> &boxes,
                                         const QString &extmanid, const QString &extmanpar)
{
    QString id = extmanid;
    QStringList positions;
    for (const ExportBox &box : p.boxes) {
        // A box absent from the map counts as empty, which stores "" for a text box but "0" for a
        // number box.
        const QString value = stored(box, boxes.value(box.box.number()));
        if (box.target.number() == 0) {
            // With keepId the box's content is ignored and the given id is returned unchanged.
            if (!p.keepId)
                id = value;
            continue;
        }
        while (positions.size() < box.target.number())
            positions << QString();
        positions[box.target.number() - 1] = value;
    }
    // The DATEV suffix is written also while its box is hidden (then empty).
    if (p.key == u"DATEV" &&
        std::none_of(p.boxes.begin(), p.boxes.end(), [](const ExportBox &e) { return e.box.number() == 0; }))
        while (positions.size() < 6)
            positions << QString();
    // For DATEV without a box numbered 0 the list has at least six entries here, so a lone first
    // value "x" is stored as "x;;;;;".
    return {id, p.keepPar ? extmanpar : positions.join(u';')};
}

// ---------------------------------------------------------------- number ranges

namespace {

const QString kDef = QStringLiteral("DEF");
const QString kBeitrag = QStringLiteral("BEITRAG");

qint64 rangeItem(const QString &range, int n)
{
    return leadingNumber(GetParam(range, n, QStringLiteral(";")));
}

// Writes the form that rangeItem reads: 1000 and 1999 become "1000;1999".
QString rangeText(qint64 first, qint64 last)
{
    return QString::number(first) + u';' + QString::number(last);
}

// Tells readKey and writeKey where a range is kept and under which names. The group matters only
// for the registry; client definitions use the section DEF.
struct Keys
{
    // Per client: definitions of the client; else the system's REG entries.
    bool perClient;
    QString group;
    QString range;
    QString counter;
};

// The names are the same in both modes and only the place changes, so switching the mode leads to
// other stored values.
Keys debtorKeys(const NumberRangeModes &m)
{
    return {!m.debtorGlobal, QStringLiteral("DEBITORNR"), QStringLiteral("FIBU-DEBNR-VONBIS"),
            QStringLiteral("FIBU-DEBNR-LFD")};
}

Keys documentKeys(const NumberRangeModes &m)
{
    // The year is part of the counter's name but not of the range's: 2024 gives
    // "FIBU-BELNR-LFD2024". Each year thus counts on its own within one common range.
    const QString year = m.documentPerYear ? QString::number(m.year).rightJustified(4, u'0') : QString();
    if (m.documentPerClient)
        return {true, QStringLiteral("BELEGNR"), QStringLiteral("FIBU-BELNR-VONBIS"),
                QStringLiteral("FIBU-BELNR-LFD") + year};
    return {false, QStringLiteral("BELEGNR"), QStringLiteral("FIBU-BNR-VONBIS"),
            QStringLiteral("FIBU-BNR-LFD") + year};
}

QString readKey(const Keys &k, const QString &name, qint64 mannr)
{
    if (k.perClient)
        return GetManDef(name, kDef, true, mannr);
    xregistry reg;
    return reg.getsysdef(kBeitrag, k.group, name);
}

void writeKey(const Keys &k, const QString &name, const QString &value, qint64 mannr)
{
    if (k.perClient) {
        setManDef(name, kDef, value, true, mannr);
        return;
    }
    xregistry reg;
    reg.setsysdef(kBeitrag, k.group, name, value);
}

} // namespace

NumberRanges readNumberRanges(qint64 mannr, const NumberRangeModes &modes)
{
    NumberRanges r;
    const Keys deb = debtorKeys(modes);
    const QString debRange = readKey(deb, deb.range, mannr);
    r.debFirst = rangeItem(debRange, 1);
    r.debLast = rangeItem(debRange, 2);
    // The next number is never below the start of the range: without a counter, a range from 10000
    // gives 10000.
    r.debNext = std::max(leadingNumber(readKey(deb, deb.counter, mannr)), r.debFirst);
    const Keys bel = documentKeys(modes);
    const QString belRange = readKey(bel, bel.range, mannr);
    r.belFirst = rangeItem(belRange, 1);
    r.belLast = rangeItem(belRange, 2);
    r.belNext = leadingNumber(readKey(bel, bel.counter, mannr));
    return r;
}

void storeNumberRanges(qint64 mannr, const NumberRangeModes &modes, const NumberRanges &r,
                       qint64 shownDebNext)
{
    const Keys deb = debtorKeys(modes);
    writeKey(deb, deb.range, rangeText(r.debFirst, r.debLast), mannr);
    // A next number of 0 falls back to the one shown before. A number below the range start is not
    // written: with debFirst 10000, a 9000 leaves the old counter in place, and readNumberRanges
    // raises that to the start if it is lower.
    const qint64 next = r.debNext == 0 ? shownDebNext : r.debNext;
    if (next >= r.debFirst)
        writeKey(deb, deb.counter, QString::number(next), mannr);
    const Keys bel = documentKeys(modes);
    writeKey(bel, bel.range, rangeText(r.belFirst, r.belLast), mannr);
    writeKey(bel, bel.counter, QString::number(r.belNext), mannr);
}

// ---------------------------------------------------------------- regions and clients

QList<QPair<QString, QString>> regionVersions()
{
    return {{QStringLiteral("Diözese Tornhal"), QStringLiteral("T")},
            {QStringLiteral("Diözese Kessrin"), QStringLiteral("K")},
            {QStringLiteral("Diözese Dolvenau"), QStringLiteral("D")},
            {QStringLiteral("Diözese Harlenz"), QStringLiteral("H")},
            {QStringLiteral("Diözese Grevlin"), QStringLiteral("G")},
            {QStringLiteral("Diözese Lomwitz"), QStringLiteral("L")},
            {QStringLiteral("Diözese Fennbrück"), QStringLiteral("F")},
            {QStringLiteral("CV Jorvel"), QStringLiteral("J")},
            {QStringLiteral("Sonstige (kommunal, ohne Diözese)"), QStringLiteral("S")}};
}

QList<ClientChoice> clientChoices(qint64 group, ClientTab tab, const QString &searchIn, const QString &sort,
                                  bool readOnlyUser, const QDate &today)
{
    QList<ClientChoice> out;
    Connection *sc = systemConnection();
    if (!sc)
        return out;
    Connection &c = *sc;
    // Takes clients with a blank status and no parent; coalesce lets a null in either field count
    // as blank or 0.
    QString sql =
        QStringLiteral("SELECT m.mannr, m.einrichtng, m.ort, m.id, m.zenthide, m.betriebvon, m.betriebbis "
                       "FROM ") +
        systemTable(QStringLiteral("sysman")) +
        QStringLiteral(" m WHERE trim(coalesce(m.status, '')) = '' AND "
                       "coalesce(m.parentnr, 0) = 0");
    Params params;
    if (group > 0) {
        sql += QStringLiteral(" AND m.mannr IN (SELECT mannr FROM ") + systemTable(QStringLiteral("sysmgm")) +
               QStringLiteral(" WHERE mangrpnr = ?)");
        // Values are matched to the placeholders by position, so the group has to be added before
        // the search values, as its condition stands first.
        params << Value(group);
    }
    const QString search = searchIn.trimmed();
    // A single character is ignored and leaves the list unfiltered.
    if (search.size() >= 2) {
        const QString dialect = c.dialect();
        QStringList any;
        for (const char *field : {"m.einrichtng", "m.ort", "m.id"}) {
            any << QStringLiteral("upper(%1) LIKE upper(?)").arg(QString::fromLatin1(field)) +
                       likeEscapeClause();
            // Added once per field, because each of the three conditions has a placeholder of its
            // own.
            params << Value(containsPattern(search, dialect));
        }
        // The parentheses are needed: AND binds tighter than OR, so without them a match on place
        // or id would bypass the status, parent and group conditions.
        sql += QStringLiteral(" AND (") + any.join(QStringLiteral(" OR ")) + u')';
    }
    // The sort value only selects one of the fixed ORDER BY texts; an unknown one sorts by the
    // client's name.
    const QString mode = sort.trimmed().toUpper();
    if (mode == u"ID")
        sql += QStringLiteral(" ORDER BY m.id, m.einrichtng");
    else if (mode == u"ORT")
        sql += QStringLiteral(" ORDER BY m.ort, m.einrichtng");
    else
        sql += QStringLiteral(" ORDER BY m.einrichtng");
    QueryResult r;
    if (!c.query(sql, params, r))
        return out;
    for (int i = 0; i < r.size(); ++i) {
        // Clients marked zenthide are left out for read-only users and stay visible to the others.
        if (readOnlyUser && r.value(i, QStringLiteral("zenthide")).toBool())
            continue;
        const QDate from = r.value(i, QStringLiteral("betriebvon")).toDate();
        const QDate to = r.value(i, QStringLiteral("betriebbis")).toDate();
        bool in = false;
        // An invalid date leaves that end open, so a client without dates is active. Both limits
        // belong to the active period: one that closes today is still listed as active and moves
        // to the closed ones tomorrow.
        switch (tab) {
        case ClientTab::Active:
            in = (!from.isValid() || from <= today) && (!to.isValid() || to >= today);
            break;
        case ClientTab::Planned:
            in = from.isValid() && from > today;
            break;
        case ClientTab::Closed:
            in = to.isValid() && to < today;
            break;
        }
        if (!in)
            continue;
        out.append({r.value(i, QStringLiteral("mannr")).toInt(),
                    r.value(i, QStringLiteral("einrichtng")).toString().trimmed(),
                    r.value(i, QStringLiteral("ort")).toString().trimmed(),
                    r.value(i, QStringLiteral("id")).toString().trimmed()});
    }
    return out;
}

} // namespace kita
