#pragma once

#include <QDate>
#include <QString>

namespace kita {

class xreport;

// The texts and switches a layout prints around its data (`xReportPar`): titles, the
// client lines, the logo, the simple list's columns and fields, shading, key dates and
// the two variable options, with the list-head format they came from.
class xReportPar
{
public:
    QString listtitel, listuntertitel, listhinweis;
    QString briefbetreff, briefeinleitung, brieftext, briefabschluss;
    QString mandantname, mandantanschrift, mandanttelfax;
    int mandantmode = 1;
    QString logofile;
    int logotype = 0;
    int logomode = 1;
    QString spalten, felder;
    bool alternatelines = false;
    QDate stichtag, stichtagbis;
    bool opt1 = false, opt2 = false;
    QString listheadformattype, listheadformatname;

    // Parses a format option string ("S|1###|1", "I|2#name#address#phone|3#",
    // "M#name"); "" is the standard format.
    void setformatopt(const QString &formatOpt);
    void setreportparwithreportobject(const xreport &report);
    QString getstichtagsstr() const;
};

// The program-wide `gorep` of the print run that owns it; nullptr outside a run.
xReportPar *goRep();
void setGoRep(xReportPar *par);

} // namespace kita
