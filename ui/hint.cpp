/*
 * A popup that fades away. The constructor sets the start opacity and starts the timer with the
 * show interval. Every timeout then switches the timer to the short fade step and lowers the
 * opacity by 0.01, until the popup reaches zero and closes itself.
 */
#include "ui/hint.h"

#include "ui_hint.h"

#include <QTimer>

hint::hint(QWidget *parent) : QWidget(parent), ui(new Ui::hint), timer(new QTimer(this))
{
    ui->setupUi(this);
    setWindowTitle(tr("Form"));
    setWindowFlags(Qt::FramelessWindowHint | Qt::Dialog);
    setWindowOpacity(opacity);
    connect(timer, &QTimer::timeout, this, &hint::SoltSetAlpha);
    timer->setInterval(interval);
    timer->start();
}

hint::~hint()
{
    delete ui;
}

void hint::SetText(const QString &text)
{
    ui->lbText->setText(text);
}

QString hint::Text() const
{
    return ui->lbText->text();
}

void hint::SetInterval(int milliseconds)
{
    interval = milliseconds;
    timer->start(interval);
}

void hint::SoltSetAlpha()
{
    // After the first (long) interval the timer drives the fade in short steps.
    timer->start(kFadeStepMs);
    // Starting from 0.8, this takes about 80 steps of 5 ms, so the fade lasts roughly 0.4 s.
    opacity -= 0.01;
    if (opacity <= 0) {
        timer->stop();
        close();
    }
    setWindowOpacity(opacity);
}
