#include "util/latinascii.h"

#include <memory>
#include <unicode/translit.h>
#include <unicode/unistr.h>

namespace kita {

QString latinAscii(const QString &text)
{
    // Building the rules costs far more than using them; a transliterator is not safe to
    // share between threads, so each thread keeps its own.
    thread_local std::unique_ptr<icu::Transliterator> t = [] {
        UErrorCode status = U_ZERO_ERROR;
        UParseError error;
        std::unique_ptr<icu::Transliterator> made(icu::Transliterator::createFromRules(
            icu::UnicodeString("kita-ascii"), icu::UnicodeString(u"\u20AC > EUR; ::Latin-ASCII;"),
            UTRANS_FORWARD, error, status));
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    if (!t)
        return QString();
    icu::UnicodeString u(reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()));
    t->transliterate(u);
    return QString(reinterpret_cast<const QChar *>(u.getBuffer()), u.length());
}

} // namespace kita
