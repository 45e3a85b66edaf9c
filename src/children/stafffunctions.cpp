#include "children/stafffunctions.h"

#include "children/childsave.h"
#include "util/appcontext.h"
#include "util/strings.h"

namespace kita {

namespace {

void preset(xbo &bo, const char *table, const char *key, const char *dsid, const char *name)
{
    bo.cprimarytable = QString::fromLatin1(table);
    bo.ckeyfield = QString::fromLatin1(key);
    bo.cpath = QStringLiteral("%d\\");
    bo.cdsid = QString::fromLatin1(dsid);
    bo.cname = QString::fromUtf8(name);
    bo.cmode = QStringLiteral("o");
    bo.lbufferoriginal = true;
    bo.llogdatachange = true;
}

} // namespace

bomitarb::bomitarb()
{
    preset(*this, "mitarb", "adrnr", "mi", "Mitarbeiter");
}

bomabfun::bomabfun()
{
    preset(*this, "mabfun", "mfnr", "mf", "Funktion/Qualifikation");
    cautokeymode = QStringLiteral("Md");
    lappendonsave = true;
}

bool isFuehrungszeugnis(const QString &betreff, const QString &funktion)
{
    const QString word = QStringLiteral("Führungszeugnis");
    return betreff.contains(word) || funktion.contains(word);
}

QDate newFuehrungszeugnisDate(const QDate &stored, const QDate &start)
{
    if (!start.isValid() || (stored.isValid() && stored >= start))
        return QDate();
    return start;
}

QString getTypOfFunktion(qint64 funr)
{
    QueryResult r;
    if (funr <= 0 ||
        !readChildRows(QStringLiteral("fu"), QStringLiteral("%d\\funktion f"), QStringLiteral("f.typ"),
                       QStringLiteral("f.funr = ?"), {funr}, QString(), r))
        return QString();
    return r.rows.at(0).at(0).toString().trimmed();
}

QList<QPair<qint64, QString>> funktionen()
{
    QList<QPair<qint64, QString>> out;
    QueryResult r;
    if (readChildRows(QStringLiteral("fu"), QStringLiteral("%d\\funktion f"), QStringLiteral("f.funr, f.bez"),
                      QString(), {}, QStringLiteral("f.bez"), r))
        for (const auto &row : r.rows)
            out << qMakePair(row.at(0).toInt(), row.at(1).toString().trimmed());
    return out;
}

QPair<QDate, QDate> mitarbeiterZeitraum(const QDate &from, const QDate &to, bool stichtag)
{
    const QDate begin = from.isValid() ? from : appContext().today();
    QDate end = to.isValid() ? to : stichtag ? begin : appContext().today().addDays(1095);
    if (end < begin)
        end = begin;
    return qMakePair(begin, end);
}

QList<QPair<qint64, QString>> mitarbeiterImZeitraum(const QDate &from, const QDate &to)
{
    QueryResult r;
    QList<QPair<qint64, QString>> out;
    // Staff without an entry date were never employed as far as the list knows.
    const Value none{QDate()};
    if (!readChildRows(
            QStringLiteral("mi"), QStringLiteral("%d\\mitarb m join %d\\adressen a on a.adrnr = m.adrnr"),
            QStringLiteral("m.adrnr, a.name, a.vorname"),
            QStringLiteral("m.eintrdatum <= ? AND m.eintrdatum != ? AND (m.austrdat >= ? OR m.austrdat = ?)"),
            {to, none, from, none}, QStringLiteral("a.name, a.vorname"), r))
        return out;
    for (const auto &row : r.rows)
        out << qMakePair(row.at(0).toInt(),
                         row.at(1).toString().trimmed() + u' ' + row.at(2).toString().trimmed());
    return out;
}

QString mitarbeiterName(qint64 adrnr)
{
    QueryResult r;
    if (adrnr <= 0 || !readChildRows(QStringLiteral("ad"), QStringLiteral("%d\\adressen a"),
                                     QStringLiteral("a.name, a.vorname"), QStringLiteral("a.adrnr = ?"),
                                     {adrnr}, QString(), r))
        return QString();
    return r.rows.at(0).at(0).toString().trimmed() + u' ' + r.rows.at(0).at(1).toString().trimmed();
}

} // namespace kita
