#pragma once

#include "app/settings.h"

#include <QCheckBox>
#include <QList>
#include <QListWidget>
#include <QString>
#include <functional>

class QListWidgetItem;

namespace kita {

class IniProfile;

// A check box bound to one on/off setting of a settings store ("1" ticked, "0" not).
// Its section and key follow from its name: without the prefix "chb", split at "_",
// the last item is the key, the one before the section, and "SYS" third from the end
// makes the store the system ini (chbKalender_Wochenende, chb_Drucken_X, chbSYS_Daten_X).
// With lautoini it reads the setting when it is made and writes it back when it goes,
// whatever the user did.
class xinicheckbox : public QCheckBox
{
    Q_OBJECT
public:
    // Bound by its name, reading and writing by itself unless autoini is off.
    xinicheckbox(const QString &name, const QString &caption, QWidget *parent = nullptr);
    xinicheckbox(const QString &name, const QString &caption, bool autoini, QWidget *parent);
    // Bound to a declared row instead of the name: the row's store (the system's, the user's,
    // the client group's, the client's, else the workstation's ini), section and key, and its
    // default where the setting is missing or neither "0" nor "1".
    xinicheckbox(const QString &name, const QString &caption, const SettingDef &row, bool autoini = true,
                 QWidget *parent = nullptr);
    ~xinicheckbox() override;

    bool lautoini = true;
    bool ldefaultvalue = false;
    bool oldvalue = false;

    void getinivalue();
    void setinivalue();
    QString getinitype() const { return cinitype; }
    QString getinisection() const { return cinisection; }
    QString getinikey() const { return cinikey; }
    bool valuechanged() const { return isChecked() != oldvalue; }
    bool validate() const { return true; }

    // The store of a type letter; null without a running application.
    static const IniProfile *store(const QString &type);

protected:
    void focusInEvent(QFocusEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    // The name's binding, then the row's where there is one.
    void start(const SettingDef *row, bool autoini);

    QString cinikey;
    QString cinisection;
    QString cinitype = QStringLiteral("L");
};

// A list whose items carry a check mark that the user toggles (click or space bar);
// callers read and set the ticked items as a separated list of ids. It fills itself
// from a query of the data reader (fields bez, shown, and id), or callers add items.
class xcheckboxlist : public QListWidget
{
    Q_OBJECT
public:
    explicit xcheckboxlist(const QString &name, QWidget *parent = nullptr);

    QList<int> itemsel; // one mark per item: 1 ticked, 0 not
    int nselectedcount = 0;
    QString cidsepchar = QStringLiteral(";");
    int nidcol = 2; // 1 the text shown, 2 the id
    QString cid, cfrom, cfields, cwhere, csort;

    // Appends an item (text shown, id carried), unticked.
    void additem(const QString &text, const QString &id);
    void fill(bool lSetAll);
    // Appends one item per row of the query; false when the query failed.
    bool fillwithdatareader();
    void initselection(bool lSelAll);
    void setdimension(int nCount);
    QString getselectedids();
    QString getselectednames(const QString &cConn = QStringLiteral("\r"));
    int getselectedcount() const;
    void setselectedids(const QString &cIds);
    void setitem(bool lSet);
    // Called after the user toggled an item with the mouse.
    std::function<void()> onitemchange;

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;

private:
    void toggle(QListWidgetItem *item);
    void mark(int row, bool on);
    QString column(int row, int col) const;
};

} // namespace kita
