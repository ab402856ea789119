// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    The editors of the account's parameters: each dialog gets the current
    values and, when accepted, gives them back to the page. Nothing reaches
    the system before the next save.
*/

#include "usermanagementmodule.h"
#include "ui_usermanagementmodule.h"

#include "capabilitiesdialog.h"
#include "formvalues.h"
#include "gecosdialog.h"
#include "locksettingsdialog.h"
#include "maccategorydialog.h"
#include "macileveldialog.h"
#include "macleveldialog.h"
#include "parametersummaries.h"
#include "passwordlifedialog.h"
#include "qorsecurity.h"
#include "usericondialog.h"
#include "userutils.h"

#include <KLocalizedString>
#include <KSqueezedTextLabel>


#include <utility>

namespace
{
// The integrity level that, with the administrators group, makes an
// administrator.
constexpr quint32 adminIntegrityLevel = 63;
// The largest size in which the page keeps a picture.
const QSize pictureSize(256, 256);

// Levels count as in use when the maximum integrity level is not 0; it is asked each time, not
// kept.
bool integrityLevelsInUse()
{
    return qor_get_max_ilev() != 0;
}
}

// The dialog is built with the given arguments and this page as its last, parent argument; handIn
// fills it before it shows, and only an accepted dialog hands values back and marks the page
// changed, so a cancel leaves the page untouched.
template<typename Dialog, typename HandIn, typename TakeBack, typename... Arguments>
void UserManagementModule::runEditor(HandIn handIn, TakeBack takeBack, Arguments &&...arguments)
{
    Dialog dialog(std::forward<Arguments>(arguments)..., this);
    handIn(dialog);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    takeBack(dialog);
    markAsChanged();
}

void UserManagementModule::on_gecosButton_clicked()
{
    runEditor<GecosDialog>(
        [this](GecosDialog &dialog) {
            dialog.setGecos(ui->gecosLineEdit->text());
        },
        [this](GecosDialog &dialog) {
            ui->gecosLineEdit->setText(dialog.gecos());
        });
}

void UserManagementModule::on_confidentialityButton_clicked()
{
    // The row is gone on a system without mandatory access control.
    if (!ui->confidentialityDescriptionLabel) {
        return;
    }
    // The dialog starts from the range last read or edited, and the label is redrawn from the
    // stored values rather than from the dialog.
    runEditor<MacLevelDialog>(
        [this](MacLevelDialog &dialog) {
            dialog.setLevels(minLevel, maxLevel);
        },
        [this](MacLevelDialog &dialog) {
            minLevel = dialog.minLevel();
            maxLevel = dialog.maxLevel();
            ui->confidentialityDescriptionLabel->setText(levelRangeText(minLevel, maxLevel));
        });
}

void UserManagementModule::on_categoriesButton_clicked()
{
    if (!ui->categoriesDescriptionLabel) {
        return;
    }
    runEditor<MacCategoryDialog>(
        [this](MacCategoryDialog &dialog) {
            dialog.setCategories(minCategory, maxCategory);
        },
        [this](MacCategoryDialog &dialog) {
            minCategory = dialog.minCategories();
            maxCategory = dialog.maxCategories();
            ui->categoriesDescriptionLabel->setText(categoryRangeText(minCategory, maxCategory));
        });
}

void UserManagementModule::on_micButton_clicked()
{
    if (!ui->micDescriptionLabel) {
        return;
    }
    runEditor<MacILevelDialog>(
        [this](MacILevelDialog &dialog) {
            dialog.setILevel(iLevel);
        },
        [this](MacILevelDialog &dialog) {
            // The administrator box depends on the integrity level, so it is worked out again from
            // the new level.
            iLevel = dialog.iLevel();
            ui->micDescriptionLabel->setText(integrityLevelText(iLevel));
            updateAdminCheckBox();
        });
}

void UserManagementModule::on_capabilitiesButton_clicked()
{
    // Editions that keep no capabilities lose the row with the first read.
    if (!ui->capabilitiesDescriptionLabel) {
        return;
    }
    runEditor<CapabilitiesDialog>(
        [this](CapabilitiesDialog &dialog) {
            // Both masks travel together and are written back together, whichever of them the user
            // changed.
            dialog.setMasks(linuxCapabilities, tovralCapabilities);
        },
        [this](CapabilitiesDialog &dialog) {
            linuxCapabilities = dialog.linuxMask();
            tovralCapabilities = dialog.tovralMask();
            ui->capabilitiesDescriptionLabel->setText(capabilitiesText(linuxCapabilities, tovralCapabilities));
        });
}

void UserManagementModule::on_lockSettingsButton_clicked()
{
    runEditor<LockSettingsDialog>(
        [this](LockSettingsDialog &dialog) {
            // The hints stay only for a personal limit while maxFailLockLog is not -1.
            if (maxFailLockLog == -1 || !personal) {
                dialog.hideGlobalRestrictionHints();
            }
        },
        [this](LockSettingsDialog &dialog) {
            emptyPassword = dialog.deletePassword();
            lockPassword = dialog.lockPassword();
            lockAccount = dialog.lockAccount();
            failLimit = dialog.maxFailLog();
            // An expiry date that has passed would lock the unlocked account
            // again with the next save; one still to come is kept.
            if (!lockAccount && expireDate >= 0 && expireDate < todayDayCount()) {
                expireDate = -1;
            }
            updateDescriptions();
        },
        // The account's own limit as last read: failLimit may be the
        // system-wide one.
        emptyPassword,
        lockPassword,
        lockAccount,
        maxFailLog);
}

void UserManagementModule::on_expirationButton_clicked()
{
    runEditor<PasswordLifeDialog>(
        [this](PasswordLifeDialog &dialog) {
            // The dialog works on all five values at once; an expireDate below 0 shows as
            // Unlimited in the row afterwards.
            dialog.setExpireDate(expireDate);
            dialog.setMaxDays(maxInterval);
            dialog.setMinDays(minInterval);
            dialog.setWarnDays(warningInterval);
            dialog.setInactiveDays(inactiveInterval);
        },
        [this](PasswordLifeDialog &dialog) {
            maxInterval = dialog.maxDays();
            minInterval = dialog.minDays();
            warningInterval = dialog.warnDays();
            inactiveInterval = dialog.inactiveDays();
            expireDate = dialog.expireDate();
            ui->expirationDescriptionLabel->setText(expireDate < 0 ? i18nc("date", "Unlimited") : dateText(expireDate));
        });
}

void UserManagementModule::on_userIconButton_clicked()
{
    UserIconDialog dialog(this);
    // The current button icon, if any, is handed in at the stored size so the dialog starts from
    // it.
    const QIcon icon = ui->userIconButton->icon();
    if (!icon.isNull()) {
        dialog.setPixmap(icon.pixmap(pictureSize));
    }
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    const QPixmap picture = dialog.selectedPixmap();
    // Accepted without any picture: there is nothing to store.
    if (picture.isNull()) {
        return;
    }
    showUserIcon(picture);
    markAsChanged();
}

void UserManagementModule::showUserIcon(const QPixmap &picture)
{
    // The account service stores it after the next successful save.
    userIcon = picture;
    // userIcon keeps the picture as chosen; only the shown copy is scaled to fit 256 by 256 with
    // its proportions kept, which also enlarges a smaller picture.
    setIconFromPixmap(picture.scaled(pictureSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void UserManagementModule::takeRandomUserIcon(bool forAdministrator)
{
    // An empty path or a file that does not load leaves the shown icon as it was; this method
    // marks nothing changed itself.
    const QString path = UserUtils::getRandomUserIcon(forAdministrator);
    if (path.isEmpty()) {
        return;
    }
    const QPixmap picture(path);
    if (!picture.isNull()) {
        showUserIcon(picture);
    }
}

void UserManagementModule::on_adminCheckBox_clicked(bool checked)
{
    // A click on a partly administrator makes a full one.
    if (ui->adminCheckBox->checkState() == Qt::PartiallyChecked) {
        ui->adminCheckBox->setCheckState(Qt::Checked);
    }
    QStringList groups = groupList(ui->groupsLabel);
    if (checked) {
        // The group is added only once, so repeated clicks add no duplicate.
        if (!groups.contains(adminGroupName)) {
            groups.append(adminGroupName);
        }
        if (integrityLevelsInUse()) {
            // The level is raised only where levels are in use, but unchecking sets iLevel to 0 in
            // either case.
            iLevel = adminIntegrityLevel;
        }
        if (newUserMode) {
            // Only a new account receives a random administrator picture; an existing one keeps
            // its icon.
            takeRandomUserIcon(true);
        }
    } else {
        groups.removeAll(adminGroupName);
        iLevel = 0;
    }
    // The label is touched only when levels are in use and the row still exists.
    if (integrityLevelsInUse() && ui->micDescriptionLabel) {
        ui->micDescriptionLabel->setText(integrityLevelText(iLevel));
    }
    // Written back joined by bare commas, as in a,b.
    ui->groupsLabel->setText(groups.join(QLatin1Char(',')));
    markAsChanged();
}

void UserManagementModule::updateAdminCheckBox()
{
    const bool inGroup = groupList(ui->groupsLabel).contains(adminGroupName);
    // With integrity levels, administration needs both the group and level 63: the group alone or
    // the level alone shows a partial check, e.g. a member at iLevel 0.
    if (integrityLevelsInUse()) {
        const bool topLevel = iLevel == adminIntegrityLevel;
        if (inGroup && topLevel) {
            ui->adminCheckBox->setCheckState(Qt::Checked);
        } else if (inGroup || topLevel) {
            ui->adminCheckBox->setCheckState(Qt::PartiallyChecked);
        } else {
            ui->adminCheckBox->setCheckState(Qt::Unchecked);
        }
    } else {
        // Without levels, membership of the group alone decides.
        ui->adminCheckBox->setCheckState(inGroup ? Qt::Checked : Qt::Unchecked);
    }
}
