/*
 * Finds definition texts by key and group: the stored text first, then the one compiled into the
 * program. A group's resource file is parsed on first use and kept in a static map for later
 * calls. Messages take the same path and end in fixed German texts for four known suffixes. The
 * administrator check is independent of this and asks the resolver held in uiHooks() at each call.
 */
#include "ui/selectdefinitions.h"

#include "data/pdef.h"
#include "ui/hooks.h"

#include <QFile>
#include <QHash>
#include <QMutex>

// Stands outside the namespace because Q_INIT_RESOURCE declares an external function, which would
// otherwise be looked up inside kita and not be found by the linker.
static void initSelectDefinitionResources()
{
    // The resources sit in a static library: they must be registered by hand.
    Q_INIT_RESOURCE(selectdefinitions);
}

namespace kita {

namespace {

using Group = QHash<QString, QString>;

// "[key]" starts an entry, its lines follow (joined by blanks, as line breaks in
// definitions count as blanks); lines starting with ";;" are comments.
Group parseDefinitionFile(const QString &text)
{
    Group g;
    QString key;
    QStringList lines;
    // Stores the entry collected so far. Text before the first key is dropped, and a key that
    // occurs twice keeps its last text.
    auto flush = [&] {
        if (!key.isEmpty())
            g.insert(key, lines.join(u' ').trimmed());
        lines.clear();
    };
    for (const QString &raw : text.split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.startsWith(QStringLiteral(";;")))
            continue;
        // A body line wholly in brackets also counts as a new key; only "[]" is left as text.
        // "[Ki_Test]" gives the key "ki_test".
        if (line.startsWith(u'[') && line.endsWith(u']') && line.size() > 2) {
            flush();
            key = line.mid(1, line.size() - 2).trimmed().toLower();
            continue;
        }
        if (!key.isEmpty() && !line.isEmpty())
            lines << line;
    }
    // The last entry has no key line after it to close it.
    flush();
    return g;
}

const Group &shippedGroup(const QString &group)
{
    static QMutex mutex;
    static QHash<QString, Group> groups;
    QMutexLocker lock(&mutex);
    const QString g = group.trimmed().toLower();
    auto it = groups.find(g);
    if (it == groups.end()) {
        static bool once = (initSelectDefinitionResources(), true);
        Q_UNUSED(once);
        QFile f(QStringLiteral(":/definitions/") + g + QStringLiteral(".def"));
        Group parsed;
        if (f.open(QIODevice::ReadOnly))
            parsed = parseDefinitionFile(QString::fromUtf8(f.readAll()));
        // A group whose file can't be opened is kept as an empty one, so the file is not tried
        // again.
        it = groups.insert(g, parsed);
    }
    return *it;
}

std::function<bool()> &adminResolver()
{
    return uiHooks().adminRightResolver;
}

} // namespace

QString shippedDefinition(const QString &key, const QString &group)
{
    return shippedGroup(group).value(key.trimmed().toLower());
}

QStringList shippedDefinitionKeys(const QString &group)
{
    QStringList keys = shippedGroup(group).keys();
    // QHash returns its keys in no fixed order.
    keys.sort();
    return keys;
}

QString programDefinition(const QString &key, const QString &group)
{
    const QString stored = GetPDef(key.trimmed().toLower(), group);
    if (!stored.isEmpty())
        return QString(stored)
            .replace(QStringLiteral("\r\n"), QStringLiteral(" "))
            .replace(u'\r', u' ')
            .replace(u'\n', u' ')
            .trimmed();
    return shippedDefinition(key, group);
}

QString dataIdMessage(const QString &dataId, const QString &suffix)
{
    // The key is the data id with the suffix attached: "ki" and "_noentryfound" look up
    // "ki_noentryfound".
    const QString text = programDefinition(dataId.trimmed() + suffix, QStringLiteral("msg"));
    if (!text.isEmpty())
        return text;
    const QString s = suffix.toLower();
    if (s == u"_noentryselected")
        return QStringLiteral("Es ist kein Eintrag ausgewählt!");
    if (s == u"_noentryfound")
        return QStringLiteral("Es wurden keine Einträge gefunden!");
    if (s == u"_deleteentry")
        return QStringLiteral("Möchten Sie den ausgewählten Eintrag wirklich löschen?");
    if (s == u"_deleteallentrys")
        return QStringLiteral("Möchten Sie die markierten Einträge wirklich löschen?");
    return QString();
}

bool userIsAdministrator()
{
    // The resolver is tested first, since calling an empty std::function throws.
    return adminResolver() ? adminResolver()() : false;
}

} // namespace kita
