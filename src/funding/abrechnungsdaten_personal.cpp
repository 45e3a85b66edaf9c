// The day-by-day staff overview workbook of loaded settlement data.
#include "data/datareader.h"
#include "funding/abrechnungsdaten.h"
#include "funding/anstellungsdaten.h"
#include "io/calcdoc.h"
#include "io/listexport.h"
#include "kitayear/belegungsdaten.h"
#include "kitayear/buchungsfaktoren.h"
#include "kitayear/kitajahr.h"
#include "ui/statuscontrol.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/messages.h"

#include <QScopeGuard>
#include <optional>

namespace kita {

namespace {

// "name name2, plz ort", each join only where both parts are there.
QString joined(const QString &a, const QString &b, const QString &sep)
{
    // If both parts are empty the result is empty too, so nested calls leave no stray separator.
    if (a.isEmpty())
        return b;
    return b.isEmpty() ? a : a + sep + b;
}

struct ClientHead
{
    QString line, number;
};

// None when the facility's record could not be read (the reader has told it).
std::optional<ClientHead> clientHead()
{
    QueryResult man;
    const ReadOutcome read =
        readDataRows(QStringLiteral("xm"), QStringLiteral("%s\\sysman s"),
                     QStringLiteral("s.name, s.name2, s.plz, s.ort, s.einrnummer"),
                     QStringLiteral("s.mannr = ?"), {appContext().clientNumber()}, QString(), man);
    // A failed read stops the workbook, whereas a missing record only leaves its heading cells
    // blank.
    if (read == ReadOutcome::Failed)
        return std::nullopt;
    if (read != ReadOutcome::Rows || man.isEmpty())
        return ClientHead{};
    const auto text = [&](const char *f) {
        return man.value(0, QString::fromLatin1(f)).toString().trimmed();
    };
    // The inner joins run first: name "A" without name2, postcode "1" and town "X" give "A, 1 X".
    return ClientHead{joined(joined(text("name"), text("name2"), QStringLiteral(" ")),
                             joined(text("plz"), text("ort"), QStringLiteral(" ")), QStringLiteral(", ")),
                      text("einrnummer")};
}

} // namespace

// Writes one row per day of the loaded months, then one column per staff member. A settlement year
// must be loaded, since the figures come from ad and bd. The district variant changes only the
// file name and the title; the numbers are the same.
bool boextabrechnungsdaten::fillpersonalcalc(const QString &abrmode, const QString &mode)
{
    if (!ad || !bd || !okj || !obf)
        return false;
    const bool bezirk = mode.trimmed().toUpper() == u"BEZIRK";
    // Read before a file is made: no workbook is headed without its facility.
    const std::optional<ClientHead> head = clientHead();
    if (!head)
        return false;
    const QString file = provideXLSFile(QStringLiteral("personaluebersicht"), appContext().path(Folder::Tmp),
                                        QStringLiteral("personaluebersicht") +
                                            (bezirk ? QStringLiteral("-bezirksfoerderung") : QString()) +
                                            QStringLiteral("_MANIDNR_DATETIME"));
    if (file.isEmpty()) {
        MsgInfo(QStringLiteral("Personalübersichtstabelle konnte nicht angelegt werden."));
        return false;
    }
    // Without the spreadsheet program nothing is written and nothing more is said.
    if (!xoffice::opencalc())
        return false;
    StatusControl &status = statusControl();
    status.openstatus(QStringLiteral("Personalübersicht"),
                      QStringLiteral("Personalübersicht wird generiert..."));
    // Closes the status window on every return from here on, the failing ones included.
    const auto close = qScopeGuard([&status] { status.closestatus(); });
    xcalcdocument doc;
    bool ok = doc.opendocument(file, QStringLiteral("Tabelle1"));
    if (ok) {
        // Calculation is off while the cells are filled one by one and has to be switched on again
        // before saving.
        doc.setcalculation(false);
        doc.setcell(1, 3, Value(head->line));
        doc.setcell(2, 6, Value(head->number));
        doc.setcell(2, 10, Value(appContext().today()));
        doc.setcell(3, 3,
                    Value(QStringLiteral("Personalübersicht ") +
                          (bezirk ? QStringLiteral(" für Bezirksförderung mit Faktor 4,5+1 ") : QString()) +
                          QStringLiteral("für das ") + getJahrCaption(nabrjahr, abrmode, Value(), true)));
        // Mode "K" shows months 5 to 16, "B" months 1 to 12, others 1 to 16. A year loaded with 12
        // months is shown as 1 to 12 whatever the mode.
        const bool calendar = abrmode == u"K";
        int first = calendar ? 5 : 1;
        int last = abrmode == u"B" ? 12 : 16;
        if (nabrmonate == 12) {
            first = 1;
            last = 12;
        }
        // Day position within the loaded period, counted from 1. Starting at month 5 skips
        // September to December, 30 + 31 + 30 + 31 = 122 days, so January 1 is 123. The staff
        // hours and absence marks are looked up by this position, so a wrong start would shift
        // them against the dates.
        int pos = calendar && nabrmonate != 12 ? 123 : 1;
        int row = 5;
        // The rows of the days written, by day position, for the staff columns below.
        QList<std::pair<int, int>> dayRows;
        // The booking figures and the ratio hold for a whole month and are repeated on each of its
        // days.
        for (int m = first; m <= last; ++m) {
            const int days = okj->gettagedesmonats(m);
            const int month = okj->getkalendermonat(m), year = okj->getkalenderjahr(m);
            const double ratio = obf->getminas(nabrjahr, m);
            const double booked = bd->stunden(m, StdCol::Stunden),
                         weighted = bd->stunden(m, StdCol::Gewichtet),
                         weightedFk = bd->stunden(m, StdCol::GewichtetFk);
            for (int day = 1; day <= days; ++day, ++pos, ++row) {
                const QString kind = okj->gettagart(pos);
                doc.setcell(row, 1, Value(kind));
                doc.setcell(row, 2, Value(QDate(year, month, day)));
                // The marks are a text counted from 0, hence pos - 1. The colours by day kind come
                // after this and replace the yellow.
                if (pos >= 1 && pos <= ad->cfehltage.size() && ad->cfehltage.at(pos - 1) == u'1')
                    doc.setcellbackcolor(row, 2, 0xFFFF00);
                if (kind == u"-")
                    doc.setcellbackcolor(row, 2, 0xDEDEDE);
                else if (kind == u"=")
                    doc.setcellbackcolor(row, 2, 0xFAB3AB);
                else if (kind == u"*")
                    doc.setcellbackcolor(row, 2, 0xEC9488);
                doc.setcellnn(row, 3, Value(booked));
                doc.setcellnn(row, 4, Value(weighted));
                doc.setcellnn(row, 5, Value(ratio));
                // Without a ratio, columns 6 and 9 are left alone, which avoids a division by
                // zero. With 100 weighted hours and a ratio of 10, column 6 gets 100 * 5 / 10 =
                // 50; column 9 uses half the factor, so 100 weighted hours there give 25.
                if (ratio > 0) {
                    doc.setcellnn(row, 6, Value(weighted * 5.0 / ratio));
                    doc.setcellnn(row, 9, Value(weightedFk * 2.5 / ratio));
                }
                // Days beyond the loaded staff hours count as 0.
                const bool inDays = pos >= 1 && size_t(pos) < ad->agstd.size();
                const double fk = inDays ? ad->agstd[size_t(pos)][1] : 0.0;
                const double ek = inDays ? ad->agstd[size_t(pos)][2] : 0.0;
                doc.setcellnn(row, 14, Value(fk));
                doc.setcellnn(row, 15, Value(ek));
                doc.setcellnn(row, 7, Value(fk + ek));
                // The reverse of column 6: 50 staff hours are 10 a day over five days, and 100
                // weighted hours / 10 give a ratio of 10. Without staff hours it is 0 rather than
                // a division by zero.
                doc.setcellnn(row, 12, Value(fk + ek > 0 ? weighted / ((fk + ek) / 5.0) : 0.0));
                doc.setcellnn(row, 10, Value(fk));
                dayRows.append({pos, row});
            }
        }
        doc.setcell(4, 14, Value(QStringLiteral("Summe Fachkräfte")));
        doc.setcell(4, 15, Value(QStringLiteral("Summe Ergänzungskräfte")));
        doc.setcell(4, 19, Value(QStringLiteral("Fachkräfte")));
        // One column per member with hours of the kind on a day shown.
        int column = 20;
        // Called once for each staff kind and moves the shared column on, so the order of the
        // calls sets the layout. Members count from 1, and the size checks allow for days or
        // members without an entry.
        const auto members = [&](const std::vector<std::vector<double>> &hours) {
            for (int p = 1; p <= ad->nperscount; ++p) {
                bool any = false;
                // Only the days shown are searched: someone with hours solely in months left out
                // gets no column, and no gap appears.
                for (const auto &[at, r] : dayRows)
                    any = any || (size_t(at) < hours.size() && size_t(p) < hours[size_t(at)].size() &&
                                  hours[size_t(at)][size_t(p)] > 0);
                if (!any)
                    continue;
                doc.setcell(4, column, size_t(p) < ad->apers.size() ? ad->apers[size_t(p)][26] : Value());
                // Days without hours stay blank instead of showing 0.
                for (const auto &[at, r] : dayRows)
                    if (size_t(at) < hours.size() && size_t(p) < hours[size_t(at)].size() &&
                        hours[size_t(at)][size_t(p)] > 0)
                        doc.setcell(r, column, Value(hours[size_t(at)][size_t(p)]));
                ++column;
            }
        };
        members(ad->afkstd);
        // One column stays empty before the supplementary staff.
        doc.setcell(4, column + 1, Value(QStringLiteral("Ergänzungskräfte")));
        // With three members in columns 20 to 22, column is 23 here: 23 stays empty, 24 takes the
        // caption and the next members start at 25.
        column += 2;
        members(ad->aekstd);
        doc.setcalculation(true);
        ok = doc.savedocument();
    }
    // Reached when opening or saving failed. The file made earlier is left where it is, perhaps
    // partly filled.
    if (!ok) {
        MsgInfo(QStringLiteral("Die Übertragung der Daten wurde mit einem Fehler abgebrochen!\n") +
                QStringLiteral("Die Personalübersicht wurde möglicherweise nicht vollständig gefüllt."));
        return false;
    }
    // Shown only after a successful save, so the user sees the finished workbook.
    xoffice::showcalcdocument(file);
    return true;
}

} // namespace kita
