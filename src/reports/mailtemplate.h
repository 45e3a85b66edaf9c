#pragma once

#include "data/connection.h"
#include "util/value.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace kita {

// The mail-template controller (`xMailTemplateController`): finds the template of an id
// (the client's own, else the shared one, else the shipped system template), lists the
// variants of an id, opens the editor, and writes, renames and deletes templates.
class xMailTemplateController
{
public:
    QString ctemplateid, ctemplatename, ctemplatetype, cbetreff, cmailtext, canhang, cempfaenger,
        cempfaengercc, csender;
    qint64 ntemplatemannr = 0;
    qint64 ntemplatenr = 0;
    QString ctemplatesource; // "MAN", "STD" or "SYS"
    // The editor's working copy.
    QString cbufferbetreff, cbuffermailtext, cbufferanhang, cbufferempfaenger, cbufferempfaengercc,
        cbuffersender;

    // The variant list: number, shown name, client number, "" per row.
    QList<QStringList> atemplates;
    int ntemplatescount = 0;

    // A text is a template id, a number a row number.
    bool getTemplate(const Value &vTemplate);
    bool readMailTemplateByID(const QString &cTemplateID);
    bool readMailTemplateByNr(qint64 nTemplateNr);
    bool readTemplate(const QString &cTemplateID, const QString &cMode = QString());
    bool readSysTemplate(const QString &cTemplateID);
    bool getTemplateNames(const QString &cTemplateID);
    qint64 getTemplateNrByIDAndName(const QString &cTemplateID, const QString &cTemplateName,
                                    const QString &cMode = QString());
    bool isTemplateWithSameName(const QString &cTemplateName, const QString &cTemplateID, qint64 nTemplateNr);
    // Opens the editor ("FIX" or "VAR"); true when the template was changed.
    bool editTemplate(const Value &vTemplate, const QString &cMode);
    void renameTemplate(qint64 nTemplateNr);
    bool validateTemplate();
    void saveTemplate(bool lManFormat);
    void addTemplate();
    void rewriteTemplate(qint64 nTemplateNr);
    void deleteTemplate(qint64 nTemplateNr);
    void resetTemplate(const QString &cTemplateID);

    // The client filter of a mode: "" the current client's rows and the shared ones,
    // "MAN" the client's only, anything else the shared ones only.
    static QString getManFilter(const QString &cMode, Params &params);
};

// Edits the template of an id (contract printing, the print dialog).
bool editMailTemplate(const QString &cTemplateID, const QString &cMode);

} // namespace kita
