// The cost of one 2026 line in isolation, on one thread: writing its text,
// storing it flat, and judging it against its schema with valijson (over the
// flat lines, and over prebuilt nlohmann objects as before). N fiches, each
// with its own beneficiary (six persons to one organisation), with the
// members the bench workbooks' lines have.
// Usage: bench_schema_check [N]   (N defaults to 100000)

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "declaration/jsonl/flat_fiche_lines.h"
#include "declaration/jsonl/json_lines.h"
#include "declaration/jsonl/plain_lines.h"
#include "declaration/jsonl/schema_check.h"

namespace {

using namespace fiche::jsonl;

Fiche sample_fiche(int i) {
    Fiche f;
    f.row = i + 5;
    Beneficiary& b = f.beneficiary;
    const std::string number = std::to_string(1000000 + i);
    if (i % 7 == 6) {
        b.kind = BeneficiaryKind::legal_person;
        b.cbein = "0" + number + "00";
        b.name = "Bouwbedrijf Janssens en Zonen " + number;
        b.key = "0412345678-2026-verkrijger-kbo" + b.cbein;
    } else {
        const std::string serial = std::to_string(100 + i % 900);
        b.ssin = "850731" + serial + "15";  // a valid national number; beneficiaries need not differ here
        b.name = "Janssens";
        b.first_names = {"Jan"};
        b.key = "0412345678-2026-verkrijger-nn" + b.ssin + "-" + number;
    }
    b.address = Address{"Kerkstraat " + std::to_string(i % 300 + 1), "9000", "Gent", "150"};
    f.key = "0412345678-2026-28150-" + b.key.substr(26) + "-1";
    f.zones.sequence = std::to_string(i + 1);
    f.zones.commissions = 15650 + i;
    if (i % 2 == 0) f.zones.costs = 17950;
    f.zones.paid = *f.zones.commissions + f.zones.costs.value_or(0);
    return f;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void report(const char* what, double seconds, int lines) {
    std::printf("%-44s %8.3f s  %6.2f us/line\n", what, seconds, seconds * 1e6 / lines);
}

}  // namespace

int main(int argc, char** argv) {
    const int n = argc > 1 ? std::atoi(argv[1]) : 100000;
    if (n <= 0) {
        std::fprintf(stderr, "usage: bench_schema_check [N]\n");
        return 2;
    }
    std::vector<Fiche> fiches;
    fiches.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) fiches.push_back(sample_fiche(i));
    const int lines = 2 * n;  // a fiche line and a beneficiary line each
    SchemaSet schemas;
    std::size_t refused = 0;
    std::size_t bytes = 0;

    auto start = std::chrono::steady_clock::now();
    std::string text;
    for (const Fiche& f : fiches) {
        text.clear();
        append_fiche_line(text, f, "c", "d");
        append_beneficiary_line(text, f.beneficiary);
        bytes += text.size();
    }
    report("text of the lines", seconds_since(start), lines);

    // Stored in batches of 256 fiches whose buffers are reused, as the check's.
    start = std::chrono::steady_clock::now();
    FlatLines batch;
    for (int i = 0; i < n; ++i) {
        if (i % 256 == 0) batch.clear();
        add_fiche_line(batch, fiches[static_cast<std::size_t>(i)], "c", "d");
        add_beneficiary_line(batch, fiches[static_cast<std::size_t>(i)].beneficiary);
    }
    report("flat lines stored", seconds_since(start), lines);

    FlatLines all;
    std::vector<std::uint32_t> roots;
    for (const Fiche& f : fiches) {
        roots.push_back(add_fiche_line(all, f, "c", "d"));
        roots.push_back(add_beneficiary_line(all, f.beneficiary));
    }
    start = std::chrono::steady_clock::now();
    for (const std::uint32_t root : roots) refused += schemas.problems(FlatLine{&all, root}).empty() ? 0 : 1;
    report("flat lines judged by valijson", seconds_since(start), lines);

    std::vector<nlohmann::json> objects;
    start = std::chrono::steady_clock::now();
    for (const Fiche& f : fiches) {
        objects.push_back(fiche_object(f, "c", "d"));
        objects.push_back(beneficiary_object(f.beneficiary));
    }
    report("nlohmann objects built", seconds_since(start), lines);
    start = std::chrono::steady_clock::now();
    for (const nlohmann::json& object : objects) refused += schemas.problems(object).empty() ? 0 : 1;
    report("nlohmann objects judged by valijson", seconds_since(start), lines);
    start = std::chrono::steady_clock::now();
    objects.clear();
    report("nlohmann objects freed", seconds_since(start), lines);

    std::printf("%d lines, %zu bytes of text, %zu refused (0 expected)\n", lines, bytes, refused);
    return refused == 0 ? 0 : 1;
}
