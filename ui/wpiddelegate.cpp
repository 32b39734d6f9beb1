/*
 * Edits a waypoint's attribute cell with a combo box whose items carry the attribute codes: the
 * item matching the cell's edit-role value is selected, and the chosen item's code is written
 * back.
 */
#include "ui/wpiddelegate.h"

#include "mission/missionwaypoint.h"

#include <QComboBox>

QWidget *WPIDDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *editor = new QComboBox(parent);
    editor->addItem(tr("wpNormal"), MissionWaypoint::kNormal);
    editor->addItem(tr("wpHover"), MissionWaypoint::kHover);
    editor->addItem(tr("wpLand"), MissionWaypoint::kLand);
    return editor;
}

void WPIDDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *combo = static_cast<QComboBox *>(editor);
    // An unmatched value gives findData -1, which leaves no item selected.
    combo->setCurrentIndex(combo->findData(index.model()->data(index, Qt::EditRole).toInt()));
}

void WPIDDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    model->setData(index, static_cast<QComboBox *>(editor)->currentData().toInt(), Qt::EditRole);
}
