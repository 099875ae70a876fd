/*
 * Turns the dialog calls of a run into plain data that a test can compare afterwards. Calls that
 * show text add a ShownBox to one shared list, so boxes of different kinds keep their relative
 * order, while pauses are only counted. The richer calls first go through the plainer ones and
 * then add their extra: a note to the box just pushed, a marked workbook or summary lines to a
 * field of their own.
 */
#pragma once
// Answers every message box at once and remembers what was shown, in order.

#include <string>
#include <vector>

#include "app/user_dialogs.h"

namespace fiche::test {

struct ShownBox {
    std::string kind;  // "information", "error", "final"
    std::string title;
    std::string text;
    bool operator==(const ShownBox&) const = default;
};

class RecordingDialogs final : public UserDialogs {
public:
    void information(std::string_view title, std::string_view text) override {
        boxes.push_back({"information", std::string(title), std::string(text)});
    }
    void error(std::string_view title, std::string_view text) override {
        boxes.push_back({"error", std::string(title), std::string(text)});
    }
    void pause_after_error() override { ++pauses; }
    void final_message(std::string_view title, std::string_view xml_file, std::string_view print_file) override {
        boxes.push_back({"final", std::string(title), std::string(xml_file) + "\n\n" + std::string(print_file)});
    }
    void final_message(std::string_view title, std::string_view xml_file, std::string_view print_file,
                       std::string_view note) override {
        final_message(title, xml_file, print_file);
        // The call above has just pushed its box, so back() is that one. Files a.xml and b.xlsx
        // with note n give "a.xml\n\nb.xlsx\n\nn"; an empty note leaves no trailing separator.
        if (!note.empty()) boxes.back().text += "\n\n" + std::string(note);
    }

    // The error box, its marked workbook remembered besides.
    void error_with_marked_workbook(std::string_view title, std::string_view text,
                                    const std::string& marked_workbook) override {
        error(title, text);
        marked_workbooks.push_back(marked_workbook);
    }
    void final_message_with_summary(std::string_view title, std::string_view xml_file, std::string_view print_file,
                                    std::string_view note, const std::vector<std::string>& lines) override {
        final_message(title, xml_file, print_file, note);
        summary = lines;
    }
    // Adds no box and replaces earlier lines, also those set by final_message_with_summary.
    void check_summary(const std::vector<std::string>& lines) override { summary = lines; }

    std::vector<std::string> titles() const {
        std::vector<std::string> out;
        for (const auto& b : boxes) out.push_back(b.title);
        return out;
    }

    std::vector<ShownBox> boxes;
    int pauses = 0;
    std::vector<std::string> marked_workbooks;  // offered with an error box
    std::vector<std::string> summary;           // of the last clean run
};

}  // namespace fiche::test
