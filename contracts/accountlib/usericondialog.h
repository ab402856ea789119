// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    Chooses an account picture: one of the faces the desktop ships
    (UserUtils::facesDirectory()) or any image file.
*/

#pragma once

#include <QDialog>
#include <QPixmap>

class QLabel;
class QListWidget;
class QListWidgetItem;

class UserIconDialog : public QDialog
{
    Q_OBJECT

public:
    explicit UserIconDialog(QWidget *parent = nullptr);
    ~UserIconDialog() override;

    // The current picture, shown as the preview.
    void setPixmap(const QPixmap &pixmap);
    // The chosen picture; the one given to setPixmap() when nothing else was
    // chosen, null when neither.
    QPixmap selectedPixmap() const;

    // Loads a picture file as if chosen with the file button; false when it is
    // no readable image.
    bool selectFile(const QString &path);

private:
    void onFaceChosen(QListWidgetItem *item);
    void onBrowse();
    void showPreview();

    QPixmap m_pixmap;
    QLabel *m_preview;
    QListWidget *m_faces;
};
