/*
 * Asks the standard icon provider once, in the constructor, for the icons and type names of the
 * home folder and the root, and answers later questions about a path from these four values.
 */
#include "settings/ui/folder_icon_provider.h"

#include <QDir>
#include <QFileInfo>

namespace zentavo {

FolderIconProvider::FolderIconProvider(QObject* model) : QObject(model) {
    const QAbstractFileIconProvider standard;
    const QFileInfo folder(QDir::homePath());
    const QFileInfo drive(QDir::rootPath());
    folder_ = standard.icon(folder);
    drive_ = standard.icon(drive);
    folderType_ = standard.type(folder);
    driveType_ = standard.type(drive);
}

QIcon FolderIconProvider::icon(IconType type) const {
    return type == Drive ? drive_ : QAbstractFileIconProvider::icon(type);
}

QIcon FolderIconProvider::icon(const QFileInfo& info) const {
    // A volume mounted below the root counts as a folder here.
    return info.isRoot() ? drive_ : folder_;
}

QString FolderIconProvider::type(const QFileInfo& info) const {
    return info.isRoot() ? driveType_ : folderType_;
}

}  // namespace zentavo
