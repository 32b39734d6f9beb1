#include "tests/support/modalanswer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

namespace {

// Polls the event loop for the modal box, answers it once, then deletes itself.
class ModalAnswerer : public QObject
{
public:
    ModalAnswerer(const QString &expected, QMessageBox::StandardButton button, QString *seen, int timeoutMs)
        : expected(expected), button(button), seen(seen), timeoutMs(timeoutMs)
    {
        clock.start();
        connect(&timer, &QTimer::timeout, this, [this] { poll(); });
        timer.start(20);
    }

private:
    void poll()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (box) {
            *seen = box->text();
            QAbstractButton *target = box->button(button);
            // A box with other text is refused, so the test sees the wrong text
            // instead of hanging on a box nobody answers.
            if (box->text().contains(expected) && target)
                target->click();
            else
                box->reject();
        } else if (clock.elapsed() < timeoutMs) {
            return;
        }
        timer.stop();
        deleteLater();
    }

    QString expected;
    QMessageBox::StandardButton button;
    QString *seen;
    int timeoutMs;
    QElapsedTimer clock;
    QTimer timer;
};

} // namespace

void AnswerNextModal(const QString &expectedText, QMessageBox::StandardButton button, QString *seenText,
                     int timeoutMs)
{
    seenText->clear();
    new ModalAnswerer(expectedText, button, seenText, timeoutMs);
}
