// The physical floor of a conversion: inflate the line sheet once and parse
// it with expat, touching every cell's value. No converter can do less.
// Usage: bench_floor WORKBOOK [PART]   (PART defaults to xl/worksheets/sheet2.xml,
// where bench_make_workbook puts the line sheet)

#include <expat.h>
#include <zip.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Expat passes a pointer to this struct to each handler, so the counts live outside the parser and
// outlast it; main prints them after freeing it.
struct Touch {
    unsigned long long cells = 0;
    unsigned long long value_bytes = 0;
    bool in_value = false;
};

void on_start(void* data, const XML_Char* name, const XML_Char**) {
    auto* t = static_cast<Touch*>(data);
    // Counting start tags means a cell without a value is counted too.
    if (std::strcmp(name, "c") == 0) ++t->cells;
    if (std::strcmp(name, "v") == 0 || std::strcmp(name, "t") == 0) t->in_value = true;
}

void on_end(void* data, const XML_Char* name) {
    if (std::strcmp(name, "v") == 0 || std::strcmp(name, "t") == 0) static_cast<Touch*>(data)->in_value = false;
}

// Expat may hand over one value in several calls and does not end the text with a zero, so the
// lengths are added up. Text outside v and t, such as a formula, leaves the count alone.
void on_text(void* data, const XML_Char*, int len) {
    auto* t = static_cast<Touch*>(data);
    if (t->in_value) t->value_bytes += static_cast<unsigned long long>(len);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_floor WORKBOOK [PART]\n");
        return 64;
    }
    const char* part = argc > 2 ? argv[2] : "xl/worksheets/sheet2.xml";
    int error = 0;
    zip_t* archive = zip_open(argv[1], ZIP_RDONLY, &error);
    if (archive == nullptr) return 3;
    zip_file_t* file = zip_fopen(archive, part, 0);
    if (file == nullptr) return 3;

    Touch touch;
    // This parser does no namespace processing: the handlers get element names as the XML spells
    // them, prefix included.
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetUserData(parser, &touch);
    XML_SetElementHandler(parser, on_start, on_end);
    XML_SetCharacterDataHandler(parser, on_text);
    std::vector<char> buffer(1 << 18);
    unsigned long long xml_bytes = 0;
    for (;;) {
        const zip_int64_t n = zip_fread(file, buffer.data(), buffer.size());
        if (n < 0) return 3;
        xml_bytes += static_cast<unsigned long long>(n);
        // The read that returns 0 is still passed on, as the final piece. Only then can expat
        // report a document that stops before its root element is closed, which is why the end
        // test comes after the parse.
        if (XML_Parse(parser, buffer.data(), static_cast<int>(n), n == 0) == XML_STATUS_ERROR) return 3;
        if (n == 0) break;
    }
    XML_ParserFree(parser);
    zip_fclose(file);
    zip_close(archive);
    std::printf("%llu cells, %llu value bytes, %llu bytes of sheet XML\n", touch.cells, touch.value_bytes, xml_bytes);
    return 0;
}
