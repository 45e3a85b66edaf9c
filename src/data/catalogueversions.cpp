#include "data/catalogueversions.h"

#include "data/catalogue.h"

#include <QCryptographicHash>

namespace kita {

const QList<CatalogueVersion> &catalogueVersions()
{
    // Append only; never edit a row.
    static const QList<CatalogueVersion> rows{
        // blauf.expzahler (the payers an HKR export wrote) and sepa.dateien (the files of a
        // SEPA run), which databases at 7505 lack.
        {7506, "4ba95195e338a930"},
        // The same layout: the update gives children imported without a child id their id.
        {7507, "4ba95195e338a930"},
        // blauf.expdateien (a run's whole list of export files), which databases at 7507 lack.
        {7508, "798b19b3faaef5d5"},
        // The indexes of smandat on mandnr, on mnr and mandnr, and on referenz (a new mandate's
        // number and reference found by seeking), which databases at 7508 lack.
        {7509, "e8d9dbfc78149a8b"},
    };
    return rows;
}

QString catalogueFingerprint()
{
    const Catalogue &cat = Catalogue::instance();
    QCryptographicHash h(QCryptographicHash::Sha256);
    for (const QString &name : cat.tableNames()) {
        const TableDef *t = cat.table(name);
        if (!t)
            continue;
        QString line = t->name + u'|' + (t->scope == TableScope::System ? u'S' : u'C') + u'|' + t->keyField;
        for (const FieldDef &f : t->fields)
            line += QStringLiteral("|%1:%2:%3:%4:%5")
                        .arg(f.name)
                        .arg(f.type)
                        .arg(f.width)
                        .arg(f.decimals)
                        .arg(f.nullable ? 1 : 0);
        for (const IndexTag &tag : t->tags)
            line += QStringLiteral("|#%1:%2:%3:%4")
                        .arg(tag.name, tag.expression)
                        .arg(tag.unique ? 1 : 0)
                        .arg(tag.collation == Collation::German ? u'G' : u'M');
        h.addData(line.toUtf8());
        h.addData("\n");
    }
    return QString::fromLatin1(h.result().toHex().left(16));
}

} // namespace kita
