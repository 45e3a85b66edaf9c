/*
 * Works out what the actions of a list need: ranges of marks, requests to the report engine and
 * the text of view definitions. A definition is split at "|" into a subject line, a query line and
 * column lines, whose parts are separated by "#". viewColumns reads the column lines into
 * structures and buildViewDefinition writes them back, both against the rows catalogueFields has
 * loaded. expandCatalogueColumns replaces short catalogue references by full column lines, and
 * mergeViewColumns puts new columns under an existing head.
 */
#include "ui/listaction.h"

#include "data/connection.h"
#include "data/session.h"
#include "util/appcontext.h"
#include "util/options.h"

#include <QStringList>
#include <utility>

namespace kita {

std::optional<QPair<int, int>> markRange(const QString &mode, int current, int count)
{
    int first = 0;
    int last = count - 1;
    if (mode == u"Beg")
        last = current;
    else if (mode == u"End")
        first = current;
    // With 10 rows and current row 3, "Beg" gives 0 to 3 and "End" 3 to 9. A current row of -1, an
    // empty list (last is -1) and a range of one row all end here.
    if (first < 0 || last >= count || first >= last)
        return std::nullopt;
    return QPair<int, int>(first, last);
}

bool reportKindOffered(const QString &kind, const QString &reportOpt)
{
    // contains() is true for an empty string, so an empty kind has to be refused separately.
    return !kind.isEmpty() && reportOpt.contains(kind);
}

ReportDefaults optionReportDefaults()
{
    ReportDefaults d;
    // Pairs each option with the member it overrides, so that one loop serves all three. An option
    // holding only blanks counts as empty.
    for (auto [name, id] :
         {std::pair{opt::repstdserbrief, &d.serbrief}, std::pair{opt::repstdetiketten, &d.etiketten},
          std::pair{opt::repstdmail2clip, &d.mail2clip}}) {
        const Value v = name.value();
        if (!v.isNull() && !v.toString().trimmed().isEmpty())
            *id = v.toString().trimmed();
    }
    return d;
}

QString reportRequest(const QString &kind, const QString &reportOpt, const QString &area,
                      const ReportDefaults &defaults)
{
    if (kind.isEmpty())
        return area;
    // The favourites are not checked against reportOpt, unlike the letters below.
    if (kind == u"F")
        return area + QStringLiteral(";F");
    // A letter's position here also selects its report id in reportOpt, whose first item is
    // skipped. With "SEM;0090;;0142", "S" gives id 0090, while "E" finds an empty item and takes
    // defaults.etiketten. "G" is at position 3 and yields an empty request. The size test keeps
    // out pairs such as "SE", which indexOf would find too.
    static const QString letters = QStringLiteral("SEMG");
    const int pos = int(letters.indexOf(kind));
    if (kind.size() != 1 || pos < 0 || pos > 2 || !reportKindOffered(kind, reportOpt))
        return QString();
    QString id = reportOpt.split(u';').value(pos + 1).trimmed();
    if (id.isEmpty())
        id = pos == 0 ? defaults.serbrief : pos == 1 ? defaults.etiketten : defaults.mail2clip;
    return area + QStringLiteral(";;") + id;
}

QList<CatalogueField> catalogueFields(Connection &c, const QString &dataId, const QString &region)
{
    QList<CatalogueField> out;
    QueryResult r;
    const QString sql = QStringLiteral("SELECT idnr, name, caption, width, gebversion FROM %1.syslfd "
                                       "WHERE did = ? AND type = 'F' ORDER BY dorder, idnr")
                            .arg(QString::fromLatin1(Session::kSystemSchema));
    if (!c.query(sql, {Value(dataId.trimmed().toLower())}, r))
        return out;
    for (const auto &row : r.rows) {
        const QString geb = row.value(4).toString().trimmed();
        // A row is dropped only when both versions are given and the row's text does not contain
        // the region.
        if (!geb.isEmpty() && !region.isEmpty() && !geb.contains(region))
            continue;
        CatalogueField f;
        f.idnr = row.value(0).toInt();
        f.name = row.value(1).toString().trimmed();
        f.caption = row.value(2).toString().trimmed();
        f.width = int(row.value(3).toInt());
        // A leading underscore marks a group heading: "_Adresse" is shown as "-- Adresse --".
        if (f.name.startsWith(u'_')) {
            f.heading = true;
            f.name = QStringLiteral("-- ") + f.name.mid(1) + QStringLiteral(" --");
        }
        out << f;
    }
    return out;
}

namespace {

// Headings are never found, even by their number. The pointer leads into the given list and is
// valid only while that list lives unchanged.
const CatalogueField *findField(const QList<CatalogueField> &cat, qint64 number)
{
    for (const CatalogueField &f : cat)
        if (!f.heading && f.idnr == number)
            return &f;
    return nullptr;
}

} // namespace

QList<ViewColumn> viewColumns(const QString &definition, const QList<CatalogueField> &catalogue)
{
    QList<ViewColumn> out;
    const QStringList lines = definition.split(u'|');
    for (int i = 2; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        if (line.isEmpty())
            continue;
        const QStringList items = line.split(u'#');
        ViewColumn c;
        // "$12;Ort#80" is catalogue column 12 with its own caption "Ort" and width 80. Plain "$12"
        // takes both from the catalogue.
        if (line.startsWith(u'$')) {
            const QString head = items.at(0).mid(1);
            c.number = head.section(u';', 0, 0).trimmed().toLongLong();
            const CatalogueField *f = findField(catalogue, c.number);
            if (!f)
                continue; // another data id or region version
            c.name = f->name;
            const QString own = head.contains(u';') ? head.section(u';', 1).trimmed() : QString();
            c.caption = own.isEmpty() ? f->caption : own;
            c.width = items.value(1).trimmed().isEmpty() ? f->width : items.value(1).trimmed().toInt();
        } else {
            // A column written out in full keeps number 0, by which buildViewDefinition knows to
            // write it in full again.
            c.name = QStringLiteral("Benutzerdefiniert");
            c.caption = items.value(0);
            c.width = items.value(1).trimmed().toInt();
            c.fields = items.value(2);
            c.sort = items.value(3);
            c.display = items.value(4);
            c.condition = items.value(5);
        }
        out << c;
    }
    return out;
}

QString buildViewDefinition(const QList<ViewColumn> &columns, const QList<CatalogueField> &catalogue,
                            const QString &dataId)
{
    QStringList lines;
    for (const ViewColumn &c : columns) {
        QString line;
        const CatalogueField *f = c.number > 0 ? findField(catalogue, c.number) : nullptr;
        // Only what differs from the catalogue is written, so an unchanged caption or width keeps
        // following the catalogue. With a new caption "Ort" and the old width, column 12 becomes
        // "$12;Ort".
        if (f) {
            line = u'$' + QString::number(c.number);
            if (c.caption != f->caption)
                line += u';' + c.caption;
            if (c.width != f->width)
                line += u'#' + QString::number(c.width);
        } else {
            line = QStringList{c.caption, QString::number(c.width), c.fields, c.sort, c.display, c.condition}
                       .join(u'#');
        }
        // Drops one trailing separator. An emptied caption leaves "$12;", which becomes "$12" and
        // so reads back with the catalogue's caption; a missing last part of a full line reads
        // back as empty.
        if (line.endsWith(u'#'))
            line.chop(1);
        if (line.endsWith(u';'))
            line.chop(1);
        lines << line;
    }
    const QString joined = lines.join(u'|');
    // The query line between the two bars stays empty; mergeViewColumns can supply it from the
    // definition in force.
    return joined.isEmpty() ? QString() : u'#' + dataId + QStringLiteral("||") + joined;
}

QString expandCatalogueColumns(Connection &c, const QString &definition)
{
    QStringList lines = definition.split(u'|');
    QStringList out;
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        // The subject line, the query line and full column lines pass through untouched.
        if (i < 2 || !line.startsWith(u'$')) {
            out << lines.at(i);
            continue;
        }
        const QString head = line.section(u'#', 0, 0).mid(1);
        QueryResult r;
        const QString sql =
            QStringLiteral("SELECT caption, width, fields, sortfields, evalexpr, condexpr FROM %1.syslfd "
                           "WHERE idnr = ?")
                .arg(QString::fromLatin1(Session::kSystemSchema));
        // A failed query drops the column just as an unknown number does.
        if (!c.query(sql, {Value(head.section(u';', 0, 0).trimmed().toLongLong())}, r) || r.isEmpty())
            continue;
        const QList<Value> &row = r.rows.first();
        const QString own = head.contains(u';') ? head.section(u';', 1).trimmed() : QString();
        const QString width = line.section(u'#', 1, 1).trimmed();
        // The six parts stand in the order viewColumns reads for a full line: caption, width,
        // fields, sort, display, condition. The line's own caption and width win over the
        // catalogue's.
        out << QStringList{own.isEmpty() ? row.value(0).toString().trimmed() : own,
                           width.isEmpty() ? QString::number(row.value(1).toInt()) : width,
                           row.value(2).toString().trimmed(),
                           row.value(3).toString().trimmed(),
                           row.value(4).toString().trimmed(),
                           row.value(5).toString().trimmed()}
                   .join(u'#');
    }
    return out.join(u'|');
}

QString mergeViewColumns(const QString &inForce, const QString &returned)
{
    // Position of the second "|", where the column lines begin, or -1 when there is none.
    auto second = [](const QString &s) {
        const int a = int(s.indexOf(u'|'));
        return a < 0 ? -1 : int(s.indexOf(u'|', a + 1));
    };
    const int a = second(inForce);
    const int b = second(returned);
    // An empty definition, as buildViewDefinition returns for no columns, leaves the one in force
    // unchanged.
    if (a < 0 || b < 0)
        return inForce;
    // "#x|q|A#50" merged with "#x||B#80" gives "#x|q|B#80": the bar before the columns comes from
    // the returned text.
    return inForce.left(a) + returned.mid(b);
}

} // namespace kita
