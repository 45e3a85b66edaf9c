#pragma once

#include <QString>
#include <Qt>

namespace kita {

class RosterWeek;
class frmdienstplan;

// The editing of the roster form's duties: the active line and bar, inserting, editing,
// drawing, moving, stretching and deleting duties with the overlaps resolved, the line
// operations, the clipboard and the context menu. Rows and bars count from 1.
class RosterEditor
{
public:
    explicit RosterEditor(frmdienstplan &form);

    void keypressed(int key, Qt::KeyboardModifiers modifiers);
    bool getactivemabwotag(int row = -1);
    bool getactivedienst(int row = -1, int bar = -1);
    void resetactive() { nactiverow = nactivebar = 0; }

    void insertdienst(const QString &duty = QString());
    void editdienst(int row, int bar);
    void changeanstellung(int row, int bar, int begin, int end);
    void registerinserteddienst(int row, int bar);
    void deletedienst(int row = -1, int bar = -1);
    int adddienst(int row, const QString &duty);
    void removedienst(int row, int bar, const QString &duty);
    void refreshdienst(int row, int bar, const QString &olddienst, const QString &newdienst);
    void fixueberschneidungen(int row, int bar);
    void deletemabline(int row);
    void setdienstline(int row, const QString &line);
    void copymabline(int row);
    void popup(int row, int bar);

    int nactiverow = 0, nactivebar = 0;
    int nactivemabidx = 0, nactivewotag = 0;
    QString cactivedienst;
    QString cclipboarddienst, cclipboarddienstline;
    bool lpopupdone = false;

private:
    frmdienstplan &f;
};

} // namespace kita
