// The employments of a staff member of the SAP staff file, brought in line with the row:
// the employment from the row's start date carries its hours, qualification and work
// area; older ones still running then end the day before; further ones of the same begin
// go; protected ones ("P") are never touched.

#include "data/datareader.h"
#include "imports/importbase.h"
#include "imports/sapstaff.h"
#include "staff/employment.h"

namespace kita {

namespace {

// An invalid date gives an empty string, so an employment without a date leaves a gap in the
// protocol text.
QString dateText(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

// Gives 19.5 as "19,50". Unlike hoursText it shows zero as "0,00" and sets no thousands points.
QString twoDecimals(Money m)
{
    return QString::number(m.toDouble(), 'f', 2).replace(u'.', u',');
}

} // namespace

// Returns the employments that cover the date: begun on or before it and either open or ending on
// or after it. The latest begin comes first, equal begins by ascending idnr;
// aktualisiereAnstellung relies on that order when it picks the one to keep. An empty list means
// there are none, std::nullopt means the read failed, and callers must keep the two apart.
std::optional<QList<diJvlSAPPersonal::Employment>>
diJvlSAPPersonal::getLetzteAnstellung(qint64 adrnr, const QDate &date) const
{
    QList<Employment> out;
    // Without a staff member or a valid date there is nothing to look for; this counts as "no
    // employments", not as a failure.
    if (adrnr <= 0 || !date.isValid())
        return out;
    QueryResult r;
    // The person's protocol line tells a failure, once.
    ReadFailuresToldByCaller told;
    // An open end may be stored as NULL or as an empty date, so the condition asks for both.
    const ReadOutcome read =
        readDataRows(QStringLiteral("an"), QStringLiteral("%d\\anstell a"),
                     QStringLiteral("a.idnr, a.beginndat, a.enddat, a.arbzeit, a.arbzeitb, a.arbbereich, "
                                    "a.qualifik, a.status"),
                     QStringLiteral("a.adrnr = ? AND a.beginndat IS NOT NULL AND a.beginndat <= ? AND "
                                    "(a.enddat IS NULL OR a.enddat = ? OR a.enddat >= ?)"),
                     {Value(adrnr), Value(date), Value(QDate()), Value(date)},
                     QStringLiteral("a.beginndat DESC, a.idnr"), r);
    if (read == ReadOutcome::Failed)
        return std::nullopt;
    if (read != ReadOutcome::Rows)
        return out;
    // The date limits are checked again on the converted values, because the database compares
    // them in its own stored form.
    for (int i = 0; i < r.size(); ++i) {
        Employment e;
        e.idnr = r.value(i, QStringLiteral("idnr")).toInt();
        e.beginn = r.value(i, QStringLiteral("beginndat")).toDate();
        e.ende = r.value(i, QStringLiteral("enddat")).toDate();
        // An empty begin is no begin, whatever form the database keeps it in.
        if (!e.beginn.isValid() || e.beginn > date || (e.ende.isValid() && e.ende < date))
            continue;
        e.arbzeit = r.value(i, QStringLiteral("arbzeit")).toMoney();
        e.arbzeitb = r.value(i, QStringLiteral("arbzeitb")).toMoney();
        e.arbbereich = r.value(i, QStringLiteral("arbbereich")).toString().trimmed();
        e.qualifik = r.value(i, QStringLiteral("qualifik")).toString().trimmed();
        e.status = r.value(i, QStringLiteral("status")).toString().trimmed();
        out << e;
    }
    return out;
}

// Compares the work area by its statistics code, as it is stored, not by the function text of the
// row. The end date and arbzeitb are not compared, so a difference there alone causes no write.
bool diJvlSAPPersonal::isAnstellungIdentisch(const Employment &e) const
{
    return e.qualifik == m_row.qualifik && e.arbbereich == getArbeitsbereichKey(m_row.funktion) &&
           e.arbzeit == m_row.arbzeit && e.beginn == m_row.start;
}

// Expects the list in the order of getLetzteAnstellung. It stops at the first failure with the
// reason in why; changes written before that already belong to unit, so the caller has to undo the
// row as a whole.
bool diJvlSAPPersonal::aktualisiereAnstellung(RowUnit &unit, const QList<Employment> &valid, QString &why)
{
    // Becomes true once an unprotected employment stands for the row. Later ones are then surplus,
    // and no new one is added at the end.
    bool set = false;
    const QDate start = m_row.start;
    for (const Employment &e : valid) {
        // Keeps creditable hours that differ from the working hours for addAnstellungInfo, which
        // appends them to the protocol line.
        m_note = e.arbzeitb > Money() && e.arbzeitb != e.arbzeit
                     ? QStringLiteral("(abweichende anrechenbare Arbeitszeit bisher: ") +
                           twoDecimals(e.arbzeitb) + QStringLiteral(" Stunden)")
                     : QString();
        // An older employment ends the day before the row's start, replacing any later end it had:
        // with a start of 01.08.2024 it ends on 31.07.2024.
        if (e.beginn < start) {
            lmabchanged = true;
            if (e.isProtected())
                continue;
            Imported<boanstell> a;
            if (!a.read(Value(e.idnr))) {
                why = a.geterror();
                return false;
            }
            a.ds.set(QStringLiteral("enddat"), Value(start.addDays(-1)));
            if (!unit.write(a)) {
                why = a.geterror();
                return false;
            }
            continue;
        }
        // A protected employment does not set the flag, so the row still gets an employment of its
        // own beside it.
        if (e.isProtected())
            continue;
        // With idnr 7 and 9 both beginning on the start date, 7 takes the row's values and 9 is
        // removed here.
        if (set) {
            lmabchanged = true;
            Imported<boanstell> a;
            a.in(unit).lnobeforedeletedataset = true;
            if (!unit.remove(a, Value(e.idnr))) {
                why = a.geterror();
                // A removal can fail without an error text; the protocol still needs a reason.
                if (why.isEmpty())
                    why = QStringLiteral("Die Anstellung ab %1 konnte nicht entfernt werden")
                              .arg(dateText(e.beginn));
                return false;
            }
            addAnstellungInfo(QStringLiteral("Anstellung entfernt"), e.beginn, e.arbzeit, e.qualifik, 3);
            continue;
        }
        if (!isAnstellungIdentisch(e)) {
            Imported<boanstell> a;
            if (!a.read(Value(e.idnr))) {
                why = a.geterror();
                return false;
            }
            a.ds.set(QStringLiteral("qualifik"), Value(m_row.qualifik));
            a.ds.set(QStringLiteral("arbzeit"), Value(m_row.arbzeit));
            a.ds.set(QStringLiteral("arbbereich"), Value(getArbeitsbereichKey(m_row.funktion)));
            a.ds.set(QStringLiteral("beginndat"), Value(start));
            // Creditable hours may not exceed the new working hours: with 20 hours in the row, 30
            // creditable are reset to 0, while 15 stay.
            if (a.ds.value(QStringLiteral("arbzeitb")).toMoney() > m_row.arbzeit)
                a.ds.set(QStringLiteral("arbzeitb"), Value(Money()));
            if (!unit.write(a)) {
                why = a.geterror();
                return false;
            }
            lmabchanged = true;
            addAnstellungInfo(QStringLiteral("Anstellung geändert"), start, m_row.arbzeit, m_row.qualifik, 2);
        }
        // Also reached when the employment already matched; then nothing is written or logged.
        set = true;
    }
    if (set)
        return true;
    lmabchanged = true;
    return addAnstellung(unit, why);
}

// Needs m_adrnr to hold the row's staff member. The empty end date leaves the employment open.
bool diJvlSAPPersonal::addAnstellung(RowUnit &unit, QString &why)
{
    Imported<boanstell> a;
    if (!a.new_(Value(m_adrnr))) {
        why = a.geterror();
        return false;
    }
    a.ds.set(QStringLiteral("adrnr"), Value(m_adrnr));
    a.ds.set(QStringLiteral("arbzeit"), Value(m_row.arbzeit));
    a.ds.set(QStringLiteral("beginndat"), Value(m_row.start));
    a.ds.set(QStringLiteral("enddat"), Value(QDate()));
    a.ds.set(QStringLiteral("qualifik"), Value(m_row.qualifik));
    a.ds.set(QStringLiteral("arbbereich"), Value(getArbeitsbereichKey(m_row.funktion)));
    if (!unit.write(a)) {
        why = a.geterror();
        return false;
    }
    addAnstellungInfo(QStringLiteral("Neue Anstellung angelegt"), m_row.start, m_row.arbzeit, m_row.qualifik,
                      1);
    return true;
}

// Ends the person's unprotected employments the day before the date. Person and name are
// parameters because they need not be those of the row in hand; for the same reason the protocol
// line is built here and not by addAnstellungInfo, which names the person of m_row.
bool diJvlSAPPersonal::beendeAnstellung(RowUnit &unit, qint64 adrnr, const QString &name, const QDate &date,
                                        QString &why)
{
    const std::optional<QList<Employment>> read = getLetzteAnstellung(adrnr, date);
    // Employments not read are none left open.
    if (!read) {
        why = QStringLiteral("Die Anstellungen konnten nicht gelesen werden");
        return false;
    }
    for (const Employment &e : *read) {
        // One beginning on the date itself is left alone, as it would otherwise end a day before
        // it begins.
        if (e.isProtected() || e.beginn >= date)
            continue;
        Imported<boanstell> a;
        if (!a.read(Value(e.idnr))) {
            why = a.geterror();
            return false;
        }
        a.ds.set(QStringLiteral("enddat"), Value(date.addDays(-1)));
        if (!unit.write(a)) {
            why = a.geterror();
            return false;
        }
        line(QStringLiteral("Anstellung für <b>") + name.toHtmlEscaped() + QStringLiteral("</b> ab ") +
             dateText(e.beginn) + QStringLiteral(" zum ") + dateText(date.addDays(-1)) +
             QStringLiteral(" abgeschlossen"));
    }
    return true;
}

void diJvlSAPPersonal::addAnstellungInfo(const QString &action, const QDate &date, Money hours,
                                         const QString &qualifik, int colour)
{
    QString text = action + QStringLiteral(" für <b>") + m_row.fullName().toHtmlEscaped() +
                   QStringLiteral("</b> ab ") + dateText(date) + QStringLiteral(" mit ") + hoursText(hours) +
                   QStringLiteral(" Stunden als ") + qualifikText(qualifik).toHtmlEscaped();
    // The note consists of fixed words and a number, so it is added without the escaping that the
    // name and qualification text get.
    if (!m_note.isEmpty())
        text += QStringLiteral("<br>") + m_note;
    line(text, colour);
}

} // namespace kita
