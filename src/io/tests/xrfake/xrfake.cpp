// A stand-in for the e-invoice kit: records each call's name and arguments so that
// the binding's test can read back what arrived.
#include <string>

namespace {
// Holds only the latest recorded call, as its name followed by each text behind a bar. SetProperty
// with a and b gives "XR_SetProperty|a|b".
std::string g_last;
// Stays at 7 from the first XR_SetProperty call until XR_Reset, so a test can see an error code
// arrive and vanish.
int g_error = 0;

// Replaces the former record. The array must hold at least n texts and none of them may be null,
// as they are appended as C strings.
void record(const char *name, int n, const char *const *texts)
{
    g_last = name;
    for (int i = 0; i < n; ++i) {
        g_last += '|';
        g_last += texts[i];
    }
}
} // namespace

#ifdef _WIN32
// C linkage keeps the exported names undecorated, so that they can be looked up at run time under
// exactly these names.
#define XR_EXPORT extern "C" __declspec(dllexport)
#else
#define XR_EXPORT extern "C" __attribute__((visibility("default")))
#endif
#define T const char *

XR_EXPORT const char *xrfake_last()
{
    // The pointer belongs to g_last and is good only until the next recorded call or reset; a
    // caller has to copy the text before that.
    return g_last.c_str();
}
XR_EXPORT int XR_LastErrorCode()
{
    return g_error;
}
XR_EXPORT void XR_Reset()
{
    g_last = "XR_Reset";
    g_error = 0;
}
XR_EXPORT int XR_SetProperty(T a, T b)
{
    const char *t[] = {a, b};
    record("XR_SetProperty", 2, t);
    g_error = 7;
    return 1;
}
XR_EXPORT int XR_CreateFile(T a)
{
    // The address of the single parameter serves as an array of one text.
    record("XR_CreateFile", 1, &a);
    return 2;
}
XR_EXPORT int XR_SetInvoiceData(T a1, T a2, T a3, T a4, T a5, T a6, T a7, T a8, T a9, T a10, T a11, T a12,
                                T a13, T a14, T a15)
{
    const char *t[] = {a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15};
    record("XR_SetInvoiceData", 15, t);
    // The result is the number of texts, which tells the caller that the return value came
    // through.
    return 15;
}
XR_EXPORT int XR_SetSellerData(T a1, T a2, T a3, T a4, T a5, T a6, T a7, T a8, T a9, T a10, T a11, T a12,
                               T a13, T a14, T a15, T a16, T a17)
{
    const char *t[] = {a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17};
    record("XR_SetSellerData", 17, t);
    return 17;
}
XR_EXPORT int XR_SetCustomerData(T a1, T a2, T a3, T a4, T a5, T a6, T a7, T a8, T a9, T a10, T a11, T a12,
                                 T a13, T a14, T a15)
{
    const char *t[] = {a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15};
    record("XR_SetCustomerData", 15, t);
    return 15;
}
XR_EXPORT int XR_SetDeliveryData(T a1, T a2, T a3, T a4, T a5, T a6, T a7)
{
    const char *t[] = {a1, a2, a3, a4, a5, a6, a7};
    record("XR_SetDeliveryData", 7, t);
    return 7;
}
XR_EXPORT int XR_SetPaymentData(T a1, T a2, T a3, T a4, T a5, T a6, T a7, T a8, T a9, T a10)
{
    const char *t[] = {a1, a2, a3, a4, a5, a6, a7, a8, a9, a10};
    record("XR_SetPaymentData", 10, t);
    return 10;
}
XR_EXPORT int XR_AddPosition(T a1, T a2, T a3, T a4, T a5, T a6, T a7, T a8, T a9, T a10, T a11, T a12, T a13,
                             T a14, T a15, T a16, T a17)
{
    const char *t[] = {a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17};
    record("XR_AddPosition", 17, t);
    return 17;
}
XR_EXPORT int XR_AddCharge(int kind, T a1, T a2, T a3, T a4, T a5, T a6, T a7, T a8)
{
    const char *t[] = {a1, a2, a3, a4, a5, a6, a7, a8};
    record("XR_AddCharge", 8, t);
    // The number is appended behind the texts with a # before it, although it comes first in the
    // call: kind 1 ends the record with "|#1".
    g_last += "|#" + std::to_string(kind);
    return kind;
}
XR_EXPORT int XR_AddAttachment(T a1, T a2, T a3, T a4)
{
    const char *t[] = {a1, a2, a3, a4};
    record("XR_AddAttachment", 4, t);
    return 4;
}
XR_EXPORT int XR_ShowXRechnung(T a1, T a2, T a3, T a4, int option)
{
    const char *t[] = {a1, a2, a3, a4};
    record("XR_ShowXRechnung", 4, t);
    g_last += "|#" + std::to_string(option);
    // Returns the option itself, which shows that the integer behind the four texts arrived
    // intact.
    return option;
}
#ifndef XRFAKE_INCOMPLETE
// Left out when XRFAKE_INCOMPLETE is defined, which gives a library that lacks this one export.
XR_EXPORT int XR_IsXRechnung(T a)
{
    record("XR_IsXRechnung", 1, &a);
    return 1;
}
#endif
