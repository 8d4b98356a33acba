// expat, loaded when the first DAT is read: the commands that read none do
// not load it at start-up. (Linked in from its static archive it would cost
// nothing there either, but a private copy of a parser of files from outside
// would miss the system's security updates, and Debian's package checks
// refuse one.) The declarations come
// from the library's own header, so that the forwarders cannot drift from
// it; a function the module starts to call needs its line in the list and a
// forwarder.
#include <expat.h>

#include "core/lazy_library.h"

#ifndef TARVIK_LIBEXPAT_SONAME
#error "TARVIK_LIBEXPAT_SONAME names the library file to load"
#endif

namespace {

#define TARVIK_EXPAT_FUNCTIONS(X)     \
    X(XML_ParserCreate)               \
    X(XML_ParserFree)                 \
    X(XML_SetUserData)                \
    X(XML_SetElementHandler)          \
    X(XML_SetCharacterDataHandler)    \
    X(XML_SetStartDoctypeDeclHandler) \
    X(XML_SetEntityDeclHandler)       \
    X(XML_SetSkippedEntityHandler)    \
    X(XML_SetParamEntityParsing)      \
    X(XML_GetBuffer)                  \
    X(XML_ParseBuffer)                \
    X(XML_StopParser)                 \
    X(XML_GetErrorCode)               \
    X(XML_ErrorString)                \
    X(XML_GetCurrentLineNumber)       \
    X(XML_GetCurrentByteCount)        \
    X(XML_GetInputContext)

struct Functions {
#define TARVIK_EXPAT_MEMBER(name) decltype(&::name) name;
    TARVIK_EXPAT_FUNCTIONS(TARVIK_EXPAT_MEMBER)
#undef TARVIK_EXPAT_MEMBER
};

constinit tarvik::core::LazyLibrary gExpat(TARVIK_LIBEXPAT_SONAME, "Reading DAT files");

// All at once on first use, so that a library lacking one fails there, with
// its message, and never in a later call such as a free in a destructor.
const Functions& Expat() {
    static const Functions functions = [] {
        Functions f{};
#define TARVIK_EXPAT_LOOKUP(name) f.name = gExpat.Get<decltype(::name)>(#name);
        TARVIK_EXPAT_FUNCTIONS(TARVIK_EXPAT_LOOKUP)
#undef TARVIK_EXPAT_LOOKUP
        return f;
    }();
    return functions;
}

}  // namespace

XML_Parser XML_ParserCreate(const XML_Char* encoding) {
    return Expat().XML_ParserCreate(encoding);
}
void XML_ParserFree(XML_Parser parser) {
    // Freeing nothing needs no library.
    if (parser != nullptr) {
        Expat().XML_ParserFree(parser);
    }
}
void XML_SetUserData(XML_Parser parser, void* userData) {
    Expat().XML_SetUserData(parser, userData);
}
void XML_SetElementHandler(XML_Parser parser, XML_StartElementHandler start,
                           XML_EndElementHandler end) {
    Expat().XML_SetElementHandler(parser, start, end);
}
void XML_SetCharacterDataHandler(XML_Parser parser, XML_CharacterDataHandler handler) {
    Expat().XML_SetCharacterDataHandler(parser, handler);
}
void XML_SetStartDoctypeDeclHandler(XML_Parser parser, XML_StartDoctypeDeclHandler start) {
    Expat().XML_SetStartDoctypeDeclHandler(parser, start);
}
void XML_SetEntityDeclHandler(XML_Parser parser, XML_EntityDeclHandler handler) {
    Expat().XML_SetEntityDeclHandler(parser, handler);
}
void XML_SetSkippedEntityHandler(XML_Parser parser, XML_SkippedEntityHandler handler) {
    Expat().XML_SetSkippedEntityHandler(parser, handler);
}
int XML_SetParamEntityParsing(XML_Parser parser, enum XML_ParamEntityParsing parsing) {
    return Expat().XML_SetParamEntityParsing(parser, parsing);
}
void* XML_GetBuffer(XML_Parser parser, int len) {
    return Expat().XML_GetBuffer(parser, len);
}
enum XML_Status XML_ParseBuffer(XML_Parser parser, int len, int isFinal) {
    return Expat().XML_ParseBuffer(parser, len, isFinal);
}
enum XML_Status XML_StopParser(XML_Parser parser, XML_Bool resumable) {
    return Expat().XML_StopParser(parser, resumable);
}
enum XML_Error XML_GetErrorCode(XML_Parser parser) {
    return Expat().XML_GetErrorCode(parser);
}
const XML_LChar* XML_ErrorString(enum XML_Error code) {
    return Expat().XML_ErrorString(code);
}
XML_Size XML_GetCurrentLineNumber(XML_Parser parser) {
    return Expat().XML_GetCurrentLineNumber(parser);
}
int XML_GetCurrentByteCount(XML_Parser parser) {
    return Expat().XML_GetCurrentByteCount(parser);
}
const char* XML_GetInputContext(XML_Parser parser, int* offset, int* size) {
    return Expat().XML_GetInputContext(parser, offset, size);
}
