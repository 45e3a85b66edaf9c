#pragma once

#include <QString>
#include <optional>

namespace kita {

// The letter-format controller (`xLetterFormatController`): finds a letter text, a head
// or foot block or the letter layout settings by key in five places (the client's own
// definition, the templates folder, the report definition, the system templates, the
// bands), the first non-empty text winning; edits it and writes it back where it belongs.
class xLetterFormatController
{
public:
    xLetterFormatController();

    QString cformatgroup = QStringLiteral("BBS");
    QString cformatext = QStringLiteral("rtf");
    QString cformatkeyprefix;
    bool lincludereportformat = false;
    QString cformatkey, cmanformatkey, cbandid, caswnr, caswid;
    QString cformattext, cformatinfo, cformatfile, csysformatfile;
    QString csysvorlagenpath;
    bool lmandantformat = false, lvorlageformat = false, lreportformat = false, lsysvorlageformat = false,
         lbandsformat = false;

    // "asw", "htm", "cfg" or "rtf" (any other) with the group ("" "BBS"; "cfg" always "CFG").
    void setMode(const QString &cMode, const QString &cGroup = QString());

    bool readFormat(const QString &cFormatKey, const QString &cBandId);
    bool readAuswertFormat(const QString &cFormatKey, const QString &cAswNr, const QString &cAswId);
    bool readFormatVorlage(const QString &cFormatKey, const QString &cAswNr, const QString &cAswId);
    // A file holding the configuration format (the template file, else a copy in the
    // temp folder); "" when there is none.
    QString getConfigFile(const QString &cFormat);
    QString getFormatText() const { return cformattext; }

    bool getFormatOfMandant(const QString &key);
    bool getFormatByVorlage(const QString &key);
    bool getFormatByReport(const QString &number, const QString &id);
    bool getFormatBySysVorlage(const QString &key);
    bool getFormatByBand(const QString &key);
    void getFormatStub();
    QString getFormatFileName(const QString &key) const;
    QString getSysFormatFileName(const QString &key) const;
    QString getFormatFile(const QString &key);
    QString getSysFormatFile(const QString &key);
    bool isFormatFile(const QString &key);
    bool isSysFormatFile(const QString &key);
    bool getBand(const QString &key);
    bool readBand(const QString &id);
    bool isBand(const QString &id) const;
    QString getManKey(const QString &key) const { return cformatkeyprefix + key; }

    bool saveFormat(const QString &cFormat);
    bool saveFormatOfMandant(const QString &cFormat);
    bool saveFormatByVorlage(const QString &cFormat);
    bool saveFormatBySysVorlage(const QString &cFormat);
    bool saveFormatByReport(const QString &cFormat);
    bool saveFormatByBand(const QString &cFormat);
    void deleteFormatOfMandant(const QString &key);
    bool deleteFormatVorlage(const QString &key);
    bool setVorlagePath();

    // The RTF editor over the text; a changed, non-empty text is saved.
    bool editFormat();
    // The format menu; the chosen action ("" none).
    QString showFormatMenu();
    void handleFormatMenu(const QString &cAction);
    bool manageFormat(const QString &cFormatKey, const QString &cBandId);

private:
    void clearLookup();
    bool take(const QString &text, bool trim);
    QString m_region;
};

// The letter text of a letter report: its format menu, its editor, a copy under a new key.
void manageRTFLetterFormat(const QString &cFormatKey, const QString &cAswNr, const QString &cAswId);
void editRTFBriefFormat(const QString &cFormatKey, const QString &cAswNr, const QString &cAswId);
void copyRTFBriefFormat(const QString &cFormatKey, const QString &cAswNr, const QString &cAswId,
                        const QString &cNewFormatKey);

// The letter texts of a letter-kind report definition: subject, introduction, main part,
// closing and the print flags letterhead, bank details and notice of legal remedy.
struct LetterTexts
{
    QString betreff, einleitung, hauptteil, abschluss;
    bool druckekopf = false, druckebank = false, druckerenr = false;
};
// The active client's own texts of definition `id` (client definition "AID" + id of group
// "BFT": the four texts and the flag characters joined by "#|#"); none when it has none.
// A missing flag character counts as "0"; texts are trimmed.
std::optional<LetterTexts> clientLetterTexts(const QString &id);
// Writes the client's own texts with the first `flagCount` flags (2 or 3).
bool setClientLetterTexts(const QString &id, const LetterTexts &texts, int flagCount);
void deleteClientLetterTexts(const QString &id);
// The shipped standard texts of definition `id` (SYSAUSW); none without a row.
std::optional<LetterTexts> standardLetterTexts(const QString &id);

} // namespace kita
