#pragma once

#include "ui/forms/xform.h"

#include <memory>

class QVBoxLayout;

namespace kita {

class FormFactory;
class boextbelegungsdaten;
class xbutton;
class xctgrid;

// The modal lists over the occupied places of the settlement overview's occupancy
// figures. They read the figures as they stand; opened by name without figures, they
// load the occupancy of the given year and mode themselves.
class frmplatzlistbase : public xform
{
public:
    ~frmplatzlistbase() override;

    bool Init(bool skipAfterInit = false) override;

    // The caller's figures, not copied; null until Init has them.
    boextbelegungsdaten *obd = nullptr;
    xctgrid *ctgAbr;
    xbutton *cmdPrint, *cmdCancel;

protected:
    frmplatzlistbase(const QString &name, const QString &caption, boextbelegungsdaten *figures, int year,
                     const QString &mode);
    virtual void build() = 0;
    virtual QString printtitle() const = 0;
    // The year and mode of the figures loaded when none are given.
    int m_year;
    QString m_mode;
    QVBoxLayout *m_notes;

private:
    std::unique_ptr<boextbelegungsdaten> m_own;
};

// "Übersicht zur Platzauslastung": the places of the first twelve data months by kind,
// the licensed places and the utilisation.
class frmshowplatzanalyse : public frmplatzlistbase
{
public:
    explicit frmshowplatzanalyse(boextbelegungsdaten *figures, int year = 0, const QString &mode = QString());
    // Opened by name: the Didi year and mode whose occupancy is loaded.
    explicit frmshowplatzanalyse(int year = 0, const QString &mode = QString())
        : frmshowplatzanalyse(nullptr, year, mode)
    {
    }

    void showplatzanalyse();

protected:
    void build() override { showplatzanalyse(); }
    QString printtitle() const override;
};

// The children in care of a calendar year for the pay grouping of the facility's
// management, with their places and the yearly average.
class frmshowplaetzeeingruppierung : public frmplatzlistbase
{
public:
    // year: the overview's analysis year; the list shows the calendar year after it.
    explicit frmshowplaetzeeingruppierung(boextbelegungsdaten *figures, int year,
                                          const QString &mode = QString());
    explicit frmshowplaetzeeingruppierung(int year = 0, const QString &mode = QString())
        : frmshowplaetzeeingruppierung(nullptr, year, mode)
    {
    }

    int njahr = 0;
    void showplatzanalyseorg();

protected:
    void build() override;
    QString printtitle() const override;
};

void registerPlatzanalyseForms(FormFactory &factory);

} // namespace kita
