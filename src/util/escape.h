#pragma once

#include "util/value.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace kita {

// Escapers for the file formats the program writes, and text normalisers.
// Non-text values go through typetostr first unless said otherwise.

// The text with only the characters XML 1.0 allows, for every writer of XML and
// office documents: the vertical tab (Word's line break) becomes LF, the other
// control characters but TAB, LF and CR, U+FFFE, U+FFFF and unpaired surrogates
// are dropped. Each writer turns LF into its format's break.
QString xmlText(const QString &text);
// Element text for a Windows-1252 XML file: trimmed, xmlText; & " ' < > as
// entities, ä Ä ö Ö ü Ü ß as decimal references, € as "&#x20AC;" (every parser
// reads "&#x80;" as the control character U+0080), and every other character the
// code page lacks as its reference ("&#x142;"), never a "?".
QString fsXML(const Value &v);
// Element text for a UTF-8 XML file: xmlText and the five entities only.
QString fsXMLUTF8(const Value &v);
// As fsXMLUTF8, with ä Ä ö Ö ü Ü ß as decimal references (the state portal's files).
QString fsXMLUTF8Uml(const Value &v);
// xmlText, the five entities, € as "&#x20AC;" and what Windows-1252 lacks as its
// reference; no umlaut references.
QString fsXMLANSI(const Value &v);
// Trimmed; umlauts and ß as decimal references, € as "EURO"; nothing else escaped.
QString fsXMLUmlSz(const Value &v);
// Reverse of fsXML for a text value ("&#x80;" of older files is the euro sign too;
// every numeric reference becomes its character).
QString fsXMLToStr(const Value &v);
// An XML text as Windows-1252 bytes; a character the code page lacks becomes its
// reference ("&#x142;") instead of the encoder's "?".
QByteArray xml1252Bytes(QStringView text);
// Internal XML form (transfer files, backups, change lists): five entities, a
// backslash doubled, every line break as the two characters "\n"; NUL removed
// (all control characters but TAB, CR, LF with the option "cleanxml").
QString fsXMLIntern(const Value &v);
// Reverse of fsXMLIntern; a line break comes back as CR, a numeric character
// reference its character.
QString fsReXMLIntern(const QString &text);

// One CSV field: line breaks to blanks, trimmed; border '"' turns inner '"' into
// "'", border "'" the reverse, another border char becomes blanks, an empty
// border turns the separator into blanks.
QString fsCSV(const Value &v, const QString &border = QStringLiteral("\""),
              const QString &sep = QStringLiteral(";"));
// Semicolon CSV: line breaks to one blank, trimmed, ";" -> ",".
QString fsCSVEXL(const Value &v);
// Inside an apostrophe-quoted MySQL string of a PHP line.
QString fsPHP(const Value &v);
// Tab-separated mail-merge source field.
QString fsWSB(const Value &v);
// RTF text: characters beyond ASCII as \'xx of code page 1252, the others as \uN?,
// line breaks as "\line ". Backslashes and
// braces stay, so texts may carry RTF control words; plain user texts that may
// hold them go through fsRTFPlain.
QString fsRTF(const Value &v);
// As fsRTF, but "\", "{" and "}" escaped first, for plain texts (names, addresses).
QString fsRTFPlain(const Value &v);
// Percent-encoded text (UTF-8); a blank becomes "+", or "%20" with noPlus
// (mailto subjects).
QString fsURL(const QString &text, bool noPlus = false);
// A local path as a file URL ("file:///...").
QString convertToFileURL(const QString &path);

// Letters and digits only: umlauts written out (Ae, ss), blank -> "_" (or kept
// with keepBlank), everything else dropped.
QString alphanum(const QString &text, bool keepBlank = false);
// Ä Ö Ü -> AE OE UE, ä ö ü -> ae oe ue, ß -> ss, accented vowels plain.
QString convertUmlaute(const QString &text);
// Trimmed, umlauts written out, upper case, only A-Z 0-9 and the extra characters.
QString fsAZ09(const QString &text, const QString &extra = QString());
// As fsAZ09 without upper-casing (a-z kept).
QString fsAZaz09(const QString &text, const QString &extra = QString());
// DTAUS character set: as fsAZ09 with blank . , & - / + * $ %.
QString fsDTA(const QString &text);
// SEPA character set: letters, digits and + ? / - : ( ) . , ' (blank with withBlank);
// other letters transliterated as sepaCharsetText does, the rest dropped.
QString fsSEPA(const QString &text, bool withBlank = false);
// SEPA remittance text: trimmed, as fsSEPA with blank, keeping Ä Ö Ü ä ö ü ß.
QString fsSEPAText(const QString &text);

// Street for comparisons: upper, "STRASSE"/"STRAßE" -> "STR.", no blanks or hyphens.
QString getStreetStd(const QString &street);
// Street split at its first digit: 1 before it, 2 the digit run, 3 what follows,
// any other part the digits and what follows; trimmed.
QString getStreetPart(const QString &street, int part);
QString formatName(const Value &title, const Value &first, const Value &name, int len = 0);
QString FormatOrt(const Value &country, const Value &plz, const Value &town, int len = 0);
QString FormatAnschrift(const Value &einr, const Value &anrede, const Value &titel, const Value &name,
                        const Value &vorname, const Value &strasse, const Value &lkz, const Value &plz,
                        const Value &ort, const Value &zusatz);
QString FormatBriefAnrede(const Value &anrede, const Value &titel, const Value &name, const Value &vorname);
// IBAN in blocks of four ("DE12 3456 ..."); a German IBAN keeps only digits after "DE".
QString formatIBAN(const QString &iban);
QString formatBLZ(const QString &blz); // "123 456 78"
// The ASCII digits of a text in their order ("123 456-78" gives "12345678").
QString digitsOf(const QString &text);
// The text without any blank and without white space at its ends (IBANs, bank codes
// and account numbers as typed in groups).
QString noBlanks(const QString &text);
QString formatKontoNr(const QString &konto); // "1 234 567 890", trimmed
// Empty counts as valid.
bool validEMailAdress(const QString &address);
// Text of "key": "..." in a flat JSON text (no unescaping); "" when absent.
QString getJSONParam(const QString &json, const QString &key);

} // namespace kita
