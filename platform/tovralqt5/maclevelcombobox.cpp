// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    The level list holds every configured level; the ones outside the bounds
    are disabled and hidden, and the current value is kept inside the bounds
    whatever selects it (keyboard, mouse, the view or setCurrentIndex). When a
    bound pushes the current value out, the value moves to the bound and
    valueChanged is emitted, so that a partner widget bound to it follows.
    When a new bound crosses the other one, the newer bound wins and the older
    one is moved to it.
*/

#include "TovralQt5/maclevelcombobox.h"

#include "qorstandin.h"

#include <QAbstractItemView>
#include <QListView>
#include <QStandardItemModel>

#include <cstdlib>

using namespace TovralQt5;

class MacLevelComboBox::Private
{
public:
    int minimum = 0;
    int maximum = 255;
    int value = 0;
    bool updating = false;

    int highest(const MacLevelComboBox *box) const
    {
        return box->count() - 1;
    }
    int lowestAllowed() const
    {
        return minimum;
    }
    int highestAllowed(const MacLevelComboBox *box) const
    {
        return std::max(minimum, std::min(maximum, highest(box)));
    }
    int clamp(const MacLevelComboBox *box, int level) const
    {
        return std::max(lowestAllowed(), std::min(level, highestAllowed(box)));
    }
};

static void applyBounds(MacLevelComboBox *box, int low, int high)
{
    auto *model = qobject_cast<QStandardItemModel *>(box->model());
    auto *list = qobject_cast<QListView *>(box->view());
    for (int row = 0; row < box->count(); ++row) {
        const bool allowed = row >= low && row <= high;
        if (model) {
            if (QStandardItem *item = model->item(row)) {
                item->setEnabled(allowed);
            }
        }
        if (list) {
            list->setRowHidden(row, !allowed);
        }
    }
}

MacLevelComboBox::MacLevelComboBox(QWidget *parent)
    : QComboBox(parent)
    , d(new Private)
{
    connect(this, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int index) {
        if (d->updating || index < 0) {
            return;
        }
        const int level = d->clamp(this, index);
        const bool changed = level != d->value;
        d->value = level;
        if (level != index) {
            d->updating = true;
            setCurrentIndex(level);
            d->updating = false;
        }
        if (changed) {
            Q_EMIT valueChanged(static_cast<uchar>(level));
        }
    });
    rebuild();
}

MacLevelComboBox::~MacLevelComboBox()
{
    delete d;
}

void MacLevelComboBox::rebuild()
{
    const int highest = qor_standin_max_level();
    d->updating = true;
    clear();
    for (int level = 0; level <= highest; ++level) {
        char *text = qor_lev_get_text(static_cast<unsigned char>(level), 0);
        addItem(text ? QString::fromUtf8(text) : QString::number(level), level);
        std::free(text);
    }
    d->updating = false;
    // The levels may be fewer now: the value and the bounds follow.
    const int old = d->value;
    d->minimum = std::min(d->minimum, highest);
    applyBounds(this, d->lowestAllowed(), d->highestAllowed(this));
    d->value = -1;
    setValue(static_cast<uchar>(old), false);
    if (d->value != old) {
        Q_EMIT valueChanged(static_cast<uchar>(d->value));
    }
}

void MacLevelComboBox::setValue(uchar level, bool emitSignal)
{
    const int target = d->clamp(this, level);
    const bool changed = target != d->value;
    d->value = target;
    d->updating = true;
    setCurrentIndex(target);
    d->updating = false;
    if (changed && emitSignal) {
        Q_EMIT valueChanged(static_cast<uchar>(target));
    }
}

uchar MacLevelComboBox::value() const
{
    return static_cast<uchar>(d->value);
}

void MacLevelComboBox::setMinimumValue(uchar minimum)
{
    d->minimum = std::min<int>(minimum, d->highest(this));
    d->maximum = std::max(d->maximum, d->minimum);
    applyBounds(this, d->lowestAllowed(), d->highestAllowed(this));
    if (d->value < d->minimum) {
        setValue(static_cast<uchar>(d->minimum), true);
    }
}

void MacLevelComboBox::setMaximumValue(uchar maximum)
{
    d->maximum = maximum;
    d->minimum = std::min(d->minimum, d->maximum);
    applyBounds(this, d->lowestAllowed(), d->highestAllowed(this));
    if (d->value > d->highestAllowed(this)) {
        setValue(static_cast<uchar>(d->highestAllowed(this)), true);
    }
}
