// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    libFuzzer target: one helper action per input, called in process against
    the scratch account world, with these properties checked after each one:

    - a map the argument checks of change and add refuse is answered with
      exactly their error, before any account tool runs; no action runs a
      tool for a name that looks like an option, a path or several fields;
    - an error reply given before any tool ran left every account file, label
      database, fail-log and fail-lock record and home folder as it was;
    - whatever the reply, the passwd and shadow entries of accounts other than
      the one named stay as they were, and every new line is well formed;
    - a successful add leaves the account in place, a successful remove takes
      it away.

    A broken property aborts, and libFuzzer keeps the input. Runs as root
    inside scripts/sandbox.sh only (scripts/fuzz.sh does all of it).
*/

#include "accountworld.h"
#include "argumentcheck.h"
#include "argumentmapcodec.h"
#include "usershelper.h"

#include "actionkeys.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>

#include <cstdio>
#include <cstdlib>

#include <sys/resource.h>

namespace
{
AccountWorld *world = nullptr;
UsersHelper *helper = nullptr;

// Page faults of every child process reaped so far: it grows with each
// account tool that ran, and with nothing else the target does.
long childPageFaults()
{
    struct rusage usage;
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

const char *actionName(HelperAction action)
{
    static const char *names[] = {"access", "change", "add", "remove"};
    return names[int(action)];
}

// How the actions ended, per action: refused before any tool ran, failed
// after one ran, succeeded. Printed when the run ends, to show how deep inputs get.
enum Outcome { Refused, Failed, Succeeded, OutcomeCount };
long outcomes[4][OutcomeCount] = {};

void printOutcomes()
{
    std::fprintf(stderr, "helper actions (refused before any tool ran / failed after one ran / succeeded):\n");
    for (int action = 0; action < 4; ++action) {
        std::fprintf(stderr,
                     "    %-7s %6ld / %6ld / %6ld\n",
                     actionName(HelperAction(action)),
                     outcomes[action][Refused],
                     outcomes[action][Failed],
                     outcomes[action][Succeeded]);
    }
}

KAuth::ActionReply perform(const FuzzedAction &input)
{
    switch (input.action) {
    case HelperAction::Access:
        return helper->access(input.args);
    case HelperAction::Change:
        return helper->change(input.args);
    case HelperAction::Add:
        return helper->add(input.args);
    case HelperAction::Remove:
        break;
    }
    return helper->remove(input.args);
}

// The error the argument checks give for a change or an add; empty when
// they let the map through. Asked after the action, in the locale it adopted.
QString argumentRefusal(const FuzzedAction &input)
{
    switch (input.action) {
    case HelperAction::Change:
        return ArgumentCheck::changeArgumentsProblem(input.args);
    case HelperAction::Add:
        return ArgumentCheck::addArgumentsProblem(input.args);
    case HelperAction::Access:
    case HelperAction::Remove:
        break;
    }
    return QString();
}

// A name that a tool would take for an option, a path or more than one
// field or line. No action may hand it to a tool, whatever else its checks
// allow.
bool hostileName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.startsWith(QLatin1Char('-'))) {
        return true;
    }
    for (const QChar c : name) {
        if (c == QLatin1Char(':') || c == QLatin1Char(',') || c == QLatin1Char('/') || c.isSpace() || c.unicode() < 0x20 || c.unicode() == 0x7f) {
            return true;
        }
    }
    return false;
}

[[noreturn]] void fail(const FuzzedAction &input, const KAuth::ActionReply &reply, const QString &what)
{
    QString args;
    QDebug(&args) << input.args;
    std::fprintf(stderr,
                 "\n*** %s\n    action: %s\n    arguments: %s\n    reply: %s \"%s\"\n",
                 qPrintable(what),
                 actionName(input.action),
                 qPrintable(args),
                 reply.failed() ? "error" : "success",
                 qPrintable(reply.errorDescription()));
    std::abort();
}
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // The helper program runs its actions inside an application object too.
    static QCoreApplication application(*argc, *argv);
    world = new AccountWorld;
    world->create();
    helper = new UsersHelper;
    std::atexit(printOutcomes);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const FuzzedAction input = ArgumentMapCodec::decode(data, size);
    world->apply(input.modes);

    const long faultsBefore = childPageFaults();
    const KAuth::ActionReply reply = perform(input);
    const bool toolRan = childPageFaults() != faultsBefore;

    if (hostileName(input.args.value(ActionKey::user).toString()) && (!reply.failed() || toolRan)) {
        fail(input, reply, QStringLiteral("an account tool ran for a name that could be read as an option, a path or several fields"));
    }
    const QString refusal = argumentRefusal(input);
    if (!refusal.isEmpty()) {
        if (!reply.failed() || reply.errorDescription() != refusal) {
            fail(input, reply, QStringLiteral("the argument checks refuse this map, but the reply differs: ") + refusal);
        }
        if (toolRan) {
            fail(input, reply, QStringLiteral("an account tool ran for a refused map"));
        }
    }
    if (reply.failed() && !toolRan) {
        const QStringList changed = world->changedPaths();
        if (!changed.isEmpty()) {
            fail(input, reply, QStringLiteral("refused before any tool ran, yet changed: ") + changed.join(QLatin1Char(' ')));
        }
    }
    const QByteArray target = QFile::encodeName(input.args.value(ActionKey::user).toString());
    const QString damage = world->damageBeside(target);
    if (!damage.isEmpty()) {
        fail(input, reply, damage);
    }
    if (!reply.failed() && input.action == HelperAction::Add && !world->hasAccount(target)) {
        fail(input, reply, QStringLiteral("add succeeded but the account is missing"));
    }
    if (!reply.failed() && input.action == HelperAction::Remove && world->hasAccount(target)) {
        fail(input, reply, QStringLiteral("remove succeeded but the account is still there"));
    }

    outcomes[int(input.action)][!reply.failed() ? Succeeded : toolRan ? Failed : Refused]++;
    world->restore();
    return 0;
}
