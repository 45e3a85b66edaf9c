#pragma once

#include "app/settings.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>

namespace kita {

class xfileio;
class Value;

// The catalogue of the documents a contract print is assembled from: 69 blocks of 14
// text cells (state, reserved, selected, label, name, internal name, page code, band id,
// template file, pages, hide logo, short name, version, release info), the report
// formats, element and logo positions, and two small stores of variable texts and
// parameters. Built complete on creation: the shipped default set for the user's region
// version and edition, then the ini keys, then the configuration file vertragsdruck.cfg,
// which has the last word.
class bovertragsbausteine
{
public:
    // What the defaults depend on; by default read from the running program.
    struct Setup
    {
        QString region; // the user's region version (cdioezese)
        bool qarn = false;
        bool sepa = false;
        // A print row's entry in the system's and in the client group's ini ("" when missing).
        std::function<QString(const SettingDef &row)> sysDrucken;
        std::function<QString(const SettingDef &row)> groupDrucken;
        // The configuration file to read; "" for none. By default the individual file
        // of "%v\vertragsdruck.cfg".
        QString configFile;
        static Setup fromProgram();
    };

    bovertragsbausteine();
    explicit bovertragsbausteine(const Setup &setup);
    const Setup &setup() const { return m_setup; }

    static constexpr int nmaxcol = 14;
    static constexpr int nmaxvb = 35;
    static constexpr int nextvon = 50;
    static constexpr int nextbis = 69;
    static constexpr int nmaxrow = nextbis;

    QString cvertragsformat;
    QString cbescheidformat;
    QString cformatid;
    QString cformatfusszeile = QStringLiteral("KINDNAME;BAUSTEINNAME");
    QString cstandardpositionen;
    QString cvertragspositionen;
    QString cgbpositionen;
    QString clogoformat;
    QString cgblogoformat;
    bool lprintimpfinfo = false;
    bool lmitteilungbetreuungsgeld = false;
    bool lanlageverzeichnismitnummern = false;
    bool lextendedanlagen = false;
    int nversion = 0;
    int nselectedcount = 0;
    bool lexportconfig = false;

    bool isselected(int row = 0);
    void setselected(int row, bool on);
    bool ishidden(int row) const;
    bool isprintable(int row) const;
    QString getbslabel(int row) const { return getvbelement(row, 4); }
    QString getbezeichnung(int row, bool internal = false) const;
    QString getbsname(int row) const { return getvbelement(row, 8); }
    QString getbsfilename(int row) const { return getvbelement(row, 9); }
    int getbspages(int row) const;
    bool hidelogo(int row) const;
    QString getbsshortname(int row) const { return getvbelement(row, 12); }
    QString getbsversion(int row) const { return getvbelement(row, 13); }
    QString getbsfreigabeinfo(int row) const { return getvbelement(row, 14); }
    QString getbsseitenid(int row) const;
    QString getbsident(int row) const;
    QString getbsformatid(int row) const;
    QString getvbelement(int row, int column) const;
    void setvbelement(int row, int column, const QString &text);
    bool isdefined(const QString &ident) const { return getidxofident(ident) > 0; }
    bool isdefinedandselected(const QString &ident);
    int getidxofident(const QString &ident) const;
    QString getselectedanlagen();
    void setselectedanlagen(const QString &text);
    QString getanlagenverzeichnis(bool all = false);
    QString addanlagetoverzeichnis(int row) const;
    QString getvertragsformat(const QString &type = QString()) const;
    bool hasmultiplevertragsformate() const { return labelledRows(1, 5) > 1; }
    bool hasmultiplebescheidformate() const { return labelledRows(7, 10) > 1; }
    QString getlogopar(const QString &key, const QString &part, const QString &def = QString()) const;
    QString getelementposition(const QString &key, const QString &element,
                               const QString &def = QString()) const;
    void addparam(const QString &key, const QString &value);
    QString getparam(const QString &key, const QString &def = QString()) const;
    // The display text of the field the parameter names in the record of the prefix;
    // `field` answers a record's field (false when the record has none of that name).
    QString getparamvalue(
        const QString &key, const QString &def, const QString &prefix,
        const std::function<bool(const QString &prefix, const QString &field, Value &value)> &field) const;
    void addvartext(const QString &name, const QString &value);
    // The text stored last under the name, its "[tag]" places filled from the child's
    // record ki.
    QString getvartext(const QString &name) const;
    void setvb(const QString &line);
    void setvertragsformat();
    void setstdvbconfig();
    void readvbconfig();
    // Writes the default set to vertragsdruck-std.cfg in the folder; false when the
    // file could not be made.
    bool exportconfig(const QString &folder);

    // The shipped default lines whose condition holds, in order, with their rows.
    QStringList defaultLines() const;
    // A print row's entry in the client group's ini, trimmed ("" when missing).
    QString gruppendrucken(const SettingDef &row) const { return drucken(row, true); }

private:
    void init();
    int labelledRows(int from, int to) const;
    QString pagecodePart(int row, int part) const;
    QString drucken(const SettingDef &row, bool groupOnly) const;

    Setup m_setup;
    QList<QStringList> m_avb; // rows 1..69 at 0..68
    QList<QPair<QString, QString>> m_avt;
    QList<QPair<QString, QString>> m_aparam;
    xfileio *m_export = nullptr;
};

} // namespace kita
