// Built by the tests app_exportpage_*: a client's export page names each value. PAGE_CASE 0 writes
// an entry by its names and compiles; 1 writes the digits by position as plain numbers, 2 swaps the
// debtor's and the document's digits, 3 swaps the two switches, and none of them compiles.

#include "app/feeprocedures.h"

using namespace kita;

ExportPage exportPageEntry()
{
    const QString name = QStringLiteral("Łódź-ASCII");
    const QList<ExportBox> boxes = {{.target = 0, .box = 1, .caption = QStringLiteral("Mandant")}};
#if PAGE_CASE == 0
    return {.name = name,
            .boxes = boxes,
            .keepId = KeepId(true),
            .keepPar = KeepPar(false),
            .debtorDigits = DebtorDigits(7),
            .documentDigits = DocumentDigits(8)};
#elif PAGE_CASE == 1
    const ExportPage page{name, boxes, KeepId(true), KeepPar(false), 8, 7};
    return page;
#elif PAGE_CASE == 2
    const ExportPage page{name, boxes, KeepId(true), KeepPar(false), DocumentDigits(8), DebtorDigits(7)};
    return page;
#else
    const ExportPage page{name, boxes, KeepPar(false), KeepId(true), DebtorDigits(7), DocumentDigits(8)};
    return page;
#endif
}
