#pragma once

#include "portals/placementformats.h"
#include "portals/portalbase.h"
#include "portals/portalimport.h"

#include <QStringList>
#include <functional>
#include <memory>

namespace kita {

// The import of one placement-portal file into the active client: the file is
// recognised, a prepared copy is put into the facility's exchange folder and read
// record by record through the portal import; each record becomes a new open child
// with its reference persons and first booking, or is linked to and compared with the
// child it belongs to. A copy read successfully moves into the "import" subfolder.
class boportalplacementimport : public boportalimport
{
public:
    boportalplacementimport(PlacementFormat format, boportalbase *portal);

    PlacementFormat format;

    // Runs one file (the full path); true when at least one record was read.
    bool import(const QString &file);
    bool initimportverzeichnisse();
    bool prepareimpfile(const QString &file);
    bool identifyimport(const QString &text);

    // The label of the portal column of the protocol ("Qarn-Bedarfsanmeldung").
    QString portalName() const override;
    QString unchangedending() const override;

protected:
    bool openimportfile() override;
    bool readimportdata() override;
    void closeimportfile() override;
    bool readimportset(const QString &raw) override;
    void getkinddaten() override;
    void getbezugspersonendaten() override;
    void readbezugspersonen(PortalSetUnit &unit) override;
    void readbuchungen(PortalSetUnit &unit) override;

private:
    bool facilitymatches(const QString &first);
    QStringList m_records;
    QString m_record;
};

// The portal object that runs the import of one file of its format with its own
// protocol ("boPortal" + the format's code). Qarn's is this program's own; the DivaVM
// and vlKOMM objects carry their portals' names and protocols.
class boportalplacement : public boportalbase
{
public:
    explicit boportalplacement(PlacementFormat format);
    PlacementFormat format;
    bool import(const QString &cfile = QString()) override;

protected:
    QString logfilename() const override;
    QString logtitle() const override;
    QString logcaption() const override;
};

// The portal object of a format's code ("QARN", "KITAVM", "VLKOMM"); null for another.
// A portal module may install its own object for a code.
std::unique_ptr<boportalbase> createPlacementPortal(const QString &code);
void registerPlacementPortal(const QString &code, std::function<std::unique_ptr<boportalbase>()> make);

} // namespace kita
