#pragma once

#include "mapengine/mapcontrol/wp_task.h"

#include <QStyledItemDelegate>

// The Task cell: a button that opens the payload task dialog of its row; the
// task the operator enters there is passed on with the row.
class ButtonDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The button owns its task dialog, made when the button is first clicked.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *, const QModelIndex &) const override {}
    void setModelData(QWidget *, QAbstractItemModel *, const QModelIndex &) const override {}

signals:
    void SignalWPTaskChange(int row, _WP_Task task);
};
