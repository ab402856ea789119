// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    Editor of an account's capabilities; see capabilitiesdialog.h.
*/

#include "capabilitiesdialog.h"
#include "capabilitiesmodel.h"
#include "ui_capabilitiesdialog.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QTreeView>

#include <qorsecurity.h>

namespace
{
// Both columns size to their contents, so long capability names stay readable without resizing by
// hand.
void setUpView(QTreeView *view, CapabilitiesModel *model)
{
    view->setModel(model);
    view->header()->setSectionResizeMode(CapabilitiesModel::NameColumn, QHeaderView::ResizeToContents);
    view->header()->setSectionResizeMode(CapabilitiesModel::DigitColumn, QHeaderView::ResizeToContents);
}

void showMask(const CapabilitiesModel *model, QLabel *label, QCheckBox *masterBox)
{
    // The mask is shown in hexadecimal without padding: capabilities 0 and 5 selected give 0x21,
    // and none gives 0x0.
    label->setText(QStringLiteral("<b>0x%1</b>").arg(model->selectedMask(), 0, 16));
    const int selected = model->selectedCapabilities().size();
    // The master box follows the count of selected rows: none gives unchecked, every row gives
    // checked, and anything in between gives partial; rowCount counts only listed rows, so in
    // strict mode "every row" means the rows actually shown.
    if (selected == 0) {
        masterBox->setCheckState(Qt::Unchecked);
    } else if (selected == model->rowCount()) {
        masterBox->setCheckState(Qt::Checked);
    } else {
        masterBox->setCheckState(Qt::PartiallyChecked);
    }
}
}

CapabilitiesDialog::CapabilitiesDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::CapabilitiesDialog)
{
    ui->setupUi(this);

    m_linuxModel = new CapabilitiesModel(false, this);
    setUpView(ui->linuxCapsTreeView, m_linuxModel);
    // Each model's selectedMaskChanged refreshes its own label and master box, so a change from
    // setMasks, a row click, selectAll or deselectAll shows at once.
    connect(m_linuxModel, &CapabilitiesModel::selectedMaskChanged, this, &CapabilitiesDialog::updateLinuxMask);

    m_tovralModel = new CapabilitiesModel(true, this);
    setUpView(ui->tovralCapsTreeView, m_tovralModel);
    connect(m_tovralModel, &CapabilitiesModel::selectedMaskChanged, this, &CapabilitiesDialog::updateTovralMask);

    ui->linuxCapsTreeView->sortByColumn(CapabilitiesModel::NameColumn, Qt::AscendingOrder);
    ui->tovralCapsTreeView->sortByColumn(CapabilitiesModel::NameColumn, Qt::AscendingOrder);

    // These are called directly because no mask change has been signalled yet; the labels start at
    // 0x0 with unchecked master boxes until setMasks runs.
    updateLinuxMask();
    updateTovralMask();

    // The vendor mask still passes through its model while the list is hidden.
    ui->tovralGroupBox->setVisible(tovral_enabled() != 0);
}

CapabilitiesDialog::~CapabilitiesDialog()
{
    delete ui;
}

void CapabilitiesDialog::setMasks(quint64 linuxMask, quint32 tovralMask)
{
    // Both selections are replaced outright, and bits that have no row are dropped by the model,
    // so reading a mask back can differ from the value that was set.
    m_linuxModel->setSelectedMask(linuxMask);
    m_tovralModel->setSelectedMask(tovralMask);
}

quint64 CapabilitiesDialog::linuxMask() const
{
    return m_linuxModel->selectedMask();
}

quint32 CapabilitiesDialog::tovralMask() const
{
    // The vendor numbers stop at 20, so the 64-bit mask fits in 32 bits.
    return static_cast<quint32>(m_tovralModel->selectedMask());
}

void CapabilitiesDialog::updateLinuxMask()
{
    showMask(m_linuxModel, ui->linuxCapsLabel, ui->linuxCapsCheckBox);
}

void CapabilitiesDialog::updateTovralMask()
{
    showMask(m_tovralModel, ui->tovralCapsLabel, ui->tovralCapsCheckBox);
}

// The model reports the new mask, which also settles the master box.
void CapabilitiesDialog::on_linuxCapsCheckBox_clicked(bool checked)
{
    if (checked) {
        m_linuxModel->selectAll();
    } else {
        m_linuxModel->deselectAll();
    }
}

void CapabilitiesDialog::on_tovralCapsCheckBox_clicked(bool checked)
{
    if (checked) {
        m_tovralModel->selectAll();
    } else {
        m_tovralModel->deselectAll();
    }
}
