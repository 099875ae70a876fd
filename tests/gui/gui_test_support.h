#pragma once
// Stand-ins for the user: a chooser that answers with scripted paths, a
// recorder of message boxes, and a helper that closes the next modal dialog.

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/gui/file_chooser.h"
#include "app/user_dialogs.h"
#include "tests/support/recording_dialogs.h"

namespace fiche::test {

class ScriptedChooser final : public FileChooser {
public:
    explicit ScriptedChooser(std::deque<std::string> answers = {}) : answers_(std::move(answers)) {}

    std::string choose_workbook(QWidget*) override {
        ++times_asked;
        if (answers_.empty()) return {};
        std::string answer = std::move(answers_.front());
        answers_.pop_front();
        return answer;
    }

    int times_asked = 0;

private:
    std::deque<std::string> answers_;
};


// Waits on the event loop for the next modal widget, hands it to `answer`
// (which must close it), and stops looking when it goes out of scope.
class ModalAnswerer {
public:
    explicit ModalAnswerer(std::function<void(QWidget*)> answer) : answer_(std::move(answer)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal) return;
            timer_.stop();
            answered = true;
            answer_(modal);
        });
        timer_.start(5);
    }

    bool answered = false;

private:
    std::function<void(QWidget*)> answer_;
    QTimer timer_;
};

inline std::set<std::string> names_in(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

}  // namespace fiche::test
