// Writes an input workbook with N lines for the benchmark, the way a
// spreadsheet program stores one (shared strings, styles, dates as styled
// serial numbers), with the print-merge template beside it.
// Usage: bench_make_workbook OUT.xlsx N [FAILING_PER_THOUSAND [INCOME_YEAR]]
// With FAILING_PER_THOUSAND > 0 that share of lines carries a fault the
// validation reports (empty name, amount as text, kind 3, wrong total).
// INCOME_YEAR (default 2023) goes into the general data: the same lines
// serve every year's conversion.

#include <xlsxwriter.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "templates/templates.h"

namespace {

// A fixed pseudo-random sequence, so every run writes the same workbook.
struct Sequence {
    std::uint64_t state = 0x2545F4914F6CDD1DULL;
    std::uint64_t next() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
};

const char* const surnames[] = {"Peeters", "Janssens", "Maes", "Jacobs", "Mertens", "Willems", "Claes", "Goossens",
                                "Wouters", "De Smet", "Dubois", "Lambert", "Dupont", "Lefèvre", "Müller",
                                "Van den Broeck", "Vermeulen", "Ødegaard", "Nowak", "Çelik"};
const char* const first_names[] = {"Jan", "Marie", "Luc", "Ann", "Élise", "Wim", "Sofie", "Noël", "Zoë", "Pieter"};
const char* const streets[] = {"Kerkstraat", "Stationsstraat", "Molenstraat", "Rue de la Gare", "Dorpsstraat",
                               "Avenue Louise", "Kapelstraat", "Schoolstraat", "Brusselsesteenweg", "Rue Haute"};
const struct {
    int postcode;
    const char* name;
} towns[] = {{1000, "Brussel"}, {2000, "Antwerpen"}, {9000, "Gent"}, {3000, "Leuven"}, {8000, "Brugge"},
             {4000, "Liège"},   {5000, "Namur"},     {2800, "Mechelen"}, {3500, "Hasselt"}, {6000, "Charleroi"}};
const char* const companies[] = {"Bouwbedrijf De Toren NV", "Adviesbureau Lambert BV", "Société Générale de Conseil SA",
                                 "Transport Maes & Zonen", "IT-Partners CommV"};

// A national number with the register's check digits (born 1950 to 1999),
// so that the platform's own checks from 2024 on pass as they do for real
// workbooks. Made from the line's index, so that no two beneficiaries share
// one (up to 16 million lines).
std::string national_number(long index) {
    const long serial = index % 997 + 1;
    const long day_index = index / 997;
    const long long born = (50 + day_index / 336 % 50) * 10000LL + (1 + day_index / 28 % 12) * 100 + (1 + day_index % 28);
    const long long first_nine = born * 1000 + serial;
    char text[32];
    std::snprintf(text, sizeof text, "%09lld%02d", first_nine, 97 - static_cast<int>(first_nine % 97));
    return text;
}

// An enterprise number (first digit 0) with its check digits, one per index.
std::string enterprise_number(long index) {
    const long long first_eight = 2000000 + index;
    char text[32];
    std::snprintf(text, sizeof text, "%08lld%02d", first_eight, 97 - static_cast<int>(first_eight % 97));
    return text;
}

struct Sheet {
    lxw_worksheet* ws;
    lxw_format* date;
    void str(lxw_row_t r, lxw_col_t c, const std::string& v) { worksheet_write_string(ws, r, c, v.c_str(), nullptr); }
    void num(lxw_row_t r, lxw_col_t c, double v) { worksheet_write_number(ws, r, c, v, nullptr); }
};

void write_line(Sheet& s, lxw_row_t r, long index, Sequence& seq, bool failing) {
    const int kind = seq.below(100);
    const bool legal = kind < 15;
    const bool without_nn = !legal && kind < 25;
    const bool nihil = kind >= 95;
    const auto& town = towns[seq.below(10)];

    if (legal) {
        s.str(r, 0, enterprise_number(index));
        s.num(r, 2, 2);
        s.str(r, 3, companies[seq.below(5)]);
    } else {
        if (!without_nn) s.str(r, 0, national_number(index));
        s.num(r, 2, 1);
        s.str(r, 3, surnames[seq.below(20)]);
        s.str(r, 4, first_names[seq.below(10)]);
    }
    s.str(r, 5, std::string(streets[seq.below(10)]) + " " + std::to_string(1 + seq.below(200)));
    s.num(r, 6, town.postcode);
    s.str(r, 7, town.name);
    s.num(r, 8, 150);
    if (without_nn) {
        lxw_datetime birth{1950 + seq.below(55), 1 + seq.below(12), 1 + seq.below(28), 0, 0, 0};
        worksheet_write_datetime(s.ws, r, 10, &birth, s.date);
        s.str(r, 11, towns[seq.below(10)].name);
    }

    if (nihil) {
        s.num(r, 21, 0);
        s.num(r, 22, 1);
        s.str(r, 23, "Geen betaling");
    } else if (seq.below(2) == 0) {
        // One amount with cents: total and payment equal it exactly.
        const double fee = (100 + seq.below(500000)) / 100.0;
        s.num(r, 14, fee);
        s.num(r, 18, fee);
        s.num(r, 21, fee);
    } else {
        // Several parts in quarters of a euro, so their sum is exact.
        const double commission = seq.below(4000) * 0.25;
        const double costs = seq.below(800) * 0.25;
        const double in_kind = legal ? seq.below(2000) * 0.5 : 0.0;
        s.num(r, 13, commission);
        s.num(r, 17, costs);
        if (legal) {
            s.num(r, 15, in_kind);
            s.str(r, 16, "Gebruik bedrijfswagen");
        }
        const double total = commission + in_kind + costs;
        s.num(r, 18, total);
        s.num(r, 21, total);
    }

    if (failing) {
        switch (seq.below(4)) {
            case 0: worksheet_write_blank(s.ws, r, 3, s.date); break;  // a formatted, empty name cell
            case 1: s.str(r, 14, "12,50"); break;
            case 2: s.num(r, 2, 3); break;
            default: s.num(r, 18, 1.5); break;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_make_workbook OUT.xlsx N [FAILING_PER_THOUSAND [INCOME_YEAR]]\n");
        return 64;
    }
    const std::filesystem::path out = argv[1];
    const long lines = std::strtol(argv[2], nullptr, 10);
    const int failing_per_thousand = argc > 3 ? std::atoi(argv[3]) : 0;
    const int income_year = argc > 4 ? std::atoi(argv[4]) : 2023;

    lxw_workbook* wb = workbook_new(out.string().c_str());
    if (wb == nullptr) return 2;
    lxw_format* date = workbook_add_format(wb);
    format_set_num_format(date, "dd/mm/yyyy");
    Sheet general{workbook_add_worksheet(wb, "Algemeen"), date};
    Sheet fiches{workbook_add_worksheet(wb, "Fiche28150"), date};

    general.num(2, 2, income_year);
    general.str(3, 2, "BELCOTST");
    general.num(4, 2, 1);
    general.str(8, 2, "Federatie van Sportclubs vzw");
    general.str(9, 2, "Sportlaan 1");
    general.num(10, 2, 1000);
    general.str(11, 2, "Brussel");
    general.str(12, 2, "021234567");
    general.str(13, 2, "0412345614");
    general.str(18, 2, "An Janssens");
    general.str(19, 2, "boekhouding@federatie.be");
    general.num(24, 2, 1);

    fiches.str(0, 0, "Fiches 281.50");
    fiches.str(3, 0, "2011 Nationaal nr");
    Sequence seq;
    for (long i = 0; i < lines; ++i) {
        const bool failing = failing_per_thousand > 0 && seq.below(1000) < failing_per_thousand;
        write_line(fiches, static_cast<lxw_row_t>(4 + i), i, seq, failing);
    }
    if (workbook_close(wb) != LXW_NO_ERROR) return 2;
    fiche::write_print_template(out.parent_path() / "28150_GEN_PRINT.xlsx");
    return 0;
}
