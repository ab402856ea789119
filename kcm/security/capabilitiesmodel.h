// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    Item model of one capability set (Linux capabilities or the vendor
    privileges): one checkable row per capability, the checked rows read and
    written as a bit mask.
*/

#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QSet>

#include <memory>
#include <vector>

struct CapabilityRecord {
    int number = 0;
    QString name;
    QString description;
};

class CapabilitiesModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column {
        NameColumn = 0,
        DigitColumn = 1,
    };
    Q_ENUM(Column)

    explicit CapabilitiesModel(bool tovralSet, QObject *parent = nullptr);
    ~CapabilitiesModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // Bit (n modulo 64) stands for capability n.
    quint64 selectedMask() const;
    // Bits without a listed capability are dropped.
    void setSelectedMask(quint64 mask);
    void selectAll();
    void deselectAll();
    const QSet<int> &selectedCapabilities() const;

Q_SIGNALS:
    void selectedMaskChanged();

private:
    bool isValidRow(const QModelIndex &index) const;

    std::vector<std::unique_ptr<CapabilityRecord>> m_records;
    QSet<int> m_selected;
};
