#pragma once

#include <QString>

namespace kita {

// Who an import counts, in the singular and the plural: "ein Kind", "eine Person", "3 Kinder".
struct ImportNoun
{
    QString one, many;
    bool feminine = false;

    // The count as the import summaries word it: "ein Kind" (feminine "eine Person") for 1,
    // else the number and the plural ("0 Kinder", "3 Kinder").
    QString count(qint64 n) const;

    static ImportNoun kinder() { return {QStringLiteral("Kind"), QStringLiteral("Kinder")}; }
    static ImportNoun personen() { return {QStringLiteral("Person"), QStringLiteral("Personen"), true}; }
    static ImportNoun mitarbeiter() { return {QStringLiteral("Mitarbeiter"), QStringLiteral("Mitarbeiter")}; }
    static ImportNoun mandanten() { return {QStringLiteral("Mandant"), QStringLiteral("Mandanten")}; }
    static ImportNoun benutzer() { return {QStringLiteral("Benutzer"), QStringLiteral("Benutzer")}; }
    static ImportNoun funktionen()
    {
        return {QStringLiteral("Funktion"), QStringLiteral("Funktionen"), true};
    }
};

// What a run read, took into the data and refused, in the one wording of every file and
// portal import's summary: "4 Kinder gelesen, 3 übernommen, 1 abgewiesen" ("ein Kind
// gelesen, 1 übernommen, 0 abgewiesen").
QString importCountsLine(const ImportNoun &what, qint64 read, qint64 taken, qint64 refused);

} // namespace kita
