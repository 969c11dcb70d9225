#include <QApplication>

#include "app/winkyrapp.h"
#include "common/cformat.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    common::KeepCNumericLocale();
    return RunWinKyr(app);
}
