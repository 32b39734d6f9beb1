#pragma once

#include <QCheckBox>

// The check box of one chart variable: every click reports the new state
// together with the variable's number.
class VekCheckBox : public QCheckBox
{
    Q_OBJECT

public:
    VekCheckBox(const QString &text, quint8 id, QWidget *parent = nullptr);
    quint8 Id() const { return id; }

signals:
    void SignalClicked(bool checked, quint8 id);

public slots:
    void SlotClicked(bool checked);

private:
    quint8 id;
};
