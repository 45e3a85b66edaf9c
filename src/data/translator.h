#pragma once

#include <QString>
#include <functional>

struct sqlite3;

namespace kita {

// Translates a condition or expression written in the local expression language
// into SQLite: ".T."/".F." -> 1/0, "==" -> "=", "!=" and "#" -> "<>", "{}" -> ''
// (the stored empty date), "{dd.mm.yyyy}" -> 'yyyy-mm-dd', ".and."/".or."/".not."
// -> and/or/not. Quoted literals ('...', "...", [...] after an operator) and "?"
// places pass through untouched; a double-quoted literal becomes a single-quoted
// one, since SQLite reads double quotes as names.
QString translateToSqlite(const QString &text);

// An ORDER BY list in the order the server gives its text columns (utf8mb4_unicode_ci):
// every term without a collation of its own is ordered under "de_list" below (umlauts
// with their base letter, "ß" as "ss", case only after the letters, "Ł" and "Ø" after
// their base letters), so that a list sorts alike on both stores. Numbers and dates sort
// as before: a collation orders texts only.
QString sqliteGermanOrder(const QString &order);

// The ORDER BY list of a statement on a connection of the dialect: in the lists' German
// order on SQLite (above); the server's text columns sort so themselves.
QString listOrder(const QString &dialect, const QString &order);

// Rewrites text outside its quoted literals: a literal in '...' or "..." is copied
// unchanged (no doubling of quotes inside), every other character is handed to
// step with its index. step appends what becomes of it to out and returns the
// index of the last character it used (i for this one alone).
QString mapOutsideQuotes(const QString &text, const std::function<int(int i, QString &out)> &step);

// Registers the functions of the local expression language that SQLite lacks:
// allt, alltrim, empty, dtos, dtoc, deleted, date() (the program's clock), padr, padl, str, val, year,
// month, day, dow, isfindstr, left, right, at, space, nvl, evl, inlist and
// isbetween (the local between(), whose name is an SQL keyword); iif is SQLite's own.
// Also upper_de and lower_de, which upper- and lower-case umlauts too ("müller" ->
// "MÜLLER"; the translator writes them for upper and lower, index tags are built
// on them), the same for SQLite's own upper and lower on this connection, and the
// German collation "de" of the index tags.
// Deterministic where they are, so that they may serve index expressions.
bool registerSqliteFunctions(sqlite3 *db);

} // namespace kita
