#pragma once

#include "data/bo.h"

#include <QString>

namespace kita {

// Text blocks of the client group (TEXTBS): `idnr` key, `group` the text field the
// block belongs to (the edit control's id in upper case), `name`, `text` and
// `shortcut` (typed in the text field and replaced by the block's text). A new
// block needs its group as foreign key and takes the largest key + 1.
class botextbs : public xbo
{
public:
    botextbs();
    // The largest key of the text blocks + 1; 1 for none.
    qint64 getnextidnr();

protected:
    bool setdefaultvalues() override;
    // A block saved without a text has its name as text.
    bool beforesavedataset() override;
};

// The text of text block n, trimmed; with field "NAME" its name; "" when none.
QString GetTextBS(qint64 n, const QString &field = QString());

} // namespace kita
