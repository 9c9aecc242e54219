/*
 * Implements the parts of the print engine's base that are not inline: the end of a counted
 * object's life, the exception's constructor, text splitting and the shared variable names.
 * BaseIntrusivePtr calls addRef and release, and release is the place where the object deletes
 * itself. The names are handed out as references to strings built on first use.
 */
#include "host/print/BaseObject.h"

#include <typeinfo>

namespace tavik::print2 {

void BaseObject::dump(std::ostream& out) const { out << typeid(*this).name() << " refs=" << count_; }

// The test for 0 comes first because the count is unsigned: an object that no pointer ever held is
// deleted too, where counting down would wrap around.
void BaseObject::release() const
{
    if (count_ == 0 || --count_ == 0) delete this;
}

PrintException::PrintException(const std::string& message, const std::string& sourceFile, int line)
    : std::runtime_error(message), message_(message), sourceFile_(sourceFile), line_(line)
{
}

// Appends to pieces without clearing it, so results of several calls can gather there. With ";" as
// separator, " a ;; b" adds "a" and "b".
void PrintUtil_splitStringX(const std::string& text, const std::string& separators, std::vector<std::string>& pieces)
{
    std::string piece;
    auto flush = [&] {
        const auto a = piece.find_first_not_of(" \t\r\n");
        if (a != std::string::npos) {
            const auto b = piece.find_last_not_of(" \t\r\n");
            pieces.push_back(piece.substr(a, b - a + 1));
        }
        piece.clear();
    };
    for (char c : text) {
        if (separators.find(c) != std::string::npos)
            flush();
        else
            piece += c;
    }
    // The last piece has no separator behind it and is added here.
    flush();
}

#define TAVIK_PRINT_NAME(fn, text)                                                                                     \
    const std::string& fn()                                                                                            \
    {                                                                                                                  \
        static const std::string name(text);                                                                           \
        return name;                                                                                                   \
    }

TAVIK_PRINT_NAME(getTAVIKPRINT2_CONTEXT_PRINT_MODE, "tavikprint2.context.druckmodus")
TAVIK_PRINT_NAME(getContext_KEY_LETZTER_SB, "tavikprint2.context.letzterSachbereich")
TAVIK_PRINT_NAME(getPrintOutput_VAR_FIELD_VALUE, "feld.wert")
TAVIK_PRINT_NAME(getPrintOutput_VAR_FIELD_KZ, "feld.kz")
TAVIK_PRINT_NAME(getPrintOutput_VAR_FIELD_KZVALUE, "feld.kzwert")
TAVIK_PRINT_NAME(getPrintOutput_VAR_FIELD_SB, "feld.sb")
TAVIK_PRINT_NAME(getPrintOutput_VAR_FIELD_SBKEY, "feld.sbkey")
TAVIK_PRINT_NAME(getPrintOutput_VAR_FIELD_MORLAMARKIERUNG, "feld.morlamarkierung")

#undef TAVIK_PRINT_NAME

} // namespace tavik::print2
