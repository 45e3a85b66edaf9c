#pragma once

#include "children/forms/detaillists.h"

namespace kita {

// The documents filed in a child's archive, by type: "" all, B, R, V, or D for the
// others.
class lmarchiv : public xdetaillistmodule
{
    Q_OBJECT
public:
    explicit lmarchiv(QWidget *parent = nullptr);
    void setlist(qint64 kindnr, const QString &letter = QString());
    // Opens the file of the current entry ("show" of the module: QWidget::show stays
    // the widget's).
    void showdokument();
    QString ctypfilter;
    qint64 nkindnr = 0;
};

// Picks a PDF, Word or Excel file, copies it into the child's archive folder and
// files it as an entry of that type (D unless V, R, B or D); true when filed.
bool selectFileForArchiv(qint64 kindnr, const QString &letter);
// Opens the file of an archive entry with its associated program; false after a
// message when the entry, its file name or the file is missing.
bool openarchivefile(qint64 avnr);

// Offers the archive to the child record as its page "lmArchiv".
void registerArchivePage();

} // namespace kita
