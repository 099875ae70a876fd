#pragma once
// The JSON Lines declaration of the renewed platform as a DeclarationWriter:
// the workbook's cells go through the 2026 mapping (declaration/jsonl/) and
// the streaming JSONL writer. open() writes the contact and the declaring
// party, fiche() the beneficiary's resource line when it is new (the fiche
// lines themselves are kept aside by the streaming writer), close() the
// fiche lines and the deletions.
//
// A value the format cannot take, a duplicate key or a line that does not
// fit its schema is not written; the writer goes on to collect every such
// failure and close() then throws DeclarationRefused with all of them, so
// that the run reports them and writes nothing.

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "declaration/declaration_writer.h"
#include "declaration/jsonl/failure.h"

namespace fiche {

// The declaration cannot be written: every failure found, in the order found.
class DeclarationRefused : public std::runtime_error {
public:
    explicit DeclarationRefused(jsonl::Failures failures);
    const jsonl::Failures& failures() const { return failures_; }

private:
    jsonl::Failures failures_;
};

class JsonlDeclarationWriter final : public DeclarationWriter {
public:
    // `general` (with its deletion keys) must outlive the writer.
    explicit JsonlDeclarationWriter(const GeneralData& general);
    ~JsonlDeclarationWriter() override;

    void open(std::string& out) const override;
    std::int64_t fiche(std::string& out, const Line& line, std::int64_t row, std::int64_t volgnr,
                       const DebugLog& log) const override;
    void close(std::string& out, const LinePassFigures& figures) const override;
    void close_to(const std::function<void(std::string_view)>& out, const LinePassFigures& figures) const override;

private:
    struct State;
    const std::unique_ptr<State> state_;  // the streaming writer's state changes with every line
};

}  // namespace fiche
