// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    Integrity levels 0 up to the system's highest, each shown with its name
    when the system gives one. A very large highest level is listed only up
    to a bound: a list of millions of entries helps nobody.
*/

#include "TovralQt5/ilevelcombobox.h"

#include "qorstandin.h"

#include <cstdlib>

using namespace TovralQt5;

namespace
{
const uint listedLevels = 4096;
}

class ILevelComboBox::Private
{
public:
    uint value = 0;
    bool updating = false;
};

ILevelComboBox::ILevelComboBox(QWidget *parent)
    : QComboBox(parent)
    , d(new Private)
{
    connect(this, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int index) {
        if (d->updating || index < 0 || uint(index) == d->value) {
            return;
        }
        d->value = uint(index);
        Q_EMIT valueChanged(d->value);
    });
    rebuild();
}

ILevelComboBox::~ILevelComboBox()
{
    delete d;
}

void ILevelComboBox::rebuild()
{
    const uint highest = std::min(qor_get_max_ilev(), listedLevels - 1);
    d->updating = true;
    clear();
    for (uint level = 0; level <= highest; ++level) {
        char *text = qor_ilev_get_text(level, 0);
        const QString name = text ? QString::fromUtf8(text) : QString();
        std::free(text);
        const QString number = QString::number(level);
        addItem(name.isEmpty() || name == number ? number : QStringLiteral("%1 - %2").arg(number, name), level);
    }
    d->updating = false;
    const uint old = d->value;
    d->value = uint(-1);
    setValue(old, false);
    if (d->value != old) {
        Q_EMIT valueChanged(d->value);
    }
}

// A level above the highest listed one selects the highest.
void ILevelComboBox::setValue(uint level, bool emitSignal)
{
    const uint target = std::min(level, uint(count() - 1));
    const bool changed = target != d->value;
    d->value = target;
    d->updating = true;
    setCurrentIndex(int(target));
    d->updating = false;
    if (changed && emitSignal) {
        Q_EMIT valueChanged(target);
    }
}

uint ILevelComboBox::value() const
{
    return d->value;
}
