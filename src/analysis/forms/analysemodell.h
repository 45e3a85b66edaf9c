#pragma once

#include "ui/editmodul.h"

#include <QList>
#include <QString>
#include <memory>

class QCheckBox;
class QLabel;
class QTabWidget;
class QVBoxLayout;
class QWidget;

namespace kita {

class FormFactory;
class modellpersonal;
class boanalyseabrechnung;
class emangebuehr;
class xbutton;
class xctgrid;
class xeditmodulframe;
class xform;
class xcheckbox;
class xdatetextbox;
class xmemoeditbox;
class xmoneytextbox;
class xtextbox;
class modellergebnis;

// The model creation text "year#T#area#B|K" of a new analysis model.
struct ModellVorgabe
{
    int jahr = 0;
    bool ohneIstdaten = false;
    qint64 bereich = 0;
    QString mode = QStringLiteral("B");
    static ModellVorgabe parse(const QString &text);
    QString text() const;
};

// The editor of one analysis model (table ANALYSE of kind "A"): its children and staff
// month by month, the fee table, the summaries computed from them. The model is laid
// over its actual-figures analysis by the analysis engine; only the lines changed in
// the grids are stored as the model's differences.
class emanalyse : public xeditmodul
{
public:
    emanalyse();
    ~emanalyse() override;

    void build(xeditmodulframe *frame, xform *form);

    std::unique_ptr<boanalyseabrechnung> boANA;
    QString cabrmode = QStringLiteral("B");
    bool lprotected = false;
    bool lshowbetraege = false;
    bool lreadonly = false;

    QTabWidget *pages = nullptr;
    xctgrid *ctgKi = nullptr; // children
    xctgrid *ctgKS = nullptr; // children summary
    xctgrid *ctgPE = nullptr; // staff, on the staff page
    std::unique_ptr<modellpersonal> personal;
    xbutton *cmdCopy = nullptr, *cmdExport = nullptr, *cmdSend = nullptr;
    xbutton *cmdAddKind = nullptr, *cmdAugDez = nullptr, *cmdAddPerson = nullptr;
    QCheckBox *chkProtected = nullptr;
    QCheckBox *chkBezirk = nullptr;
    QCheckBox *chkFerien = nullptr;
    // The header fields.
    xdatetextbox *txtDatum = nullptr, *txtIstdaten = nullptr;
    xtextbox *txtName = nullptr;
    xmemoeditbox *edtInfo = nullptr;
    xcheckbox *chkVip = nullptr;
    QLabel *lblDefizit = nullptr;
    xmoneytextbox *txtDefizit = nullptr;
    // Holiday bookings count in the year values of the results.
    bool lincludeferien = true;
    std::unique_ptr<emangebuehr> emBeitrag; // the fee table on the fee page
    modellergebnis *ergebnis = nullptr;     // the overview and the fee results

    void initkindergrid();
    void fillkindergrid();
    void refreshkinderrow(int row);
    void kindchanged(int row, int column);
    // A double click on a cell of the children grid: the booking details of a month.
    void editbuchung(int row, int column);
    // With lmore the dialog for planned children, again after each addition; else one empty child.
    void addkind(bool lmore);
    void replicatemonth(int from, int count);
    void fillkinderergebnisgrid();
    void fillbeitraege();
    // Saves the model and makes and shows a copy of it; the copy's key, 0 when none was made.
    qint64 copyanalyse();
    void toggleprotected();
    void setprotected(bool on);
    // Marks the form changed, so that leaving it saves the model.
    void markedited();
    // "Analyse bearbeiten (" + the model's year + ")", with " Bezirksförderung" while the
    // district's funding is computed.
    QString caption();
    // The model's workbook written into the folder (asked for when empty); the file
    // written, "" when none was.
    QString exporttocalc(const QString &folder = QString());
    // The workbook written to the temporary folder and handed to the e-mail form,
    // addressed to the operator; removed when the form has closed.
    void send();
    // Sending is offered where the program's mail is switched on.
    static bool mailactive();
    // May this user change the model: neither a reader nor, when it is protected, another
    // user than the one who protected it.
    bool maychange(bool message) const;

protected:
    bool afternewdataset() override;
    bool afterreaddataset() override;
    bool afterinitdataset() override;
    bool beforesavedataset() override;
    bool aftersavedataset() override;
    bool afterdeletedataset() override;

private:
    void shiftright(int row, int column);
    void buildheader(QWidget *frame, QVBoxLayout *outer);
    // The day of the actual figures the model lies over (dd.MM.yyyy), "" when unknown.
    QString istdatum();
    // The name of a facility area, "" when unknown.
    static QString areaname(qint64 nmbnr);
    xform *m_form = nullptr;
    bool m_filling = false;
    qint64 m_newist = 0; // the actual-figures analysis made for a model not yet saved
};

void registerAnalysemodellForms(FormFactory &factory);

} // namespace kita
