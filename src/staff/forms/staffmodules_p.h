#pragma once

// What the staff record's edit modules share: code rows for a combo, the connection a
// module's records are stored on, a body inside a module's frame and a red note label.

#include "data/bo.h"
#include "data/connection.h"
#include "data/session.h"
#include "staff/employment.h"
#include "ui/forms/formbuilder.h"
#include "util/appcontext.h"

#include <QLabel>
#include <QLayout>
#include <QVBoxLayout>

namespace kita::staffforms {

inline QList<QPair<Value, QString>> rowsOf(const CodeList &codes, bool blank = true)
{
    QList<QPair<Value, QString>> rows;
    if (blank)
        rows << qMakePair(Value(QString()), QString());
    for (const auto &[code, text] : codes)
        rows << qMakePair(Value(code), text);
    return rows;
}

inline Connection *storeConnection(const xbo &bo)
{
    if (bo.cmode.trimmed().toLower() == u"o" && appContext().serverMode())
        return serverConnection();
    Session *s = currentSession();
    return s && s->isOpen() ? &s->connection() : nullptr;
}

// A body inside the module's frame, whatever layout the frame's host gave it.
inline QWidget *bodyOf(QWidget *frame)
{
    auto *body = new QWidget(frame);
    body->setObjectName(QStringLiteral("ctBody"));
    if (QLayout *l = frame->layout()) {
        l->addWidget(body);
    } else {
        auto *v = new QVBoxLayout(frame);
        v->setContentsMargins(0, 0, 0, 0);
        v->addWidget(body);
    }
    return body;
}

inline QLabel *noteLabel(FormBuilder &b, const QString &name)
{
    QLabel &l = b.label(name);
    l.setWordWrap(true);
    l.setStyleSheet(QStringLiteral("color: #b00000;"));
    l.hide();
    return &l;
}

} // namespace kita::staffforms
