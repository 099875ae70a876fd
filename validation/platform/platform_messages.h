#pragma once
// The Dutch messages of the platform checks. Each begins with the cell it is
// about ("cel A7") and ends with what the platform will do with the file.

#include <cstddef>
#include <string>
#include <string_view>

#include "validation/platform/identity_numbers.h"

namespace fiche::platform {

inline constexpr std::string_view refuses_whole_file = "Belcotax weigert het hele bestand";
inline constexpr std::string_view refuses_file = "Belcotax weigert het bestand";
inline constexpr std::string_view may_refuse_file = "Belcotax kan het bestand weigeren";

// `cell` is the spreadsheet's name of the cell, "A7" or "C21".
std::string national_number_message(std::string_view cell, NumberFault fault);
std::string enterprise_number_message(std::string_view cell, NumberFault fault);

std::string belgian_postcode_abroad_message(std::string_view cell);
std::string foreign_postcode_in_belgium_message(std::string_view cell);
std::string belgian_postcode_range_message(std::string_view cell);

// What a beneficiary living abroad must fill in.
enum class ForeignField { name, first_names, address, postcode, municipality, country };
std::string foreign_resident_missing_message(std::string_view cell, ForeignField field);

std::string negative_amount_message(std::string_view cell);
std::string amount_too_long_message(std::string_view cell, int max_cent_digits);

// `what` names the text with its article: "het adres".
std::string text_too_long_message(std::string_view cell, std::string_view what, std::size_t length,
                                  std::size_t max_length);

}  // namespace fiche::platform
