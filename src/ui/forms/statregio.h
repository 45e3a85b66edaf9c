#pragma once

#include "data/record.h"

#include <QString>
#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;

namespace kita {

// The two numbers by which the state statistics office knows a facility: the statistical
// facility number (6 digits) and the region number (8 digits, "09" and the municipality
// part). A number is looked up in the office's directory of facilities (table stateiba
// of the definitions), which fills in the region and shows the facility; a facility
// missing from it (a new one) may be entered by hand with a region number checked
// against the directory or the municipalities (table komm). Both tables are provided by
// the installation; where neither holds a row, any number is free and a region is taken
// as typed. The box stores nothing itself: its owner moves the numbers with setds and
// getds.
class txtstatregio : public QWidget
{
public:
    explicit txtstatregio(QWidget *parent = nullptr);

    bool validateenabled = false;
    QString cdsid;
    // Postcode, town and region number found by the last region look-up.
    QString cregio, cplz, cort;
    // A number missing from the directory is accepted below this limit.
    qint64 nmaxeinrichtungsnummer = 15000;

    QLineEdit *txtEinrNr = nullptr;
    QLineEdit *txtRegio = nullptr;
    QLineEdit *txtEinrInfo = nullptr;
    QLabel *imgeinrnr = nullptr;
    // "ok.gif", "bad.gif", or "" while the mark is hidden.
    QString cpicture;

    // Shows stregio and steinrnr with leading zeros and looks the number up silently.
    void setds(const QString &dsid, const Record &record);
    // Writes the boxes' numeric values back.
    void getds(const QString &dsid, Record &record) const;

    // Checks the given number text, or the number box's, and fills region, info and mark.
    bool validateeinrichtung(bool messages, const QString &number = QString());
    // The check after the user typed a number, with the offer of a manual entry.
    bool validateeinrichtungsnummer(const QString &number, bool changed, bool messages);
    // The check after the user typed a region number.
    bool validateregio(const QString &text);
    // Looks a region number (6 or 8 digits) up; the region box shows what was found.
    bool getregio(const QString &text);
    // Whether a number missing from the directory may be used.
    bool validvareinrnr(const QString &number);
    // Shows a facility's directory data ("|"-separated items).
    virtual void seteinrinfo(const QString &data);
    bool validate() const { return true; }

    // After the user changed one of the numbers.
    std::function<void()> changed;

private:
    // Stored: a number loaded or checked again; Typed: one typed, without the offer of
    // a manual entry; Offer: with it.
    enum class Check { Stored, Typed, Offer };
    bool check(bool messages, const QString &number, Check how);
    void mark(const QString &picture);
    void clearregio();
};

} // namespace kita
