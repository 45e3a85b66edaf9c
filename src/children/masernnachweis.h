#pragma once

#include <QDate>
#include <QString>

namespace kita {

// The measles-protection fields of a child (KIND) or a staff member (MITARB).
struct MasernDaten
{
    QString ismstatus;
    bool nachwmimpf = false;
    QDate ism1dat, ism2dat, ismmoeglab, ismmelddat, ismstatdat;
    QString ismzweifel;
    qint64 ismfrist = 0;
};

// What the vaccination panel holds between loading a record and writing it back:
// the criteria boxes with their details, the values as loaded (for the change test)
// and the person's dates for the age rule and the status line. Kept apart from the
// widgets, so that the panel only mirrors it.
//
// Codes: J or N and the criterion's number; J0 and J1 carry their ticked sub-items
// ("J0-12", "J1-2"), J4 its contraindication box ("J4-1"). Readers test a code by
// whether it contains a criterion's code, which also reads the older format (J or N
// followed by digits: of an N code only the first digit counts, N3 reads as N6).
class masernnachweis
{
public:
    enum Kriterium { J0, J1, J2, J3, J4, J5, N1, N2, N4, N6, N7, N8, Anzahl };
    static QString code(Kriterium k);
    static bool isJa(Kriterium k) { return k <= J5; }

    QString cbereich = QStringLiteral("K"); // "K" child, "M" staff

    // The boxes.
    bool ticked[Anzahl] = {};
    bool lerfuellt = false, lnichterfuellt = false; // the switch "erfüllt" / "nicht erfüllt"
    bool lj0teil1 = false, lj0teil2 = false, lj1teil2 = false, lj4weggefallen = false;
    QDate dj0impfung1, dj0impfung2, dj1impfung2; // dates of the sub-items
    QDate dj4moeglichab, dj4impfung2;            // J4: contraindication ceased, second vaccination
    QDate dn4faellig;                            // N4: follow-up due
    QDate dmeldung;                              // report to the health office
    QString zweifel;                             // N2
    // Enabled by the age rule.
    bool lj0enabled = true, lj1enabled = true;

    // As loaded.
    QString cstatus, czweifel;
    QDate dmeldedatum, dmoeglichab, dimpfung1, dimpfung2, dstatusdatum;
    qint64 nfrist = 0;
    // As the last building of the code found them.
    QDate daktmoeglichab, daktimpfung1, daktimpfung2;
    // The person: admission is the entry date for staff.
    QDate dgebdatum, daufndatum, daustrdatum;

    // Empties every box and takes the record's values; the age rule follows.
    void load(const MasernDaten &d, const QDate &birth, const QDate &admission, const QDate &leaving);
    // The code the boxes give; sets the current dates.
    QString getimpfstatus();
    // A click on a criterion: its new state; the others are unticked as the rules say.
    void toggle(Kriterium k, bool on);
    // J0 and J1 only while the person is young enough or the code already holds them.
    void applyagerule();
    // Whole years between birth and the admission date (today while admission is not
    // before today); 0 without a birth date.
    int age() const;
    // The switch: ticking one side unticks the other and shows its page; unticking
    // changes nothing.
    void setswitch(bool erfuellt, bool on);
    // The page shown: true for the fulfilled criteria.
    bool pageja() const { return m_pageja; }
    void setpage(bool ja) { m_pageja = ja; }

    // The status line of the current boxes: "main#hint#colour letter", or "".
    QString statusinfo();
    // The record's fields as the boxes give them; the date of the last change becomes
    // today only when a measles value differs from the loaded one. Sets *incomplete
    // when "erfüllt" is ticked without a fulfilled criterion.
    MasernDaten written(bool *incomplete = nullptr);

private:
    bool m_pageja = true;
};

// How a status line is shown: its colour letter, background and text colour (0xRRGGBB).
struct MasernFarbe
{
    QString colorid;
    quint32 background = 0xFFFFFF;
    quint32 text = 0xFFFFFF;
};
MasernFarbe masernFarbe(const QString &statusinfo, const QString &code);
// The text of a status line: main text, and " - " with the hint when there is one.
QString masernStatusText(const QString &statusinfo);

} // namespace kita
