#pragma once
// How the start window asks for the input workbook. The window only sees this
// interface, so tests answer with a scripted path instead of a dialog.

#include <QStringList>
#include <string>

class QWidget;

namespace fiche {

inline constexpr const char* kies_bestand_titel = "Kies bestand";
inline constexpr const char* kies_bestand_map = "/";

// The filters in the order the open dialog lists them; the first is shown first.
QStringList workbook_name_filters();

class FileChooser {
public:
    virtual ~FileChooser() = default;

    // The chosen path as the dialog returns it; empty when cancelled.
    virtual std::string choose_workbook(QWidget* parent) = 0;
};

// The modal open dialog, starting at the root folder each time.
class QtFileChooser final : public FileChooser {
public:
    std::string choose_workbook(QWidget* parent) override;
};

}  // namespace fiche
