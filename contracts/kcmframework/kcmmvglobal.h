// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    Values shared by the settings-module framework's classes.
*/

#pragma once

namespace KCMMV
{
// What a module is waiting for. The state widget shows it over the page; a
// message may be tied to a state (0 = to none).
enum State {
    NormalState = 0,
    AuthorizationState = 1, // an action needs authorisation, or it was refused
    LoadingState = 2, // data is being read
    ProcessingState = 3, // an authorised change is running; the page is blocked
};
}
