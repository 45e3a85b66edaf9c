#include "imports/baseimportconverter.h"

#include "data/bo.h"
#include "data/bofactory.h"
#include "data/connection.h"
#include "data/odbc.h"
#include "data/tables.h"

#include <QRegularExpression>
#include <QStringList>
#include <memory>

namespace kita {

QString xBaseImportConverter::getGeschlecht(const QString &text)
{
    const QString t = text.trimmed().toLower();
    if (t.isEmpty())
        return QString();
    if (t == u"w" || t.startsWith(u"weibl") || t == u"f" || t.startsWith(u"mädchen") || t == u"female")
        return QStringLiteral("w");
    if (t == u"m" || t.startsWith(u"männl") || t.startsWith(u"junge") || t == u"male")
        return QStringLiteral("m");
    if (t == u"d" || t.startsWith(u"divers"))
        return QStringLiteral("d");
    return QString();
}

QString xBaseImportConverter::getGeschlechtByName(const QString &vorname)
{
    // The first word decides; a short list of frequent names, the rest stays open.
    static const QStringList female = {
        "anna",  "emma",   "mia",     "hannah",    "hanna", "sophia", "sofia",     "emilia",  "lina",
        "marie", "lena",   "mila",    "clara",     "klara", "ella",   "leonie",    "lea",     "amelie",
        "luisa", "louisa", "johanna", "laura",     "nele",  "ida",    "frieda",    "greta",   "maria",
        "sarah", "julia",  "lisa",    "katharina", "eva",   "paula",  "charlotte", "mathilda"};
    static const QStringList male = {
        "noah",   "leon",   "paul",   "ben",     "finn",      "elias",  "felix",  "jonas", "luis",
        "louis",  "lukas",  "lucas",  "max",     "emil",      "henry",  "theo",   "anton", "jakob",
        "jacob",  "moritz", "david",  "tim",     "tom",       "jan",    "leo",    "karl",  "michael",
        "thomas", "peter",  "stefan", "stephan", "alexander", "daniel", "matteo", "oskar", "oscar"};
    const QString first =
        vorname.trimmed().section(QRegularExpression(QStringLiteral("[\\s-]")), 0, 0).toLower();
    if (female.contains(first))
        return QStringLiteral("w");
    if (male.contains(first))
        return QStringLiteral("m");
    return QString();
}

QString xBaseImportConverter::getAnredeByName(const QString &vorname)
{
    const QString g = getGeschlechtByName(vorname);
    if (g == u"w")
        return QStringLiteral("Frau");
    if (g == u"m")
        return QStringLiteral("Herrn");
    return QString();
}

bool xBaseImportConverter::isSameVorname(const QString &a, const QString &b)
{
    const auto norm = [](const QString &s) {
        QString t = s.trimmed().toLower();
        t.replace(u'ä', QStringLiteral("ae"))
            .replace(u'ö', QStringLiteral("oe"))
            .replace(u'ü', QStringLiteral("ue"));
        t.replace(u'ß', QStringLiteral("ss"));
        t.remove(u'-').remove(u' ').remove(u'.');
        return t;
    };
    const QString x = norm(a), y = norm(b);
    return !x.isEmpty() && x == y;
}

QString xBaseImportConverter::getKonfessionID(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || !tablePresent(QStringLiteral("konfess")))
        return QString();
    QueryResult r;
    Params params;
    const QString filter = serverClientFilter(QStringLiteral("konfess"), params);
    Connection *c = tableConnection(QStringLiteral("konfess"));
    if (!c || !c->query(QStringLiteral("SELECT id, bez FROM ") + tableRef(QStringLiteral("konfess")) +
                            QStringLiteral(" WHERE 1 = 1") + filter,
                        params, r))
        return QString();
    const auto cell = [&r](int i, const char *c) {
        return r.value(i, QString::fromLatin1(c)).toString().trimmed();
    };
    for (int i = 0; i < r.size(); ++i)
        if (cell(i, "id").compare(t, Qt::CaseInsensitive) == 0)
            return cell(i, "id");
    for (int i = 0; i < r.size(); ++i)
        if (cell(i, "bez").compare(t, Qt::CaseInsensitive) == 0)
            return cell(i, "id");
    // "röm.-kath." for "römisch-katholisch": a written-out name that begins with the
    // text's letters up to its first dot.
    const QString stem = t.section(u'.', 0, 0);
    if (stem.size() >= 3)
        for (int i = 0; i < r.size(); ++i)
            if (cell(i, "bez").startsWith(stem, Qt::CaseInsensitive))
                return cell(i, "id");
    return QString();
}

qint64 xBaseImportConverter::keyOf(const QString &table, const QString &key, const QString &where,
                                   const QString &value)
{
    const QString v = value.trimmed();
    if (v.isEmpty() || !tablePresent(table))
        return 0;
    Params params;
    for (int i = where.count(u'?'); i > 0; --i)
        params << Value(v);
    const QString filter = serverClientFilter(table, params);
    return tselectValue(key, table, where + filter, Value(qint64(0)), params).toInt();
}

qint64 xBaseImportConverter::createRecord(const QString &dataId, const QList<QPair<QString, Value>> &fields)
{
    std::unique_ptr<xbo> bo = BoFactory::catalogueBo(dataId);
    if (!bo)
        return 0;
    bo->cname = dataId;
    bo->cautokeymode = QStringLiteral("Md");
    if (!bo->new_())
        return 0;
    for (const auto &[field, value] : fields)
        if (bo->ds.has(field))
            bo->ds.set(field, value);
    if (!bo->write())
        return 0;
    return bo->getkey().toInt();
}

qint64 xBaseImportConverter::getGemeindeNr(const QString &name, const QString &plz)
{
    const qint64 nr =
        keyOf(QStringLiteral("gemeinde"), QStringLiteral("gemnr"), QStringLiteral("TRIM(bez) = ?"), name);
    if (nr != 0 || name.trimmed().isEmpty() || plz.trimmed().isEmpty())
        return nr;
    return keyOf(QStringLiteral("gemeinde"), QStringLiteral("gemnr"), QStringLiteral("TRIM(plz) = ?"), plz);
}

qint64 xBaseImportConverter::getGemeinde(const QString &name, const QString &plz)
{
    const QString n = name.trimmed();
    if (n.isEmpty())
        return 0;
    if (const qint64 k = getGemeindeNr(n))
        return k;
    return createRecord(QStringLiteral("ge"), {{QStringLiteral("bez"), Value(n)},
                                               {QStringLiteral("name"), Value(n)},
                                               {QStringLiteral("wohnort"), Value(n)},
                                               {QStringLiteral("plz"), Value(plz)}});
}

} // namespace kita
