#include "ui/buttondelegate.h"

#include "ui/vekwptask.h"

#include <QPushButton>

QWidget *ButtonDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                      const QModelIndex &index) const
{
    auto *button = new QPushButton(tr("Task"), parent);
    button->setStyleSheet(QStringLiteral(" margin: 2px;"));
    // The row's task dialog is made on the first click: the table opens a
    // button in every row, and a dialog of a dozen widgets for each of them
    // would make a long route's table slow to appear.
    const int row = index.row();
    connect(button, &QPushButton::clicked, this, [this, button, row] {
        auto *dialog = button->findChild<VekWPTask *>();
        if (!dialog) {
            dialog = new VekWPTask(row, button);
            connect(dialog, &VekWPTask::SignalWPTaskChange, this, &ButtonDelegate::SignalWPTaskChange);
        }
        dialog->show();
    });
    return button;
}
