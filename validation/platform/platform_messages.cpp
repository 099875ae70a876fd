/*
 * Builds the Dutch message for each fault the platform checks can find. Every public function
 * picks the middle text and hands it to compose, which puts the cell in front and the consequence
 * behind. The consequence is fixed per kind of fault: identity numbers cost the whole file, post
 * codes, missing fields and negative amounts the file, and excessive lengths only may do so. No
 * state is kept, and an enum value without a text throws instead of giving an empty message.
 */
#include "validation/platform/platform_messages.h"

#include <stdexcept>

namespace fiche::platform {
namespace {

// Joins the parts with ": ", so "A7", a text and refuses_file give "cel A7: <text>: Belcotax
// weigert het bestand". The middle text therefore needs no cell name or closing punctuation of its
// own.
std::string compose(std::string_view cell, std::string_view what, std::string_view consequence) {
    std::string message = "cel ";
    message += cell;
    message += ": ";
    message += what;
    message += ": ";
    message += consequence;
    return message;
}

}  // namespace

std::string national_number_message(std::string_view cell, NumberFault fault) {
    switch (fault) {
        case NumberFault::wrong_length:
            return compose(cell, "het rijksregisternummer moet uit 11 cijfers bestaan, zonder punten, streepjes of spaties",
                           refuses_whole_file);
        // A bis number carries its month raised by 20 or 40, so March reads 23 or 43. That is why
        // the text lists three ranges, and why 13 to 19 falls outside them all.
        case NumberFault::month_out_of_range:
            return compose(cell,
                           "het rijksregisternummer heeft een ongeldige maand (3de en 4de cijfer: 00 tot 12, of 20 "
                           "tot 32 of 40 tot 52 voor een bisnummer)",
                           refuses_whole_file);
        case NumberFault::day_out_of_range:
            return compose(cell, "het rijksregisternummer heeft een ongeldige dag (5de en 6de cijfer: 00 tot 31)",
                           refuses_whole_file);
        case NumberFault::wrong_check_digits:
            return compose(cell, "het rijksregisternummer heeft een ongeldig controlegetal", refuses_whole_file);
        // NumberFault is shared with the enterprise numbers, and this fault belongs to those
        // alone. Passing it here is a caller's mistake, so it leaves the switch and reaches the
        // throw.
        case NumberFault::wrong_first_digit:
            break;
    }
    throw std::logic_error("national_number_message: no such fault of a national number");
}

std::string enterprise_number_message(std::string_view cell, NumberFault fault) {
    switch (fault) {
        case NumberFault::wrong_length:
            return compose(cell, "het ondernemingsnummer moet uit 10 cijfers bestaan, zonder punten, streepjes of spaties",
                           refuses_whole_file);
        case NumberFault::wrong_first_digit:
            return compose(cell, "het ondernemingsnummer moet met 0 of 1 beginnen", refuses_whole_file);
        case NumberFault::wrong_check_digits:
            return compose(cell, "het ondernemingsnummer heeft een ongeldig controlegetal", refuses_whole_file);
        // An enterprise number holds no birth date, so the month and day faults have no text here
        // and end in the throw.
        case NumberFault::month_out_of_range:
        case NumberFault::day_out_of_range:
            break;
    }
    throw std::logic_error("enterprise_number_message: no such fault of an enterprise number");
}

// The text names column J, and its counterpart below names column G, as literals: if the sheet's
// columns move, both texts must follow.
std::string belgian_postcode_abroad_message(std::string_view cell) {
    return compose(cell,
                   "een Belgische postcode hoort enkel bij een woonplaats in België (land 0); voor een woonplaats in "
                   "het buitenland hoort de postcode in kolom J",
                   refuses_file);
}

std::string foreign_postcode_in_belgium_message(std::string_view cell) {
    return compose(cell,
                   "een buitenlandse postcode hoort enkel bij een woonplaats in het buitenland; voor een woonplaats in "
                   "België hoort de postcode in kolom G",
                   refuses_file);
}

std::string belgian_postcode_range_message(std::string_view cell) {
    return compose(cell, "een Belgische postcode bestaat uit 4 cijfers, van 1000 tot 9999", refuses_file);
}

std::string foreign_resident_missing_message(std::string_view cell, ForeignField field) {
    // The subject brings its own verb: "de naam is" becomes "de naam is verplicht voor een
    // verkrijger die in het buitenland woont".
    const auto verplicht = [](std::string_view subject) {
        return std::string(subject) + " verplicht voor een verkrijger die in het buitenland woont";
    };
    switch (field) {
        case ForeignField::name: return compose(cell, verplicht("de naam is"), refuses_file);
        // Bypasses the lambda because first names are asked of natural persons only, so the shared
        // ending would claim too much.
        case ForeignField::first_names:
            return compose(cell, "de voornamen zijn verplicht voor een natuurlijke persoon die in het buitenland woont",
                           refuses_file);
        case ForeignField::address: return compose(cell, verplicht("het adres (straat en nummer) is"), refuses_file);
        case ForeignField::postcode: return compose(cell, verplicht("de buitenlandse postcode is"), refuses_file);
        case ForeignField::municipality: return compose(cell, verplicht("de gemeente is"), refuses_file);
        case ForeignField::country: return compose(cell, verplicht("het land is"), refuses_file);
    }
    throw std::logic_error("foreign_resident_missing_message: no such field");
}

std::string negative_amount_message(std::string_view cell) {
    return compose(cell, "een negatief bedrag is niet toegelaten op een fiche 281.50", refuses_file);
}

std::string amount_too_long_message(std::string_view cell, int max_cent_digits) {
    // Two digits go to the cents and at least one must remain for the euros. A limit of 0, which
    // the year rules use for "no limit", also throws, so callers must skip the length check in
    // that case.
    if (max_cent_digits < 3) throw std::logic_error("amount_too_long_message: a limit of at least 3 digits");
    // The largest amount that fits: max_cent_digits nines in cents.
    const std::string largest = std::string(static_cast<std::size_t>(max_cent_digits - 2), '9') + ",99";
    return compose(cell,
                   "het bedrag telt meer dan " + std::to_string(max_cent_digits) + " cijfers in cent (hoogstens " +
                       largest + " euro)",
                   may_refuse_file);
}

// Compares nothing: the caller has already found `length` above `max_length` and must count both
// in the same unit. `what` opens the sentence and must be singular to agree with "telt", as in
// "het adres telt 160 tekens".
std::string text_too_long_message(std::string_view cell, std::string_view what, std::size_t length,
                                  std::size_t max_length) {
    return compose(cell,
                   std::string(what) + " telt " + std::to_string(length) +
                       " tekens; de documentatie van Belcotax laat er hoogstens " + std::to_string(max_length) + " toe",
                   may_refuse_file);
}

}  // namespace fiche::platform
