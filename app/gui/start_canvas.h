#pragma once
// The drawing at the top of the start window: the logo and the six lines that
// explain the four steps and name the help desk.

#include <QImage>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <vector>

namespace fiche {

inline constexpr int canvas_width = 660;
inline constexpr int canvas_height = 350;
inline constexpr QPoint logo_corner{10, 10};

struct CanvasLine {
    QPoint centre;  // the line's text is centred on this point
    QString text;
};

// "Bij vragen contacteer " + the help desk's name and telephone number.
QString helpdesk_line();

// The six lines in drawing order.
std::vector<CanvasLine> start_canvas_lines();

class StartCanvas final : public QWidget {
    Q_OBJECT
public:
    // A null logo leaves its corner empty.
    explicit StartCanvas(QImage logo, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage logo_;
    std::vector<CanvasLine> lines_;
};

}  // namespace fiche
