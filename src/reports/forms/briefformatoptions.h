#pragma once

#include "ui/forms/xform.h"

#include <QHash>
#include <QString>

class QLabel;
class QLineEdit;

namespace kita {

// The letter-format options (`frmOptBriefFormat`): the positions of the letter head, its
// info block, the letter text and the foot, the second head and foot, the offset of the
// text on later pages and the four logos with their positions, as the letter layout
// settings (the configuration format "brief") hold them. An empty box keeps the setting
// of the group or system ini, or the default it shows. Saved where the letter-format
// store puts the format (the client's own settings unless they come from a template).
class frmOptBriefFormat : public xform
{
    Q_OBJECT
public:
    frmOptBriefFormat();

    bool Init(bool skipAfterInit = false) override;
    // Checks and stores the entries; false (the form stays) after a message.
    bool save();

    // The box of a setting by its key ("BriefKopfPosition").
    QLineEdit *box(const QString &key) const { return m_boxes.value(key); }
    QLabel *lblInfo = nullptr;

private:
    QHash<QString, QLineEdit *> m_boxes;
    QString m_text; // the format as read, its other lines kept on saving
};

void registerBriefFormatForms(FormFactory &factory);

} // namespace kita
