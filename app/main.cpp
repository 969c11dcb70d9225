#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QMainWindow frame;
    frame.setWindowTitle(QStringLiteral("WinKYR 7.5  - May 2019"));
    frame.setCentralWidget(new QMdiArea(&frame));
    frame.showMaximized();
    return app.exec();
}
