#include "ui/buttondelegate.h"

#include "ui/vekwptask.h"

#include <QPushButton>

QWidget *ButtonDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                      const QModelIndex &index) const
{
    auto *button = new QPushButton(tr("Task"), parent);
    button->setStyleSheet(QStringLiteral(" margin: 2px;"));
    auto *dialog = new VekWPTask(index.row(), button);
    connect(button, &QPushButton::clicked, dialog, &QWidget::show);
    connect(dialog, &VekWPTask::SignalWPTaskChange, this, &ButtonDelegate::SignalWPTaskChange);
    return button;
}
