#pragma once

#include <QLibrary>
#include <QString>
#include <QStringList>
#include <memory>

namespace kita {

// Binding of the e-invoice kit (XRechnung), loaded by name at run time. The kit's
// functions are declared under the aliases "XRec_…"; texts are handed over in the
// program's 8-bit code page (Windows-1252). Nothing of the kit's behaviour is ours:
// each call returns what the kit returns.
//
// The library's name comes from the system ini [XRechnung] "Bibliothek" (default
// "sevXR30"), so that an installation can point it at the kit's file. When the
// library or one of its functions is missing, creating the binding says so with an
// error box, isbound() stays false and every call returns -1 without calling anything.
class xerechnung
{
public:
    // library: the file or name to load; empty: the system ini's setting.
    explicit xerechnung(const QString &library = QString(), bool nomsg = false);
    ~xerechnung();
    xerechnung(const xerechnung &) = delete;
    xerechnung &operator=(const xerechnung &) = delete;

    static QString defaultLibrary();    // "sevXR30"
    static QString configuredLibrary(); // [XRechnung] Bibliothek, else the default

    bool isbound() const { return m_bound; }
    QString cerror; // why the binding is not usable; "" when it is
    QString clibrary;

    int XRec_LastErrorCode();
    void XRec_Reset();
    int XRec_SetProperty(const QString &name, const QString &value);
    int XRec_CreateFile(const QString &file);
    // The kit's data calls take a fixed number of texts: 15, 17, 15, 7, 10, 17, 4, 1.
    // A list of another length is refused with -1 and cerror, nothing is called.
    int XRec_SetInvoiceData(const QStringList &texts);
    int XRec_SetSellerData(const QStringList &texts);
    int XRec_SetCustomerData(const QStringList &texts);
    int XRec_SetDeliveryData(const QStringList &texts);
    int XRec_SetPaymentData(const QStringList &texts);
    int XRec_AddPosition(const QStringList &texts);
    int XRec_AddCharge(int kind, const QStringList &texts); // then 8 texts
    int XRec_AddAttachment(const QStringList &texts);
    int XRec_ShowXRechnung(const QStringList &texts, int option); // 4 texts
    int XRec_IsXRechnung(const QString &file);

    // The kit's function names with the number of texts each takes (-1: none).
    struct Function
    {
        const char *name;
        const char *alias;
        int texts;
    };
    static const Function *functions(int *count);

private:
    int callTexts(int index, const QStringList &texts, const int *leadInt = nullptr,
                  const int *tailInt = nullptr);

    std::unique_ptr<QLibrary> m_lib;
    QFunctionPointer m_fn[14] = {};
    bool m_bound = false;
};

} // namespace kita
