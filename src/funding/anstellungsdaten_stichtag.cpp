/*
 * Takes a snapshot of the staff on a reference date into amab, adds up target hours from the
 * employments and actual hours from the weekly time patterns, and exchanges the list with a small
 * XML file. The file is written and read line by line with string functions, so writer and reader
 * depend on the same tags, line ends, encoding and column order. After a file is read, the actual
 * hours are recalculated from the new rows. The functions in detail work on plain arguments and
 * leave the object's state to the methods that call them.
 */
#include "data/datareader.h"
#include "data/tables.h"
#include "funding/anstellungsdaten.h"
#include "funding/staffplan_p.h"
#include "kitayear/weektimes.h"
#include "util/messages.h"
#include "util/money.h"
#include "util/moneytext.h"

#include <QFile>
#include <QSet>
#include <QStringDecoder>
#include <QStringEncoder>

namespace kita {

namespace {

// Besides the XML characters, backslashes are doubled and a line feed becomes a backslash and n,
// which keeps a name on one line. Carriage returns are dropped, since readStaffPlan splits lines
// at them.
QString escapeName(const QString &s)
{
    QString t;
    for (const QChar c : s) {
        switch (c.unicode()) {
        case '&':
            t += QStringLiteral("&amp;");
            break;
        case '"':
            t += QStringLiteral("&quot;");
            break;
        case '\'':
            t += QStringLiteral("&apos;");
            break;
        case '<':
            t += QStringLiteral("&lt;");
            break;
        case '>':
            t += QStringLiteral("&gt;");
            break;
        case '\\':
            t += QStringLiteral("\\\\");
            break;
        case '\n':
            t += QStringLiteral("\\n");
            break;
        case '\r':
            break;
        default:
            t += c;
        }
    }
    return t;
}

// Undoes escapeName in a single pass, so decoded text is not decoded again: "&amp;lt;" gives
// "&lt;" and not "<". A lone backslash at the end and an unknown entity stay as they are.
QString unescapeName(const QString &s)
{
    QString t;
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c == u'\\' && i + 1 < s.size()) {
            const QChar n = s.at(++i);
            t += n == u'n' ? QChar(u'\n') : n;
        } else if (c == u'&') {
            static const struct
            {
                const char *ent;
                char ch;
            } ents[] = {{"&amp;", '&'}, {"&quot;", '"'}, {"&apos;", '\''}, {"&lt;", '<'}, {"&gt;", '>'}};
            bool done = false;
            for (const auto &e : ents) {
                const QString ent = QString::fromLatin1(e.ent);
                if (QStringView(s).mid(i).startsWith(ent)) {
                    t += QChar::fromLatin1(e.ch);
                    // One less than the entity's length, as the loop's own ++i takes the last
                    // character.
                    i += int(ent.size()) - 1;
                    done = true;
                    break;
                }
            }
            if (!done)
                t += c;
        } else {
            t += c;
        }
    }
    return t;
}

// The value goes in as given, so a name has to pass through escapeName first.
QString element(const QString &tag, const QString &value)
{
    return QStringLiteral("    <") + tag + u'>' + value + QStringLiteral("</") + tag + u'>';
}

// The text between the element's tags within a block; "" when missing.
QString valueOf(const QString &block, const QString &tag)
{
    // Tags are matched literally: upper and lower case count, and a tag with attributes is not
    // found.
    const QString open = u'<' + tag + u'>', close = QStringLiteral("</") + tag + u'>';
    const qsizetype a = block.indexOf(open);
    if (a < 0)
        return QString();
    const qsizetype b = block.indexOf(close, a + open.size());
    return b < 0 ? QString() : block.mid(a + open.size(), b - a - open.size());
}

} // namespace

bool boextanstellungsdaten::getanstellungsdaten(const QDate &ref, qint64 grunr)
{
    // Cleared before the read, so a read without rows leaves an empty list and not the previous
    // one. Element 0 is a filler; staff rows count from 1.
    nmabcount = 0;
    amab.assign(1, {});
    QueryResult rows;
    const bool ok =
        readAnstell(
            QStringLiteral(
                "ad.fname, a.adrnr, a.idnr, a.beginndat, a.enddat, a.arbzeit, a.arbzeitb, a.zeiten, "
                "a.qualifik, a.mbnr1"),
            ref, ref, true, rows,
            [&](xdatareader &dr) {
                // Only members whose assignment to the group is valid on the reference date are
                // taken; getpersonalwochenstunden is wider here.
                if (grunr > 0) {
                    dr.addjoinstr(QStringLiteral("join %d\\grultg gl on gl.adrnr = a.adrnr"));
                    dr.addwherestr(QStringLiteral("gl.grunr = ?"), {grunr});
                    dr.addwherevalidondate(QStringLiteral("gl.glvon"), QStringLiteral("gl.glbis"), ref,
                                           Value(ref));
                }
            },
            QStringLiteral("ad.fname, a.adrnr, a.beginndat desc")) == ReadOutcome::Rows;
    if (!ok)
        return false;
    // The first callback opens a person's row with "0" and empty texts, the second fills it from
    // an employment through amab.back(). The row must therefore exist before the second callback
    // runs.
    detail::walkCurrentEmployments(
        rows, ref,
        [&](int r) {
            std::array<Value, 9> row;
            row[1] = rows.value(r, QStringLiteral("fname")).toString().trimmed();
            row[2] = QStringLiteral("0");
            row[3] = row[4] = row[5] = QString();
            row[6] = QStringLiteral("0");
            row[7] = QString();
            row[8] = rows.value(r, QStringLiteral("mbnr1")).toInt();
            amab.push_back(row);
            ++nmabcount;
        },
        [&](int r) {
            const QString q = rows.value(r, QStringLiteral("qualifik")).toString().trimmed();
            auto &row = amab.back();
            row[2] = QString::number(rows.value(r, QStringLiteral("adrnr")).toInt());
            row[3] = rows.value(r, QStringLiteral("zeiten")).toString();
            // The empty test matters because contains() is true for an empty string, which would
            // put a person without a qualification in class "F". A code in neither list leaves the
            // class blank, and calcanstellungsdaten then skips the person's hours.
            row[4] = !q.isEmpty() && cfkids.contains(q)   ? QStringLiteral("F")
                     : !q.isEmpty() && cekids.contains(q) ? QStringLiteral("E")
                                                          : QString();
            row[5] = YToC(Value(Money::fromDouble(creditableHours(rows, r))));
            row[6] = QString::number(rows.value(r, QStringLiteral("idnr")).toInt());
        });
    return nmabcount > 0;
}

void boextanstellungsdaten::getpersonalwochenstunden(const QDate &ref, qint64 grunr)
{
    // Reset before the read, so the sums are 0 when nothing is found or the read fails.
    nwochenstundensoll = nfkwochenstundensoll = nekwochenstundensoll = 0;
    // Judged on the last day of the month, not on ref itself: 10 February 2024 becomes 29 February
    // 2024.
    const QDate check = QDate(ref.year(), ref.month(), ref.daysInMonth());
    QueryResult rows;
    const bool ok =
        readAnstell(
            QStringLiteral("a.adrnr, a.idnr, a.beginndat, a.enddat, a.arbzeit, a.arbzeitb, a.qualifik"),
            check, check, true, rows,
            [&](xdatareader &dr) {
                // Substitutes do not count towards the target hours; a null mark means the person
                // is not one.
                dr.addwherestr(QStringLiteral("(a.ersatzkr = ? or a.ersatzkr is null)"), {false});
                const SqlCondition q =
                    BuildWhereIn(QStringLiteral("A,E,S,H,P,K,O,B,G"), QStringLiteral("a.qualifik"));
                dr.addwherestr(q.text, q.params);
                // Any assignment to the group counts; a member's repeated rows are skipped below.
                if (grunr > 0) {
                    dr.addjoinstr(QStringLiteral("join %d\\grultg gl on gl.adrnr = a.adrnr"));
                    dr.addwherestr(QStringLiteral("gl.grunr = ?"), {grunr});
                }
            },
            QStringLiteral("ad.fname, a.adrnr, a.beginndat desc")) == ReadOutcome::Rows;
    if (!ok)
        return;
    // The first callback is empty, since sums need no row for each person.
    detail::walkCurrentEmployments(
        rows, check, [](int) {},
        [&](int r) {
            detail::addQualifiedHours(rows.value(r, QStringLiteral("qualifik")).toString(),
                                      creditableHours(rows, r), cfkids, cekids, nwochenstundensoll,
                                      nfkwochenstundensoll, nekwochenstundensoll);
        });
}

// Works from columns 3 and 4 of amab, the time pattern and the class, not from the contract hours
// in column 5. The list must be loaded first; both limits in the loop keep the index within the
// vector.
void boextanstellungsdaten::calcanstellungsdaten()
{
    nwochenstundenist = nfkwochenstundenist = nekwochenstundenist = 0;
    for (int i = 1; i <= nmabcount && size_t(i) < amab.size(); ++i)
        detail::addClassHours(amab[size_t(i)][3].toString(), amab[size_t(i)][4].toString(), nwochenstundenist,
                              nfkwochenstundenist, nekwochenstundenist);
}

namespace detail {

// Adds the hours to the total and to one of the two classes: 39 hours with a code from ekids raise
// total and ek by 39. A code in both lists counts as fk, and one in neither adds nothing, not even
// to the total.
void addQualifiedHours(const QString &qualifik, double hours, const QString &fkids, const QString &ekids,
                       double &total, double &fk, double &ek)
{
    const QString q = qualifik.trimmed();
    // An empty text would match fkids, as contains() finds it in any string.
    if (q.isEmpty())
        return;
    if (fkids.contains(q)) {
        total += hours;
        fk += hours;
    } else if (ekids.contains(q)) {
        total += hours;
        ek += hours;
    }
}

// The pattern has to be parsed and then summed before ngeshour is read. Hours of a person without
// class "F" or "E" are left out of the total too.
void addClassHours(const QString &times, const QString &cls, double &total, double &fk, double &ek)
{
    boWeekTimes wt;
    wt.strtotimes(times);
    wt.summinutes();
    if (cls == u"F") {
        total += wt.ngeshour;
        fk += wt.ngeshour;
    } else if (cls == u"E") {
        total += wt.ngeshour;
        ek += wt.ngeshour;
    }
}

bool writeStaffPlan(const QString &file, const QList<QStringList> &rows, bool withErsatz)
{
    const QString name = file.trimmed();
    if (name.isEmpty())
        return MsgInfo(QStringLiteral("Kein Dateiname angegeben!"));
    // Checked before the file is opened, because opening truncates it and an empty list would wipe
    // an existing plan.
    if (rows.isEmpty())
        return MsgInfo(QStringLiteral("Keine aktuellen Mitarbeiterdaten verfügbar!"));
    // The file keeps the name the user gave: on a case-sensitive file system a name
    // changed to lower case would be another file than the one reported.
    QFile f(name);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return MsgInfo(QStringLiteral("Die Datei '") + name +
                       QStringLiteral("' konnte nicht angelegt werden!"));
    QString t = QStringLiteral("<?xml version=\"1.0\" encoding=\"Windows-1252\" standalone=\"yes\" ?>\r\n"
                               "<ANSTELLUNGEN>\r\n");
    // Columns are name, adrnr, times, qualification, hours, idnr and substitute mark, the order in
    // which readStaffPlan returns them. value() gives an empty text for a column that a short row
    // lacks.
    for (const QStringList &r : rows) {
        QStringList lines = {QStringLiteral("  <ANSTELLUNG>"),
                             element(QStringLiteral("MITARB"), escapeName(r.value(0))),
                             element(QStringLiteral("ADRNR"), r.value(1).trimmed()),
                             element(QStringLiteral("ZEITEN"), r.value(2).trimmed()),
                             element(QStringLiteral("QUALIFIK"), r.value(3).trimmed()),
                             element(QStringLiteral("ARBZEIT"), r.value(4).trimmed()),
                             element(QStringLiteral("IDNR"), r.value(5).trimmed())};
        if (withErsatz)
            lines << element(QStringLiteral("ERSATZ"), r.value(6).trimmed());
        lines << QStringLiteral("  </ANSTELLUNG>");
        t += lines.join(u'\r') + QStringLiteral("\r\n");
    }
    t += QStringLiteral("</ANSTELLUNGEN>\r\n");
    // Must match the encoding named in the XML head and the reader's decoder; characters that
    // Windows-1252 lacks do not survive the round trip.
    QStringEncoder enc("windows-1252");
    const QByteArray bytes = enc.encode(t);
    // The flush pushes buffered bytes out here, so that a full disk is noticed before success is
    // reported.
    if (f.write(bytes) != bytes.size() || !f.flush()) {
        f.close();
        return MsgInfo(QStringLiteral("Die Datei '") + name +
                       QStringLiteral("' konnte nicht angelegt werden!"));
    }
    f.close();
    MsgInfo(QStringLiteral("Die Anstellungsdaten wurden in die Datei\r'") + name +
            QStringLiteral("' gespeichert!"));
    return true;
}

// Returns -1 without a file name, 0 when the file cannot be opened or holds no records, and
// otherwise the number of records. rows is emptied in each case, so old entries never mix with new
// ones.
int readStaffPlan(const QString &file, bool withErsatz, QList<QStringList> &rows)
{
    rows.clear();
    const QString name = file.trimmed();
    if (name.isEmpty()) {
        MsgInfo(QStringLiteral("Kein Dateiname angegeben!"));
        return -1;
    }
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly)) {
        MsgInfo(QStringLiteral("Die angegebene Datei kann nicht geöffnet werden!"));
        return 0;
    }
    QStringDecoder dec("windows-1252");
    const QString text = dec.decode(f.readAll());
    f.close();
    // Lines end with CR LF or, inside a block, with a CR alone.
    const QStringList lines =
        QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\r")).split(u'\r');
    int i = 0;
    // Skips the XML head and whatever else precedes the list; the opening tag must stand alone on
    // its line, though spaces around it do not matter.
    while (i < lines.size() && lines.at(i).trimmed() != u"<ANSTELLUNGEN>")
        ++i;
    if (i >= lines.size()) {
        MsgInfo(QStringLiteral("Die angegebene Datei enthält keine Anstellungsdaten"));
        return 0;
    }
    for (++i; i < lines.size(); ++i) {
        if (lines.at(i).trimmed() != u"<ANSTELLUNG>")
            continue;
        QString block;
        // Gathers the lines up to the closing tag and leaves i on it, so the outer loop goes on
        // behind it. At the end of the file a block without a closing tag is still taken.
        for (++i; i < lines.size() && lines.at(i).trimmed() != u"</ANSTELLUNG>"; ++i)
            block += lines.at(i) + u'\n';
        const QString adr = valueOf(block, QStringLiteral("ADRNR")).trimmed();
        const QString id = valueOf(block, QStringLiteral("IDNR")).trimmed();
        // Only the name is unescaped, as it is the only field the writer escapes. Missing numbers
        // become "0", the same filler getanstellungsdaten uses.
        rows << QStringList{unescapeName(valueOf(block, QStringLiteral("MITARB"))),
                            adr.isEmpty() ? QStringLiteral("0") : adr,
                            valueOf(block, QStringLiteral("ZEITEN")),
                            valueOf(block, QStringLiteral("QUALIFIK")),
                            valueOf(block, QStringLiteral("ARBZEIT")),
                            id.isEmpty() ? QStringLiteral("0") : id,
                            withErsatz ? valueOf(block, QStringLiteral("ERSATZ")) : QString()};
    }
    if (rows.isEmpty())
        MsgInfo(QStringLiteral("Die angegebene Datei enthält keine Anstellungssätze"));
    return int(rows.size());
}

} // namespace detail

bool boextanstellungsdaten::writexml(const QString &file)
{
    // The false leaves out the substitute element; readxml passes the same, so both sides agree on
    // the fields.
    return detail::writeStaffPlan(file, detail::staffPlanRows(amab, nmabcount), false);
}

bool boextanstellungsdaten::readxml(const QString &file)
{
    const int n = detail::readStaffPlanInto(file, false, amab, nmabcount);
    // A negative count leaves the sums untouched. With 0 they are recalculated all the same, and
    // the method still returns false.
    if (n < 0)
        return false;
    calcanstellungsdaten();
    return n > 0;
}

int boextanstellungsdaten::getmabidxofadrnr(qint64 adrnr) const
{
    return detail::staffRowOfAddress(amab, nmabcount, adrnr);
}

} // namespace kita
