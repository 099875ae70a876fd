#include "app/gui/start_window_main.h"

#include <QApplication>
#include <memory>

#include "app/conversion_run.h"
#include "app/exit_status.h"
#include "app/gui/file_chooser.h"
#include "app/gui/qt_run_progress.h"
#include "app/gui/qt_user_dialogs.h"
#include "app/gui/start_window.h"

namespace fiche {

int run_start_window(int argc, char** argv) {
    QApplication application(argc, argv);
    // The loop ends when the start window says so, not when the last visible
    // window closes: the run's boxes come and go without any window behind them.
    QApplication::setQuitOnLastWindowClosed(false);

    QtUserDialogs dialogs;
    QtFileChooser chooser;
    StartWindowResult result;
    {
        StartWindow window(chooser, dialogs);
        dialogs.attach_to(&window);
        QObject::connect(&window, &StartWindow::finished, &application, &QCoreApplication::quit,
                         Qt::QueuedConnection);
        window.show();
        QApplication::exec();
        result = window.result();
    }  // the start window is gone before the run shows its first box

    if (result.outcome != WindowOutcome::Chosen) return to_int(ExitStatus::Converted);

    // A cancelled run ends the process quietly, every earlier file as it was.
    QtRunProgress progress;
    return to_int(run_conversion(conversion_request(result), dialogs, result.log, progress));
}

ConversionRequest conversion_request(const StartWindowResult& result) {
    ConversionRequest request;
    request.filename = result.filename;
    request.loglevel = result.loglevel;
    request.income_year = result.income_year;
    return request;
}

}  // namespace fiche
