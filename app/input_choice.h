#pragma once
// What the start window's open button (and the command line) checks about a
// chosen workbook before the run may start.

#include <string>

#include "platform/paths.h"  // file_extension, folder_of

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

// Empty and WrongExtension are judged on the name alone; TemplateMissing
// looks at the disk.
Choice judge_choice(const std::string& filename);

// "Het bestand 28150_GEN_PRINT.xlsx moet in dezelfde folder staan als het <filename> bestand"
std::string andere_lokatie_tekst(const std::string& filename);

}  // namespace fiche
