/*
 * Loads one analysis's fee table into akibei and stores it back, either over the loaded record or
 * as a new one. nidnr carries that choice between the methods: find sets it from the row read,
 * new_ clears it, and write branches on it and then keeps the key it stored. Copying a table to
 * another analysis is therefore find, then new_ with the target number, then write.
 */
#include "analysis/angb.h"

#include "data/bofactory.h"
#include "data/connection.h"
#include "data/odbc.h"

namespace kita {

namespace {

// The column of an amount: br/bk/bs 1 to 12, then ger/gek/ges and mer/mek/mes.
QString column(int row, int area)
{
    // Row 5 with area 2 gives bk5, row 14 with area 3 gives mes. The area must be 1 to 3, as it
    // indexes this array unchecked.
    static const char *const kAreas[] = {"r", "k", "s"};
    const QString a = QString::fromLatin1(kAreas[area - 1]);
    if (row <= 12)
        return u'b' + a + QString::number(row);
    return (row == 13 ? QStringLiteral("ge") : QStringLiteral("me")) + a;
}

} // namespace

int boangb::find(qint64 annr)
{
    // A failed read and an empty result both return 0; only cerror tells them apart. In both cases
    // akibei and nannr keep their former contents.
    lactive = false;
    nidnr = 0;
    cerror.clear();
    Connection *c = tableConnection(QStringLiteral("angb"));
    if (!c) {
        cerror = QStringLiteral("Die Tabelle ANGB ist nicht erreichbar.");
        return 0;
    }
    Params p{Value(annr)};
    const QString filter = serverClientFilter(QStringLiteral("angb"), p);
    QueryResult r;
    if (!c->query(QStringLiteral("SELECT * FROM ") + tableRef(QStringLiteral("angb")) +
                      QStringLiteral(" WHERE annr = ?") + filter + QStringLiteral(" ORDER BY idnr"),
                  p, r)) {
        cerror = QStringLiteral("Die Gebührentabelle konnte nicht gelesen werden: %1").arg(c->lastError());
        return 0;
    }
    if (r.isEmpty())
        return 0;
    nidnr = r.value(0, QStringLiteral("idnr")).toInt();
    nannr = annr;
    for (int row = 1; row <= 14; ++row)
        for (int area = 1; area <= 3; ++area)
            akibei[size_t(row)][size_t(area)] = r.value(0, column(row, area)).toMoney();
    lactive = true;
    return r.size();
}

void boangb::new_(qint64 annr)
{
    nidnr = 0;
    nannr = annr;
    lactive = true;
}

void boangb::initdata()
{
    for (auto &row : akibei)
        row.fill(Money());
}

bool boangb::write()
{
    std::unique_ptr<xbo> bo = BoFactory::catalogueBo(QStringLiteral("ng"));
    if (!bo) {
        cerror = QStringLiteral("Die Gebührentabelle kann nicht gespeichert werden.");
        return false;
    }
    bo->cautokeymode = QStringLiteral("Md");
    if (nidnr > 0 ? !bo->read(Value(nidnr)) : !bo->new_()) {
        cerror = QStringLiteral("Die Gebührentabelle kann nicht gespeichert werden. %1").arg(bo->geterror());
        return false;
    }
    bo->ds.set(QStringLiteral("annr"), Value(nannr));
    for (int row = 1; row <= 14; ++row)
        for (int area = 1; area <= 3; ++area)
            bo->ds.set(column(row, area), Value(akibei[size_t(row)][size_t(area)]));
    if (!bo->write()) {
        cerror =
            QStringLiteral("Die Gebührentabelle konnte nicht gespeichert werden. %1").arg(bo->geterror());
        return false;
    }
    // With the key kept, a second write updates this record instead of adding another.
    nidnr = bo->vkey.toInt();
    lactive = true;
    return true;
}

} // namespace kita
