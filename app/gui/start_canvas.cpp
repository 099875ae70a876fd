#include "app/gui/start_canvas.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>

namespace fiche {
namespace {

const QColor darkblue{0x00, 0x00, 0x8B};

QFont line_font() { return QFont(QStringLiteral("Times"), 11, QFont::Bold); }

}  // namespace

QString helpdesk_line() {
    return QStringLiteral("Bij vragen contacteer ") + QStringLiteral(FICHE_HELPDESK_NAME) + QLatin1Char(' ') +
           QStringLiteral(FICHE_HELPDESK_PHONE);
}

std::vector<CanvasLine> start_canvas_lines() {
    return {
        {{140, 150}, QStringLiteral("Fiche 281.50 Conversie Excel -> XML")},
        {{276, 180}, QStringLiteral("Stap 1: Maak je Excel input bestand op basis van Fiche28150_template.xlsx aan.")},
        {{242, 210}, QStringLiteral("Stap 2: Via knop 'Open Excel bestand', kies het aangemaakte bestand.")},
        // The step 3 and step 4 lines end in a blank, which shifts their ink a
        // little to the left of the centre.
        {{315, 240},
         QStringLiteral("Stap 3: Check van het excel bestand en indien ok, aanmaken XML en GEN_PRINT bestand ")},
        {{310, 270}, QStringLiteral("Stap 4: Maak het BOW bestand aan en Merge nadien GEN_PRINT volgens de handleiding ")},
        {{220, 310}, helpdesk_line()},
    };
}

StartCanvas::StartCanvas(QImage logo, QWidget* parent)
    : QWidget(parent), logo_(std::move(logo)), lines_(start_canvas_lines()) {
    setFixedSize(canvas_width, canvas_height);
    setFont(line_font());
}

void StartCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!logo_.isNull()) painter.drawImage(logo_corner, logo_);

    painter.setFont(font());
    painter.setPen(darkblue);
    const QFontMetrics metrics(font());
    for (const CanvasLine& line : lines_) {
        // The text's advance box, not its ink, is centred on the point, as a
        // canvas text item anchored at its centre would be.
        const int width = metrics.horizontalAdvance(line.text);
        const int height = metrics.height();
        const QRect box(line.centre.x() - width / 2, line.centre.y() - height / 2, width, height);
        painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, line.text);
    }
}

}  // namespace fiche
