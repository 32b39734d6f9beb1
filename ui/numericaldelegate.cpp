/*
 * Edits a numeric table cell with a buttonless spin box built from the range, decimals and
 * read-only flag given at construction. The view asks for an editor, fills it from the model's
 * edit role, sizes it to the cell and writes its value back.
 */
#include "ui/numericaldelegate.h"

#include <QDoubleSpinBox>

NumericalDelegate::NumericalDelegate(double min, double max, int decimals, bool readOnly, QObject *parent)
    : QStyledItemDelegate(parent), min(min), max(max), decimals(decimals), readOnly(readOnly)
{
}

QWidget *NumericalDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                         const QModelIndex &) const
{
    auto *editor = new QDoubleSpinBox(parent);
    editor->setDecimals(decimals);
    editor->setRange(min, max);
    editor->setButtonSymbols(QAbstractSpinBox::NoButtons);
    // A step of zero makes the arrow keys and the wheel leave the value unchanged, so only typing
    // edits it.
    editor->setSingleStep(0);
    editor->setStyleSheet(QStringLiteral(" margin: 2px; "));
    editor->setReadOnly(readOnly);
    // A value typed below the minimum (0.05 m/s) becomes the minimum rather
    // than silently returning to the previous value.
    editor->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    return editor;
}

void NumericalDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    static_cast<QDoubleSpinBox *>(editor)->setValue(index.model()->data(index, Qt::EditRole).toDouble());
}

void NumericalDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                     const QModelIndex &index) const
{
    auto *spin = static_cast<QDoubleSpinBox *>(editor);
    // Parses text still being typed, so a value the spin box has not yet committed is the one
    // written.
    spin->interpretText();
    model->setData(index, spin->value(), Qt::EditRole);
}

void NumericalDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                             const QModelIndex &) const
{
    editor->setGeometry(option.rect);
}
