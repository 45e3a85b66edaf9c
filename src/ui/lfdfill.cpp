/*
 * Turns the column lines of the "slm" list definitions into rows of the SYSLFD table. The keys of
 * shipped and stored definitions go into one sorted set, each definition is split into its
 * columns, and the collected rows are inserted in one transaction. A message tells the user the
 * number added or the database error.
 */
#include "ui/lfdfill.h"

#include "data/pdc.h"
#include "data/session.h"
#include "data/sysids.h"
#include "ui/selectdefinitions.h"
#include "util/messages.h"

#include <QSet>
#include <QStringList>

namespace kita {

int fillLFD()
{
    Session *s = currentSession();
    if (!s || !s->isOpen())
        return -1;
    registerPdcTables();
    Connection &c = s->connection();
    const QString sys = QString::fromLatin1(Session::kSystemSchema);
    // A set, because a key can be both shipped and stored. When the query below fails, the shipped
    // keys alone are used.
    QSet<QString> keys;
    for (const QString &k : shippedDefinitionKeys(QStringLiteral("slm")))
        keys.insert(k);
    QueryResult stored;
    if (c.query(
            QStringLiteral("SELECT DISTINCT lower(trim(defkey)) FROM %1.sysdef WHERE trim(defgroup) = 'slm'")
                .arg(sys),
            {}, stored))
        for (const auto &row : stored.rows)
            keys.insert(row.value(0).toString());
    QStringList ordered(keys.begin(), keys.end());
    ordered.sort();

    QList<LfdRow> rows;
    for (const QString &key : std::as_const(ordered)) {
        const QStringList items = programDefinition(key, QStringLiteral("slm")).split(u'|');
        // The columns start at item 2, so a definition with fewer than three items has none.
        if (items.size() < 3)
            continue;
        const QString did = items.at(0).section(u'#', 1, 1).trimmed();
        for (qsizetype i = 2; i < items.size(); ++i) {
            const QStringList parts = items.at(i).split(u'#');
            bool ok = false;
            const int width = parts.value(1).trimmed().toInt(&ok);
            // "Ort#80#ort" gives a row of width 80; "Ort##ort" is skipped, since an empty width
            // does not convert to a number.
            if (!ok || width <= 0)
                continue;
            LfdRow r;
            r.did = did;
            r.type = QStringLiteral("F");
            r.name = parts.value(0).trimmed();
            r.caption = r.name;
            r.width = width;
            r.fields = parts.value(2).trimmed();
            r.sortfields = parts.value(3).trimmed();
            r.evalexpr = parts.value(4).trimmed();
            rows << r;
        }
    }
    Transaction tr(c);
    // One block of ids serves all rows: row i gets first + i. Without rows no block is drawn, and
    // the 1 merely passes the test below, so the run ends with 0 added.
    const qint64 first = rows.isEmpty() ? 1 : NewIntSysIDBlock(QStringLiteral("SYSLFD"), rows.size());
    bool ok = tr.isActive() && first > 0;
    auto st =
        c.prepare(QStringLiteral("INSERT INTO %1.syslfd (idnr, did, type, name, caption, width, fields, "
                                 "sortfields, evalexpr) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")
                      .arg(sys));
    ok = ok && st->isValid();
    for (int i = 0; ok && i < rows.size(); ++i) {
        const LfdRow &r = rows.at(i);
        st->reset(true);
        ok = st->bindAll({Value(first + i), Value(r.did), Value(r.type), Value(r.name), Value(r.caption),
                          Value(r.width), Value::memo(r.fields), Value(r.sortfields), Value(r.evalexpr)}) &&
             st->exec();
    }
    // Lets go of the statement before the commit; st->reset(true) in the loop only readies it for
    // the next row.
    st.reset();
    if (!ok || !tr.commit()) {
        MsgErr(c.lastError());
        return -1;
    }
    MsgInfo(QString::number(rows.size()) +
            QStringLiteral(" Felder in das Listfield-Dictionary hinzugefügt!"));
    return int(rows.size());
}

} // namespace kita
