// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    The printed user card.
*/

#include "usermanagementmodule.h"
#include "ui_usermanagementmodule.h"

#include "formvalues.h"

#include <KSqueezedTextLabel>

#include <QAction>
#include <QCompleter>
#include <QDate>
#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QScopedValueRollback>
#include <QTimer>

#include <KAuth/ExecuteJob>
#include <KLocalizedString>

#include <clocale>

#include "kcmframework/kcmoduleswitcher.h"
#include "kcmframework/messagesmanager.h"
#include "kcmframework/statewidget.h"
#include "accountserviceclient.h"
#include "formrows.h"
#include "groupinfo.h"
#include "limitsparser.h"
#include "nimbaadmin/packagemanager.h"
#include "parametersummaries.h"
#include "qorsecurity.h"
#include "userinfo.h"
#include "userlistmodel.h"
#include "userutils.h"
#include "actionkeys.h"

void UserManagementModule::on_printUserCardButton_clicked()
{
}
