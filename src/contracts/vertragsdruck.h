#pragma once

#include "contracts/vertragsbausteine.h"
#include "util/value.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <memory>

namespace kita {

// The print run of contracts and notices as the context of its data objects: the child
// and dates of the current document, the run's report format, the building-block table,
// the report records' fields that choose a template's variant, and the text sources.
class xllreport;

class bovertragsdruck
{
public:
    bovertragsdruck();
    explicit bovertragsdruck(const bovertragsbausteine::Setup &setup);
    virtual ~bovertragsdruck();

    qint64 nkindnr = 0;
    QDate dstichtag;
    QDate daufnahmedatum;
    QDate dunterzdatum;
    QString cformat;
    QString cbezirk;
    // The crèche factor setting of the child data.
    bool lfaktor2krippe = false;

    std::unique_ptr<bovertragsbausteine> boVBS;

    // A field of the report records ("ma.einrart", "bb.schulkind", "ki.mff"); null when
    // not filled.
    Value field(const QString &name) const { return m_fields.value(name.toLower()); }
    void setfield(const QString &name, const Value &v) { m_fields.insert(name.toLower(), v); }

    QString getrtfbs(const QString &cBsName, const QString &cBsId) const;
    QString gettextbs(const QString &cBsKey, const QString &cDefText = QString()) const;
    bool isstandardbriefformat() const;
    // A letter's body; on the way its letterhead and footer are defined: the engine's
    // letter blocks for a standard letter format, else the client's head and foot blocks.
    QString getbriefformattext(xllreport &ll, const QString &cBsName, const QString &cBsKey,
                               const QString &cBsId, const QString &cBsHfPrefix) const;
    // The template file of a path, with its variant for the child.
    QString getvorlagedateiname(const QString &vVorlage) const;
    // The same for a building-block row (its template file).
    QString getvorlagedateiname(int row) const;
    QString getvorlagendatei(const QString &cVorlage, const QString &cVariante = QString()) const;
    // The variant of the child's templates: "mittagsbetreuung", "hort", "krippe" or "".
    QString vorlagenvariante() const;

private:
    QHash<QString, Value> m_fields;
};

} // namespace kita
