#pragma once

#include "util/value.h"

#include <QString>
#include <QStringList>

namespace kita {

class bodienstarten;

// One duty string "hh:mm|hh:mm|code|area|group": read, changed and written again, with the
// roster's duty filter and its day window.
class bodienst
{
public:
    // True when the duty has a positive duration.
    bool set(const QString &duty);
    // The duty string with area and group as integers; "" for a duty without duration
    // unless allowed.
    QString get(bool lallowzero = false);
    void reset();
    int getdauer() const { return ndauer; }
    void setbeginn(int minutes);
    void setbeginn(const QString &time);
    void setend(int minutes);
    void setend(const QString &time);
    QString getartid() const { return cart; }
    void setart(const QString &code) { cart = code.trimmed(); }
    void setfilter(const QString &typ = QString(), const QString &value = QString());
    bool isinfilter() const { return isinfilter(cfiltertyp, cfilter); }
    // Whether the duty passes the filter of the given kind and value.
    bool isinfilter(const QString &typ, const QString &value) const;
    // Places the duty on slots of the given length from 06:00; true when both slots lie above 0.
    bool setdienstzeitraumindex(int slotlength);

    QString cvon, cbis;
    int nvonmin = 0, nbismin = 0, ndauer = 0;
    QString cart;
    qint64 nbernr = 0, ngrunr = 0;
    int nfirstmin = 360, nlastmin = 1200;
    int nvonidx = 0, nbisidx = 0;
    QString cfiltertyp, cfilter;
};

// The duties of one staff member on one day: sums by working-time form, coverage per half
// hour, and the overlap and working-time checks.
class bodienstzeiten
{
public:
    explicit bodienstzeiten(bodienstarten *dienstarten = nullptr);

    void setdienste(const QString &text);
    // The duties and their parsed forms as an earlier setdienste left them.
    void setdienste(const QStringList &texts, const QList<bodienst> &parsed);
    // Appends a non-empty duty while fewer than ten are held.
    bool adddienst(const QString &duty);
    void resetdienste();
    QString getdienst(int i) const;
    // The duty i (from 1) as read from its text when it was added: the sums, the checks and
    // the roster's bars read these, so that a day's duties are parsed once.
    const bodienst &getparsed(int i) const { return m_parsed.at(i - 1); }
    int getcount() const { return ndienstecount; }
    void sortdienste();
    void sumdiensttypen();
    int getlastend();
    // 26 characters, one per half hour from 06:00: "1" where a direct-work duty covers it.
    QString getplanstr();
    // The overlap and working-time messages, joined by carriage returns; "" when all is well.
    QString validate(bool lu18);
    QString validateueberschneidungen();
    QString validatearbeitszeit(bool lu18);

    const QString csep = QStringLiteral("#");
    const int nmaxdienste = 10;
    QStringList adienst;
    int ndienstecount = 0;
    bodienstarten *odienstarten = nullptr;
    bodienst oDienst;
    int nsumak = 0, nsumvz = 0, nsumpause = 0, nsumso = 0, nsumges = 0;
    int nminpause = 15, nmaxazabschnitt = 360, nmaxazprotag = 600;

private:
    QString formOf(const QString &code);
    QList<bodienst> m_parsed;
};

} // namespace kita
