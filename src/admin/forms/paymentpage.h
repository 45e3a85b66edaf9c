#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QWidget;

namespace kita {

class FormBuilder;
class FormFactory;
class InputControl;
class Record;
class xcombobox;
class xemform;
class xlistmodul;
class xtextbox;

// The SEPA creditor identifier of a box: 18 characters, and one the bank kit accepts
// (while SEPA is on) once it was changed; empty is accepted. Refuses with the message.
bool validateCreditorId(InputControl &box);

// The page "Zahlungsverkehr / Banken" of the client record form: the facility's name on
// payments, its creditor identifier, the pattern of mandate references, the payment
// procedure, the folder of its SEPA files and its house banks.
class ClientPaymentPage : public QObject
{
    Q_OBJECT
public:
    // Adds the page to the form's page frame; saveRecord saves the client without a
    // question before a house bank opens.
    ClientPaymentPage(xemform &form, FormBuilder &b, std::function<bool()> saveRecord);

    // The record was read or created: procedure, pattern, folder and house banks.
    void initrecord(Record &ds);
    // The record was saved: the SEPA folder is stored for the client.
    void aftersave(Record &ds);
    // Converts the payment procedure and shows its list only where it can be chosen.
    void togglezvmode(Record &ds);

    xtextbox *txtNamedta = nullptr;
    xtextbox *txtSepaglid = nullptr;
    xtextbox *txtSmandfrmt = nullptr;
    xcombobox *cboDtamodus = nullptr;
    xtextbox *txtSepapfad = nullptr;
    xlistmodul *lmHausbanken = nullptr;

private:
    void show(QWidget *w, bool on);
    xemform &m_form;
    QWidget *m_page = nullptr;
    QWidget *m_folderRow = nullptr;
};

// The house-bank form sysdemHausbankExt, opened by the page's list.
void registerPaymentForms(FormFactory &factory);

} // namespace kita
