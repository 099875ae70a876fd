/*
 * Asks for the workbook in Qt's own open dialog.
 */
#include "app/gui/file_chooser.h"

#include <QFileDialog>

namespace fiche {

QStringList workbook_name_filters() {
    return {QStringLiteral("xlsx bestanden (*.xlsx)"), QStringLiteral("alle bestanden (*.*)")};
}

std::string QtFileChooser::choose_workbook(QWidget* parent) {
    // Qt takes the filters as one string, parted by ";;".
    const QString chosen =
        QFileDialog::getOpenFileName(parent, QString::fromUtf8(kies_bestand_titel), QString::fromUtf8(kies_bestand_map),
                                     workbook_name_filters().join(QStringLiteral(";;")));
    // A cancelled dialog gives a null QString, which becomes an empty string.
    return chosen.toStdString();
}

}  // namespace fiche
