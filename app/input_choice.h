#pragma once
// What the start window's open button (and the command line) checks about a
// chosen workbook before the run may start.

#include <string>

namespace fiche {

inline constexpr const char* lege_bestandsnaam_titel = "Lege bestandsnaam";
inline constexpr const char* lege_bestandsnaam_tekst = "Geen excel bestand gekozen";
inline constexpr const char* verkeerd_bestand_titel = "Verkeerd bestand";
inline constexpr const char* verkeerd_bestand_tekst = "Geen .xlsx of .xls bestand gekozen";
inline constexpr const char* andere_lokatie_titel = "Programma stopt wegens verschillende bestandslokatie";

enum class Choice {
    Empty,            // nothing chosen
    WrongExtension,   // neither ".xlsx" nor ".xls", letter case included
    TemplateMissing,  // no 28150_GEN_PRINT.xlsx beside the workbook
    Usable,
};

// The extension of the file name: from its last dot on, dot included; empty
// when the name has no dot.
std::string file_extension(const std::string& filename);

// The folder part of a chosen path, without a trailing separator (the root
// keeps its one).
std::string folder_of(const std::string& filename);

// Empty and WrongExtension are judged on the name alone; TemplateMissing
// looks at the disk.
Choice judge_choice(const std::string& filename);

// "Het bestand 28150_GEN_PRINT.xlsx moet in dezelfde folder staan als het <filename> bestand"
std::string andere_lokatie_tekst(const std::string& filename);

}  // namespace fiche
