/*
 * Maps a form year's declaration format to a new writer; only the XML writer receives
 * v0011_aanmaakdatum.
 */
#include "declaration/declaration_writer.h"

#include "declaration/jsonl_declaration_writer.h"
#include "declaration/xml/xml_declaration.h"

namespace fiche {

std::unique_ptr<DeclarationWriter> make_declaration_writer(const FormYear& form, const GeneralData& general,
                                                           const std::string& v0011_aanmaakdatum) {
    switch (form.declaration_format) {
        case DeclarationFormat::belcotax_xml:
            return std::make_unique<XmlDeclarationWriter>(general, v0011_aanmaakdatum);
        case DeclarationFormat::json_lines:
            return std::make_unique<JsonlDeclarationWriter>(general);
    }
    // Reached only for a value without a case above. Leaving out a default label lets compilers
    // warn when a format is added.
    throw std::logic_error("geen schrijver voor dit aangifteformaat");
}

}  // namespace fiche
