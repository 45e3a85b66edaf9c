#include "reports/letterrecipient.h"

#include "data/datareader.h"
#include "reports/rowscope.h"
#include "util/escape.h"
#include "util/strings.h"
#include "util/value.h"

namespace kita {

std::optional<LetterRecipient> letterRecipient(const CursorRows &rows)
{
    auto col = [&](const char *n) { return rows.column(QString::fromLatin1(n)).toString().trimmed(); };
    LetterRecipient own;
    const QString title = rows.hasColumn(QStringLiteral("adrtitel")) ? col("adrtitel") : col("titel");
    own.name = formatName(title, col("vorname"), col("name"));
    own.street = col("strasse");
    own.town = FormatOrt(col("lkz"), col("plz"), col("wohnort"));
    // A row of an address is its own recipient; a child's letters go to its guardians.
    if (!rows.hasColumn(QStringLiteral("kindnr")) || rows.hasColumn(QStringLiteral("adrnr")))
        return own;
    const qint64 kindnr = rows.column(QStringLiteral("kindnr")).toInt();
    if (kindnr <= 0)
        return own;
    QueryResult r;
    const ReadOutcome got = readDataRows(
        QStringLiteral("eb"), QStringLiteral("%d\\erzber e JOIN %d\\adressen a ON a.adrnr = e.adrnr"),
        QStringLiteral("a.titel, a.vorname, a.name, a.strasse, a.lkz, a.plz, a.wohnort, e.post, "
                       "e.erzber"),
        QStringLiteral("e.kindnr = ?"), {Value(kindnr)}, QStringLiteral("e.lfdnr, e.idnr"), r);
    if (got == ReadOutcome::Failed)
        return std::nullopt;
    if (got == ReadOutcome::None)
        return own;
    int chosen = -1;
    for (int i = 0; i < r.rows.size() && chosen < 0; ++i)
        if (istrue(r.value(i, QStringLiteral("post"))))
            chosen = i;
    for (int i = 0; i < r.rows.size() && chosen < 0; ++i)
        if (istrue(r.value(i, QStringLiteral("erzber"))))
            chosen = i;
    if (chosen < 0)
        return own;
    auto field = [&](const char *n) { return r.value(chosen, QString::fromLatin1(n)).toString().trimmed(); };
    return LetterRecipient{formatName(field("titel"), field("vorname"), field("name")), field("strasse"),
                           FormatOrt(field("lkz"), field("plz"), field("wohnort"))};
}

} // namespace kita
