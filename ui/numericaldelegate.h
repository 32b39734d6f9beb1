#pragma once

#include <QStyledItemDelegate>

// A numeric cell of the waypoint table: a spin box without buttons limited to
// the column's range and precision. A typed value outside the range is
// refused while typing, or brought to the nearest limit when editing ends.
class NumericalDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    NumericalDelegate(double min, double max, int decimals, bool readOnly, QObject *parent = nullptr);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

private:
    double min;
    double max;
    int decimals;
    bool readOnly;
};
