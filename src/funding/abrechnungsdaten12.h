#pragma once

#include "funding/abrechnungsdaten.h"
#include "funding/anstellungsdaten12.h"

#include <QDate>
#include <memory>

namespace kita {

class bobelegungsdaten;

// The funding and staffing figures of a care year September to August, as the older
// settlements count them: the twelve-month booking and staff data, the month status
// by the older rules, at most 50 municipalities and the factor 4.5 + x of the older
// form over the care year.
class boabrechnungsdaten : public bogemeinden
{
public:
    boabrechnungsdaten();
    ~boabrechnungsdaten();

    QDate dstichtag;
    int nabrjahr = 0;
    static constexpr int nabrmonate = 12;
    QString cabrmode = QStringLiteral("B");
    double nanstellungsschluessel = 0, nfachkraftquote = 0;

    std::unique_ptr<boanstellungsdaten> ad;
    std::unique_ptr<bobelegungsdaten> bd;
    bokitajahr *okj = nullptr;
    bobuchungsfaktoren *obf = nullptr;

    void getkitajahrabrechnungsdaten(int year, bool lignorevorjahr = false, bool lignorefehlzeiten = false);
    void getfehlzeiteninfo();
    void getabrechnungsdaten(const QDate &stichtag = QDate());
    bool hasintegrativmonate() const;
    // The factor from an employer gross salary and back, over the months 1 to 12.
    double getfaktor45(double arbeitgeberbrutto);
    double getfaktor45agb(double faktor);

private:
    detail::Integrationsmonate integrationRange() const;
};

} // namespace kita
