#include "ui/mainwindow.h"

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent)
{
    setWindowTitle(tr("MainWindow"));
    resize(1280, 800);
}
