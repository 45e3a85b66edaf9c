#pragma once

#include "data/datareader.h"
#include "imports/importmatch.h"
#include "imports/importrecord.h"

#include <QDate>
#include <QString>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace kita {

// The children of the client as the search for a row's child compares them: surname and
// first name by their name keys (importNameKey), the birth date as stored; read once at the
// start of a client's rows instead of every row reading all children again. The rows' own
// writes are noted, and a refused row's taken back with it. The keys are made here, not by
// the store, so that both stores find the same child.
class ImportChildNames
{
public:
    bool load()
    {
        // A failure is not told here: without the names the caller tells it, or its rows look
        // for their children themselves and a row whose look fails tells it.
        QueryResult r;
        ReadOutcome read;
        {
            ReadFailuresToldByCaller told;
            read = readDataRows(QStringLiteral("ki"), QStringLiteral("%d\\kind k"), kFields, QString(), {},
                                QStringLiteral("k.kindnr"), r);
        }
        if (read == ReadOutcome::Failed)
            return false;
        for (int i = 0; i < r.size(); ++i)
            put(r.value(i, QStringLiteral("kindnr")).toInt(), entry(r, i));
        return true;
    }
    // The first child by key with these names and, when valid, that birth date.
    qint64 find(const QString &name, const QString &vorname, const QDate &geb) const
    {
        const auto it = m_byName.find({importNameKey(name), importNameKey(vorname)});
        if (it == m_byName.end())
            return 0;
        const QString g = geb.isValid() ? geb.toString(QStringLiteral("yyyy-MM-dd")) : QString();
        for (const qint64 k : it->second)
            if (!geb.isValid() || m_byKey.at(k).geb == g)
                return k;
        return 0;
    }
    // The first child by key with these names and that birth date; without one, the first
    // child of those names whose birth date is empty.
    qint64 findSameDate(const QString &name, const QString &vorname, const QDate &geb) const
    {
        const auto it = m_byName.find({importNameKey(name), importNameKey(vorname)});
        if (it == m_byName.end())
            return 0;
        // An empty date may come back from a server as a zero date: no valid date is empty.
        const QString g = geb.isValid() ? geb.toString(QStringLiteral("yyyy-MM-dd")) : QString();
        for (const qint64 k : it->second) {
            const QString stored = m_byKey.at(k).geb;
            if (geb.isValid() ? stored == g
                              : !QDate::fromString(stored.left(10), QStringLiteral("yyyy-MM-dd")).isValid())
                return k;
        }
        return 0;
    }
    // The child's row as it now stands; false when it cannot be read.
    bool note(qint64 kindnr)
    {
        QueryResult r;
        if (readDataRows(QStringLiteral("ki"), QStringLiteral("%d\\kind k"), kFields,
                         QStringLiteral("k.kindnr = ?"), {Value(kindnr)}, QStringLiteral("k.kindnr"),
                         r) != ReadOutcome::Rows)
            return false;
        noteEntry(kindnr, entry(r, 0));
        return true;
    }
    // The child as its business object just wrote it: the keys are made from what was
    // written instead of reading the row back.
    void note(const ImportedBo &kind)
    {
        const auto f = [&kind](const char *name) { return kind.ds.value(QString::fromLatin1(name)); };
        const QDate geb = f("gebdatum").toDate();
        // The text the store gives of the date: ISO for a date, empty for none (findSameDate
        // takes empty and a server's zero date alike).
        noteEntry(kind.getkey().toInt(),
                  {importNameKey(f("name").toString()), importNameKey(f("vorname").toString()),
                   geb.isValid() ? geb.toString(QStringLiteral("yyyy-MM-dd")) : QString()});
    }
    void keep() { m_journal.clear(); }
    void undo()
    {
        for (auto it = m_journal.rbegin(); it != m_journal.rend(); ++it) {
            drop(it->first);
            if (it->second)
                put(it->first, *it->second);
        }
        m_journal.clear();
    }

private:
    struct Entry
    {
        QString name, vorname, geb;
    };
    static inline const QString kFields =
        QStringLiteral("k.kindnr, k.name AS kname, k.vorname AS kvorname, substr(k.gebdatum, 1) AS gebtext");
    static Entry entry(const QueryResult &r, int i)
    {
        return {importNameKey(r.value(i, QStringLiteral("kname")).toString()),
                importNameKey(r.value(i, QStringLiteral("kvorname")).toString()),
                r.value(i, QStringLiteral("gebtext")).toString()};
    }
    void noteEntry(qint64 kindnr, const Entry &e)
    {
        const auto old = m_byKey.find(kindnr);
        m_journal.emplace_back(kindnr, old == m_byKey.end() ? std::nullopt : std::optional(old->second));
        drop(kindnr);
        put(kindnr, e);
    }
    void put(qint64 k, const Entry &e)
    {
        m_byKey[k] = e;
        m_byName[{e.name, e.vorname}].insert(k);
    }
    void drop(qint64 k)
    {
        const auto it = m_byKey.find(k);
        if (it == m_byKey.end())
            return;
        const auto n = m_byName.find({it->second.name, it->second.vorname});
        n->second.erase(k);
        if (n->second.empty())
            m_byName.erase(n);
        m_byKey.erase(it);
    }

    std::map<qint64, Entry> m_byKey;
    std::map<std::pair<QString, QString>, std::set<qint64>> m_byName;
    std::vector<std::pair<qint64, std::optional<Entry>>> m_journal; // the current row's notes
};

} // namespace kita
