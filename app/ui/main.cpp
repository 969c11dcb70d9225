#include <QApplication>

#include "app/ui/winkyrapp.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    return RunWinKyr(app);
}
