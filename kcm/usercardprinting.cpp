// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    The printed user card: a preview of what the form shows at this moment.
*/

#include "usermanagementmodule.h"
#include "ui_usermanagementmodule.h"

#include "formvalues.h"
#include "qorsecurity.h"
#include "usercard.h"

#include <KSqueezedTextLabel>

#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextDocument>
#include <QUrl>

namespace
{
const QSize cardPictureSize(256, 256);
}

void UserManagementModule::on_printUserCardButton_clicked()
{
    QPrinter printer(QPrinter::ScreenResolution);
    // Destroyed before the printer it draws on.
    QPrintPreviewDialog preview(&printer, this, Qt::Window);
    // The preview asks again for every repaint: the card follows the form.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, &UserManagementModule::printUserCard);
    preview.exec();
}

UserCardValues UserManagementModule::userCardValues() const
{
    UserCardValues values;
    values.hasPicture = !ui->userIconButton->icon().isNull();
    values.gecos = ui->gecosLineEdit->text();
    values.login = ui->userNameLineEdit->text();
    values.uid = ui->uidSpinBox->value();
    values.primaryGroup = ui->primaryGroupComboBox->currentText();
    values.home = ui->homePathLineEdit->text();
    values.shell = ui->shellLineEdit->text();
    values.groups = ui->groupsLabel->fullText();
    values.lastLogin = ui->lastLoginDescriptionLabel->text();
    values.status = ui->accountStatusLabel->text();
    // The features are asked again; a row the page dropped has nothing to print.
    if (tovral_mac_enabled() != 0 && ui->confidentialityDescriptionLabel) {
        values.levels = ui->confidentialityDescriptionLabel->fullText();
        values.categories = ui->categoriesDescriptionLabel->fullText();
    }
    if (qor_get_max_ilev() != 0 && ui->micDescriptionLabel) {
        values.integrity = ui->micDescriptionLabel->fullText();
    }
    if (ui->capabilitiesDescriptionLabel) {
        values.capabilities = ui->capabilitiesDescriptionLabel->fullText();
    }
    values.failedLogins = ui->failLogDescriptionLabel->fullText();
    values.kiosk = ui->kioskDescriptionLabel->fullText();
    return values;
}

void UserManagementModule::printUserCard(QPrinter *printer)
{
    const UserCardValues values = userCardValues();
    QTextDocument card;
    if (values.hasPicture) {
        card.addResource(QTextDocument::ImageResource,
                         QUrl(userCardPictureName),
                         ui->userIconButton->icon().pixmap(cardPictureSize, QIcon::Normal, QIcon::Off));
    }
    card.setHtml(userCardHtml(values));
    card.print(printer);
}
