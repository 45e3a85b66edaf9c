#pragma once

#include "ui/forms/xform.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace kita {

class FormFactory;

// "Texte der Statistik-Codes": the code lists of the official statistics (kinds of
// operator, legal forms, positions, working areas, qualifications) with their texts, as
// the installation keeps them. The program ships only the texts it knows; the
// administrator types the others from the survey form of the statistics office. A text is
// stored as typed or refused with a message.
class sysfrmStatCodes : public xform
{
public:
    // typ: the code list shown first ("TA", "RF", "SB", "AB", "AA"); empty for all.
    explicit sysfrmStatCodes(const QString &typ = QString());

    bool Init(bool skipAfterInit = false) override;
    // Writes the changed texts; false after a message when one is refused or the
    // table cannot be written.
    bool save();

    QTableWidget *lstCodes;
    QLabel *lblHinweis, *lblStatus;
    QPushButton *cmdSave, *cmdClose;

private:
    void fill();
    QString m_typ;
    QList<QString> m_loaded;
    int m_saved = 0; // texts written since the form opened
};

void registerStatCodeForms(FormFactory &factory);

} // namespace kita
