// One check per cross-built library, each doing real work with it, run under
// Wine. A library that links but misbehaves at run time (a wrong calling
// convention, a missing DLL export, a broken code page) fails here instead of
// deep inside the tool. Prints "N passed, M failed" and exits non-zero on a
// failure.
#include <expat.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <re2/re2.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>
#include <valijson/adapters/nlohmann_json_adapter.hpp>
#include <valijson/schema.hpp>
#include <valijson/schema_parser.hpp>
#include <valijson/validator.hpp>
#include <xlsxwriter.h>
#include <zip.h>
#include <zlib.h>

#ifdef SMOKE_WITH_QT
#include <QApplication>
#include <QLabel>
#include <QRegularExpression>
#endif

#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A folder with a non-ASCII name and a space, as users' folders have.
fs::path scratch_folder() {
  // The u8 literal is converted as UTF-8; a plain literal would be read in the code page of the
  // system. An existing folder is no error, so the checks can share it.
  const fs::path dir = fs::temp_directory_path() / fs::path(u8"smoke Zoë");
  fs::create_directories(dir);
  return dir;
}

bool zlib_round_trip() {
  const std::string text(10'000, 'a');
  // compressBound gives the worst-case size for the buffer. compress reads packed_size as the room
  // available and overwrites it with the bytes used, which uncompress needs below.
  uLongf packed_size = compressBound(static_cast<uLong>(text.size()));
  std::vector<Bytef> packed(packed_size);
  if (compress(packed.data(), &packed_size, reinterpret_cast<const Bytef*>(text.data()),
               static_cast<uLong>(text.size())) != Z_OK)
    return false;
  std::string back(text.size(), '\0');
  uLongf back_size = static_cast<uLongf>(back.size());
  // The last test requires fewer than 1,000 packed bytes for the 10,000 equal letters, so a
  // library that merely copied its input would fail.
  return uncompress(reinterpret_cast<Bytef*>(back.data()), &back_size, packed.data(), packed_size) == Z_OK &&
         back == text && packed_size < text.size() / 10;
}

// Writes a zip with libzip under a non-ASCII path, then reads the entry back.
bool libzip_write_and_read() {
  const fs::path file = scratch_folder() / fs::path(u8"één.zip");
  // ZIP_EXCL refuses an existing file, so a leftover from an earlier run has to go first.
  fs::remove(file);
  const std::string body = "<a>deflated body</a>";
  // libzip takes the name as UTF-8 on Windows too, while file.string() would go through the code
  // page. The cast is needed because u8string holds char8_t in C++20.
  const std::string utf8_path = reinterpret_cast<const char*>(file.u8string().c_str());
  int error = 0;
  zip_t* out = zip_open(utf8_path.c_str(), ZIP_CREATE | ZIP_EXCL, &error);
  if (!out) return false;
  // Not copied: body must stay alive until zip_close, which does the actual reading and writing.
  zip_source_t* source = zip_source_buffer(out, body.data(), body.size(), 0);
  if (!source || zip_file_add(out, "xl/entry.xml", source, ZIP_FL_ENC_UTF_8) < 0) return false;
  if (zip_close(out) != 0) return false;

  zip_t* in = zip_open(utf8_path.c_str(), ZIP_RDONLY, &error);
  if (!in) return false;
  zip_file_t* entry = zip_fopen(in, "xl/entry.xml", 0);
  // Eight bytes more than the 20 of body, so an entry that came back too long would show up
  // instead of being cut to a match.
  std::string read(body.size() + 8, '\0');
  const zip_int64_t n = entry ? zip_fread(entry, read.data(), read.size()) : -1;
  if (entry) zip_fclose(entry);
  zip_close(in);
  // A missing entry or a read error has n = -1 and becomes an empty string, which differs from
  // body.
  read.resize(n < 0 ? 0 : static_cast<std::size_t>(n));
  return read == body;
}

bool expat_counts_elements() {
  int elements = 0;
  XML_Parser parser = XML_ParserCreate("UTF-8");
  XML_SetUserData(parser, &elements);
  // The lambda captures nothing, so it converts to the C function pointer expat wants; the counter
  // travels as user data. The elements r, c, v and c make 4.
  XML_SetStartElementHandler(parser, [](void* data, const XML_Char*, const XML_Char**) { ++*static_cast<int*>(data); });
  const std::string xml = "<r><c t=\"s\"><v>1</v></c><c/></r>";
  const bool parsed = XML_Parse(parser, xml.data(), static_cast<int>(xml.size()), 1) == XML_STATUS_OK;
  XML_ParserFree(parser);
  return parsed && elements == 4;
}

bool pugixml_xpath() {
  pugi::xml_document doc;
  if (!doc.load_string("<sheets><sheet name=\"Fiches\" id=\"2\"/><sheet name=\"Info\" id=\"1\"/></sheets>")) return false;
  // Without a match pugixml returns an empty node whose attribute reads as "", so the comparison
  // fails without a crash. Wrapping one side in std::string compares the characters, not the
  // pointers.
  return doc.select_node("//sheet[@id='2']").node().attribute("name").as_string() == std::string("Fiches");
}

bool re2_matches() {
  const RE2 pattern(R"((\d{2})\.(\d{2})\.(\d{2})-(\d{3})\.(\d{2}))");
  // FullMatch anchors both ends, so the second text, one digit short, must be refused. Only the
  // first of the five groups is stored.
  std::string year;
  return RE2::FullMatch("85.07.30-033.61", pattern, &year) && year == "85" &&
         !RE2::FullMatch("85.07.30-033.6", pattern);
}

bool fmt_and_spdlog() {
  std::ostringstream out;
  auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(out);
  spdlog::logger logger("smoke", sink);
  // Level and message only, without a time, so the line can be predicted. The check below looks at
  // the start of the output because a platform-dependent line ending follows.
  logger.set_pattern("%l %v");
  logger.warn("{} fiches, {:.2f} euro", 3, 1234.5);
  return fmt::format("{:>6}", 42) == "    42" && out.str().find("warning 3 fiches, 1234.50 euro") == 0;
}


// Writes a workbook with libxlsxwriter, then checks with libzip that its parts are there.
bool xlsxwriter_workbook() {
  const fs::path file = scratch_folder() / "smoke.xlsx";
  // Makes sure the parts found below come from this run.
  fs::remove(file);
  const std::string utf8_path = reinterpret_cast<const char*>(file.u8string().c_str());
  lxw_workbook* workbook = workbook_new(utf8_path.c_str());
  if (!workbook) return false;
  lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Blad1");
  worksheet_write_string(sheet, 0, 0, "Zoë", nullptr);
  worksheet_write_number(sheet, 0, 1, 1234.56, nullptr);
  // The file is written here, so this result is where a failed write shows.
  if (workbook_close(workbook) != LXW_NO_ERROR) return false;

  int error = 0;
  zip_t* in = zip_open(utf8_path.c_str(), ZIP_RDONLY, &error);
  if (!in) return false;
  const bool has_parts = zip_name_locate(in, "xl/workbook.xml", 0) >= 0 &&
                         zip_name_locate(in, "xl/worksheets/sheet1.xml", 0) >= 0;
  zip_close(in);
  return has_parts;
}

bool json_schema_validates() {
  const auto schema_doc = nlohmann::json::parse(R"({"type":"object","required":["jaar"],
      "properties":{"jaar":{"type":"integer","minimum":2023}}})");
  valijson::Schema schema;
  valijson::SchemaParser parser;
  parser.populateSchema(valijson::adapters::NlohmannJsonAdapter(schema_doc), schema);
  valijson::Validator validator;
  const auto good = nlohmann::json::parse(R"({"jaar":2026})");
  const auto bad = nlohmann::json::parse(R"({"jaar":2019})");
  // Both directions count: 2026 meets the minimum of 2023 and 2019 does not, so a validator that
  // accepts or refuses everything fails. The nullptr means no error list is collected.
  return validator.validate(schema, valijson::adapters::NlohmannJsonAdapter(good), nullptr) &&
         !validator.validate(schema, valijson::adapters::NlohmannJsonAdapter(bad), nullptr);
}

#ifdef SMOKE_WITH_QT
// argc is a reference because QApplication keeps referring to it for as long as it lives. The
// application must be created before the label and, as a local declared first, is destroyed after
// it.
bool qt_window(int& argc, char** argv) {
  QApplication app(argc, argv);
  QLabel label(QStringLiteral("Fiche 281.50 — Zoë"));
  label.show();
  // Handles the pending events once and returns, where exec() would wait for the window to close.
  QApplication::processEvents();
  const QRegularExpression digits(QStringLiteral("^\\d+$"));
  // winId() makes Qt create the native window. The platform name must equal QT_QPA_PLATFORM, or
  // "windows" when that is not set.
  return label.isVisible() && label.winId() != 0 && digits.match(QStringLiteral("12345")).hasMatch() &&
         QApplication::platformName() == qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("windows"));
}
#endif

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::pair<const char*, std::function<bool()>>> checks = {
      {"zlib", zlib_round_trip},
      {"libzip", libzip_write_and_read},
      {"expat", expat_counts_elements},
      {"pugixml", pugixml_xpath},
      {"re2", re2_matches},
      {"fmt+spdlog", fmt_and_spdlog},
      {"libxlsxwriter", xlsxwriter_workbook},
      {"nlohmann+valijson", json_schema_validates},
  };
#ifdef SMOKE_WITH_QT
  // Captures by reference, so QApplication gets main's own argc, which outlives the loop below.
  checks.emplace_back("qt", [&] { return qt_window(argc, argv); });
#else
  (void)argc;
  (void)argv;
#endif
  int passed = 0;
  int failed = 0;
  for (const auto& [name, check] : checks) {
    // Stays false when the check throws, so an exception counts as a failure and the remaining
    // checks still run.
    bool ok = false;
    try {
      ok = check();
    } catch (const std::exception& e) {
      std::cout << name << ": " << e.what() << '\n';
    }
    std::cout << (ok ? "ok   " : "FAIL ") << name << '\n';
    (ok ? passed : failed)++;
  }
  std::cout << passed << " passed, " << failed << " failed\n";
  return failed == 0 ? 0 : 1;
}
