/*
 * Each click becomes SignalClicked with the box's fixed variable number, so one slot serves every
 * box.
 */
#include "flightdata/vekcheckbox.h"

VekCheckBox::VekCheckBox(const QString &text, quint8 id, QWidget *parent) : QCheckBox(text, parent), id(id)
{
    connect(this, &QCheckBox::clicked, this, &VekCheckBox::SlotClicked);
}

void VekCheckBox::SlotClicked(bool checked)
{
    emit SignalClicked(checked, id);
}
