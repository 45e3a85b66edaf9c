/*
 * Reads the duty kinds from the table diensta into adart when constructed and answers from that
 * list afterwards. The getters go through row(), which takes a code as text or a number and
 * remembers its last hit by code or idnr in ndartidx and ndartnr. Changes to the table show only
 * after another setdartarray(), which refills the list, so a pointer from row() must not be kept
 * across that call.
 */
#include "staff/roster/dienstarten.h"

#include "data/datareader.h"
#include "staff/bodiensta.h"

namespace kita {

bodienstarten::bodienstarten()
{
    setdartarray();
}

bool bodienstarten::createstandarddienstarten()
{
    const struct
    {
        const char *id, *bez, *typ;
        qint64 color;
    } kinds[] = {
        {"BZ", "Betreuungszeit/Gruppe", "AK", 9949891}, {"FR", "Frühdienst", "AK", 12379095},
        {"SP", "Spätdienst", "AK", 12379095},           {"S", "Schlafaufsicht", "AK", 12369084},
        {"M", "Mittagsdienst", "AK", 12369084},         {"VB", "Vorbereitungszeit", "VZ", 9370623},
        {"GT", "Gruppenteam", "VZ", 11916795},          {"TT", "Gesamtteam", "VZ", 9223930},
        {"BV", "Büro / Verwaltung", "VZ", 12951730},    {"P", "Pause", "P", 12040677},
    };
    // Stops at the first kind that cannot be added; those added before it stay.
    for (const auto &k : kinds) {
        bodiensta bo;
        if (!bo.adddienstart(QString::fromUtf8(k.id), QString::fromUtf8(k.bez), QString::fromUtf8(k.typ),
                             k.color))
            return false;
    }
    return true;
}

int bodienstarten::countdienstarten()
{
    QueryResult r;
    // A failed read gives -1, distinct from an empty table, so that setdartarray() does not add
    // the standard kinds on a mere read error.
    if (readDataRows(QStringLiteral("da"), QStringLiteral("%d\\diensta"), QStringLiteral("count(*)"),
                     QString(), {}, QString(), r) != ReadOutcome::Rows)
        return -1;
    return int(r.first(Value(qint64(0))).toInt());
}

bool bodienstarten::setdartarray()
{
    adart.clear();
    ndartcount = 0;
    // The remembered hit belongs to the old list and would point at a wrong row in the new one.
    ndartnr = 0;
    ndartidx = 0;
    QueryResult r;
    if (countdienstarten() == 0)
        createstandarddienstarten();
    // The order of these fields is the order of the value(0) to value(6) reads below.
    if (readDataRows(QStringLiteral("da"), QStringLiteral("%d\\diensta"),
                     QStringLiteral("idnr, typ, bcolor, bez, id, begzeit, endzeit"), QString(), {},
                     QStringLiteral("ordnr, bez"), r) != ReadOutcome::Rows)
        return false;
    for (const auto &v : r.rows) {
        Row row;
        row.idnr = v.value(0).toInt();
        row.typ = v.value(1).toString().trimmed();
        row.bcolor = v.value(2).toInt();
        row.bez = v.value(3).toString().trimmed();
        row.id = v.value(4).toString().trimmed();
        row.begzeit = v.value(5).toString().trimmed();
        row.endzeit = v.value(6).toString().trimmed();
        adart << row;
    }
    ndartcount = int(adart.size());
    return ndartcount > 0;
}

// Gives the place counted from 1, or 0 for an empty or unknown code, in which case the remembered
// hit stays as it was.
int bodienstarten::getidxofid(const QString &code)
{
    const QString c = code.trimmed();
    if (c.isEmpty())
        return 0;
    for (int i = 0; i < adart.size(); ++i) {
        if (adart.at(i).id == c) {
            ndartidx = i + 1;
            ndartnr = adart.at(i).idnr;
            return ndartidx;
        }
    }
    return 0;
}

bool bodienstarten::setactivedienstart(const Value &v)
{
    return row(v) != nullptr;
}

const bodienstarten::Row *bodienstarten::row(const Value &v)
{
    if (v.isNull())
        return nullptr;
    if (v.isString()) {
        const int i = getidxofid(v.toString());
        return i > 0 ? &adart.at(i - 1) : nullptr;
    }
    const qint64 n = v.toInt();
    // With lgetbyindex set, a number is a place in the list from 1, otherwise an idnr.
    if (lgetbyindex)
        return n >= 1 && n <= ndartcount ? &adart.at(int(n) - 1) : nullptr;
    // Spares the search when the same idnr is asked for again. The check of ndartidx matters after
    // a reload, when both are 0 and an idnr of 0 would seem to match.
    if (n == ndartnr && ndartidx >= 1 && ndartidx <= ndartcount)
        return &adart.at(ndartidx - 1);
    for (int i = 0; i < adart.size(); ++i) {
        if (adart.at(i).idnr == n) {
            ndartidx = i + 1;
            ndartnr = n;
            return &adart.at(i);
        }
    }
    return nullptr;
}

QString bodienstarten::getdartbez(const Value &v)
{
    const Row *r = row(v);
    return r ? r->bez : QString();
}

QString bodienstarten::getdarttyp(const Value &v)
{
    const Row *r = row(v);
    return r ? r->typ : QString();
}

QString bodienstarten::getdartid(const Value &v)
{
    const Row *r = row(v);
    return r ? r->id : QString();
}

QString bodienstarten::getbeginnzeit(const Value &v)
{
    const Row *r = row(v);
    return r ? r->begzeit : QString();
}

QString bodienstarten::getendzeit(const Value &v)
{
    const Row *r = row(v);
    return r ? r->endzeit : QString();
}

qint64 bodienstarten::getcolor(const Value &v)
{
    const Row *r = row(v);
    // An unknown kind or a stored colour of 0 comes out white (0xFFFFFF).
    return r && r->bcolor != 0 ? r->bcolor : 16777215;
}

bool bodienstarten::isarbeitszeit(const Value &v)
{
    const Row *r = row(v);
    // An unknown code counts as working time, so its duty still enters the working-time check of
    // bodienstzeiten.
    return !r || r->typ != u"P";
}

} // namespace kita
