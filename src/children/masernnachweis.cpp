/*
 * Turns a stored measles code and its dates into criteria boxes, and builds code and dates back
 * from the boxes. load() fills the boxes and keeps the loaded values beside them, toggle() and
 * setswitch() change the boxes and the switch, and written() compares the rebuilt values with the
 * loaded ones to date a change. Both statusinfo() and written() go through getimpfstatus(), which
 * first refills the dates that belong to the ticked boxes. The free functions at the end split a
 * finished status line at its # signs into colour and text.
 */
#include "children/masernnachweis.h"

#include "children/masernschutz.h"
#include "util/appcontext.h"

#include <QStringList>

namespace kita {

QString masernnachweis::code(Kriterium k)
{
    // Indexed by the enum value, so the order must stay that of Kriterium: N4 is value 8 and
    // stands at index 8, as there is no N3 or N5.
    static const char *const codes[Anzahl] = {"J0", "J1", "J2", "J3", "J4", "J5",
                                              "N1", "N2", "N4", "N6", "N7", "N8"};
    return QString::fromLatin1(codes[k]);
}

void masernnachweis::load(const MasernDaten &d, const QDate &birth, const QDate &admission,
                          const QDate &leaving)
{
    for (bool &t : ticked)
        t = false;
    lj0teil1 = lj0teil2 = lj1teil2 = lj4weggefallen = false;
    dj0impfung1 = dj0impfung2 = dj1impfung2 = dj4moeglichab = dj4impfung2 = dn4faellig = dmeldung = QDate();

    cstatus = d.ismstatus.trimmed();
    czweifel = d.ismzweifel.trimmed();
    dmeldedatum = d.ismmelddat;
    dmoeglichab = d.ismmoeglab;
    dimpfung1 = d.ism1dat;
    dimpfung2 = d.ism2dat;
    nfrist = d.ismfrist;
    dstatusdatum = d.ismstatdat;
    daktmoeglichab = dmoeglichab;
    daktimpfung1 = dimpfung1;
    daktimpfung2 = dimpfung2;
    lerfuellt = lnichterfuellt = false;
    // The report date and the doubts are kept whatever the code: loaded always, so
    // that a J code does not lose them when written back.
    dmeldung = dmeldedatum;
    zweifel = czweifel;

    const auto has = [this](const char *c) { return cstatus.contains(QLatin1String(c)); };
    // An N anywhere in the code takes precedence over a J. A code with neither letter opens the
    // page of the fulfilled criteria with nothing ticked.
    if (cstatus.contains(u'N')) {
        m_pageja = false;
        lnichterfuellt = true;
        for (Kriterium k : {N1, N2, N4, N7, N8})
            ticked[k] = cstatus.contains(code(k));
        ticked[N6] = has("N6") || has("N3");
        dn4faellig = dmoeglichab;
    } else {
        m_pageja = true;
        if (cstatus.contains(u'J')) {
            lerfuellt = true;
            for (Kriterium k : {J0, J1, J2, J3, J4, J5})
                ticked[k] = cstatus.contains(code(k));
            if (ticked[J0]) {
                lj0teil1 = has("J0-1");
                // Both spellings are needed, since "J0-12" does not contain "J0-2". The first
                // sub-item is found in "J0-1" and "J0-12" alike.
                lj0teil2 = has("J0-12") || has("J0-2");
                dj0impfung1 = dimpfung1;
                dj0impfung2 = dimpfung2;
            }
            if (ticked[J1]) {
                lj1teil2 = has("J1-2");
                dj1impfung2 = dimpfung2;
            }
            if (ticked[J4]) {
                lj4weggefallen = has("J4-1");
                dj4impfung2 = dimpfung2;
            }
            dj4moeglichab = dmoeglichab;
        }
    }
    dgebdatum = birth;
    daufndatum = admission;
    daustrdatum = leaving;
    // Has to come last: the rule reads the ticks, the loaded code and the dates set above.
    applyagerule();
}

QString masernnachweis::getimpfstatus()
{
    // Each criterion below sets only its own dates, so those of an earlier call must go first.
    daktmoeglichab = daktimpfung1 = daktimpfung2 = QDate();
    QString c;
    if (ticked[J0]) {
        c += code(J0);
        QString sub;
        if (lj0teil1) {
            sub += u'1';
            daktimpfung1 = dj0impfung1;
        }
        if (lj0teil2) {
            sub += u'2';
            daktimpfung2 = dj0impfung2;
        }
        if (!sub.isEmpty())
            c += u'-' + sub;
    }
    if (ticked[J1]) {
        c += code(J1);
        if (lj1teil2) {
            c += QStringLiteral("-2");
            // With J0 and J1 both ticked, the second vaccination date of J1 replaces that of J0.
            daktimpfung2 = dj1impfung2;
        }
    }
    if (ticked[J4]) {
        c += code(J4);
        if (lj4weggefallen)
            c += QStringLiteral("-1");
        daktmoeglichab = dj4moeglichab;
        daktimpfung2 = dj4impfung2;
    }
    for (Kriterium k : {J2, J3, J5})
        if (ticked[k])
            c += code(k);
    // N boxes count only while no J box gave a code.
    if (c.isEmpty()) {
        for (Kriterium k : {N1, N2, N4, N7, N8, N6})
            if (ticked[k])
                c += code(k);
        if (!daktmoeglichab.isValid())
            daktmoeglichab = dn4faellig;
    }
    return c;
}

void masernnachweis::toggle(Kriterium k, bool on)
{
    // One criterion at a time: a click leaves at most the clicked one ticked.
    for (bool &t : ticked)
        t = false;
    ticked[k] = on;
    // getimpfstatus() takes this date for a code without J criteria whether or not N4 is ticked,
    // so it must go when N4 does.
    if (!ticked[N4])
        dn4faellig = QDate();
    applyagerule();
}

int masernnachweis::age() const
{
    if (!dgebdatum.isValid())
        return 0;
    const QDate today = appContext().today();
    // The age stops at a past admission: born 10 May 2021 and admitted 9 May 2022 gives 0, however
    // much later today is.
    const QDate reference = daufndatum.isValid() && daufndatum < today ? daufndatum : today;
    return completedYears(dgebdatum, reference);
}

void masernnachweis::applyagerule()
{
    const int years = age();
    // A J0 that is ticked or was in the loaded code keeps its box enabled at whatever age; J1
    // follows the same rule with a limit of two years. Without a birth date the age is 0, so both
    // are enabled.
    lj0enabled = years < 1 || cstatus.contains(code(J0)) || ticked[J0];
    if (!lj0enabled)
        ticked[J0] = false;
    lj1enabled = years < 2 || cstatus.contains(code(J1)) || ticked[J1];
    if (!lj1enabled)
        ticked[J1] = false;
}

void masernnachweis::setswitch(bool erfuellt, bool on)
{
    // Only the unticked side is cleared; the other side, the page and the criteria stay as they
    // are.
    if (!on) {
        (erfuellt ? lerfuellt : lnichterfuellt) = false;
        return;
    }
    lerfuellt = erfuellt;
    lnichterfuellt = !erfuellt;
    m_pageja = erfuellt;
}

QString masernnachweis::statusinfo()
{
    // Must run before the call below, because it also sets the three current dates passed there.
    const QString c = getimpfstatus();
    return getMasernStatusInfoNeu(dgebdatum, daufndatum, daustrdatum, c, cbereich, daktimpfung1, daktimpfung2,
                                  daktmoeglichab, dmeldung);
}

MasernDaten masernnachweis::written(bool *incomplete)
{
    MasernDaten d;
    d.ismstatus = getimpfstatus();
    d.nachwmimpf = d.ismstatus.startsWith(u'J');
    d.ismmoeglab = daktmoeglichab;
    d.ism1dat = daktimpfung1;
    d.ism2dat = daktimpfung2;
    d.ismmelddat = dmeldung;
    d.ismzweifel = zweifel.trimmed();
    d.ismfrist = nfrist;
    // Compared with the values of the last load(), which this method does not renew. The deadline
    // is passed through and takes no part in the test.
    const bool changed = d.ismstatus != cstatus || d.ismmelddat != dmeldedatum ||
                         d.ismmoeglab != dmoeglichab || d.ism1dat != dimpfung1 || d.ism2dat != dimpfung2 ||
                         d.ismzweifel != czweifel;
    d.ismstatdat = changed ? appContext().today() : dstatusdatum;
    if (incomplete)
        *incomplete = lerfuellt && !d.nachwmimpf;
    return d;
}

MasernFarbe masernFarbe(const QString &statusinfo, const QString &code)
{
    MasernFarbe f;
    // The third part is the letter: "main##W" gives W. A line without that part gives "", and the
    // code's first letter then chooses the colour.
    f.colorid = statusinfo.section(u'#', 2, 2).trimmed();
    const QString c = f.colorid;
    if (c == u"R")
        f.background = 0xFF0000;
    else if (c == u"O")
        f.background = 0xFF8000;
    else if (c == u"G")
        f.background = 0x008000;
    else if (c.isEmpty() && code.startsWith(u'J'))
        f.background = 0x008000;
    else if (c.isEmpty() && code.startsWith(u'N'))
        f.background = 0x800000;
    // W keeps the white default background and therefore needs dark text.
    f.text = c == u"W" ? 0x404040 : 0xFFFFFF;
    return f;
}

QString masernStatusText(const QString &statusinfo)
{
    const QString main = statusinfo.section(u'#', 0, 0);
    const QString hint = statusinfo.section(u'#', 1, 1);
    return hint.isEmpty() ? main : main + QStringLiteral(" - ") + hint;
}

} // namespace kita
