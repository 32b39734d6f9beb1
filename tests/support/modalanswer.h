#pragma once

#include <QMessageBox>
#include <QString>

// Answers the next modal box: waits for the active modal widget, checks that
// its text contains `expectedText`, and presses `button`. Call it before the
// code that opens the box; it acts from the event loop. `seenText` receives
// the box's text (empty when no box appeared within the time limit).
void AnswerNextModal(const QString &expectedText, QMessageBox::StandardButton button, QString *seenText,
                     int timeoutMs = 5000);
