// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
#include "usericondialog.h"
#include "userutils.h"

#include <KLocalizedString>

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
// Side of the square preview in pixels; showPreview fits the chosen picture into it.
const int previewSize = 128;
// Side of each face thumbnail in the list.
const int faceSize = 64;
}

UserIconDialog::UserIconDialog(QWidget *parent)
    : QDialog(parent)
    , m_preview(new QLabel(this))
    , m_faces(new QListWidget(this))
{
    setWindowTitle(i18n("User Picture"));
    m_preview->setObjectName(QStringLiteral("previewLabel"));
    m_preview->setFixedSize(previewSize, previewSize);
    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);

    m_faces->setObjectName(QStringLiteral("facesListWidget"));
    m_faces->setViewMode(QListView::IconMode);
    m_faces->setIconSize(QSize(faceSize, faceSize));
    // Grid cells add 16 pixels to the thumbnail, making them 80 by 80, so icons don't touch.
    m_faces->setGridSize(QSize(faceSize + 16, faceSize + 16));
    m_faces->setResizeMode(QListView::Adjust);
    m_faces->setMovement(QListView::Static);
    m_faces->setUniformItemSizes(true);
    const QStringList faces = UserUtils::faces();
    for (const QString &path : faces) {
        // Each face is decoded directly at 64 by 64, and a file that cannot be decoded gets no
        // entry.
        QImageReader reader(path);
        reader.setScaledSize(QSize(faceSize, faceSize));
        const QImage image = reader.read();
        if (image.isNull()) {
            continue;
        }
        auto *item = new QListWidgetItem(QIcon(QPixmap::fromImage(image)), QString(), m_faces);
        // The full path stored in UserRole is what onFaceChosen later loads at full size.
        item->setData(Qt::UserRole, path);
        item->setToolTip(QFileInfo(path).fileName());
    }
    // Moving the current item only updates the preview, while activating an item also closes the
    // dialog as accepted.
    connect(m_faces, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *item) {
        onFaceChosen(item);
    });
    connect(m_faces, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        onFaceChosen(item);
        accept();
    });

    auto *browseButton = new QPushButton(QIcon::fromTheme(QStringLiteral("document-open")), i18n("Choose File…"), this);
    browseButton->setObjectName(QStringLiteral("browseButton"));
    connect(browseButton, &QPushButton::clicked, this, &UserIconDialog::onBrowse);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *side = new QVBoxLayout;
    side->addWidget(m_preview);
    side->addWidget(browseButton);
    side->addStretch();
    auto *top = new QHBoxLayout;
    top->addWidget(m_faces, 1);
    top->addLayout(side);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);
    resize(520, 400);
    // No picture is set yet, so this shows the "No picture" text.
    showPreview();
}

UserIconDialog::~UserIconDialog() = default;

void UserIconDialog::setPixmap(const QPixmap &pixmap)
{
    // A null pixmap here puts the preview back to the text.
    m_pixmap = pixmap;
    showPreview();
}

QPixmap UserIconDialog::selectedPixmap() const
{
    return m_pixmap;
}

// Loads the whole file. On failure, the previous picture and preview stay and false is returned.
bool UserIconDialog::selectFile(const QString &path)
{
    const QPixmap pixmap(path);
    if (pixmap.isNull()) {
        return false;
    }
    m_pixmap = pixmap;
    showPreview();
    return true;
}

void UserIconDialog::onFaceChosen(QListWidgetItem *item)
{
    if (item) {
        selectFile(item->data(Qt::UserRole).toString());
    }
}

void UserIconDialog::onBrowse()
{
    QStringList patterns;
    const QList<QByteArray> formats = QImageReader::supportedImageFormats();
    for (const QByteArray &format : formats) {
        // Each readable format becomes a pattern, so "png" gives "*.png". The patterns are joined
        // with spaces into one filter.
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    }
    const QString path = QFileDialog::getOpenFileName(this, i18n("Choose a Picture"), QString(), i18n("Images (%1)", patterns.join(QLatin1Char(' '))));
    // An empty path means the file dialog was cancelled, which leaves the selection unchanged.
    if (!path.isEmpty()) {
        selectFile(path);
    }
}

void UserIconDialog::showPreview()
{
    if (m_pixmap.isNull()) {
        m_preview->setPixmap(QPixmap());
        m_preview->setText(i18n("No picture"));
        return;
    }
    // Scaled to fit 128 by 128 while keeping proportions, so a 512 by 256 picture shows at 128 by
    // 64. Setting a pixmap also replaces any text the label showed.
    m_preview->setPixmap(m_pixmap.scaled(previewSize, previewSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}
