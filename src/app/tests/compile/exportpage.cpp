// Built by the tests app_exportpage_*: a client's export page names each value. PAGE_CASE 0 writes
// an entry by its names and compiles; 1 writes the digits by position as plain numbers, 2 swaps the
// debtor's and the document's digits, 3 swaps the two switches, 4 writes a box by position as plain
// numbers and letters, 5 swaps a box's target and its place, 6 swaps its rule and its kind, and
// none of them compiles.

#include "app/feeprocedures.h"

using namespace kita;

ExportPage exportPageEntry()
{
    const QString name = QStringLiteral("Łódź-ASCII");
#if PAGE_CASE == 4
    const ExportBox box{1, 0, QStringLiteral("Kundennummer"), 'n', 10, 'd'};
    const QList<ExportBox> boxes = {box};
#elif PAGE_CASE == 5
    const ExportBox box{BoxPlace(1), BoxTarget(0), QStringLiteral("Kundennummer"), BoxRule::Digits, 10};
    const QList<ExportBox> boxes = {box};
#elif PAGE_CASE == 6
    const ExportBox box{.target = BoxTarget(1),
                        .box = BoxPlace(0),
                        .caption = QStringLiteral("Kundennummer"),
                        .rule = BoxKind::Number,
                        .len = 10,
                        .kind = BoxRule::Digits};
    const QList<ExportBox> boxes = {box};
#else
    const QList<ExportBox> boxes = {{.target = BoxTarget(0),
                                     .box = BoxPlace(1),
                                     .caption = QStringLiteral("Mandant"),
                                     .rule = BoxRule::Digits,
                                     .len = BoxLength(2),
                                     .kind = BoxKind::Number}};
#endif
#if PAGE_CASE == 0 || PAGE_CASE > 3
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
