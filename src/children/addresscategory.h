#pragma once

#include <QString>

namespace kita {

// The categories of an address: names each preceded by ";" and the whole closed by
// ";" (";A;B;"), "" for none.

// The stored text with the category added at the end; unchanged when it holds the
// name already (enclosed in semicolons, so "A" is added beside "AB").
QString addkategorie(const QString &kategorien, const QString &name);

} // namespace kita
