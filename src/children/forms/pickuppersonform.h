#pragma once

#include "ui/forms/sdemform.h"

#include <QList>

class QPlainTextEdit;

namespace kita {

class xtextbox;

// The pick-up persons of a child ("Abholer erfassen"): the note and four persons,
// composed into the field abholer of the caller's record on "Übernehmen" (also the
// close box); "Abbrechen" writes nothing. edit() is true when any box was changed.
class sdemAbholer : public xsubemform
{
    Q_OBJECT
public:
    explicit sdemAbholer(Record *record, QWidget *parent = nullptr);
    explicit sdemAbholer(xbo *bo, QWidget *parent = nullptr);

    void readdata() override;
    bool storedata() override;
    bool queryUnload() override;

protected:
    bool previewKey(int key, Qt::KeyboardModifiers modifiers) override;

private:
    void build();
    void accept();
    QPlainTextEdit *edtNotiz = nullptr;
    struct Person
    {
        xtextbox *name, *anschrift, *telefon, *email;
    };
    QList<Person> m_persons;
    xbutton *cmdOK = nullptr;
    xbutton *cmdCancel = nullptr;
    bool m_cancelled = false;
    bool m_reading = false;
};

} // namespace kita
