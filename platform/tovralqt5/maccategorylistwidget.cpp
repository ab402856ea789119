// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    One checkable item per configured category, in bit order; each item keeps
    its bit in Qt::UserRole. Every change of the ticks is reported once the
    ticks settle: one signal per setValue, one per item the user or the caller
    ticks or unticks.
*/

#include "TovralQt5/maccategorylistwidget.h"

#include "qorstandin.h"

#include <cstdlib>

using namespace TovralQt5;

class MacCategoryListWidget::Private
{
public:
    ulong reported = 0;
    bool updating = false;
};

MacCategoryListWidget::MacCategoryListWidget(QWidget *parent)
    : QListWidget(parent)
    , d(new Private)
{
    connect(this, &QListWidget::itemChanged, this, [this]() {
        if (d->updating) {
            return;
        }
        const ulong current = value();
        if (current != d->reported) {
            d->reported = current;
            Q_EMIT valueChanged(current);
        }
    });
    rebuild();
}

MacCategoryListWidget::~MacCategoryListWidget()
{
    delete d;
}

void MacCategoryListWidget::rebuild()
{
    const ulong checked = value();
    const mac_cat_t categories = qor_standin_category_mask();
    d->updating = true;
    clear();
    for (int bit = 0; bit < 64; ++bit) {
        const mac_cat_t mask = mac_cat_t(1) << bit;
        if (!(categories & mask)) {
            continue;
        }
        char *text = qor_cat_get_text(mask, 0);
        auto *entry = new QListWidgetItem(text ? QString::fromUtf8(text) : QString::number(bit), this);
        std::free(text);
        entry->setData(Qt::UserRole, bit);
        entry->setFlags((entry->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
        entry->setCheckState((checked & mask) ? Qt::Checked : Qt::Unchecked);
    }
    d->updating = false;
    const ulong current = value();
    if (current != d->reported) {
        d->reported = current;
        Q_EMIT valueChanged(current);
    }
}

// Bits without a configured category are dropped: there is no item to show them.
void MacCategoryListWidget::setValue(ulong categories)
{
    d->updating = true;
    for (int row = 0; row < count(); ++row) {
        QListWidgetItem *entry = item(row);
        const ulong mask = 1UL << entry->data(Qt::UserRole).toInt();
        entry->setCheckState((categories & mask) ? Qt::Checked : Qt::Unchecked);
    }
    d->updating = false;
    const ulong current = value();
    if (current != d->reported) {
        d->reported = current;
        Q_EMIT valueChanged(current);
    }
}

ulong MacCategoryListWidget::value() const
{
    ulong mask = 0;
    for (int row = 0; row < count(); ++row) {
        const QListWidgetItem *entry = item(row);
        if (entry->checkState() == Qt::Checked) {
            mask |= 1UL << entry->data(Qt::UserRole).toInt();
        }
    }
    return mask;
}
