#pragma once

#include <QAbstractFileIconProvider>
#include <QIcon>
#include <QObject>
#include <QString>

namespace zentavo {

// The icons of the configuration dialog's directory tree, looked up once: the icon and type
// the standard provider gives a folder and a drive. The standard provider asks the MIME
// database and the icon theme again for every folder the tree lists, tens of milliseconds
// before the dialog can show; every folder gets the same answers anyway. A child of the model
// it serves, so that it outlives the model's background lookups.
class FolderIconProvider final : public QObject, public QAbstractFileIconProvider {
  public:
    explicit FolderIconProvider(QObject* model);

    QIcon icon(IconType type) const override;
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;

  private:
    QIcon folder_;
    QIcon drive_;
    QString folderType_;
    QString driveType_;
};

}  // namespace zentavo
