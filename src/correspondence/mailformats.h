#pragma once

#include <QString>

namespace kita {

// The named e-mail formats of the active client group: entries of the settings registry
// (section "sef", group "SE" + the report definition's id, the format's name, the mail
// text as value and the subject as comment).
struct MailFormat
{
    QString id;         // the report definition's id
    QString betreff;    // subject
    QString hauptteil;  // mail text
    QString reportname; // the format in use: a registry key, or the id of a delivered text band
};

// Stores the definition's subject and text as a new format of that name; on success
// `reportname` is the new entry's key. False when nothing was stored.
bool addMailFormat(MailFormat &f, const QString &name);
// Keeps changed texts in the format in use: a key above 0 has its entry overwritten; any
// other name is a delivered text band, whose title names a new format of the group that
// `reportname` then points to. False when there is nothing to store them in.
bool storeMailFormat(MailFormat &f);

} // namespace kita
