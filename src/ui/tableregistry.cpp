/*
 * Parses a text definition into rows and answers lookups by walking them in order, so the first of
 * several equal entries wins. settabledef() is the one place that fills m_rows, and
 * programTableDefinition() writes the format it reads. Lookups lower the key but not the rows, so
 * ids and table names must be defined in lower case, while stems may carry capitals.
 */
#include "ui/tableregistry.h"

namespace kita {

xtables::xtables()
{
    // A virtual call in the constructor reaches only this class's version; subclasses
    // call their own createtabledef() in their constructor.
    xtables::createtabledef();
}

xtables::~xtables() = default;

void xtables::createtabledef()
{
    // The backslash belongs to the folder column and does not escape the ";" after it: the columns
    // are "%d\" and "MO".
    settabledef(QStringLiteral("ad;adressen;adresse;%d\\;MO#ki;kind;kind;%d\\;MO"));
}

void xtables::settabledef(const QString &definition)
{
    m_rows.clear();
    // Splitting an empty definition gives one empty item, which is removed below, so the registry
    // ends up empty. A blank row in the middle stays, as a row of empty columns.
    QStringList rows = definition.split(u'#');
    if (!rows.isEmpty() && rows.last().trimmed().isEmpty())
        rows.removeLast();
    for (const QString &text : rows) {
        const QStringList cols = text.split(u';');
        const auto col = [&cols](int i) { return i < cols.size() ? cols.at(i).trimmed() : QString(); };
        m_rows.append({col(0), col(1), col(2), col(3), col(4)});
    }
}

const xtables::Row *xtables::find(const QString &key) const
{
    const QString k = key.trimmed().toLower();
    // "KI " is looked up as the id "ki", "kind" as a table name. A table with a two-letter name
    // could not be found here, but getid() would find it.
    const bool byId = k.size() == 2;
    for (const Row &r : m_rows)
        if ((byId ? r.id : r.table) == k)
            return &r;
    return nullptr;
}

QString xtables::getname(const QString &id) const
{
    const QString k = id.trimmed().toLower();
    for (const Row &r : m_rows)
        if (r.id == k)
            return r.table;
    return QString();
}

QString xtables::getid(const QString &table) const
{
    const QString k = table.trimmed().toLower();
    for (const Row &r : m_rows)
        if (r.table == k)
            return r.id;
    return QString();
}

QString xtables::getbo(const QString &key) const
{
    // With the program's definition, "ad" and "adressen" both give "boAdresse".
    const Row *r = find(key);
    return r ? QStringLiteral("bo") + r->stem : QString();
}

bool xtables::isodbctable(const QString &key) const
{
    const Row *r = find(key);
    return r && r->options.contains(u'O');
}

bool xtables::ismantable(const QString &key) const
{
    const Row *r = find(key);
    return r && r->options.contains(u'M');
}

QString programTableDefinition()
{
    static const char *const rows[][2] = {
        {"ad", "adressen"}, {"ag", "aktgru"},   {"an", "anstell"},  {"av", "archiv"},   {"ba", "beitrart"},
        {"bb", "bartbetr"}, {"bg", "bbeleg"},   {"bs", "beitrsma"}, {"be", "belegung"}, {"bl", "blauf"},
        {"bp", "bpos"},     {"bv", "bvorlage"}, {"da", "diensta"},  {"dt", "dta"},      {"dp", "dienstp"},
        {"dw", "dienstwt"}, {"dz", "dienstz"},  {"ea", "essenart"}, {"eb", "erzber"},   {"es", "essenbuc"},
        {"fu", "funktion"}, {"mf", "mabfun"},   {"ge", "gemeinde"}, {"ja", "jugamt"},   {"gk", "gruki"},
        {"gl", "grultg"},   {"gr", "gruppe"},   {"kg", "kategori"}, {"kj", "kijas"},    {"ki", "kind"},
        {"kb", "kindbetr"}, {"mi", "mitarb"},   {"mm", "merkmal"},  {"mz", "marbzeit"}, {"na", "analyse"},
        {"ng", "angb"},     {"ny", "anjy"},     {"nk", "anki"},     {"np", "anpe"},     {"se", "sepa"},
        {"sm", "smandat"},  {"sz", "szahlung"}, {"sp", "sprache"},  {"su", "schule"},   {"te", "termin"},
        {"po", "portal"},   {"pm", "portalm"},  {"re", "rechnung"}, {"rb", "rechnblk"}, {"rp", "rechnpos"},
        {"za", "zahlung"},  {"ze", "zahleing"},
    };
    QStringList out;
    for (const auto &r : rows) {
        const QString id = QString::fromLatin1(r[0]);
        const QString table = QString::fromLatin1(r[1]);
        // Stems are the table names except two, written with a capital as class names are;
        // the names built from them are compared without regard to case.
        QString stem = table;
        // The two exceptions are set before the capital is applied, so they get one too: the first
        // row becomes "ad;adressen;Adresse;%d\;MO".
        if (id == u"ad")
            stem = QStringLiteral("adresse");
        else if (id == u"da")
            stem = QStringLiteral("dienstart");
        stem[0] = stem.at(0).toUpper();
        out << id + u';' + table + u';' + stem + QStringLiteral(";%d\\;MO");
    }
    return out.join(u'#');
}

} // namespace kita
