// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
#include "formrows.h"

#include <QFormLayout>
#include <QWidget>

namespace
{
void setFieldVisible(QLayout *layout, bool visible)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (QWidget *widget = item->widget()) {
            widget->setVisible(visible);
        } else if (QLayout *inner = item->layout()) {
            setFieldVisible(inner, visible);
        }
    }
}

int rowOfField(QFormLayout *form, QLayout *field)
{
    int row = -1;
    QFormLayout::ItemRole role;
    form->getLayoutPosition(field, &row, &role);
    return row;
}
}

// The mark is the label's own hidden flag rather than isVisible(): the page
// takes rows out and puts them back before it is first shown, when no widget
// is visible yet.
void hideFormRow(QFormLayout *form, QLayout *field)
{
    if (!form || !field) {
        return;
    }
    QWidget *label = form->labelForField(field);
    if (!label || label->isHidden()) {
        return;
    }
    const int row = rowOfField(form, field);
    if (row < 0) {
        return;
    }
    setFieldVisible(field, false);
    label->hide();
    const QFormLayout::TakeRowResult taken = form->takeRow(row);
    // Only the wrapper item of the label; the label widget stays with its parent.
    delete taken.labelItem;
    // Keep the field layout owned while it is out, so that it goes with the
    // form if it is never put back.
    field->setParent(form);
}

void showFormRow(QFormLayout *form, QWidget *label, QLayout *field, int row)
{
    if (!form || !label || !field || !label->isHidden()) {
        return;
    }
    if (rowOfField(form, field) < 0) {
        // A layout that has a parent cannot be added to another one.
        if (field->parent() == form) {
            field->setParent(nullptr);
        }
        form->insertRow(row, label, field);
    }
    setFieldVisible(field, true);
    label->show();
}
