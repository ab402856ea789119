// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    Take a row out of a form layout and put it back, keeping its widgets and
    field layout for later. Whether the row's label is hidden marks whether
    the row is out, so each helper called twice acts once.
*/

#pragma once

class QFormLayout;
class QLayout;
class QWidget;

void hideFormRow(QFormLayout *form, QLayout *field);
void showFormRow(QFormLayout *form, QWidget *label, QLayout *field, int row);
