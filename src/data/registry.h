#pragma once

#include "data/bo.h"

#include <QString>

namespace kita {

// The settings registry REG (system folder, data id "xy"): named entries addressed
// by reference (S system, D region version, G client group, M client, U user) and a
// path of section, group and name.
class xregistry : public xbo
{
public:
    xregistry();

    // The key of the entry found by the last lookup or stored by the last write.
    qint64 nregkey = 0;

    QString getdef(const QString &reftype, qint64 refnr, const QString &sect, const QString &grup,
                   const QString &name);
    // Creates or updates the one entry of the reference and path.
    void setdef(const QString &reftype, qint64 refnr, const QString &sect, const QString &grup,
                const QString &name, const QString &value, const QString &comment = QString());
    bool getdefcursor(const QString &reftype, qint64 refnr, const QString &sect, const QString &grup,
                      const QString &cursorName = QStringLiteral("curREG"));
    bool isdefentry(const QString &sect, const QString &grup, const QString &name);
    qint64 getrefkey(const QString &reftype) const;
    qint64 getregkey() const { return nregkey; }
    qint64 getlastregkey() const { return nregkey; }

    // A counter kept in an entry, raised in one step that no other workstation can
    // interleave: the stored number plus 1 (start when the entry does not exist yet)
    // is stored and returned; 0 when it could not be stored.
    qint64 incrementdef(const QString &reftype, qint64 refnr, const QString &sect, const QString &grup,
                        const QString &name, qint64 start = 1);

    QString getsysdef(const QString &sect, const QString &grup, const QString &name);
    void setsysdef(const QString &sect, const QString &grup, const QString &name, const QString &value,
                   const QString &comment = QString());
    QString getdioedef(const QString &sect, const QString &grup, const QString &name);
    void setdioedef(const QString &sect, const QString &grup, const QString &name, const QString &value,
                    const QString &comment = QString());
    QString getmgrdef(const QString &sect, const QString &grup, const QString &name);
    void setmgrdef(const QString &sect, const QString &grup, const QString &name, const QString &value,
                   const QString &comment = QString());
    QString getmandef(const QString &sect, const QString &grup, const QString &name);
    void setmandef(const QString &sect, const QString &grup, const QString &name, const QString &value,
                   const QString &comment = QString());
    QString getuserdef(const QString &sect, const QString &grup, const QString &name);
    void setuserdef(const QString &sect, const QString &grup, const QString &name, const QString &value,
                    const QString &comment = QString());

protected:
    bool createtabledef() override;
    bool setdefaultvalues() override;

private:
    void addRefCondition(class xdatareader &dr, const QString &reftype, qint64 refnr, bool typeSOwn) const;
};

} // namespace kita
