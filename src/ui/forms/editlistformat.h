#pragma once

#include "ui/forms/xform.h"

class QPushButton;

namespace kita {

class FormFactory;
class xctgrid;

// The column-definition editor: the column lines of the address list's program
// definition in a grid of five columns (caption, width, fields, sort fields, display
// expression). Rows can be inserted, deleted and added; "Speichern" shows the lines as
// the definition text they would make. The dialog stores nothing.
class sysfrmeditlistformat : public xform
{
    Q_OBJECT
public:
    explicit sysfrmeditlistformat(QWidget *parent = nullptr);

    xctgrid *grdColumns = nullptr;
    QPushButton *cmdInsert = nullptr;
    QPushButton *cmdDelete = nullptr;
    QPushButton *cmdNew = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdClose = nullptr;

    // One grid row per non-empty column line (third line on) of the definition text.
    void filllist(const QString &definition);
    // An empty row before the current one (appended without one), being edited.
    void insertrow();
    void deleterow();
    void newrow();
    // Ends the editing; the rows' five items joined by "#", each row followed by "|".
    QString save();

private:
    void editrow(int row);
    void endedit();
};

// The forms of the list framework that goApp.doform opens by name: the generic list
// "sysList" (parameter: the list id) and the column-definition editor.
void registerListForms(FormFactory &factory);

} // namespace kita
