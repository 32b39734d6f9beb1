#pragma once

#include <QWidget>

class QTimer;

namespace Ui {
class hint;
}

// The fading message popup: shows a text at 80 % opacity for two seconds, then
// fades out in 5 ms steps and closes itself. It stays allocated when closed;
// the owner deletes it before showing the next one.
class hint : public QWidget
{
    Q_OBJECT

public:
    explicit hint(QWidget *parent = nullptr);
    ~hint() override;

    void SetText(const QString &text);
    QString Text() const;
    // Changes the time the popup stays before fading (milliseconds).
    void SetInterval(int milliseconds);
    double Opacity() const { return opacity; }

private slots:
    void SoltSetAlpha();

private:
    static constexpr double kStartOpacity = 0.8;
    static constexpr int kShowMs = 2000;
    static constexpr int kFadeStepMs = 5;

    Ui::hint *ui;
    double opacity = kStartOpacity;
    int interval = kShowMs;
    QTimer *timer;
};
