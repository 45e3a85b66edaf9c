#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace kita {

// One message handed to the desktop's mail program (`xemail`): recipients and
// attachments are collected, and `send` opens the mail program's compose window with
// them (xdg-email), where the user sends it. There is no session to keep: signing on
// only finds the mail program.
class xemail
{
public:
    struct Recipient
    {
        QString name, address;
        int type = 1; // 1 To, 2 CC, 3 BCC
    };

    QString csubject, cmessage;
    bool lsignoffaftersend = true;
    bool lloggedin = false;
    QList<Recipient> arecipients;
    QStringList aattachments;
    QString aerrorinfo; // what went wrong last

    void newmessage();
    // A recipient of a non-empty address; the name defaults to the address, a type
    // outside 1 to 3 to To.
    void addempfaenger(const QString &address, const QString &name = QString(), int type = 1);
    // An attachment: the path of an existing file, else nothing.
    void addanhang(const QString &file);
    // Whether the desktop offers a mail program; says so in an error box when not.
    bool signon();
    void signoff();
    // Hands the message to the mail program. The compose window always opens (the
    // desktop offers no sending without it). False, and told in a box, when no mail
    // program took the message.
    bool send(bool displayDialog = true);

private:
    QString m_program;
};

} // namespace kita
