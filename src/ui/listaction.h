#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <optional>

namespace kita {

class Connection;

// The rows (from 0) a range of marks covers: "Beg" from the first row to the current
// one, "End" from the current row to the last, anything else all rows. Nothing when the
// range would hold a single row (or none).
std::optional<QPair<int, int>> markRange(const QString &mode, int current, int count);

// The request a print action hands to the report engine: area, ";;" and the report id
// for serial letters, labels and e-mail addresses, area + ";F" for the favourites, the
// area alone for the plain choice. Empty when the kind is not offered or unknown.
struct ReportDefaults
{
    QString serbrief = QStringLiteral("0083");
    QString etiketten = QStringLiteral("0002");
    QString mail2clip = QStringLiteral("0142");
};
// The defaults as the options repstdserbrief, repstdetiketten and repstdmail2clip set
// them; an option that is empty keeps the built-in id.
ReportDefaults optionReportDefaults();
QString reportRequest(const QString &kind, const QString &reportOpt, const QString &area,
                      const ReportDefaults &defaults = {});
// Whether a kind letter ("S", "E", "M") is offered by the report options.
bool reportKindOffered(const QString &kind, const QString &reportOpt);

// A field the column chooser offers: a row of the field catalogue of a data id, or a
// group heading (heading true, not to be chosen).
struct CatalogueField
{
    qint64 idnr = 0;
    QString name;
    QString caption;
    int width = 0;
    bool heading = false;
};
// The catalogue rows of a data id in their order: only those of no region version, or of
// the given one (empty: any).
QList<CatalogueField> catalogueFields(Connection &c, const QString &dataId,
                                      const QString &region = QString());

// One column of a view in the column chooser.
struct ViewColumn
{
    QString name; // field name, or "Benutzerdefiniert"
    QString caption;
    int width = 0;
    QString fields;
    QString sort;
    QString display;
    QString condition;
    qint64 number = 0; // catalogue number, 0 for other columns
};
// The columns of a definition (column lines from the third on); catalogue columns whose
// number is not offered are left out.
QList<ViewColumn> viewColumns(const QString &definition, const QList<CatalogueField> &catalogue);
// "#" + data id + "||" + the column lines; "" for no columns.
QString buildViewDefinition(const QList<ViewColumn> &columns, const QList<CatalogueField> &catalogue,
                            const QString &dataId);
// Catalogue column lines ("$" + number [";" caption] ["#" width]) turned into full
// column lines from the field catalogue; unknown numbers are dropped.
QString expandCatalogueColumns(Connection &c, const QString &definition);
// The subject and query lines of the definition in force with the column lines of another.
QString mergeViewColumns(const QString &inForce, const QString &returned);

} // namespace kita
