#pragma once

#include "children/childbos.h"
#include "kitayear/buchungsfaktoren.h"
#include "kitayear/kindbelegung.h"
#include "kitayear/kindbelegungen.h"
#include "ui/editmodul.h"
#include "ui/forms/controls.h"
#include "ui/forms/selectors.h"

#include <QDate>

class QLabel;

namespace kita {

class xeditmodulframe;
class emweektimes;
class emgewichtung;
class cboselectmanbereich;

// The edit module of one booking of a child.
class embuchung : public xeditmodul
{
public:
    embuchung();
    void build(xeditmodulframe *frame);

    QDate dkindaufnahme, dkindaustritt, dkindgebdatum;
    qint64 nkindgemnr = 0;
    boextkindbelegung *bokb = nullptr;
    bobuchungsfaktoren boBF;
    bokindbelegungen boKBN;
    int nzeitkat = 0, ngewkat = 0, ngewalter = 0;
    bool lfoerderfaehig = false;
    QDate dreferenzdatum;
    int nkitajahr = 0;
    int nviewjahr = 0;
    QString cviewmode = QStringLiteral("K");
    QString cportal; // the portal connector's name

    emweektimes *emWT = nullptr;
    emgewichtung *ctGew = nullptr;
    xcombobox *cboBuchungsart = nullptr, *cboBuZeitKat_zk = nullptr, *cboBuchungsTageArt = nullptr;
    cboselectmanbereich *cboBereich = nullptr;
    xdatetextbox *txtBelVon = nullptr, *txtBelBis = nullptr;
    xoptiongroup *ogrZKManu = nullptr;
    QLabel *lblGesTime = nullptr, *lblAverageTime = nullptr, *lblFoerderText = nullptr,
           *lblFoerderStatus = nullptr, *lblKeinEBZuschuss = nullptr, *lblBuTageJahr = nullptr;
    QWidget *ctBuTage = nullptr, *ctPAnteil = nullptr, *ctBetrStd = nullptr;
    xspinner *txtBuTage = nullptr, *txtBetrStd = nullptr, *txtBetrTage = nullptr;
    xbutton *cmdSonderfall = nullptr;
    xcombobox *cboGemeinde_ge = nullptr;
    xbutton *cmdEditGemeinde = nullptr;

    // The lists read from the client's lookups, read again for each booking shown.
    void refreshlists();
    // The municipality form with the chosen municipality, or a new one; true when
    // another municipality was chosen there and became the booking's.
    bool editgemeinde();
    void setreferenzdatum();
    void loadbuchungsdaten(bool reload);
    void setgewkat();
    void setgewichtung();
    bool isfoerderung() const;
    void showfoerderstatus();
    void setzeitkat();
    void setzeitkatmodus(bool manual);
    void setbutagemodus(const QString &mode);
    void setbutage();
    void togglebuchungsart(const QString &art);
    bool validatebuchungvonbis(const QDate &von, const QDate &bis, bool finalTest);
    bool validatebuchungszeitraum(const QDate &von, const QDate &bis);

    // The special-case dialog: include the booking in the funding anyway, or leave
    // it out anyway, and no parents' fee subsidy.
    void sonderfall();

protected:
    bool afterreaddataset() override;
    bool afternewdataset() override;
    bool afterinitdataset() override;
    bool beforesavedataset() override;
    bool writedataset() override;
    bool aftersavedataset() override;
    bool confirmdelete() override;
    bool afterdeletedataset() override;

private:
    boextkindbelegung m_ownbokb;
    Record m_before;
    bool flag(const char *f) const;
};

} // namespace kita
