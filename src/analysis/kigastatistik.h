#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace kita {

// One child of the statistics page, from the cursor "statki" the caller prepares.
struct KigaKind
{
    QString geschlecht;
    QDate gebdatum;
    int anzgeschw = 0;
    QString konfess, staatsang;
    QString gemeinde;
    QString merkmale; // ";A;B;"
};

// The lines of the page "stat.htm": children by sex, age at the reference date, birth
// cohort (1 July to 30 June), siblings, denomination, nationality, municipality and
// characteristic. name(table, code) gives the text of a denomination ("KONFESS") or a
// nationality ("STANGEH") code.
QStringList kigastatistiklines(const QString &title, const QList<KigaKind> &kinder, const QDate &stichtag,
                               const QStringList &merkmale,
                               const std::function<QString(const QString &table, const QString &code)> &name);

// The page of the children in the cursor "statki" of the current session, written to
// "stat.htm" in the temporary folder and shown; false when it could not be written.
bool CreateKigaStatistik(const QString &title);

} // namespace kita
