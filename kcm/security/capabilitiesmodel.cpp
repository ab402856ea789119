// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    Item model of one capability set; see capabilitiesmodel.h.
*/

#include "capabilitiesmodel.h"

#include <KLocalizedString>

#include <QHash>

#include <algorithm>
#include <functional>

#include <qorsecurity.h>
#include <sys/capability.h>

namespace
{
// The Linux count matches the 41 descriptions below, numbered 0 to 40, and the vendor count
// matches the 21 numbered 0 to 20; the constructor lists exactly these numbers.
constexpr int LinuxCapabilityCount = 41;
constexpr int TovralCapabilityCount = 21;
// Ignoring integrity levels has no place in strict mode.
constexpr int StrictModeHiddenCapability = 13;

// The map is built anew on each call, so the strings are translated in the language active when a
// model is made; a number missing here gets the constructor's fallback tooltip.
QHash<int, QString> tovralDescriptions()
{
    return {
        {0, i18n("The right to set privileges on files")},
        {1, i18n("The right to manage audit policy")},
        {2, i18n("Allows to change the mandatory label and set other privileges")},
        {3, i18n("Gives the right to change the mandatory tags of files")},
        {4, i18n("The right to ignore mandatory policies by level")},
        {5, i18n("The right to ignore mandatory policies by category")},
        {6, i18n("Allows sending signals to processes, ignoring discretionary and mandatory rights")},
        {7, i18n("The right to change the file access time")},
        {8, i18n("Allows to create a privileged socket and change its mandatory label.\nPrivileged socket allows networking by ignoring mandatory policy")},
        {9, i18n("Allows to ignore mandatory policy when reading and searching for files (but not when writing)")},
        {10, i18n("The right to set privileges on other processes")},
        {11, i18n("Ability to change the mandatory connection point")},
        {12,
         i18n("The right to set mandatory attributes of FS objects without taking into account\nthe mandatory attributes of the parent container object.\nThe "
              "privilege is used to restore filesystem objects from backups\nand only after setting the value to 1 for the /tovralfs/unsecure_setxattr "
              "parameter")},
        {13, i18n("Allows to ignore mandatory policy by integrity levels")},
        {14, i18n("Allows simultaneous work of tavim with different levels")},
        {15, i18n("Allows to ignore kiosk restrictions")},
        {16, i18n("The right to ignore mandatory policy when dealing with IPC objects such as shared memory, message queues, etc")},
        {17, i18n("The files created by the process will be created with the integrity of the process,\nlimited from above by the integrity of the container")},
        {18, i18n("Disables file signature verification in xattr")},
        {19, i18n("Enables ignoring configuration and integrity when working with /proc")},
        {20,
         i18n("Allows to perform operations in a directory with the ccnr attribute set (create, delete, etc.)\non nested files and directories with integrity "
              "levels not higher than the integrity level of this directory")},
    };
}

// The map is keyed by capability number, the same number that picks the row's bit in the mask;
// every number from 0 to 40 has an entry, so the Linux set never shows the fallback.
QHash<int, QString> linuxDescriptions()
{
    return {
        {0,
         i18n(
             "In a system with the [_POSIX_CHOWN_RESTRICTED] option defined, this overrides the restriction of changing file ownership and group ownership")}, // CAP_CHOWN
        {1,
         i18n(
             "Override all DAC access, including ACL execute access if [_POSIX_ACL] is defined. Excluding DAC access covered by CAP_LINUX_IMMUTABLE")}, // CAP_DAC_OVERRIDE
        {2,
         i18n("Overrides all DAC restrictions regarding read and search on files and directories, including ACL restrictions if [_POSIX_ACL] is defined. "
              "Excluding DAC access covered by CAP_LINUX_IMMUTABLE")}, // CAP_DAC_READ_SEARCH
        {3,
         i18n("Overrides all restrictions about allowed operations on files, where file owner ID must be equal to the user ID, except where CAP_FSETID is "
              "applicable. It doesn't override MAC and DAC restrictions")}, // CAP_FOWNER
        {4,
         i18n("Overrides the following restrictions that the effective user ID shall match the file owner ID when setting the S_ISUID and S_ISGID bits on that "
              "file; that the effective group ID (or one of the supplementary group IDs) shall match the file owner ID when settingthe S_ISGID bit on that "
              "file; that the S_ISUID and S_ISGID bits are cleared on successful return from chown(2) (not implemented)")}, // CAP_FSETID
        {5,
         i18n("Overrides the restriction that the real or effective user ID of a process sending a signal must match the real or effective user ID of the "
              "process receiving the signal")}, // CAP_KILL
        {6, i18n("Allows setgid(2) manipulation\nAllows setgroups(2)\nAllows forged gids on socket credentials passing")}, // CAP_SETGID
        {7, i18n("Allows set*uid(2) manipulation (including fsuid).\nAllows forged pids on socket credentials passing")}, // CAP_SETUID
        {8,
         i18n(
             "Without VFS support for capabilities:\nTransfer any capability in your permitted set to any pid, remove any capability in your permitted set "
             "from any pid\nWith VFS support for capabilities (neither of above, but)\nAdd any capability from current's capability bounding set to the "
             "current process' inheritable set\nAllow taking bits out of capability bounding set\nAllow modification of the securebits for a process")}, // CAP_SETPCAP
        {9, i18n("Allow modification of S_IMMUTABLE and S_APPEND file attributes")}, // CAP_LINUX_IMMUTABLE
        {10, i18n("Allows binding to TCP/UDP sockets below 1024\nAllows binding to ATM VCIs below 32")}, // CAP_NET_BIND_SERVICE
        {11, i18n("Allow broadcasting, listen to multicast")}, // CAP_NET_BROADCAST
        {12,
         i18n("Allow interface configuration\nAllow administration of IP firewall, masquerading and accounting\nAllow setting debug option on sockets\nAllow "
              "modification of routing tables\nAllow setting arbitrary process / process group ownership onsockets\nAllow binding to any address for "
              "transparent proxying (also via NET_RAW)\nAllow setting TOS (type of service)\nAllow setting promiscuous mode\nAllow clearing driver "
              "statistics\nAllow multicasting\nAllow read/write of device-specific registers\nAllow activation of ATM control sockets")}, // CAP_NET_ADMIN
        {13,
         i18n(
             "Allow use of RAW sockets\nAllow use of PACKET sockets\nAllow binding to any address for transparent proxying (also via NET_ADMIN)")}, // CAP_NET_RAW
        {14, i18n("Allow locking of shared memory segments\nAllow mlock and mlockall (which doesn't really have anything to do with IPC)")}, // CAP_IPC_LOCK
        {15, i18n("Override IPC ownership checks")}, // CAP_IPC_OWNER
        {16, i18n("Insert and remove kernel modules - modify kernel without limit")}, // CAP_SYS_MODULE
        {17, i18n("Allow ioperm/iopl access\nAllow sending USB messages to any device via /proc/bus/usb")}, // CAP_SYS_RAWIO
        {18, i18n("Allow use of chroot()")}, // CAP_SYS_CHROOT
        {19, i18n("Allow ptrace() of any process")}, // CAP_SYS_PTRACE
        {20, i18n("Allow configuration of process accounting")}, // CAP_SYS_PACCT
        {21,
         i18n("Allow configuration of the secure attention key\nAllow administration of the random device\nAllow examination and configuration of disk "
              "quotas\nAllow setting the domainname")}, // CAP_SYS_ADMIN
        {22, i18n("Allow use of reboot()")}, // CAP_SYS_BOOT
        {23,
         i18n("Allow raising priority and setting priority on other (different UID) processes\nAllow use of FIFO and round-robin (realtime) scheduling on "
              "own\nprocesses and setting the scheduling algorithm used by another process.\nAllow setting cpu affinity on other processes")}, // CAP_SYS_NICE
        {24,
         i18n("Override resource limits. Set resource limits.\nOverride quota limits.\nOverride reserved space on ext2 filesystem\nModify data journaling mode "
              "on ext3 filesystem (uses journaling resources)\nOverride size restrictions on IPC message queues\nAllow more than 64hz interrupts from the "
              "real-time clock\nOverride max number of consoles on console allocation\nOverride max number of keymaps")}, // CAP_SYS_RESOURCE
        {25, i18n("Allow manipulation of system clock\nAllow irix_stime on mips\nAllow setting the real-time clock")}, // CAP_SYS_TIME
        {26, i18n("Allow configuration of tty devices\nAllow vhangup() of tty")}, // CAP_SYS_TTY_CONFIG
        {27, i18n("Allow the privileged aspects of mknod()")}, // CAP_MKNOD
        {28, i18n("Allow taking of leases on files")}, // CAP_LEASE
        {29, i18n("Allow writing the audit log via unicast netlink socket")}, // CAP_AUDIT_WRITE
        {30, i18n("Allow configuration of audit via unicast netlink socket")}, // CAP_AUDIT_CONTROL
        {31, i18n("Allow setting custom file capabilities")}, // CAP_SETFCAP
        {32, i18n("Allow to override MAC. Implemented for the Smack LSM")}, // CAP_MAC_OVERRIDE
        {33, i18n("Allow MAC configuration or state changes. Implemented for the Smack LSM")}, // CAP_MAC_ADMIN
        {34, i18n("Allow configuring the kernel's syslog (printk behaviour)")}, // CAP_SYSLOG
        {35, i18n("Allow triggering something that will wake the system")}, // CAP_WAKE_ALARM
        {36, i18n("Allow preventing system suspends")}, // CAP_BLOCK_SUSPEND
        {37, i18n("Allow reading the audit log via multicast netlink socket")}, // CAP_AUDIT_READ
        {38, i18n("Allow system performance and observability privileged operations")}, // CAP_PERFMON
        {39, i18n("Allow privileged BPF operations")}, // CAP_BPF
        {40, i18n("Allow checkpoint/restore related operations")}, // CAP_CHECKPOINT_RESTORE
    };
}

// The shift is taken modulo 64 so it never exceeds the width of the mask; every listed number is
// below 64, so no two rows share a bit.
quint64 capabilityBit(int number)
{
    return quint64(1) << (static_cast<unsigned>(number) % 64);
}
}

CapabilitiesModel::CapabilitiesModel(bool tovralSet, QObject *parent)
    : QAbstractTableModel(parent)
{
    // The descriptions map and the fallback outlive the append lambda, which captures them by
    // reference; a record whose number has no entry shows the fallback as its tooltip.
    const QHash<int, QString> descriptions = tovralSet ? tovralDescriptions() : linuxDescriptions();
    const QString fallback = i18n("This tooltip is under construction");

    auto append = [&](int number, const char *name) {
        auto record = std::make_unique<CapabilityRecord>();
        record->number = number;
        // A null name becomes an empty string, so the row still appears and keeps its bit, only
        // without a label.
        record->name = name ? QString::fromLatin1(name) : QString();
        record->description = descriptions.value(number, fallback);
        m_records.push_back(std::move(record));
    };

    if (tovralSet) {
        const bool strict = tovral_strict_mode() > 0;
        // The name array ends with a null entry; never read past it.
        bool namesEnded = false;
        for (int n = 0; n < TovralCapabilityCount; ++n) {
            // namesEnded latches: once one entry is null, that row and every later row get empty
            // names and the array is not read further. It is updated before the strict-mode skip,
            // so entry 13 is still examined. For example, if entries 0 to 17 are names and 18 is
            // null, rows 18, 19 and 20 are listed without names.
            namesEnded = namesEnded || !_mcap_names[n];
            // In strict mode row 13 is never created, so it cannot be checked, is not counted by
            // rowCount and is not kept by setSelectedMask.
            if (strict && n == StrictModeHiddenCapability) {
                continue;
            }
            append(n, namesEnded ? nullptr : _mcap_names[n]);
        }
    } else {
        // Every number is listed, whatever the running kernel knows.
        for (int n = 0; n < LinuxCapabilityCount; ++n) {
            // cap_to_name allocates its result; QString::fromLatin1 inside append copies it first,
            // and only then is it released with cap_free, which is skipped when nothing was
            // returned.
            char *name = cap_to_name(static_cast<cap_value_t>(n));
            append(n, name);
            if (name) {
                cap_free(name);
            }
        }
    }
}

CapabilitiesModel::~CapabilitiesModel() = default;

// The list is flat: a row has neither children nor columns below it.
int CapabilitiesModel::rowCount(const QModelIndex &parent) const
{
    // Rows are counted from m_records, not from the fixed counts, so the row missing in strict
    // mode lowers the vendor total to 20.
    return parent.isValid() ? 0 : static_cast<int>(m_records.size());
}

int CapabilitiesModel::columnCount(const QModelIndex &parent) const
{
    // There are two columns: NameColumn carries the name and the check box, and DigitColumn
    // carries the number.
    return parent.isValid() ? 0 : 2;
}

bool CapabilitiesModel::isValidRow(const QModelIndex &index) const
{
    // Besides the bounds, the index must belong to this model, so an index from another model is
    // refused by data, setData and flags alike.
    return index.isValid() && index.model() == this && index.row() >= 0 && index.column() >= 0 && index.row() < rowCount();
}

QVariant CapabilitiesModel::data(const QModelIndex &index, int role) const
{
    if (!isValidRow(index)) {
        return QVariant();
    }
    // The row indexes m_records in its current sorted order, so after a sort a row's number is
    // read from its record and never from the row position.
    const CapabilityRecord &record = *m_records[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        if (index.column() == NameColumn) {
            return record.name;
        }
        if (index.column() == DigitColumn) {
            return record.number;
        }
        return QVariant();
    case Qt::ToolTipRole:
        return record.description;
    case Qt::CheckStateRole:
        if (index.column() == NameColumn) {
            // The check state is worked out from m_selected on each call instead of being stored
            // per record, so sorting never loses a selection; it is returned as an int, the form
            // that setData compares against Qt::Checked.
            return static_cast<int>(m_selected.contains(record.number) ? Qt::Checked : Qt::Unchecked);
        }
        return QVariant();
    default:
        return QVariant();
    }
}

bool CapabilitiesModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Only the check state of the name cell can be written; any other column or role is refused
    // with false and no signal.
    if (!isValidRow(index) || index.column() != NameColumn || role != Qt::CheckStateRole) {
        return false;
    }
    const int number = m_records[index.row()]->number;
    // Only a full check grants; partially checked counts as not granted.
    if (value.toInt() == Qt::Checked) {
        m_selected.insert(number);
    } else {
        m_selected.remove(number);
    }
    // dataChanged repaints the one cell, then selectedMaskChanged lets the dialog recompute the
    // hexadecimal label and the master box; inserting a number that is already selected leaves the
    // set as it is but still emits both signals.
    Q_EMIT dataChanged(index, index, {Qt::CheckStateRole});
    Q_EMIT selectedMaskChanged();
    return true;
}

Qt::ItemFlags CapabilitiesModel::flags(const QModelIndex &index) const
{
    if (!isValidRow(index)) {
        return Qt::NoItemFlags;
    }
    if (index.column() == NameColumn) {
        // Only the name column is user-checkable; the digit column keeps the base flags, so it can
        // be selected but shows no box.
        return Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
    }
    return QAbstractTableModel::flags(index);
}

QVariant CapabilitiesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only the display role is answered here; for other roles and sections the base class supplies
    // the default.
    if (role == Qt::DisplayRole) {
        if (section == NameColumn) {
            return i18n("Capability");
        }
        if (section == DigitColumn) {
            return i18n("Digit");
        }
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

void CapabilitiesModel::sort(int column, Qt::SortOrder order)
{
    using Record = std::unique_ptr<CapabilityRecord>;
    // std::function holds whichever comparator the column chose, so one descending wrapper serves
    // both columns.
    std::function<bool(const Record &, const Record &)> less;
    if (column == NameColumn) {
        less = [](const Record &a, const Record &b) {
            // Names are compared in the user's locale; two equal names, such as two empty ones,
            // have no guaranteed order because std::sort is not stable.
            return QString::localeAwareCompare(a->name, b->name) < 0;
        };
    } else if (column == DigitColumn) {
        less = [](const Record &a, const Record &b) {
            return a->number < b->number;
        };
    } else {
        // An unknown column leaves the order untouched and emits no reset.
        return;
    }

    // Rows move, so the whole model is reset, and a view's selection and persistent indexes do not
    // survive a sort.
    beginResetModel();
    if (order == Qt::AscendingOrder) {
        std::sort(m_records.begin(), m_records.end(), less);
    } else {
        // Descending swaps the arguments instead of negating the result, which keeps a strict
        // ordering; negating would treat equal items as out of order.
        std::sort(m_records.begin(), m_records.end(), [&less](const Record &a, const Record &b) {
            return less(b, a);
        });
    }
    endResetModel();
}

quint64 CapabilitiesModel::selectedMask() const
{
    // Each selected number sets one bit; for example, numbers 0, 1 and 12 give 0x1003.
    quint64 mask = 0;
    for (int number : m_selected) {
        mask |= capabilityBit(number);
    }
    return mask;
}

void CapabilitiesModel::setSelectedMask(quint64 mask)
{
    // The selection is rebuilt only from listed rows, so a set bit with no row is dropped: bit 13
    // is lost in strict mode, and bits 41 to 63 are lost for the Linux set. The reset makes views
    // reread every check box.
    beginResetModel();
    m_selected.clear();
    for (const auto &record : m_records) {
        if (mask & capabilityBit(record->number)) {
            m_selected.insert(record->number);
        }
    }
    endResetModel();
    // The signal is sent after the reset even when the mask is unchanged, so the dialog's label
    // always matches.
    Q_EMIT selectedMaskChanged();
}

void CapabilitiesModel::selectAll()
{
    beginResetModel();
    for (const auto &record : m_records) {
        // Every listed row is selected; the strict-mode row is left out because it has no record.
        m_selected.insert(record->number);
    }
    endResetModel();
    Q_EMIT selectedMaskChanged();
}

void CapabilitiesModel::deselectAll()
{
    beginResetModel();
    // Clearing m_selected unchecks all rows, the mask becomes 0, and the signal sets the dialog's
    // master box to unchecked.
    m_selected.clear();
    endResetModel();
    Q_EMIT selectedMaskChanged();
}

const QSet<int> &CapabilitiesModel::selectedCapabilities() const
{
    // The set is returned by reference and changes under any later select call; showMask reads
    // only its size.
    return m_selected;
}
