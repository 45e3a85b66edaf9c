/*
 * Loads a shared library at run time and forwards calls to the C functions it exports. The
 * constructor resolves each name in kFunctions into m_fn at the same index and sets m_bound only
 * when none is missing. Calls that carry texts go through callTexts, which checks their number,
 * encodes them and has dispatchN pick a function type with that many parameters; the two calls
 * without texts use their pointer directly. The table, the Index enum and m_fn must keep one
 * order, because the index alone ties a pointer to its signature.
 */
#include "io/erechnung.h"

#include "app/appsettings.h"
#include "app/xprofile.h"
#include "io/fileio.h"
#include "util/appcontext.h"
#include "util/messages.h"

#include <array>
#include <utility>

namespace kita {

namespace {

// The kit's 14 functions, in the order of m_fn. texts: how many texts it takes.
const xerechnung::Function kFunctions[] = {
    {"XR_LastErrorCode", "XRec_LastErrorCode", 0},
    {"XR_Reset", "XRec_Reset", 0},
    {"XR_SetProperty", "XRec_SetProperty", 2},
    {"XR_CreateFile", "XRec_CreateFile", 1},
    {"XR_SetInvoiceData", "XRec_SetInvoiceData", 15},
    {"XR_SetSellerData", "XRec_SetSellerData", 17},
    {"XR_SetCustomerData", "XRec_SetCustomerData", 15},
    {"XR_SetDeliveryData", "XRec_SetDeliveryData", 7},
    {"XR_SetPaymentData", "XRec_SetPaymentData", 10},
    {"XR_AddPosition", "XRec_AddPosition", 17},
    {"XR_AddCharge", "XRec_AddCharge", 8},
    {"XR_AddAttachment", "XRec_AddAttachment", 4},
    {"XR_ShowXRechnung", "XRec_ShowXRechnung", 4},
    {"XR_IsXRechnung", "XRec_IsXRechnung", 1},
};
// Follows the table by itself, but m_fn has a fixed length of 14 in the header: a further entry
// needs that array enlarged too, or the resolving loop would write past its end.
constexpr int kCount = int(sizeof(kFunctions) / sizeof(kFunctions[0]));
enum Index {
    LastErrorCode,
    Reset,
    SetProperty,
    CreateFile,
    SetInvoiceData,
    SetSellerData,
    SetCustomerData,
    SetDeliveryData,
    SetPaymentData,
    AddPosition,
    AddCharge,
    AddAttachment,
    ShowXRechnung,
    IsXRechnung
};

template <std::size_t I> using Text = const char *;

// Calls f as int(const char *...) with N texts, optionally after a leading integer
// or before a trailing one.
template <std::size_t... I> int callPlain(QFunctionPointer f, const QByteArray *a, std::index_sequence<I...>)
{
    using Fn = int (*)(Text<I>...);
    // The pointers lead into the caller's byte arrays, so they hold only while those arrays live
    // unchanged.
    return reinterpret_cast<Fn>(f)(a[I].constData()...);
}
template <std::size_t... I>
int callLead(QFunctionPointer f, int lead, const QByteArray *a, std::index_sequence<I...>)
{
    using Fn = int (*)(int, Text<I>...);
    return reinterpret_cast<Fn>(f)(lead, a[I].constData()...);
}
template <std::size_t... I>
int callTail(QFunctionPointer f, const QByteArray *a, int tail, std::index_sequence<I...>)
{
    using Fn = int (*)(Text<I>..., int);
    return reinterpret_cast<Fn>(f)(a[I].constData()..., tail);
}

template <std::size_t N>
int dispatch(QFunctionPointer f, const QByteArray *a, const int *lead, const int *tail)
{
    // The leading integer wins if both are given; the callers here pass one at most.
    if (lead)
        return callLead(f, *lead, a, std::make_index_sequence<N>());
    if (tail)
        return callTail(f, a, *tail, std::make_index_sequence<N>());
    return callPlain(f, a, std::make_index_sequence<N>());
}

// N has to be known at compile time, so the count found at run time is mapped onto ready
// instantiations. A new count in kFunctions needs its own case here; without one the call ends in
// -1 and never reaches the library.
int dispatchN(int n, QFunctionPointer f, const QByteArray *a, const int *lead, const int *tail)
{
    switch (n) {
    case 1:
        return dispatch<1>(f, a, lead, tail);
    case 2:
        return dispatch<2>(f, a, lead, tail);
    case 4:
        return dispatch<4>(f, a, lead, tail);
    case 7:
        return dispatch<7>(f, a, lead, tail);
    case 8:
        return dispatch<8>(f, a, lead, tail);
    case 10:
        return dispatch<10>(f, a, lead, tail);
    case 15:
        return dispatch<15>(f, a, lead, tail);
    case 17:
        return dispatch<17>(f, a, lead, tail);
    default:
        return -1;
    }
}

} // namespace

const xerechnung::Function *xerechnung::functions(int *count)
{
    if (count)
        *count = kCount;
    return kFunctions;
}

QString xerechnung::defaultLibrary()
{
    return QStringLiteral("sevXR30");
}

QString xerechnung::configuredLibrary()
{
    const QString name = contextText(appSettingDefs().xrechnungbibliothek).trimmed();
    return name.isEmpty() ? defaultLibrary() : name;
}

xerechnung::xerechnung(const QString &library, bool nomsg)
    : clibrary(library.trimmed().isEmpty() ? configuredLibrary() : library.trimmed())
{
    m_lib = std::make_unique<QLibrary>(clibrary);
    if (!m_lib->load()) {
        cerror = QStringLiteral("Die Bibliothek für elektronische Rechnungen (XRechnung) \"%1\" konnte nicht "
                                "geladen werden.\n%2")
                     .arg(clibrary, m_lib->errorString());
    } else {
        // Resolving goes on after a miss, so that one message can list all the absent functions.
        QStringList missing;
        for (int i = 0; i < kCount; ++i) {
            m_fn[i] = m_lib->resolve(kFunctions[i].name);
            if (!m_fn[i])
                missing << QString::fromLatin1(kFunctions[i].name);
        }
        if (!missing.isEmpty())
            cerror =
                QStringLiteral("Die Bibliothek für elektronische Rechnungen (XRechnung) \"%1\" ist nicht "
                               "vollständig; es fehlen die Funktionen: %2")
                    .arg(clibrary, missing.join(QStringLiteral(", ")));
    }
    // cerror doubles as the success flag: it starts empty and both failure branches above fill it.
    m_bound = cerror.isEmpty();
    if (!m_bound) {
        // An incomplete library is released again. The pointers already resolved would then lead
        // into unloaded code, hence the reset to null.
        if (m_lib->isLoaded())
            m_lib->unload();
        std::fill(std::begin(m_fn), std::end(m_fn), nullptr);
        if (!nomsg)
            MsgErr(cerror);
    }
}

// QLibrary does not unload in its own destructor, so it is done here.
xerechnung::~xerechnung()
{
    if (m_lib && m_lib->isLoaded())
        m_lib->unload();
}

// The integers are not part of the count: AddCharge with 8 texts and leadInt passes 9 arguments.
// Of the refusals, only a wrong count sets cerror; an unbound object keeps the reason the
// constructor stored.
int xerechnung::callTexts(int index, const QStringList &texts, const int *leadInt, const int *tailInt)
{
    if (!m_bound || !m_fn[index])
        return -1;
    const Function &fn = kFunctions[index];
    if (texts.size() != fn.texts) {
        cerror = QStringLiteral("%1 erwartet %2 Texte, übergeben wurden %3.")
                     .arg(QString::fromLatin1(fn.alias))
                     .arg(fn.texts)
                     .arg(texts.size());
        return -1;
    }
    xfileio codec; // the program's 8-bit code page, as its files use it
    // 17 is the largest count in kFunctions and must grow with it; the size check above keeps the
    // loop inside. The array also keeps the encoded texts alive until the call has returned.
    std::array<QByteArray, 17> bytes;
    for (int i = 0; i < texts.size(); ++i)
        bytes[std::size_t(i)] = codec.encode(texts.at(i));
    return dispatchN(fn.texts, m_fn[index], bytes.data(), leadInt, tailInt);
}

int xerechnung::XRec_LastErrorCode()
{
    if (!m_bound)
        return -1;
    // No null check is needed, since m_bound implies that every entry of m_fn was resolved.
    return reinterpret_cast<int (*)()>(m_fn[LastErrorCode])();
}

void xerechnung::XRec_Reset()
{
    if (m_bound)
        reinterpret_cast<void (*)()>(m_fn[Reset])();
}

int xerechnung::XRec_SetProperty(const QString &name, const QString &value)
{
    return callTexts(SetProperty, {name, value});
}

int xerechnung::XRec_CreateFile(const QString &file)
{
    return callTexts(CreateFile, {file});
}

int xerechnung::XRec_SetInvoiceData(const QStringList &texts)
{
    return callTexts(SetInvoiceData, texts);
}

int xerechnung::XRec_SetSellerData(const QStringList &texts)
{
    return callTexts(SetSellerData, texts);
}

int xerechnung::XRec_SetCustomerData(const QStringList &texts)
{
    return callTexts(SetCustomerData, texts);
}

int xerechnung::XRec_SetDeliveryData(const QStringList &texts)
{
    return callTexts(SetDeliveryData, texts);
}

int xerechnung::XRec_SetPaymentData(const QStringList &texts)
{
    return callTexts(SetPaymentData, texts);
}

int xerechnung::XRec_AddPosition(const QStringList &texts)
{
    return callTexts(AddPosition, texts);
}

int xerechnung::XRec_AddCharge(int kind, const QStringList &texts)
{
    return callTexts(AddCharge, texts, &kind);
}

int xerechnung::XRec_AddAttachment(const QStringList &texts)
{
    return callTexts(AddAttachment, texts);
}

int xerechnung::XRec_ShowXRechnung(const QStringList &texts, int option)
{
    // The option goes last, after the 4 texts; the nullptr skips the leading integer.
    return callTexts(ShowXRechnung, texts, nullptr, &option);
}

int xerechnung::XRec_IsXRechnung(const QString &file)
{
    return callTexts(IsXRechnung, {file});
}

} // namespace kita
