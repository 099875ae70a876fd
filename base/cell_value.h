#pragma once
// The typed value of one spreadsheet cell, exactly as the workbook stores it,
// and the one set of rules by which any such value becomes text.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace fiche {

// A calendar date with a time of day, as a spreadsheet date cell holds it.
struct DateTime {
    int year = 1900;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int microsecond = 0;

    friend bool operator==(const DateTime&, const DateTime&) = default;
};

class CellValue {
public:
    enum class Kind { Empty, Integer, Real, Text, DateTime, Boolean };

    CellValue() = default;  // empty

    static CellValue integer(std::int64_t v) { return CellValue(Storage(std::in_place_index<1>, v)); }
    static CellValue real(double v) { return CellValue(Storage(std::in_place_index<2>, v)); }
    static CellValue text(std::string v) { return CellValue(Storage(std::in_place_index<3>, std::move(v))); }
    static CellValue date_time(const DateTime& v) { return CellValue(Storage(std::in_place_index<4>, v)); }
    static CellValue boolean(bool v) { return CellValue(Storage(std::in_place_index<5>, v)); }

    Kind kind() const { return static_cast<Kind>(storage_.index()); }
    bool is_empty() const { return kind() == Kind::Empty; }
    bool is_integer() const { return kind() == Kind::Integer; }
    bool is_real() const { return kind() == Kind::Real; }
    bool is_number() const { return is_integer() || is_real(); }
    bool is_text() const { return kind() == Kind::Text; }
    bool is_date_time() const { return kind() == Kind::DateTime; }
    bool is_boolean() const { return kind() == Kind::Boolean; }

    // Accessors fail loudly (std::bad_variant_access) when asked for the wrong kind.
    std::int64_t as_integer() const { return std::get<1>(storage_); }
    double as_real() const { return std::get<2>(storage_); }
    const std::string& as_text() const { return std::get<3>(storage_); }
    const DateTime& as_date_time() const { return std::get<4>(storage_); }
    bool as_boolean() const { return std::get<5>(storage_); }

    // Same kind and same stored value (a real NaN never equals itself).
    friend bool operator==(const CellValue&, const CellValue&) = default;

private:
    using Storage = std::variant<std::monostate, std::int64_t, double, std::string, DateTime, bool>;
    explicit CellValue(Storage s) : storage_(std::move(s)) {}
    Storage storage_;
};

// The value text: "None" for an empty value, the digits of an integer, the
// shortest round-trip decimal of a real (".0" when integral; exponent form
// below 1e-4 and from 1e16 on), the text itself, "YYYY-MM-DD HH:MM:SS[.ffffff]"
// for a date-time, "True"/"False" for a boolean.
std::string value_text(const CellValue& value);
void append_value_text(std::string& out, const CellValue& value);

// The value text of a real on its own, for the places that compute one.
std::string real_text(double value);

// "(" row "," column ")": the sheet row counted from 1 and the 0-based
// position of the column within a line.
std::string Geef_coordinate(std::int64_t rij, int col);

}  // namespace fiche
