/*
 * Writes the claims of a billing run as "#"-separated lines, one per voucher and payer, followed
 * by summed lines per youth office where the vouchers did not already carry that share.
 * clientchecks sets the three numbers that getfilename and the lines use, so it has to run before
 * both. records drives the writing: writebuchungen walks the cursor's rows once per payer slot,
 * writejabuchungen adds the offices, and both end in writebuchung, which lays out a single line.
 * Texts pass through m_text, which gathers the characters it refuses until records reports them at
 * the end.
 */
#include "exports/abdataexport.h"

#include "app/optiondefs.h"
#include "exports/feeexportsettings.h"
#include "fees/bobarten.h"
#include "fees/calcbbelege.h"
#include "fees/feesettings.h"
#include "fees/jugendamtprovider.h"
#include "funding/kibigwebxml.h"
#include "util/escape.h"
#include "util/messages.h"
#include "util/strings.h"

#include <algorithm>

namespace kita {

bobeabdata::bobeabdata()
{
    lvalidatekostenstellen = false;
    lvalidatebankverbindung = false;
    lautofadnr = false;
    lvalidateobjektnr = true;
    cabrperiodeconnchar = QStringLiteral(".");
}

bool bobeabdata::Init()
{
    bobeitragsexport::Init();
    const FeeSectionStores fee(*oini, cinisect);
    cbutextformat = settingValue(feeExportSettingDefs().abdatabuchungstextformat, fee).toString();
    lfortlaufend = feeSwitch(optionDefs().fortlaufend, fee, false);
    afterinit();
    return true;
}

QStringList bobeabdata::clientchecks()
{
    // At most 18 digits fit a qint64, so a longer entry cannot overflow and turn into 0. An empty
    // field does give 0 and is reported below.
    const qint64 mandant = digitsOf(clientField(QStringLiteral("extmanid"))).left(18).toLongLong();
    const qint64 einnahmeart = extmanparItem(1).toLongLong();
    // The three numbers are set even when a check below adds a message.
    cmandantnr = cashfile::zeros(mandant, 3);
    ceinnahmeart = cashfile::zeros(einnahmeart, 4);
    canwendernr = cashfile::zeros(extmanparItem(2).toLongLong(), 2);
    QStringList msg;
    if (mandant == 0)
        msg << QStringLiteral("Es ist keine Mandantennummer für ab-data eingetragen.");
    // The kind of revenue goes into the file's name and, for a fee type without a cost centre,
    // into its field of four digits: another value would be written as 0 or cut.
    const QString typed = extmanparItem(1).trimmed();
    // The refusal is tested before the zero: toLongLong makes 0 of a text such as "12a", and the
    // user would otherwise read that nothing was entered.
    const QString refused = einstellungskonto(typed, 4, QStringLiteral("Einnahmeart"),
                                              schnittstellenparameter(1, QStringLiteral("Einnahmeart")));
    if (!refused.isEmpty())
        msg << refused;
    else if (einnahmeart == 0)
        msg << QStringLiteral("Es ist keine Einnahmeart eingetragen.");
    // The payer's PK and object numbers fill fields of eight and four digits: a longer one
    // would be cut to its right-hand digits and name another payer.
    msg << validatezahlernummern(8, QStringLiteral("PK-Nummer"), 4, QStringLiteral("Objektnummer"));
    return msg;
}

QString bobeabdata::getfilename()
{
    // Without running numbers the name depends only on period and income type: type "0012" ends in
    // "-0012.DAT", and a second run for the same period and type gets the same name.
    const QString name = lfortlaufend ? QStringLiteral("SSSOLL") + cashfile::zeros(getnextfilenr(), 3)
                                      : QStringLiteral("SSSOLL-") + cabrperiodesmall + u'-' + ceinnahmeart;
    cfilename = getexportpath() + name + QStringLiteral(".DAT");
    return cfilename;
}

bool bobeabdata::records()
{
    // A fresh converter, so that refusals of an earlier run are not reported again.
    m_text = Text1252();
    if (!writebuchungen())
        return false;
    // With either flag set, writebuchungen has already written the youth office's share voucher by
    // voucher. The summed lines would claim the same money a second time.
    if (!ljaaufbz && !lallaufbz)
        writejabuchungen();
    if (!m_text.refused().isEmpty())
        refuse(m_text.message());
    return true;
}

bool bobeabdata::writebuchungen()
{
    std::vector<BabRow> rows;
    // A read that stops before the cursor's end fails the export.
    lbuchungenfailed = !readcursorrows(rows);
    if (lbuchungenfailed)
        return false;
    // The columns of one payer slot of a row. A row can give one line per slot, so three lines, or
    // four with the youth office's slot.
    struct Group
    {
        BabCol nr, fadnr, objnr, sum;
        std::optional<BabCol> ext; // none: always external
    };
    QList<Group> groups{{BabCol::bznr, BabCol::bzfadnr, BabCol::bzobjnr, BabCol::sumbzbetr, BabCol::bzext}};
    // The youth office's slot has no PK or object number of its own: its share is booked under
    // those of the bz payer and counts as external.
    if (ljaaufbz || lallaufbz)
        groups << Group{BabCol::janr, BabCol::bzfadnr, BabCol::bzobjnr, BabCol::sumjabetr, std::nullopt};
    groups << Group{BabCol::abznr, BabCol::abzfadnr, BabCol::abzobjnr, BabCol::sumabzbetr, BabCol::abzext}
           << Group{BabCol::wbznr, BabCol::wbzfadnr, BabCol::wbzobjnr, BabCol::sumwbzbetr, BabCol::wbzext};
    odsbp.clear(); // the booking text knows no voucher row
    for (const Group &g : std::as_const(groups)) {
        std::vector<const BabRow *> take;
        // Taking only the row with bsetnr 1 claims a voucher's sum once. Pointers suffice because
        // rows stays unchanged until the last line is written.
        for (const BabRow &r : rows)
            if (r[BabCol::bsetnr].toInt() == 1 && r[g.nr].toInt() > 0 && r[g.fadnr].toInt() > 0 &&
                r[g.objnr].toInt() > 0)
                take.push_back(&r);
        // Sorted within the slot, not over the whole file: PK 5 of the next slot follows PK 900 of
        // this one. The stable sort keeps the cursor's order for vouchers of the same PK.
        std::stable_sort(take.begin(), take.end(), [&](const BabRow *a, const BabRow *b) {
            return (*a)[g.fadnr].toInt() < (*b)[g.fadnr].toInt();
        });
        for (const BabRow *r : take)
            writebuchung((*r)[g.fadnr].toInt(), (*r)[g.objnr].toInt(),
                         QString::number((*r)[BabCol::bartnr].toInt()), (*r)[g.sum].toMoney(),
                         (*r)[BabCol::kindname].toString(), (*r)[BabCol::gebdatum].toDate(),
                         g.ext ? istrue((*r)[*g.ext]) : true);
    }
    return true;
}

bool bobeabdata::writejabuchungen()
{
    // Only sums above zero are written here, while a voucher's negative sum does get its line.
    youthOffices([this](const bojugendamtprovider::Office &o) {
        if (o.betrag > Money() && o.fadnr > 0 && o.objnr > 0)
            writebuchung(o.fadnr, o.objnr, QStringLiteral("JA"), o.betrag, o.name, QDate(), true);
    });
    return true;
}

// A cost centre may hold two values, internal before the slash and external behind it: "4711/4712"
// gives 4712 for an external payer and 4711 otherwise, and "4711" alone serves both. A blank cost
// centre falls back to the client's income type.
QString bobeabdata::geteinnahmeart(const QString &bart, bool lext) const
{
    bobarten *ba = ocalcbeitrag ? ocalcbeitrag->obarten : nullptr;
    QString kst;
    if (ba)
        kst = bart == u"JA" ? ba->getbartkst(QStringLiteral("JA")) : ba->getbartkst(bart.toLongLong());
    if (kst.trimmed().isEmpty())
        kst = ceinnahmeart;
    const QStringList parts = kst.split(u'/');
    if (lext && !parts.value(1).trimmed().isEmpty())
        return parts.value(1).trimmed();
    return parts.value(0).trimmed();
}

void bobeabdata::writebuchung(qint64 fadnr, qint64 objnr, const QString &bart, Money amount,
                              const QString &kindname, const QDate &gebdatum, bool lext)
{
    if (amount.isZero())
        return;
    // A "#" inside a text would shift the cash system's fields.
    const auto field = [this](const QString &t) {
        QString s = m_text(t);
        for (QChar &c : s)
            if (c == u'#' || c == u'\r' || c == u'\n' || c == u'\t')
                c = u' ';
        return s;
    };
    // Fills two fields of the line; without a valid date both stay empty.
    const QString year = ocalcbeitrag && ocalcbeitrag->parameters.daktivdate.isValid()
                             ? QString::number(ocalcbeitrag->parameters.daktivdate.year())
                             : QString();
    const QDate faellig = ocalcbeitrag ? ocalcbeitrag->parameters.dfaelligdate : QDate();
    // Letters, digits and single blanks, as the state portal's file takes names: a letter
    // with an accent keeps its base letter rather than vanish from the name.
    QString name = kibigReducedName(kindname);
    // Appended after the reduction, which would not keep the colon and dots: 3 May 2019 becomes "
    // Geb:03.05.19".
    if (gebdatum.isValid())
        name += QStringLiteral(" Geb:") + gebdatum.toString(QStringLiteral("dd.MM.yy"));
    // Fields not set below stay empty but still count, since the 22 places are told apart by
    // position.
    QStringList f(22);
    f[0] = cmandantnr;
    f[1] = year;
    f[2] = canwendernr;
    f[3] = cashfile::zeros(fadnr, 8);
    f[4] = cashfile::zeros(objnr, 4);
    f[5] = field(geteinnahmeart(bart, lext));
    f[8] = faellig.isValid() ? faellig.toString(QStringLiteral("ddMMyyyy")) : QString();
    // The sign selects the code; a zero sum has already returned above.
    f[9] = amount.isNegative() ? QStringLiteral("05") : QStringLiteral("01");
    f[10] = field(transformstandardbuinfo(cbutextformat, fadnr, QString(), kindname, QString()));
    // Cleaned after the text is put together, so that a "#" coming from the child's name is caught
    // too.
    f[11] = cashfile::decimal(amount, u',');
    f[12] = year;
    f[15] = field(name);
    add(DelimitedLine(u'#', f));
}

} // namespace kita
