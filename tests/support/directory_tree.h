#pragma once

#include <QFileSystemModel>
#include <QModelIndex>
#include <QString>
#include <QTreeView>

#include "support/control.h"

namespace zentavo::testing {

// The directory the configuration dialog's tree ("Dir1") has open.
inline QString openDirectoryPath(const QObject& dialog) {
    const auto* tree = control<QTreeView>(dialog, "Dir1");
    return qobject_cast<const QFileSystemModel*>(tree->model())->filePath(tree->currentIndex());
}

// Makes |path| the tree's current directory, as a click on it does; false when the tree does
// not list it.
inline bool openInTree(const QObject& dialog, const QString& path) {
    auto* tree = control<QTreeView>(dialog, "Dir1");
    const QModelIndex index = qobject_cast<const QFileSystemModel*>(tree->model())->index(path);
    if (!index.isValid()) {
        return false;
    }
    tree->setCurrentIndex(index);
    return true;
}

}  // namespace zentavo::testing
