/*
 * Runs a part through expat and passes its events on to an XmlHandler. parse_xml_stream inflates
 * chunks into expat's own buffer; the callbacks go through guarded(), which notes an exception or
 * a requested stop in ParseState and stops the parser. The loop then sees the parse call fail and
 * learns from ParseState which of the two it was, or that the XML itself is broken. expat holds a
 * bare pointer to that ParseState, which lives on the stack of parse_xml_stream.
 */
#include "xlsx/xml_stream.h"

#include <expat.h>

#include <cstring>
#include <exception>
#include <memory>
#include <new>

#include "xlsx/reader_errors.h"
#include "xlsx/reader_limits.h"

namespace fiche {
namespace {

// Large enough that expat's per-call overhead vanishes, small enough to stay in cache.
constexpr int chunk_bytes = 128 * 1024;

struct ParserFree {
    void operator()(XML_ParserStruct* parser) const { XML_ParserFree(parser); }
};

// What the C callbacks share. Every callback catches whatever the handler
// throws and parks it here, then stops the parser.
struct ParseState {
    XML_Parser parser = nullptr;
    XmlHandler* handler = nullptr;
    const PartReader* reader = nullptr;
    // Elements open at this moment.
    int depth = 0;
    std::exception_ptr failure;
    bool stopped_by_handler = false;
};

ParseState& state_of(void* user_data) {
    return *static_cast<ParseState*>(user_data);
}

template <typename Body>
void guarded(ParseState& state, Body&& body) {
    // expat may still make a callback after XML_StopParser, such as the end of an empty element.
    // Ignoring it keeps the first exception and spares the handler events after its stop.
    if (state.failure || state.stopped_by_handler) return;
    try {
        body();
        if (state.handler->stop_requested()) {
            state.stopped_by_handler = true;
            // XML_FALSE makes the stop final, so XML_ParseBuffer reports an error instead of a
            // suspended parse.
            XML_StopParser(state.parser, XML_FALSE);
        }
    } catch (...) {
        state.failure = std::current_exception();
        XML_StopParser(state.parser, XML_FALSE);
    }
}

void XMLCALL on_start(void* user_data, const XML_Char* name, const XML_Char** attributes) {
    ParseState& state = state_of(user_data);
    guarded(state, [&] {
        // Raised before the comparison: with a limit of 3, a third level is accepted and a fourth
        // refused, before the handler sees it.
        if (++state.depth > reader_limits::max_xml_depth)
            throw_refused(state.reader->file(), "het onderdeel " + state.reader->part() + " is dieper genest dan " +
                                                    std::to_string(reader_limits::max_xml_depth) + " niveaus");
        state.handler->start_element(local_name_of(name), attributes);
    });
}

void XMLCALL on_end(void* user_data, const XML_Char* name) {
    ParseState& state = state_of(user_data);
    guarded(state, [&] {
        --state.depth;
        state.handler->end_element(local_name_of(name));
    });
}

void XMLCALL on_characters(void* user_data, const XML_Char* text, int length) {
    ParseState& state = state_of(user_data);
    // The text has no terminating zero, hence the length, and the view holds only during the
    // callback.
    guarded(state, [&] { state.handler->characters(std::string_view(text, static_cast<std::size_t>(length))); });
}

// No workbook part needs a document type declaration; refusing it also
// refuses every entity declaration, the means of entity expansion attacks.
void XMLCALL on_doctype(void* user_data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
    ParseState& state = state_of(user_data);
    guarded(state, [&] {
        throw_refused(state.reader->file(),
                      "het onderdeel " + state.reader->part() + " bevat een DOCTYPE-declaratie, die in een werkmap niet thuishoort");
    });
}

void XMLCALL on_entity_declaration(void* user_data, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                                   const XML_Char*, const XML_Char*, const XML_Char*) {
    // Takes the same refusal; if the DOCTYPE has already stopped the parse, guarded() lets this
    // pass.
    on_doctype(user_data, nullptr, nullptr, nullptr, 0);
}

}  // namespace

// Names and values alternate, hence the step of two. Prefixes are ignored and the first match
// wins, so "id" also finds "r:id". The value belongs to expat and must be copied to outlast the
// start callback.
const char* find_attribute(const char** attributes, std::string_view local_name) {
    for (const char** attribute = attributes; attribute[0] != nullptr; attribute += 2)
        if (local_name_of(attribute[0]) == local_name) return attribute[1];
    return nullptr;
}

void parse_xml_stream(PartReader& reader, XmlHandler& handler) {
    // No encoding is forced, so expat takes it from the document.
    const std::unique_ptr<XML_ParserStruct, ParserFree> parser(XML_ParserCreate(nullptr));
    if (!parser) throw std::bad_alloc();

    ParseState state;
    state.parser = parser.get();
    state.handler = &handler;
    state.reader = &reader;
    XML_SetUserData(parser.get(), &state);
    XML_SetElementHandler(parser.get(), on_start, on_end);
    XML_SetCharacterDataHandler(parser.get(), on_characters);
    XML_SetStartDoctypeDeclHandler(parser.get(), on_doctype);
    XML_SetEntityDeclHandler(parser.get(), on_entity_declaration);

    for (;;) {
        // Asked for again each round, because the buffer may move between parse calls.
        void* buffer = XML_GetBuffer(parser.get(), chunk_bytes);
        if (buffer == nullptr) throw std::bad_alloc();
        const std::size_t got = reader.read(static_cast<char*>(buffer), chunk_bytes);
        // The empty last chunk still goes to expat, which only then can report elements left open
        // or a part without any content.
        const bool last = got == 0;
        if (XML_ParseBuffer(parser.get(), static_cast<int>(got), last) != XML_STATUS_OK) {
            // Tested before the XML error, since a parser stopped from a callback reports an error
            // as well.
            if (state.failure) std::rethrow_exception(state.failure);
            // The rest of the part stays unread, so its length and checksum are not verified in
            // this case.
            if (state.stopped_by_handler) return;
            throw_damaged(reader.file(), "het onderdeel " + reader.part() + " bevat geen geldige XML (regel " +
                                             std::to_string(XML_GetCurrentLineNumber(parser.get())) + ", kolom " +
                                             std::to_string(XML_GetCurrentColumnNumber(parser.get())) + ": " +
                                             XML_ErrorString(XML_GetErrorCode(parser.get())) + ")");
        }
        if (last) return;
    }
}

}  // namespace fiche
