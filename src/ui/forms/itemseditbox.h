#pragma once

#include "ui/forms/controls.h"

#include <QFrame>

namespace kita {

// A list of names picked from a small lookup table (categories, languages), stored in
// one text field as ";A;B;" and shown as "A; B". The pick dialog sysfrmpickitems picks
// them; typing in the text is possible where the placement enables it.
class xitemseditbox : public QFrame, public RecordAware
{
    Q_OBJECT
public:
    explicit xitemseditbox(const QString &name, QWidget *parent = nullptr);
    QString category; // lookup table with its path macro ("%d\kategori")
    QString catid;    // its data id ("kg")
    QString tableid;  // data id of the records holding the lists ("ad")
    QString field;    // their field ("kategorien")
    QString m_cdsid;
    QString cdsfield;
    QString caption;
    QString captionnew;
    bool lnewentrysallowed = true;
    bool lplacedinsearchform = false;
    xeditbox *text;
    QPushButton *cmdPickItems;

    void pickitems();
    void setvalue(const QString &stored);
    QString getvalue() const;
    // Like getvalue, with every name looked up in the lookup table; an unknown one is
    // added after the user agrees, else dropped.
    QString validatevalue();
    QString cdsid() const override { return m_cdsid; }
    void setds(const QString &dataId, Record &record) override;
    void getds(const QString &dataId, Record &record) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    bool mayPick() const;
    bool addname(const QString &table, const QString &name);
};

} // namespace kita
