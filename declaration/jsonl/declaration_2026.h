#pragma once
// What a 2026 declaration holds, as plain values: the parties, the
// beneficiaries and the fiches, already in the form the JSON lines take
// (amounts as exact cents, dates as YYYY-MM-DD, countries as INS codes,
// phone numbers international). An empty text means "not given" and is left
// out of the line; the schemas give every text field a minimum length of 1.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fiche::jsonl {

inline constexpr int income_year_2026 = 2026;
inline constexpr const char* belgium_ins_code = "150";

struct Address {
    std::string street;    // a.s
    std::string postcode;  // a.p
    std::string city;      // a.c
    std::string country;   // a.l, three-digit INS code

    friend bool operator==(const Address&, const Address&) = default;
};

struct Contact {
    std::string key;
    std::vector<std::string> first_names;  // fn, may be empty
    std::vector<std::string> last_names;   // ln, may be empty
    std::string email;
    std::string landline;  // p.l, "+..." or empty
    std::string mobile;    // p.m, "+..." or empty
    std::string language;  // l: nl, fr or de
};

// The declaring party: an organisation with an enterprise number.
struct Debtor {
    std::string key;
    std::string name;   // n.nl
    std::string cbein;  // i.cbein, 10 digits
    Address address;
};

struct GeneralData {
    Contact contact;
    Debtor debtor;
};

enum class BeneficiaryKind { natural_person, legal_person };

struct Beneficiary {
    BeneficiaryKind kind = BeneficiaryKind::natural_person;
    std::string key;
    std::string ssin;   // natural person: national number (i.ssin)
    std::string cbein;  // enterprise number (i.cbein)
    std::string tin;    // fiscal identification abroad (i.tin)
    std::string name;   // natural person: last name (ln); legal person: n.nl
    std::vector<std::string> first_names;  // natural person only (fn)
    std::string birth_date;  // natural person only, YYYY-MM-DD (bd)
    std::string birthplace;  // natural person only (bp)
    Address address;

    friend bool operator==(const Beneficiary&, const Beneficiary&) = default;
};

// The zones of one 281.50 fiche. 2064 is not here: the platform computes it.
struct FicheZones {
    std::string sequence;  // 2010
    std::optional<bool> nihil;  // 2031 "1" / "0"
    std::optional<std::int64_t> commissions;   // 2060, cents
    std::optional<std::int64_t> fees;          // 2061
    std::optional<std::int64_t> benefits;      // 2062
    std::optional<std::int64_t> costs;         // 2063
    std::optional<std::int64_t> paid;          // 2065
    std::optional<std::int64_t> sport;         // 2066
    std::optional<std::int64_t> trainers;      // 2067
    std::string comment;      // 2099
    std::string nature;       // 2103
    std::string profession;   // 2107
    bool correction = false;  // 2205 "3": cancels and replaces a fiche sent earlier
};

struct Fiche {
    std::int64_t row = 0;  // sheet row of the line
    std::string key;
    bool own_key = false;  // given in the key column rather than derived
    Beneficiary beneficiary;
    FicheZones zones;
};

struct Deletion {
    std::int64_t row = 0;  // row of the deletion sheet
    std::string key;
};

}  // namespace fiche::jsonl
