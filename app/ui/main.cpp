/*
 * Holds the termination signals before constructing QApplication, then runs RunWinKyr.
 */
#include <QApplication>

#include "app/ui/terminationsignals.h"
#include "app/ui/winkyrapp.h"

int main(int argc, char* argv[]) {
    HoldTerminationSignals();
    QApplication app(argc, argv);
    return RunWinKyr(app);
}
